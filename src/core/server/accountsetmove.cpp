#include "server/accountsetmove.h"

#include "backup/accountsetcheck.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/transaction.h"
#include "schema/schemabuilder.h"
#include "schema/schemaupgrade.h"
#include "server/folderclient.h"
#include "session/accountsetcatalogue.h"
#include "text/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace AccountSetMove {

namespace {

struct Table
{
    QString name;
    QStringList columns;    // stored columns (computed ones are left to the engine)
};

// The program's tables of an account set, with their stored columns, in name order.
QList<Table> tablesOf(Connection &db)
{
    const DataSet rows = db.query(QStringLiteral(
        "SELECT TRIM(r.RDB$RELATION_NAME) AS T, TRIM(f.RDB$FIELD_NAME) AS C "
        "FROM RDB$RELATIONS r JOIN RDB$RELATION_FIELDS f ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "JOIN RDB$FIELDS d ON d.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND r.RDB$RELATION_TYPE = 0 "
        "AND d.RDB$COMPUTED_BLR IS NULL ORDER BY r.RDB$RELATION_NAME, f.RDB$FIELD_POSITION"));
    QList<Table> tables;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString table = rows.text(r, QStringLiteral("T"));
        if (tables.isEmpty() || tables.last().name != table)
            tables.append({table, {}});
        tables.last().columns << rows.text(r, QStringLiteral("C"));
    }
    return tables;
}

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

qint64 countOf(Connection &db, const Table &t)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedName(t.name))).toLongLong();
}

} // namespace

Outcome toServer(const QString &localFile, const QString &typedName, const QString &note, const Server &server,
                 const Progress &progress)
{
    const QString name = AccountSetCatalogue::plainName(typedName);
    if (name.isEmpty() || !IsPlainFileName(name))
        return Outcome::refused(QStringLiteral("请输入服务器上的账套名称，请使用数字或字母。"));
    if (const QString problem = AccountSetCatalogue::nameProblem(name); !problem.isEmpty())
        return Outcome::refused(problem);
    // read from a copy: the engine writes its bookkeeping into a file it opens, and the local
    // books stay exactly as they were
    QTemporaryDir scratch;
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("moving.FDB"));
    if (!scratch.isValid() || !QFile::copy(localFile, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return Outcome::failed(QStringLiteral("迁移账套失败：不能复制本机账套 %1").arg(QDir::toNativeSeparators(localFile)));
    Connection local;
    QString dataDir, password;
    bool resumed = false;
    std::unique_ptr<AccountSetCatalogue> remote;   // the server's catalogue
    try {
        // the account set keeps its password: the local catalogue's stored hash goes with it
        const QFileInfo file(localFile);
        const QString localCatalogue = SchemaBuilder::catalogueIn(file.absolutePath());
        if (!localCatalogue.isEmpty() && QFile::exists(localCatalogue))
            password = AccountSetCatalogue::openLocal(file.absolutePath())->storedPassword(file.completeBaseName());
        // the file is checked against the template before the server is asked for anything:
        // every table and column of an account set, and none the server's would lack
        AccountSetCheck::Facts facts;
        const QString templatePath = QDir(file.absolutePath()).filePath(QString::fromLatin1(SchemaBuilder::TemplateFileName));
        const Outcome checked = AccountSetCheck::check(ConnectionParams::local(copy), ConnectionParams::local(templatePath), &facts);
        if (!checked)
            return Outcome::refused(QStringLiteral("不能迁移这个账套：") + checked.message);
        if (!facts.unknown.isEmpty())
            return Outcome::refused(QStringLiteral("不能迁移这个账套：它有本软件的账套没有的数据表或字段 %1，服务器上的账套放不下它们。")
                                        .arg(AccountSetCheck::listedNames(facts.unknown)));
        local.open(ConnectionParams::local(copy));
        if (SchemaUpgrade::version(local) != SchemaUpgrade::latest(SchemaUpgrade::Target::AccountSet))
            return Outcome::refused(QStringLiteral("这个账套的结构版本与本程序不同，请先登录这个账套（程序会先升级它），再迁移到服务器。"));
        dataDir = FolderClient::dataFolder(server.host, server.folderPort).trimmed();
        const QString catalogue = FolderClient::catalogueFile(server.host, server.folderPort);
        remote = AccountSetCatalogue::openRemote(
            ConnectionParams::remote(server.host, server.port, dataDir + catalogue, server.user, server.password));
        for (const AccountSetCatalogue::Entry &e : remote->list())
            if (e.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return Outcome::refused(QStringLiteral("服务器上已经有名为“%1”的账套，请换一个名称。").arg(e.name.trimmed()));
        resumed = remote->isUnfinishedMove(name);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("迁移账套失败：%1（数据库服务器 %2:%3）").arg(e.message(), server.host, server.port));
    }

    // the folder service makes the account set (its file in the data folder, its catalogue row),
    // listed to no workstation until the copy below is complete and counted; an earlier move of
    // the same name that did not finish left one, which is filled again
    if (!resumed) {
        try {
            const QString reply = FolderClient::request(server.host, QStringLiteral("mov") + name + u'\t' + note.trimmed(),
                                                        server.folderPort, 120000, server.folderKey);
            if (!reply.startsWith(QLatin1String("OK ")))
                return Outcome::failed(QStringLiteral("迁移账套失败：") + (reply.startsWith(QLatin1String("ERR ")) ? reply.mid(4) : reply));
        } catch (const DbError &e) {
            return Outcome::failed(QStringLiteral("迁移账套失败：") + e.message());
        }
    }

    // every row, in one transaction: the new account set holds the template's seed rows (or
    // what an unfinished move left), which the local ones replace
    const QString unfinished = QStringLiteral("\n服务器上的账套“%1”没有复制完整，工作站看不到它；再次迁移会重新复制它。").arg(name);
    qint64 copiedRows = 0;
    QList<Table> tables;
    try {
        Connection target;
        target.open(ConnectionParams::remote(server.host, server.port, dataDir + name + QStringLiteral(".FDB"), server.user, server.password));
        tables = tablesOf(local);
        {
            Transaction tr(target);
            int done = 0;
            for (const Table &t : tables) {
                target.execute(QStringLiteral("DELETE FROM %1").arg(quotedName(t.name)));
                QStringList columns, marks;
                for (int i = 0; i < t.columns.size(); ++i) {
                    columns << quotedName(t.columns[i]);
                    marks << QStringLiteral(":p%1").arg(i);
                }
                const DataSet rows = local.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quotedName(t.name)));
                QList<Params> values;
                values.reserve(rows.rowCount());
                for (int r = 0; r < rows.rowCount(); ++r) {
                    Params p;
                    for (int i = 0; i < t.columns.size(); ++i)
                        p.set(QStringLiteral("p%1").arg(i), rows.value(r, i));
                    values << p;
                }
                const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(t.name), columns.join(u','), marks.join(u','));
                if (target.executeArray(insert, values) != values.size())
                    throw DbError(QStringLiteral("表 %1 写入的行数不对").arg(t.name));
                copiedRows += values.size();
                if (progress)
                    progress(++done, int(tables.size()));
            }
            tr.commit();
        }
        // the copy holds what the file holds, table by table
        QStringList differences;
        for (const Table &t : tables) {
            const qint64 here = countOf(local, t), there = countOf(target, t);
            if (here != there)
                differences << QStringLiteral("%1：本机 %2 行，服务器 %3 行").arg(t.name).arg(here).arg(there);
        }
        if (!differences.isEmpty())
            return Outcome::failed(QStringLiteral("迁移后行数不一致：") + differences.join(QStringLiteral("；")) + unfinished);

    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("迁移账套失败：") + e.message() + unfinished);
    }
    // listed from now on, with its password: the catalogue is written by the server's host
    // alone (workstations only read it)
    try {
        const QString reply = FolderClient::request(server.host, QStringLiteral("fin") + name + u'\t' + password, server.folderPort, 120000,
                                                    server.folderKey);
        if (!reply.startsWith(QLatin1String("OK ")))
            return Outcome::failed(QStringLiteral("迁移账套失败：") + (reply.startsWith(QLatin1String("ERR ")) ? reply.mid(4) : reply) + unfinished);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("迁移账套失败：") + e.message() + unfinished);
    }
    return Outcome::done(QStringLiteral("账套已迁移到服务器 %1，名为“%2”：%3 个表、%4 行，逐表核对行数一致。%5本机的账套文件没有改动。")
                             .arg(server.host, name)
                             .arg(tables.size())
                             .arg(copiedRows)
                             .arg(password.isEmpty() ? QStringLiteral("账套密码是服务器的默认密码。") : QStringLiteral("账套密码与本机相同。")));
}

} // namespace AccountSetMove
