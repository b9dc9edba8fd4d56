/*
 * Creates the template account set and the catalogue as new database files from SQL scripts and
 * print templates compiled in as resources. Both go through build, which works on a file under a
 * temporary name and renames it at the end, so a failed run leaves no half-made database at the
 * wanted path. The new file is recorded at the latest schema version, so the upgrade steps do not
 * run on it and the scripts must already contain what those steps would add. ensureDataFolder is
 * the entry that makes only what is absent.
 */
#include "schema/schemabuilder.h"

#include "printing/reporttemplate.h"
#include "schema/schemaupgrade.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/sqltext.h"
#include "database/transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this function at global scope. Every
// reader of the resources calls it first; repeating the call is harmless.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace SchemaBuilder {

namespace {

QString readScript(const QString &name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少数据库脚本 %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Looks at the first word after any leading -- comment lines. A statement with nothing else
// becomes empty and counts as a row statement, as does one that opens with a block comment.
bool isDefinition(const QString &statement)
{
    // strip leading comments to see the verb
    QString s = statement;
    while (true) {
        s = s.trimmed();
        if (s.startsWith(QLatin1String("--"))) {
            qsizetype nl = s.indexOf(u'\n');
            s = nl < 0 ? QString() : s.mid(nl + 1);
        } else {
            break;
        }
    }
    return s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive);
}

QByteArray readResource(const QString &path)
{
    initSchemaResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少文件 %1").arg(path));
    return f.readAll();
}

// The default print templates: every file reports/kindNN-M.fr3, of print kind NN, listed M-th
// among that kind's, named by its own title. The folder is their only list.
void insertPrintTemplates(Connection &db)
{
    initSchemaResources();
    // The file kind12-3.fr3 gives print kind 12 and place 3 in its list. A file of another name
    // stops the build, so a misnamed template cannot go unnoticed.
    static const QRegularExpression name(QStringLiteral("^kind(\\d+)-(\\d+)\\.fr3$"));
    const QStringList files = QDir(QStringLiteral(":/schema/reports")).entryList(QDir::Files, QDir::Name);
    int loaded = 0;
    for (const QString &file : files) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("报表模板的文件名不正确：%1").arg(file));
        const QByteArray xml = readResource(QStringLiteral(":/schema/reports/") + file);
        ReportTemplate report;
        QString error;
        if (!ReportTemplate::fromXml(xml, &report, &error) || report.title.trimmed().isEmpty())
            throw DbError(QStringLiteral("报表模板 %1 不能读取：%2").arg(file, error.isEmpty() ? QStringLiteral("没有标题") : error));
        db.execute(QStringLiteral("INSERT INTO REPORTS (ORDERNO, ISVISIBLE, TYPE, REPORTNAME, REPORTOBJ) "
                                  "VALUES (:o, TRUE, :t, :n, :b)"),
                   {{"o", m.captured(2).toInt()}, {"t", m.captured(1).toInt()}, {"n", report.title.trimmed()}, {"b", xml}});
        ++loaded;
    }
    if (loaded == 0)
        throw DbError(QStringLiteral("缺少报表模板"));
}

void build(const QString &path, const QStringList &statements, int version, bool withTemplates = false)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("文件已存在：%1").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString partial = path + QStringLiteral(".building");
    // Clears what an interrupted earlier run may have left, as the database is created anew under
    // this name.
    QFile::remove(partial);
    try {
        Connection::createDatabase(ConnectionParams::local(partial));
        Connection db;
        db.open(ConnectionParams::local(partial));
        // Definitions are committed one by one (later statements use them); the seed rows
        // go in as one transaction.
        QStringList rows;
        for (const QString &statement : statements) {
            if (isDefinition(statement))
                db.execute(statement);
            else
                rows.append(statement);
        }
        // Rows wait until all definitions are done, whatever their place in the scripts. Templates
        // and the version row join the same transaction, so they are committed together or not at
        // all.
        Transaction tr(db);
        for (const QString &statement : rows)
            db.execute(statement);
        if (withTemplates)
            insertPrintTemplates(db);
        db.execute(QStringLiteral("INSERT INTO QSSCHEMA (ID, VERSION) VALUES (1, :v)"), {{"v", version}});
        tr.commit();
        // Closed before the rename below, as an open database file may not be movable. On an
        // exception the connection is destroyed on leaving the try block, before the handler
        // removes the file.
        db.close();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not replace an existing file, so a target that appeared during the build
    // is kept and reported as an error.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("不能建立文件：%1").arg(path));
    }
}

} // namespace

QStringList accountSetStatements()
{
    QStringList all;
    // The order matters: definitions run in the order listed, and so do the row statements.
    for (const char *name : {"10-master.sql", "20-bills.sql", "30-seed.sql", "40-modules.sql", "50-captions.sql"})
        all += SqlText::splitScript(readScript(QString::fromLatin1(name)));
    return all;
}

QStringList catalogueStatements()
{
    return SqlText::splitScript(readScript(QStringLiteral("catalogue.sql")));
}

void createAccountSet(const QString &path)
{
    build(path, accountSetStatements(), SchemaUpgrade::latest(SchemaUpgrade::Target::AccountSet), true);
}

void createCatalogue(const QString &path)
{
    build(path, catalogueStatements(), SchemaUpgrade::latest(SchemaUpgrade::Target::Catalogue));
}

// An exact match wins over other spellings, so the choice is settled where a folder holds several.
QString catalogueIn(const QString &dataDir)
{
    const QString wanted = QString::fromLatin1(CatalogueFileName);
    const QStringList files = QDir(dataDir).entryList(QDir::Files);
    if (files.contains(wanted))
        return QDir(dataDir).filePath(wanted);
    for (const QString &f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(dataDir).filePath(f);
    return QDir(dataDir).filePath(wanted);
}

QStringList ensureDataFolder(const QString &dataDir)
{
    QStringList created;
    QDir().mkpath(dataDir);
    // The template is looked for under its exact name, the catalogue in any letter case.
    const QString templatePath = QDir(dataDir).filePath(QString::fromLatin1(TemplateFileName));
    const QString cataloguePath = catalogueIn(dataDir);
    if (!QFileInfo::exists(templatePath)) {
        createAccountSet(templatePath);
        created << templatePath;
    }
    if (!QFileInfo::exists(cataloguePath)) {
        createCatalogue(cataloguePath);
        created << cataloguePath;
    }
    return created;
}

} // namespace SchemaBuilder
