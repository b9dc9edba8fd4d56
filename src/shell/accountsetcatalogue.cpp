/*
 * Works on the catalogue table MUTILDBTABLE and on the .FDB files that lie in the same folder. One
 * connection, opened in the constructor, serves both list and create until takeConnection moves it
 * out; after that neither of them has a connection to run on. Creating goes file first and row
 * second, so that a row is written only once its file is there.
 */
#include "accountsetcatalogue.h"

#include "common/passwordhash.h"
#include "db/dberror.h"
#include "schema/schemabuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AccountSetCatalogue::AccountSetCatalogue(const QString &dataDir)
    : m_dataDir(dataDir), m_db(std::make_unique<Connection>())
{
    m_db->open(ConnectionParams::local(QDir(dataDir).filePath(QString::fromLatin1(SchemaBuilder::CatalogueFileName))));
}

QString AccountSetCatalogue::filePath(const QString &name) const
{
    return QDir(m_dataDir).filePath(name + QStringLiteral(".FDB"));
}

QList<AccountSetCatalogue::Entry> AccountSetCatalogue::list()
{
    DataSet rows = m_db->query(QStringLiteral("SELECT ID, DBPWD, DBNAME , DBDATE , DBNOTE  FROM MUTILDBTABLE"));
    QList<Entry> entries;
    for (int r = 0; r < rows.rowCount(); ++r)
        entries.append(Entry{int(rows.integer(r, QStringLiteral("ID"))), rows.text(r, QStringLiteral("DBNAME")).trimmed(),
                             rows.date(r, QStringLiteral("DBDATE")), rows.text(r, QStringLiteral("DBNOTE"))});
    return entries;
}

void AccountSetCatalogue::create(const QString &name, const QString &note, const QString &password)
{
    // The name is trimmed for the path as well as for the row, so " A1 " gives the file A1.FDB and
    // the DBNAME A1.
    const QString target = filePath(name.trimmed());
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("该账套文件已存在，请重新输入。"));
    const QString templatePath = QDir(m_dataDir).filePath(QString::fromLatin1(SchemaBuilder::TemplateFileName));
    if (!QFile::copy(templatePath, target))   // QFile::copy never overwrites
        throw DbError(QStringLiteral("建立账套失败。"));
    try {
        m_db->execute(QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBPWD, DBNOTE) VALUES (:n, :d, :p, :note)"),
                      {{"n", name.trimmed()}, {"d", QDate::currentDate()}, {"p", PasswordHash::hash(password)}, {"note", note.trimmed()}});
    } catch (const DbError &e) {
        // A file left behind without its row would not be listed, and the exists check above would
        // refuse the same name at the next try.
        QFile::remove(target);
        throw DbError(QStringLiteral("建立账套失败。") + e.message());
    }
}
