/*
 * Keeps the list of account sets in one catalogue table and, for a local data folder, the database
 * file that belongs to each row. openLocal or openRemote connects and brings the catalogue up to
 * date before handing the object out; the methods that query rely on that connection until
 * takeConnection gives it away. A new account set passes the name checks, then the template is
 * copied, optionally filled, and its row is written last. Deleting and changing a password both go
 * through checkPassword first. Refusals and failures come back as an Outcome, while the plain
 * queries let DbError through.
 */
#include "session/accountsetcatalogue.h"

#include "schema/demoaccountset.h"
#include "schema/schemaupgrade.h"

#include "admin/passwordhash.h"
#include "text/texthelpers.h"
#include "database/dberror.h"
#include "database/sqltext.h"
#include "schema/schemabuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

namespace {

// For what the user can put right, such as a name or a password; error below is for work that was
// tried and failed.
Outcome warning(const QString &message)
{
    return Outcome::refused(message);
}

Outcome error(const QString &message)
{
    return Outcome::failed(message);
}

} // namespace

std::unique_ptr<AccountSetCatalogue> AccountSetCatalogue::openLocal(const QString &dataDir)
{
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<AccountSetCatalogue> c(new AccountSetCatalogue);
    c->m_dataDir = dataDir;
    c->m_db = std::make_unique<Connection>();
    c->m_db->open(ConnectionParams::local(SchemaBuilder::catalogueIn(dataDir)));
    c->bringUpToDate();
    return c;
}

// Leaves m_dataDir empty, which marks a catalogue whose files are not reachable here; fileExists
// then answers false.
std::unique_ptr<AccountSetCatalogue> AccountSetCatalogue::openRemote(const ConnectionParams &catalogue)
{
    std::unique_ptr<AccountSetCatalogue> c(new AccountSetCatalogue);
    c->m_db = std::make_unique<Connection>();
    c->m_db->open(catalogue);
    c->bringUpToDate();
    return c;
}

// Runs before either open method returns, so a catalogue that cannot be used throws and the caller
// gets no object. Only the upgrade itself may fail without consequence.
void AccountSetCatalogue::bringUpToDate()
{
    using namespace SchemaUpgrade;
    const Outcome usable = check(*m_db, Target::Catalogue);
    if (!usable)
        throw DbError(usable.message);
    if (!needed(*m_db, Target::Catalogue))
        return;
    try {
        upgrade(*m_db, Target::Catalogue);
    } catch (const DbError &) {
        // A catalogue that keeps its older tables works as before (the steps so far only add
        // its version); a login without the right to change tables must still get through.
    }
}

// " wg1 .fdb" gives "wg1", the second trim taking the blank before the suffix. "a.fdb.fdb" gives
// "a.fdb", and ".fdb" alone gives an empty name, which callers must refuse.
QString AccountSetCatalogue::plainName(const QString &typed)
{
    QString name = typed.trimmed();
    if (name.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
        name = name.left(name.size() - 4).trimmed();
    return name;
}

bool AccountSetCatalogue::isUnfinishedMove(const QString &name)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MUTILDBTABLE WHERE UPPER(TRIM(DBNAME)) = UPPER(:n) AND UID = :u"),
                        {{"n", name.trimmed()}, {"u", UnfinishedMove}})
               .toLongLong()
           > 0;
}

// Returns the first problem found, so the order of the checks decides which message the user sees.
QString AccountSetCatalogue::nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入账套名称，请使用数字或字母。");
    if (name.size() > MaxNameLength)
        return QStringLiteral("账套名称最多 %1 个字符。").arg(MaxNameLength);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return QStringLiteral("账套名称不能含有 \\ / : * ? \" < > | 这些字符。");
        // Characters beyond the basic plane come as surrogate pairs in a QString. With them
        // refused, each character of an accepted name is one unit of size(), which the length
        // check above counts.
        if (c.isSurrogate())
            return QStringLiteral("账套名称不能含有表情符号等特殊字符。");
    }
    if (name.startsWith(u'.') || name.endsWith(u'.') || name != name.trimmed())
        return QStringLiteral("账套名称不能以“.”或空格开头或结尾。");
    // Windows reserves these names with any extension too: "con" and "CON.old" match, "console"
    // and "com10" do not.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        return QStringLiteral("“%1”是 Windows 的设备名，不能用作账套名称。").arg(name);
    if (isReservedName(name))
        return QStringLiteral("“%1”是账套模板或账套目录的文件名，不能用作账套名称。").arg(name);
    return QString();
}

// Expects a name without its suffix, since ".FDB" is added here before comparing.
bool AccountSetCatalogue::isReservedName(const QString &name)
{
    const QString file = name + QStringLiteral(".FDB");
    return file.compare(QLatin1String(SchemaBuilder::TemplateFileName), Qt::CaseInsensitive) == 0
           || file.compare(QLatin1String(SchemaBuilder::CatalogueFileName), Qt::CaseInsensitive) == 0;
}

// Keeps the letter case as given, unlike fileExists. It needs the data folder of openLocal; with
// an empty one the path would be relative to the current directory.
QString AccountSetCatalogue::filePath(const QString &name) const
{
    return QDir(m_dataDir).filePath(name + QStringLiteral(".FDB"));
}

bool AccountSetCatalogue::fileExists(const QString &name) const
{
    // An empty path would make QDir list the current directory.
    if (m_dataDir.isEmpty())
        return false;
    // in any case: names that differ only in case would be one file on many systems, and the
    // template's name in any case must stay the template's
    const QString wanted = name + QStringLiteral(".FDB");
    for (const QString &existing : QDir(m_dataDir).entryList(QDir::Files))
        if (existing.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<AccountSetCatalogue::Entry> AccountSetCatalogue::list(const QString &cloudKey)
{
    // Ordinary rows may have a null UID, and null <> -1 is not true in SQL; COALESCE turns it into
    // 0 so that they are listed.
    const QString sql = cloudKey.isEmpty()
                            ? QStringLiteral("SELECT ID, DBPWD, DBNAME , DBDATE , DBNOTE  FROM MUTILDBTABLE WHERE COALESCE(UID, 0) <> %1")
                                  .arg(UnfinishedMove)   // an unfinished move's account set is listed to no one
                            : QStringLiteral("SELECT a.ID, a.DBPWD, a.DBName, a.DBDate , a.DBNote FROM MutilDBTable a, "
                                             "ZlCustom b where a.UID=b.iID AND b.UKEY=")
                                  + SqlText::quoted(cloudKey);
    DataSet rows = m_db->query(sql);
    QList<Entry> entries;
    for (int r = 0; r < rows.rowCount(); ++r)
        entries.append(Entry{int(rows.integer(r, QStringLiteral("ID"))), rows.text(r, QStringLiteral("DBNAME")).trimmed(),
                             rows.date(r, QStringLiteral("DBDATE")), rows.text(r, QStringLiteral("DBNOTE"))});
    return entries;
}

Outcome AccountSetCatalogue::create(const QString &name, const QString &note, const QString &defaultPassword)
{
    return create(name, note, defaultPassword, {});
}

// The filling is passed as the prepare step, so it runs on the copied file while no row points to
// it yet.
Outcome AccountSetCatalogue::createDemo(const QString &defaultPassword, const QDate &today)
{
    const Outcome made = create(DemoAccountSet::name(), DemoAccountSet::note(), defaultPassword,
                                [&](const QString &file) { return DemoAccountSet::fillFile(file, today); });
    if (!made)
        return made;
    return Outcome::done(QStringLiteral("演示账套已建立。其中的商品、往来单位、职员和单据都是示例数据，可以随意练习；"
                                        "正式记账请用“新建账套”建立自己的账套。"));
}

// The checks come first and touch nothing; from the copy on, any failure removes the new file
// again, so a file without a row is not left behind.
Outcome AccountSetCatalogue::create(const QString &rawName, const QString &note, const QString &defaultPassword,
                                    const std::function<Outcome(const QString &file)> &prepare)
{
    const QString name = plainName(rawName);
    if (name.isEmpty())
        return warning(QStringLiteral("请输入账套名称，请使用数字或字母。"));
    if (rawName.trimmed().toUpper() == QLatin1String("QSSALE.FDB"))
        return warning(QStringLiteral("该名称为系统内置账套，不能使用这个名称，请重新输入。"));
    // the name becomes a file name: it must stay a name inside the data folder, on any system
    if (!IsPlainFileName(name))
        return warning(QStringLiteral("请输入账套名称，请使用数字或字母。"));
    // A reserved name is let through here and meets fileExists below, which refuses it when a file
    // of that name is there, in any letter case.
    if (const QString problem = nameProblem(name); !problem.isEmpty() && !isReservedName(name))
        return warning(problem);
    const QString target = filePath(name);
    if (fileExists(name))
        return warning(QStringLiteral("该账套文件已存在，请重新输入。"));
    const QString templatePath = QDir(m_dataDir).filePath(QString::fromLatin1(SchemaBuilder::TemplateFileName));
    if (!QFile::copy(templatePath, target))   // never overwrites
        return error(QStringLiteral("建立账套失败。"));
    if (prepare) {
        const Outcome prepared = prepare(target);
        if (!prepared) {
            QFile::remove(target);
            return prepared;
        }
    }
    // Written last, so the account set is listed only once its file is complete.
    try {
        m_db->execute(QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBPWD, DBNOTE) VALUES (:n, :d, :p, :note)"),
                      {{"n", name}, {"d", QDate::currentDate()}, {"p", PasswordHash::hash(defaultPassword)},
                       {"note", note.trimmed()}});
    } catch (const DbError &e) {
        QFile::remove(target);
        return error(QStringLiteral("建立账套失败。") + e.message());
    }
    return Outcome::done(QStringLiteral("建立账套成功。"));
}

// The name must match exactly, letter case included. Should several rows share it, the first whose
// password fits decides.
bool AccountSetCatalogue::checkPassword(const QString &name, const QString &password)
{
    DataSet rows = m_db->query(QStringLiteral("SELECT ID, DBPWD FROM MUTILDBTABLE WHERE DBNAME = :n"), {{"n", name}});
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString stored = rows.text(r, QStringLiteral("DBPWD")).trimmed();
        if (!PasswordHash::verify(password.trimmed(), stored))
            continue;
        // The plain password is known at this moment alone, so an outdated stored value is
        // replaced now; by ID, to leave other rows of the same name as they are.
        if (PasswordHash::needsRehash(stored))
            m_db->execute(QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = :p WHERE ID = :id"),
                          {{"p", PasswordHash::hash(password.trimmed())}, {"id", rows.value(r, QStringLiteral("ID"))}});
        return true;
    }
    return false;
}

QString AccountSetCatalogue::storedPassword(const QString &name)
{
    const DataSet rows = m_db->query(QStringLiteral("SELECT DBPWD FROM MUTILDBTABLE WHERE DBNAME = :n"), {{"n", name.trimmed()}});
    // Anything but a single row gives an empty result, so an ambiguous name is treated like an
    // unknown one.
    return rows.rowCount() == 1 ? rows.text(0, QStringLiteral("DBPWD")).trimmed() : QString();
}

// Takes the value as it is to be stored and does not hash it, so the caller must pass a hash.
void AccountSetCatalogue::setStoredPassword(const QString &name, const QString &stored)
{
    if (m_db->execute(QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = :p WHERE DBNAME = :n"), {{"p", stored}, {"n", name.trimmed()}}) != 1)
        throw DbError(QStringLiteral("账套目录中没有账套“%1”").arg(name.trimmed()));
}

Outcome AccountSetCatalogue::remove(const QString &rawName, const QString &password)
{
    const QString name = rawName.trimmed();
    try {
        if (!checkPassword(name, password))
            return warning(QStringLiteral("您提供的账套密码不正确，不能删除。"));
        // The file goes first: if it cannot be deleted, the row stays, and the account set is
        // still listed and can be deleted later.
        if (!QFile::remove(filePath(name)))
            return error(QStringLiteral("删除账套失败。"));
        m_db->execute(QStringLiteral("DELETE FROM MUTILDBTABLE WHERE DBNAME = :n"), {{"n", name}});
        return Outcome::done(QString());
    } catch (const DbError &e) {
        return error(QStringLiteral("删除账套发生错误:") + e.message());
    }
}

Outcome AccountSetCatalogue::changePassword(const QString &rawName, const QString &oldPassword,
                                                                 const QString &newPassword, const QString &repeated)
{
    const QString name = rawName.trimmed();
    // Compared before the database is touched, and without outer blanks, just as the new password
    // is hashed below.
    if (newPassword.trimmed() != repeated.trimmed())
        return warning(QStringLiteral("两次输入的新密码不一样，请重新输入。"));
    try {
        if (!checkPassword(name, oldPassword))
            return warning(QStringLiteral("输入的账套旧密码不正确，请重试。"));
        m_db->execute(QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = :p WHERE DBNAME = :n"),
                      {{"p", PasswordHash::hash(newPassword.trimmed())}, {"n", name}});
        return Outcome::done(QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
    } catch (const DbError &e) {
        return error(QStringLiteral("修改失败：") + e.message());
    }
}
