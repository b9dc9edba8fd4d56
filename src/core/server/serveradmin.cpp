/*
 * Manages the account sets of a database server from the server's own side: lists, creates,
 * renames, deletes, backs up and restores them and sets their passwords. An account set is a row
 * of the catalogue table plus an .FDB file in the data folder, and the operations keep the two in
 * step by undoing the file change when the catalogue change fails. Typed names pass checkedName()
 * and are then looked up as the catalogue spells them. Deleting, renaming and replacing a live
 * file first go through shutDown(), which must succeed before the file is moved, and the ways out
 * after that bring a surviving file online again.
 */
#include "server/serveradmin.h"

#include "server/servicestate.h"

#include "server/nightlyschedule.h"
#include "server/serverbackup.h"
#include "server/folderservice.h"

#include "admin/passwordhash.h"
#include "backup/accountsetcheck.h"
#include "backup/backupservice.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/sqltext.h"
#include "database/transaction.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "text/texthelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>

namespace {

// shutDown() looks for this code among those of a failed open, to tell a database that is already
// shut down from one that cannot be opened for another reason.
constexpr long ShutdownError = 335544528L;   // isc_shutdown: "database ... shutdown"

} // namespace

// Strips closing punctuation in a loop before adding its own ending, so that reasons written with
// or without a full stop read alike: "abc。." becomes "abc；什么也没有改变。". Use it only where nothing has
// been changed, or where the change was undone.
Outcome ServerAdmin::refusedUnchanged(QString reason)
{
    reason = reason.trimmed();
    while (reason.endsWith(u'。') || reason.endsWith(u'；') || reason.endsWith(u'.'))
        reason.chop(1);
    return Outcome::refused(reason + QStringLiteral("；什么也没有改变。"));
}

// Accepts 1 to 65535 with surrounding spaces; "0", "65536", an empty text and "30x" are all
// refused, the last two because toInt() clears ok.
bool ServerAdmin::validPort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536;
}

// Returns the cleaned name, or an empty text with the reason in *why. Callers test only for the
// empty text, so a refusal has to fill *why, and `why` must not be null.
QString ServerAdmin::checkedName(const QString &typed, QString *why)
{
    const QString name = AccountSetCatalogue::plainName(typed);
    if (name.isEmpty()) {
        *why = QStringLiteral("请给出账套名称。");
        return {};
    }
    // The name becomes part of a path in the data folder, so this test has to come before
    // filePath() or existingFile() sees it.
    if (!IsPlainFileName(name) || name == QLatin1String("..")) {
        *why = QStringLiteral("账套名称“%1”不能用作文件名：不能含有“/”或“\\”，也不能以“.”开头。").arg(typed.trimmed());
        return {};
    }
    if (const QString problem = AccountSetCatalogue::nameProblem(name); !problem.isEmpty()) {
        *why = problem;
        return {};
    }
    return name;
}

ServerAdmin::ServerAdmin(ServerFolder folder) : m_folder(std::move(folder))
{
}

QString ServerAdmin::serverText() const
{
    return QStringLiteral("（数据库服务器 %1:%2）").arg(m_folder.fbHost, m_folder.fbPort);
}

// Opens the catalogue on the caller's connection or throws DbError. The missing file is tested
// first to get a message of its own, and the error codes are passed on with the reworded text so
// that callers can still examine them.
void ServerAdmin::openCatalogue(Connection &db) const
{
    const QString path = m_folder.catalogue();
    if (!QFile::exists(path))
        throw DbError(QStringLiteral("数据目录 %1 中没有账套目录文件 %2").arg(m_folder.dataDir, QString::fromLatin1(SchemaBuilder::CatalogueFileName)));
    try {
        db.open(m_folder.params(path));
    } catch (const DbError &e) {
        // Asked only after a failed open: a server that does not answer gets the advice to start
        // it, while one that answers leaves the original error to explain itself.
        if (!ServiceState::answers(m_folder.fbHost, m_folder.fbPort.toInt()))
            throw DbError(QStringLiteral("数据库服务器 %1:%2 没有应答：请先启动它（./run --server %3 start）")
                              .arg(m_folder.fbHost, m_folder.fbPort, m_folder.root),
                          e.codes(), e.sqlCode());
        throw DbError(e.message() + serverText(), e.codes(), e.sqlCode());
    }
}

// Finds a name in any letter case and returns the catalogue's own spelling, or an empty text when
// it is not listed. Typing "abc" for a row "ABC" gives "ABC", which the later UPDATE and DELETE
// statements need because they compare DBNAME exactly.
QString ServerAdmin::storedName(Connection &catalogue, const QString &name) const
{
    return catalogue.scalar(QStringLiteral("SELECT FIRST 1 DBNAME FROM MUTILDBTABLE WHERE UPPER(TRIM(DBNAME)) = UPPER(:n)"),
                            {{"n", name}}).toString().trimmed();
}

// Common start of the operations on one listed account set: on success the catalogue is open and
// *stored holds the name to use from there on. A bad or unlisted name comes back as a refusal, but
// a database failure is thrown, so call it inside a try block.
Outcome ServerAdmin::openListed(Connection &catalogue, const QString &typed, QString *stored) const
{
    QString why;
    const QString name = checkedName(typed, &why);
    if (name.isEmpty())
        return refusedUnchanged(why);
    openCatalogue(catalogue);
    *stored = storedName(catalogue, name);
    if (stored->isEmpty())
        return refusedUnchanged(QStringLiteral("服务器上没有账套“%1”").arg(name));
    return Outcome::done();
}

// Builds the path for a file about to be made, without looking at the disk. To find a file that
// may be there in other letter case, use existingFile().
QString ServerAdmin::filePath(const QString &name) const
{
    return QDir(m_folder.dataDir).filePath(name + QStringLiteral(".FDB"));
}

// Compares the folder's entries one by one because the file system may tell letter case apart:
// "Shop.fdb" is found for "Shop.FDB". Returns the path with the spelling on disk, or an empty text
// when there is no such file.
QString ServerAdmin::existingFile(const QString &fileName) const
{
    const QDir data(m_folder.dataDir);
    for (const QString &f : data.entryList(QDir::Files))
        if (f.compare(fileName, Qt::CaseInsensitive) == 0)
            return data.filePath(f);
    return {};
}

// Picks the newest backup by modification time, not by file name; of two with the same time the
// first one met stays. Without a backup it returns an empty text and *when becomes an invalid
// time.
QString ServerAdmin::lastBackup(const QString &name, QDateTime *when) const
{
    QString newest;
    QDateTime newestTime;
    const QDir backups(m_folder.backupDir);
    for (const QFileInfo &f : backups.entryInfoList({QStringLiteral("*.fbz")}, QDir::Files)) {
        // The backup folder is shared by the account sets, so the extension alone does not tell
        // whose backup a file is.
        if (!ServerBackup::isBackupOf(name, f.fileName()))
            continue;
        if (newest.isEmpty() || f.lastModified() > newestTime) {
            newest = f.absoluteFilePath();
            newestTime = f.lastModified();
        }
    }
    if (when)
        *when = newestTime;
    return newest;
}

// Reports a failure by throwing DbError, unlike the operations below that return an Outcome. A row
// whose file is missing still gets an entry, with an empty file path, so that the mismatch can be
// seen.
QList<ServerAdmin::Entry> ServerAdmin::list()
{
    Connection db;
    openCatalogue(db);
    DataSet rows = db.query(QStringLiteral("SELECT DBNAME, DBDATE, DBNOTE, UID FROM MUTILDBTABLE ORDER BY ID"));
    QList<Entry> entries;
    for (int r = 0; r < rows.rowCount(); ++r) {
        Entry e;
        e.name = rows.text(r, QStringLiteral("DBNAME")).trimmed();
        e.created = rows.date(r, QStringLiteral("DBDATE"));
        e.note = rows.text(r, QStringLiteral("DBNOTE")).trimmed();
        // UID is null for an ordinary account set, as create() writes it, so null is ruled out
        // before the value is compared.
        e.unfinished = !rows.isNull(r, QStringLiteral("UID")) && rows.integer(r, QStringLiteral("UID")) == AccountSetCatalogue::UnfinishedMove;
        e.file = existingFile(e.name + QStringLiteral(".FDB"));
        if (!e.file.isEmpty())
            e.size = QFileInfo(e.file).size();
        e.lastBackup = lastBackup(e.name, &e.lastBackupTime);
        entries.append(e);
    }
    return entries;
}

// Works in the order copy the template, insert the catalogue row, grant. The row comes after the
// file, so a name is not listed before its database is there.
Outcome ServerAdmin::create(const QString &typed, const QString &note, const QString &password, bool unlisted)
{
    QString why;
    const QString name = checkedName(typed, &why);
    if (name.isEmpty())
        return refusedUnchanged(why);
    try {
        Connection db;
        openCatalogue(db);
        if (!storedName(db, name).isEmpty())
            return refusedUnchanged(QStringLiteral("账套“%1”已经存在").arg(name));
        // The catalogue check above does not cover a file that lies in the folder unlisted; taking
        // its name would attach foreign books to the new row.
        const QString clash = existingFile(name + QStringLiteral(".FDB"));
        if (!clash.isEmpty())
            return refusedUnchanged(QStringLiteral("数据目录中已经有文件 %1（不在账套目录中）").arg(clash));
        const QString templatePath = existingFile(QString::fromLatin1(SchemaBuilder::TemplateFileName));
        if (templatePath.isEmpty())
            return Outcome::failed(QStringLiteral("数据目录 %1 中没有账套模板 %2").arg(m_folder.dataDir, QString::fromLatin1(SchemaBuilder::TemplateFileName)));
        const QString target = filePath(name);
        if (!QFile::copy(templatePath, target))   // never over an existing file
            return Outcome::failed(QStringLiteral("不能复制账套模板到 %1").arg(target));
        try {
            // Only the hash of the trimmed password is stored; setPassword() trims in the same
            // way, so both must change together. An unlisted set carries the UnfinishedMove mark
            // in UID, a listed one null.
            db.execute(QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBPWD, DBNOTE, UID) VALUES (:n, :d, :p, :note, :u)"),
                       {{"n", name}, {"d", QDate::currentDate()}, {"p", PasswordHash::hash(password.trimmed())},
                        {"note", note.trimmed()}, {"u", unlisted ? QVariant(AccountSetCatalogue::UnfinishedMove) : QVariant()}});
        } catch (const DbError &) {
            // Without this the copied file would stay behind unlisted, and the next attempt with
            // the same name would be refused as a clash.
            QFile::remove(target);
            throw;
        }
        // the template's grants for the workstations' user, once more for a template made before them
        QString grants;
        // A failed grant does not undo the creation, since file and row are already complete; the
        // result stays a success with the hint added to its message.
        try {
            grantWorkgroup(target);
        } catch (const DbError &e) {
            grants = QStringLiteral("\n工作站用户的授权失败，请运行 qsserveradmin grant：") + e.message();
        }
        return Outcome::done(QStringLiteral("已建立账套“%1”：%2").arg(name, target) + grants);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("建立账套失败：%1").arg(e.message()));
    }
}

Outcome ServerAdmin::setPassword(const QString &typed, const QString &password)
{
    try {
        Connection db;
        QString stored;
        const Outcome listed = openListed(db, typed, &stored);
        if (!listed)
            return listed;
        // Matches on the spelling read from the catalogue, not on the typed name, which may differ
        // in letter case and would then change no row.
        db.execute(QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = :p WHERE DBNAME = :n"),
                   {{"p", PasswordHash::hash(password.trimmed())}, {"n", stored}});
        return Outcome::done(QStringLiteral("账套“%1”的密码已修改。").arg(stored));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("修改密码失败：%1").arg(e.message()));
    }
}

// Runs a command-line tool and waits for it, up to 120000 ms (two minutes). True only when it
// ended by itself with exit code 0; *output is filled in either case, with error output merged in,
// so that a failure can be shown to the user.
bool ServerAdmin::runTool(const QString &program, const QStringList &arguments, QString *output) const
{
    QProcess tool;
    // the password goes through the environment, never on a command line others can read
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), m_folder.fbUser);
    env.insert(QStringLiteral("ISC_PASSWORD"), m_folder.fbPassword);
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(120000);
    *output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    // A program that could not be started has written nothing, so the text comes from QProcess
    // instead.
    if (!finished && output->isEmpty())
        *output = tool.errorString();
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The database is appended as the last argument, so `arguments` holds only the switches.
bool ServerAdmin::runGfix(const QStringList &arguments, const QString &path, QString *output) const
{
    return runTool(m_gfix, arguments + QStringList{m_folder.params(path).attachString()}, output);
}

// Lists who else is attached, by opening the database and reading its monitoring tables; its own
// connection and system attachments are left out. The open throws for a database that is shut
// down, and shutDown() relies on that to recognise the state.
QStringList ServerAdmin::attachedFrom(const QString &path) const
{
    Connection db;
    db.open(m_folder.params(path));
    DataSet rows = db.query(QStringLiteral(
        "SELECT MON$REMOTE_ADDRESS AS ADDR, MON$REMOTE_PROCESS AS PROC FROM MON$ATTACHMENTS "
        "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    QStringList who;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString address = rows.text(r, QStringLiteral("ADDR")).trimmed();
        const QString process = QFileInfo(rows.text(r, QStringLiteral("PROC")).trimmed()).fileName();
        who << (process.isEmpty() ? address : QStringLiteral("%1 (%2)").arg(address, process));
    }
    // Closed before returning, because this look would otherwise be an attachment itself when
    // shutDown() goes on.
    db.close();
    return who;
}

// Takes the database out of use so that its file can be moved. After success the file is still
// shut down, and the caller must bring it online under whichever name it ends up with, or delete
// it.
Outcome ServerAdmin::shutDown(const QString &path, const QString &name) const
{
    // Inside this method the name inUse means this lambda, which words the refusal, and not the
    // member function that asks the server.
    const auto inUse = [&](const QStringList &who) {
        return refusedUnchanged(QStringLiteral("账套“%1”正在使用中（%2 个连接：%3），请先让工作站退出这个账套再试")
                                    .arg(name)
                                    .arg(who.size())
                                    .arg(who.join(QStringLiteral("，"))));
    };
    try {
        const QStringList who = attachedFrom(path);
        if (!who.isEmpty())
            return inUse(who);
    } catch (const DbError &e) {
        if (!e.codes().contains(ShutdownError))
            return Outcome::failed(QStringLiteral("不能打开账套“%1”：%2%3").arg(name, e.message(), serverText()));
        // left shut down: by a change of ours that was cut off (no one attached: the state the
        // change needs, brought online at its end), or by someone who holds it (single-user
        // shutdown), which the server's list of databases in use tells
        return checkedShutDown(path, name);
    }
    // The check above tells who is attached; the shutdown itself is what keeps everyone out:
    // it is refused while any attachment remains, and afterwards no one can attach.
    QString output;
    // "-attach 0" allows no waiting time: if someone is still attached the shutdown fails at once
    // instead of holding up the caller.
    if (!runGfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-attach"), QStringLiteral("0")}, path, &output)) {
        // Someone may have attached between the first look and the shutdown, so the list is read
        // again to name them. If that look fails too, the list stays empty and the tool's own
        // output is reported.
        QStringList who;
        try {
            who = attachedFrom(path);
        } catch (const DbError &) {
        }
        if (!who.isEmpty())
            return inUse(who);
        return Outcome::failed(QStringLiteral("不能让账套“%1”暂停使用：%2").arg(name, output));
    }
    // a session that held the database in single-user shutdown outlives the shutdown that
    // answers "done": the server is asked again
    return checkedShutDown(path, name);
}

// Lets the file operation go ahead only on a definite "not in use". An unknown answer counts as a
// failure and a "yes" as a refusal, and in both cases the database is brought online first, so
// that workstations are not left locked out.
Outcome ServerAdmin::checkedShutDown(const QString &path, const QString &name) const
{
    QString error;
    const std::optional<bool> used = inUse(path, &error);
    if (used && !*used)
        return Outcome::done();
    QString online;
    const bool broughtOnline = bringOnline(path, &online);
    if (!used)
        return Outcome::failed(QStringLiteral("不能确认账套“%1”没有别的连接：%2%3").arg(name, error, serverText()));
    return refusedUnchanged(QStringLiteral("账套“%1”暂停使用时仍有别的连接（可能是另一个管理工具），请等它退出再试%2")
                                .arg(name, broughtOnline ? QString() : QStringLiteral("（账套仍处于暂停使用状态：%1）").arg(online)));
}

// Three answers: true or false from the server's list of open databases, or nothing, with the
// tool's output in *error, when the list could not be had. Callers must not read nothing as false.
std::optional<bool> ServerAdmin::inUse(const QString &path, QString *error) const
{
    QString output;
    // The service manager is addressed by host and port, for example "localhost/3050:service_mgr".
    if (!runTool(m_fbsvcmgr, {QStringLiteral("%1/%2:service_mgr").arg(m_folder.fbHost, m_folder.fbPort), QStringLiteral("info_svr_db_info")},
                 &output)) {
        *error = output;
        return std::nullopt;
    }
    // "Database in use: /srv/qsck/data/门店.FDB", one line for each open database
    const QString ours = QFileInfo(path).canonicalFilePath();
    static const QString tag = QStringLiteral("Database in use:");
    for (const QString &line : output.split(u'\n')) {
        const qsizetype at = line.indexOf(tag);
        if (at < 0)
            continue;
        // Cuts after the tag wherever it stands in the line: found at 0, the 16 characters of the
        // tag are skipped and trimming removes the space before the path.
        const QString open = line.mid(at + tag.size()).trimmed();
        // The resolved paths are compared as well, since the server may report the file through
        // another link. canonicalFilePath() is empty for a missing file, so without the isEmpty()
        // test two missing files would count as the same one.
        if (open == path || (!ours.isEmpty() && QFileInfo(open).canonicalFilePath() == ours))
            return true;
    }
    return false;
}

// Callers that are already undoing something pass no `error` and ignore the result;
// checkedShutDown() wants both for its message.
bool ServerAdmin::bringOnline(const QString &path, QString *error) const
{
    QString output;
    const bool ok = runGfix({QStringLiteral("-online")}, path, &output);
    if (error)
        *error = output;
    return ok;
}

// Deletes in steps that can be taken back: shut down, move the file aside, delete the row, and
// only after the commit delete the file. A listed name without a file just loses its row.
Outcome ServerAdmin::remove(const QString &typed)
{
    try {
        Connection db;
        QString stored;
        const Outcome listed = openListed(db, typed, &stored);
        if (!listed)
            return listed;
        const QString live = existingFile(stored + QStringLiteral(".FDB"));
        if (!live.isEmpty()) {
            const Outcome shut = shutDown(live, stored);
            if (!shut)
                return shut;
        }
        // the file is moved aside first, so that a failing catalogue change can put it back
        const QString aside = live + QStringLiteral(".deleting");
        if (!live.isEmpty()) {
            // QFile::rename() does not replace an existing file, so one left by an earlier
            // interrupted deletion has to go first.
            QFile::remove(aside);
            if (!QFile::rename(live, aside)) {
                bringOnline(live);
                return Outcome::failed(QStringLiteral("不能删除文件 %1；什么也没有改变。").arg(live));
            }
        }
        try {
            Transaction tr(db);
            db.execute(QStringLiteral("DELETE FROM MUTILDBTABLE WHERE DBNAME = :n"), {{"n", stored}});
            tr.commit();
        } catch (const DbError &) {
            // Brought online only if the move back worked, because the database has to be at its
            // old path for that.
            if (!live.isEmpty() && QFile::rename(aside, live))
                bringOnline(live);
            throw;
        }
        if (!live.isEmpty())
            QFile::remove(aside);
        return Outcome::done(live.isEmpty() ? QStringLiteral("已从账套目录中删除“%1”（数据目录中没有它的文件）。").arg(stored)
                                            : QStringLiteral("已删除账套“%1”和它的文件 %2。").arg(stored, live));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("删除账套失败：%1").arg(e.message()));
    }
}

// Renames the file and then the catalogue row, with the database shut down in between so that
// nobody attaches halfway. If the row cannot be changed, the file gets its old name back.
Outcome ServerAdmin::rename(const QString &typedFrom, const QString &typedTo)
{
    QString why;
    const QString from = checkedName(typedFrom, &why);
    if (from.isEmpty())
        return refusedUnchanged(why);
    const QString to = checkedName(typedTo, &why);
    if (to.isEmpty())
        return refusedUnchanged(why);
    try {
        Connection db;
        openCatalogue(db);
        const QString stored = storedName(db, from);
        if (stored.isEmpty())
            return refusedUnchanged(QStringLiteral("服务器上没有账套“%1”").arg(from));
        // True when only the letter case changes, such as "shop" to "Shop". Both clash checks are
        // then skipped, as they would find the account set itself.
        const bool sameSet = stored.compare(to, Qt::CaseInsensitive) == 0;
        if (!sameSet && !storedName(db, to).isEmpty())
            return refusedUnchanged(QStringLiteral("账套“%1”已经存在").arg(to));
        const QString live = existingFile(stored + QStringLiteral(".FDB"));
        const QString clash = existingFile(to + QStringLiteral(".FDB"));
        if (!sameSet && !clash.isEmpty())
            return refusedUnchanged(QStringLiteral("数据目录中已经有文件 %1").arg(clash));
        const QString target = filePath(to);
        if (!live.isEmpty()) {
            const Outcome shut = shutDown(live, stored);
            if (!shut)
                return shut;
            if (!QFile::rename(live, target)) {
                bringOnline(live);
                return Outcome::failed(QStringLiteral("不能把 %1 改名为 %2；什么也没有改变。").arg(live, target));
            }
        }
        try {
            Transaction tr(db);
            db.execute(QStringLiteral("UPDATE MUTILDBTABLE SET DBNAME = :to WHERE DBNAME = :n"), {{"to", to}, {"n", stored}});
            tr.commit();
        } catch (const DbError &) {
            if (!live.isEmpty() && QFile::rename(target, live))
                bringOnline(live);
            throw;
        }
        // The shutdown state travels with the file, so the database has to be brought online under
        // its new path before workstations can open it.
        if (!live.isEmpty())
            bringOnline(target);
        return Outcome::done(QStringLiteral("账套“%1”已改名为“%2”。").arg(stored, to));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("账套改名失败：%1").arg(e.message()));
    }
}

// Takes the backup without shutting the account set down, so it does not ask workstations to
// leave.
Outcome ServerAdmin::backup(const QString &typed)
{
    try {
        QString stored;
        {
            // The inner block ends the catalogue connection before the backup, which may wait for
            // another one and take long.
            Connection db;
            const Outcome listed = openListed(db, typed, &stored);
            if (!listed)
                return listed;
        }
        const QString live = existingFile(stored + QStringLiteral(".FDB"));
        if (live.isEmpty())
            return Outcome::failed(QStringLiteral("数据目录中没有账套“%1”的文件").arg(stored));
        const ServerBackup server(m_folder.dataDir, m_folder.backupSettings());
        const QString target = server.backupPath(stored);
        server.makeBackup(live, target, AdminBackupWaitMs);   // after the service's backup of it, if one runs
        // Old backups are removed only after the new one is made; if makeBackup() throws, they are
        // all still there.
        server.pruneBackups(stored);
        return Outcome::done(QStringLiteral("账套“%1”已备份到 %2").arg(stored, target));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("备份失败：%1").arg(e.message()));
    }
}

// Replaces the books of a listed account set with those of a backup. The new file is unpacked and
// checked beside the live one, which stays in use until the check has passed; only then is it shut
// down, moved aside and replaced.
Outcome ServerAdmin::restore(const QString &typed, const QString &backupFile, const BackupStream::Progress &progress)
{
    QString why;
    const QString name = checkedName(typed, &why);
    if (name.isEmpty())
        return refusedUnchanged(why);
    if (!QFileInfo(backupFile).isFile())
        return refusedUnchanged(QStringLiteral("备份文件不存在：%1").arg(backupFile));
    QString stored;
    try {
        Connection db;
        openCatalogue(db);
        stored = storedName(db, name);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("恢复失败：%1").arg(e.message()));
    }
    if (stored.isEmpty())
        return refusedUnchanged(QStringLiteral("服务器上没有账套“%1”（先用 create 建立它）").arg(name));

    // A listed account set may have lost its file; the restore then puts one at the standard path,
    // and hadLive below stays false.
    QString live = existingFile(stored + QStringLiteral(".FDB"));
    if (live.isEmpty())
        live = filePath(stored);
    // the backup is made a database beside the live file (where the server may open it) and
    // checked there; the live file is replaced only by a complete account set of this program
    const QString incoming = live + QStringLiteral(".restoring");
    QFile::remove(incoming);
    // Removes the half-made file on each return below. Once it has been renamed to the live path
    // there is nothing left under this name, so the removal does nothing.
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{incoming};
    // Only .fbz files, in any letter case, are unpacked; any other file is taken to be a database
    // as it is and copied, and the check below decides whether it is one.
    if (backupFile.endsWith(QLatin1String(".fbz"), Qt::CaseInsensitive)) {
        const Outcome r = BackupStream::decompressFile(backupFile, incoming, progress);
        if (!r)
            return refusedUnchanged(QStringLiteral("备份文件 %1 不能恢复：%2").arg(backupFile, r.message));
    } else if (!QFile::copy(backupFile, incoming)) {
        return Outcome::failed(QStringLiteral("不能复制 %1；什么也没有改变。").arg(backupFile));
    }
    // Owner and group get read and write access whatever mode the backup had, since a copied file
    // takes over the permissions of its source.
    QFile(incoming).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    // a copy of a database that was shut down comes back shut down: open it for the check
    bringOnline(incoming);
    // The template is what the backup is compared with, so without it the restore is refused
    // rather than done unchecked.
    const QString templatePath = existingFile(QString::fromLatin1(SchemaBuilder::TemplateFileName));
    if (templatePath.isEmpty())
        return refusedUnchanged(QStringLiteral("数据目录 %1 中没有账套模板 %2，不能检查备份").arg(m_folder.dataDir, QString::fromLatin1(SchemaBuilder::TemplateFileName)));
    const Outcome checked = AccountSetCheck::check(m_folder.params(incoming), m_folder.params(templatePath));
    if (!checked)
        return refusedUnchanged(QStringLiteral("备份文件 %1 不能恢复：%2").arg(backupFile, checked.message));

    const bool hadLive = QFile::exists(live);
    if (hadLive) {
        const Outcome shut = shutDown(live, stored);
        if (!shut)
            return shut;
    }
    // the replaced books are kept as a dated copy in the backup folder, never overwritten; it
    // is brought online under its new name while still in the data folder (the only folder the
    // server opens databases in), where no workstation knows that name
    QString kept;
    const QString aside = live + QStringLiteral(".replaced");
    if (hadLive) {
        QFile::remove(aside);
        if (!QFile::rename(live, aside)) {
            bringOnline(live);
            return Outcome::failed(QStringLiteral("不能移开 %1；什么也没有改变。").arg(live));
        }
    }
    // If the new file cannot take the live name, the old books are moved back and brought online,
    // so the account set goes on as before.
    if (!QFile::rename(incoming, live)) {
        if (hadLive && QFile::rename(aside, live))
            bringOnline(live);
        return Outcome::failed(QStringLiteral("不能把恢复的数据放到 %1；什么也没有改变。").arg(live));
    }
    // a backup made elsewhere (a local account set) holds no grants for the workstations' user
    QString grants;
    // Comes after the swap, and its failure is only noted in the message: the restored books are
    // already in place.
    try {
        grantWorkgroup(live);
    } catch (const DbError &e) {
        grants = QStringLiteral("\n工作站用户的授权失败，请运行 qsserveradmin grant：") + e.message();
    }
    if (!hadLive)
        return Outcome::done(QStringLiteral("账套“%1”已从 %2 恢复。").arg(stored, backupFile) + grants);
    bringOnline(aside);
    QDir().mkpath(m_folder.backupDir);
    kept = BackupService::keptCopyName(m_folder.backupDir, stored, QDateTime::currentDateTime());
    // Moving the file is tried first, then copying and removing it. If neither works, `kept` names
    // the file still lying in the data folder, so the message and the detail point to where the
    // old books are.
    if (!QFile::rename(aside, kept) && !(QFile::copy(aside, kept) && QFile::remove(aside)))
        kept = aside;   // still kept, beside the live file
    return Outcome::done(QStringLiteral("账套“%1”已从 %2 恢复；恢复前的文件保存为 %3").arg(stored, backupFile, kept) + grants).withDetail(kept);
}
