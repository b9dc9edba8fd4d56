// The workstations' Firebird user of a server folder, its rights, and the end of a move.
#include "server/serveradmin.h"

#include "admin/passwordhash.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/sqltext.h"
#include "database/transaction.h"
#include "schema/schemabuilder.h"
#include "schema/schemaupgrade.h"
#include "server/folderservice.h"
#include "session/accountsetcatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Puts a name in double quotes and doubles those inside it, so A"B becomes "A""B". Quoted names
// keep their exact letter case, as the system tables store them.
QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The name goes into GRANT and CREATE USER statements unquoted, and those take no parameters. It
// must start with a capital, followed by at most 30 capitals, digits or underscores: QS_WORK
// passes, qswork and 1WORK do not.
bool plainUserName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    return plain.match(name).hasMatch();
}

} // namespace

// Reads the names of the database's own objects from Firebird's system tables and grants the
// workstations' user rights on each, all committed together at the end. An unusable user name
// throws before the database is opened.
void ServerAdmin::grantWorkgroup(const QString &path) const
{
    if (!plainUserName(m_folder.workUser))
        throw DbError(QStringLiteral("folderd.ini 的 WorkUser 不是可用的用户名：%1").arg(m_folder.workUser));
    const QString user = QStringLiteral("USER ") + m_folder.workUser;
    // The file name alone decides which set of rights is given, in any letter case.
    const bool catalogue = QFileInfo(path).fileName().compare(QString::fromLatin1(SchemaBuilder::CatalogueFileName), Qt::CaseInsensitive) == 0;
    Connection db;
    db.open(m_folder.params(path));
    // System names can come padded with blanks, hence TRIM, and a null system flag is taken as 0,
    // a user's object. Views are in this table too and get the same grants.
    const DataSet tables = db.query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    Transaction tr(db);
    for (int r = 0; r < tables.rowCount(); ++r) {
        const QString table = quotedName(tables.value(r, 0).toString());
        // the catalogue is read by workstations and written by this host's tools alone
        db.execute(catalogue ? QStringLiteral("GRANT SELECT ON %1 TO %2").arg(table, user)
                             : QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON %1 TO %2").arg(table, user));
    }
    // Workstations only read the catalogue, so they need no sequences, procedures or exceptions
    // there. In an account set each kind needs its own grant, as rights on a table do not extend
    // to them.
    if (!catalogue) {
        const DataSet generators = db.query(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (int r = 0; r < generators.rowCount(); ++r)
            db.execute(QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(quotedName(generators.value(r, 0).toString()), user));
        const DataSet procedures = db.query(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (int r = 0; r < procedures.rowCount(); ++r)
            db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(quotedName(procedures.value(r, 0).toString()), user));
        const DataSet exceptions = db.query(QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (int r = 0; r < exceptions.rowCount(); ++r)
            db.execute(QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO %2").arg(quotedName(exceptions.value(r, 0).toString()), user));
    }
    tr.commit();
}

// The filter also takes in the template, and rights are stored inside a database file, so an
// account set copied from it later brings them along. The first failure stops the loop, and the
// message names the files already done; running it again repeats grants harmlessly.
Outcome ServerAdmin::grantWorkgroupEverywhere()
{
    QStringList granted;
    try {
        for (const QString &f : QDir(m_folder.dataDir).entryList({QStringLiteral("*.FDB"), QStringLiteral("*.fdb")}, QDir::Files, QDir::Name)) {
            grantWorkgroup(QDir(m_folder.dataDir).filePath(f));
            granted << f;
        }
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("授权失败（已授权：%1）：%2").arg(granted.join(QStringLiteral("、")), e.message()));
    }
    return Outcome::done(QStringLiteral("已给工作站用户 %1 授权：%2").arg(m_folder.workUser, granted.join(QStringLiteral("、"))));
}

// Each call sets a new password for the one shared user, so workstations that still use the former
// one must be given the new one. The grants follow, because the user must exist with rights on
// every database before it is of use.
Outcome ServerAdmin::newWorkgroupPassword()
{
    if (!plainUserName(m_folder.workUser))
        return refusedUnchanged(QStringLiteral("folderd.ini 的 WorkUser 不是可用的用户名：%1").arg(m_folder.workUser));
    // a random password of letters and digits, typed once on each workstation
    const QString password = QString::fromLatin1(FolderAuth::newChallenge()).left(24);
    try {
        Connection db;
        openCatalogue(db);
        // A Firebird user belongs to the server and not to one database; the catalogue merely
        // provides a connection. The statement takes no parameters, so the name was checked above
        // and the password is quoted.
        db.execute(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2").arg(m_folder.workUser, SqlText::quoted(password)));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("不能建立工作站用户 %1：%2").arg(m_folder.workUser, e.message()));
    }
    const Outcome granted = grantWorkgroupEverywhere();
    if (!granted)
        return granted;
    // The password is also passed as the detail, so a caller can use it without picking it out of
    // the text.
    return Outcome::done(QStringLiteral("工作站用户：%1\n  密码：%2\n"
                                        "  请在每台工作站上用这个用户连接服务器：qsck --use-server 服务器地址:%3 --user %1（然后输入这个密码），\n"
                                        "  或在“服务器配置”中填写用户名 %1 和这个密码。它只在这里显示；需要时再运行 qsserveradmin workgroup 换一个。\n  %4")
                             .arg(m_folder.workUser, password, m_folder.fbPort, granted.message))
        .withDetail(password);
}

// Works through the account sets one by one and stops at the first that is refused or fails; those
// upgraded before it stay upgraded. Sets without a file or already up to date are passed over.
Outcome ServerAdmin::upgradeAll()
{
    QStringList upgraded;
    try {
        for (const Entry &e : list()) {
            if (e.file.isEmpty())
                continue;
            Connection db;
            db.open(m_folder.params(e.file));
            const Outcome usable = SchemaUpgrade::check(db, SchemaUpgrade::Target::AccountSet);
            if (!usable)
                return Outcome::refused(QStringLiteral("账套“%1”：%2").arg(e.name, usable.message));
            if (!SchemaUpgrade::needed(db, SchemaUpgrade::Target::AccountSet))
                continue;
            SchemaUpgrade::upgrade(db, SchemaUpgrade::Target::AccountSet);
            // Closed first, because grantWorkgroup opens its own connection to the same file. The
            // grants are needed again since tables added by the upgrade carry no rights for the
            // workstations' user.
            db.close();
            grantWorkgroup(e.file);
            upgraded << e.name;
        }
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("升级账套结构失败（已升级：%1）：%2").arg(upgraded.join(QStringLiteral("、")), e.message()));
    }
    return Outcome::done(upgraded.isEmpty() ? QStringLiteral("所有账套的结构都已是最新的。")
                                            : QStringLiteral("已升级账套结构：%1").arg(upgraded.join(QStringLiteral("、"))));
}

// The row is marked finished inside a transaction that is committed after the keys are restarted.
// An error in between skips the commit, so no workstation sees an account set whose next keys
// could collide with copied ones.
Outcome ServerAdmin::finishMove(const QString &typed, const QString &storedPassword)
{
    QString why;
    const QString name = checkedName(typed, &why);
    if (name.isEmpty())
        return refusedUnchanged(why);
    try {
        Connection db;
        openCatalogue(db);
        Transaction tr(db);
        Params p{{"n", name}, {"u", AccountSetCatalogue::UnfinishedMove}};
        QString sql = QStringLiteral("UPDATE MUTILDBTABLE SET UID = NULL");
        // A password is taken over only as a hash; with an empty or plain value the row keeps the
        // password it has.
        if (!storedPassword.isEmpty() && PasswordHash::isHashed(storedPassword)) {
            sql += QStringLiteral(", DBPWD = :p");
            p.set(QStringLiteral("p"), storedPassword);
        }
        sql += QStringLiteral(" WHERE UPPER(TRIM(DBNAME)) = UPPER(:n) AND UID = :u");
        // Exactly one row must change. None means there is no unfinished move of this name, for
        // instance because it was finished already.
        if (db.execute(sql, p) != 1)
            return refusedUnchanged(QStringLiteral("服务器上没有正在迁移的账套“%1”").arg(name));
        // generated keys go on after the copied ones (a change of the tables' structure, which
        // the workstations' user may not make; Firebird 3 takes the value it restarts with as
        // the last one given)
        Connection books;
        books.open(m_folder.params(filePath(name)));
        const DataSet identities = books.query(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) AS T, TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS WHERE RDB$IDENTITY_TYPE IS NOT NULL"));
        for (int r = 0; r < identities.rowCount(); ++r) {
            const QString t = quotedName(identities.text(r, QStringLiteral("T"))), c = quotedName(identities.text(r, QStringLiteral("C")));
            // With a highest key of 57 the sequence restarts with 57 and the next row gets 58; an
            // empty table gives 0 and starts at 1. The value is worked out afresh each time, so a
            // repeated call does no harm.
            const qint64 last = books.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(c, t)).toLongLong();
            books.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3").arg(t, c).arg(last));
        }
        tr.commit();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("迁移没有完成：%1").arg(e.message()));
    }
    return Outcome::done(QStringLiteral("账套“%1”已迁移完成").arg(name));
}
