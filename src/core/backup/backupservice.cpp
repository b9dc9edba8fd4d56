/*
 * Makes backups of the live database file, fetches them from a remote host and puts them back. The
 * two local backups differ only in how they name the files and word the result: both go through
 * copyAndCompress, which needs the program's own connection released before it copies. A restore
 * runs the other way, building the new database beside the live one, checking it and asking the
 * user before the files are swapped. The server operations exchange short text replies with the
 * folder service and touch no database file here. Failures travel as Outcome values, while DbError
 * exceptions from connections and sockets are caught in the service's methods.
 */
#include "backup/backupservice.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "session/tdm.h"
#include "server/folderclient.h"
#include "schema/schemabuilder.h"
#include "admin/operatorrights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryFile>

namespace {

// The three helpers fix how a result is classed: info is a done outcome that may carry a file path
// as its detail, warning is refused and error is failed.
Outcome info(const QString &m, const QString &path = {}) { return Outcome::done(m).withDetail(path); }
Outcome warning(const QString &m) { return Outcome::refused(m); }
Outcome error(const QString &m) { return Outcome::failed(m); }

const QString kAdmin = QStringLiteral("admin");

// Reads and forgets: the inflated bytes of a downloaded backup only need counting.
class NullDevice : public QIODevice
{
public:
    // QIODevice::write rejects a device that is not open, so the sink opens itself for writing on
    // construction.
    NullDevice() { open(QIODevice::WriteOnly); }
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Claims every byte as written, because BackupStream::decompress treats a smaller count as a
    // write failure.
    qint64 writeData(const char *, qint64 len) override { return len; }
};

} // namespace

BackupService::BackupService(Tdm &dm) : m_dm(dm) {}

BackupService::Names BackupService::backupNames(const QString &chosen)
{
    // "D:/books" gives "D:/books.FDB" and "D:/books.fbz"; "D:/books.fdb" is kept as the temporary
    // name and gives the same backup name.
    Names n;
    n.temporary = chosen;
    if (!chosen.contains(QLatin1String(".fdb"), Qt::CaseInsensitive))
        n.temporary += QStringLiteral(".FDB");
    n.backup = n.temporary.left(n.temporary.size() - 4) + QStringLiteral(".fbz");
    return n;
}

QString BackupService::liveFile() const
{
    const GlobalState &s = m_dm.state();
    // The parts are joined without a separator, so dataDir() has to end with one.
    return s.dataDir() + s.sDBName + QStringLiteral(".FDB");
}

QString BackupService::backupFolder() const
{
    return m_dm.state().sAppPath + QStringLiteral("Backup/");
}

QString BackupService::templateFile() const
{
    return m_dm.state().dataDir() + QString::fromLatin1(SchemaBuilder::TemplateFileName);
}

Outcome BackupService::checkAccountSet(const QString &path, AccountSetCheck::Facts *facts) const
{
    // Both files are opened through local connection parameters, the candidate first and the
    // template second.
    return AccountSetCheck::check(ConnectionParams::local(path), ConnectionParams::local(templateFile()), facts);
}

QString BackupService::keptCopyName(const QString &folder, const QString &name, const QDateTime &now)
{
    // The time goes down to the second, so a number is needed only when a second copy is made
    // within the same second.
    const QString stem = QDir(folder).filePath(name + QStringLiteral("-恢复前-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = stem + QStringLiteral(".FDB");
    // Counting starts at 2 because the name without a number is the first: after "X.FDB" come
    // "X-2.FDB" and "X-3.FDB", until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.FDB").arg(n);
    return path;
}

// Copies the live file to the temporary name (never over an existing file) with the
// account-set connection released, compresses the copy into the backup and deletes the copy.
Outcome BackupService::copyAndCompress(const QString &temporary, const QString &backup, const BackupStream::Progress &progress)
{
    const QString live = liveFile();
    // Tested before the connection is released, so a file that is too large is turned down without
    // disturbing the session. The limit is 4,294,967,295 bytes; a file one byte longer no longer
    // fits the length field.
    if (QFileInfo(live).size() > BackupStream::MaxLength)
        return error(QStringLiteral("账套文件达到或超过 4 GB，备份文件格式无法记录它的长度，不能备份。"));
    Connection &db = m_dm.connection();
    db.release();   // the engine writes nothing to the file while nobody is attached
    if (db.isAttached())   // a transaction is still open: the copy would not be consistent
        return error(QStringLiteral("备份失败。当前还有未完成的数据操作，请稍后再试。"));
    if (liveFileInUseElsewhere())   // another program may be writing it
        return error(QStringLiteral("数据备份失败，可能数据文件已经被占用，请稍后再试。"));
    // QFile::copy does not overwrite either, so an existing file of that name survives. The
    // outcome has no box and is not ok, which is how both callers recognise this case and choose
    // their own message.
    if (QFile::exists(temporary) || !QFile::copy(live, temporary))
        return Outcome::nothing();   // the caller says why, in its own words
    // Compression is the slow part and works on the copy, so the live file is read only for the
    // duration of the plain copy.
    const Outcome r = BackupStream::compressFile(temporary, backup, progress);
    // Removed before the result is looked at, so the uncompressed copy is left behind neither
    // after success nor after a failed compression.
    QFile::remove(temporary);
    if (!r)
        return error(QStringLiteral("备份失败。") + (r.message.isEmpty() ? QString() : QStringLiteral("\n") + r.message));
    // The message stays empty for the caller to fill in; the detail is the path of the finished
    // backup.
    return info(QString(), backup);
}

Outcome BackupService::manualLocal(const QString &chosen, const BackupStream::Progress &progress)
{
    // The operator's right is tested before anything else, and a refusal is passed on with its own
    // wording.
    if (const Outcome may = OperatorRights::require(m_dm.connection(), m_dm.state().sUserCode, QStringLiteral("mmBackup")); !may)
        return may;
    if (!QFile::exists(liveFile()))
        return error(QStringLiteral("源数据文件已经不存在，备份数据失败"));
    // An empty name means the save dialog was cancelled, so a default outcome is returned and no
    // file is touched.
    if (chosen.trimmed().isEmpty())
        return {};
    const Names names = backupNames(chosen);
    Outcome o = copyAndCompress(names.temporary, names.backup, progress);
    // Only the failed copy arrives without a box; the other failures already carry a message and
    // pass through unchanged.
    if (o.box == Outcome::Box::None && !o.ok())
        return error(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));
    if (o.ok())
        o = info(QStringLiteral("已成功备份当前账套。"), o.detail);
    return o;
}

Outcome BackupService::exitLocal(const QDateTime &now, const BackupStream::Progress &progress)
{
    const GlobalState &s = m_dm.state();
    QString folder = backupFolder();
    // The program's own backup folder (also AutoDir's first-run value) is made when missing.
    if (!s.AutoDir.trimmed().isEmpty() && QDir(s.AutoDir.trimmed()) != QDir(folder)) {
        // Reached only when AutoDir is set and is not the program's own folder; QDir's comparison
        // ignores differences such as a trailing slash. A folder the user chose is not created
        // here when it is missing, only reported.
        folder = s.AutoDir.trimmed();
        if (!QDir(folder).exists())
            return info(QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
        // The file name is appended directly, so the folder must end with a slash.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    } else {
        QDir().mkpath(folder);
    }
    // Underscores stand between the time parts because Windows forbids colons in file names. A
    // backup at 18:30:05 becomes "2027-01-02 18_30_05.FDB", and cutting four characters below
    // turns that into "2027-01-02 18_30_05.fbz".
    const QString temporary = folder + now.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) + QStringLiteral(".FDB");
    Outcome o = copyAndCompress(temporary, temporary.left(temporary.size() - 4) + QStringLiteral(".fbz"), progress);
    if (o.box == Outcome::Box::None && !o.ok())
        return warning(QStringLiteral("本次备份不成功，请在系统管理页面手工备份数据。"));
    if (o.ok())
        o = info(QStringLiteral("数据已成功备份至：") + o.detail, o.detail);
    return o;
}

Outcome BackupService::serverBackup()
{
    const GlobalState &s = m_dm.state();
    if (s.sUserCode != kAdmin)
        return info(QStringLiteral("请使用admin管理员帐号备份。"));
    const Settings::ServerAccess access = Settings::serverAccess(s.settingsPath(), s.sAppPath);
    const quint16 port = quint16(IniReadInteger(s.settingsPath(), QStringLiteral("Servercfg"), QStringLiteral("FolderPort"),
                                                FolderClient::DefaultPort));
    try {
        // The request is "bak" directly followed by the database name. The server does the whole
        // backup before it can answer, hence a limit of 1,800,000 ms, which is half an hour.
        const QString reply = FolderClient::request(access.host, QStringLiteral("bak") + s.sDBName, port, 30 * 60 * 1000,
                                                    Settings::folderKey(s.settingsPath()));
        // "ERR disk full" is shown as "disk full": three characters are cut and the remaining
        // space is trimmed. Another reply is shown as it came.
        if (reply.startsWith(QLatin1String("ERR")))
            return warning(reply.mid(3).trimmed());
        return info(reply);
    } catch (const DbError &e) {
        return warning(e.message());
    }
}

Outcome BackupService::serverNightlyCheck(int timeoutMs)
{
    const GlobalState &s = m_dm.state();
    // An outcome with nothing to tell, so a caller can ask in any mode and for any user without
    // checking first.
    if (s.DBType != DbModeServer || s.sUserCode != kAdmin)
        return Outcome::nothing();
    const Settings::ServerAccess access = Settings::serverAccess(s.settingsPath(), s.sAppPath);
    const quint16 port = quint16(IniReadInteger(s.settingsPath(), QStringLiteral("Servercfg"), QStringLiteral("FolderPort"),
                                                FolderClient::DefaultPort));
    try {
        // Only asks for a recorded status, so it passes no key and uses the caller's short timeout
        // instead of the half hour a backup gets.
        const QString reply = FolderClient::request(access.host, QStringLiteral("sta") + s.sDBName, port, timeoutMs);
        if (reply.startsWith(QLatin1String("OK ")))
            return Outcome::done(reply.mid(3));
        // The prefix and its space are four characters here. A reply with neither known prefix is
        // also treated as refused and shown whole, so an unexpected answer does not pass as a good
        // backup.
        return Outcome::refused(reply.startsWith(QLatin1String("ERR ")) ? reply.mid(4) : reply);
    } catch (const DbError &) {
        return Outcome::refused(QStringLiteral("不能询问服务器"));
    }
}

Outcome BackupService::cloudDownload(const QDateTime &now, const BackupStream::Progress &progress)
{
    const GlobalState &s = m_dm.state();
    if (s.sUserCode != kAdmin)
        return info(QStringLiteral("请使用admin管理员帐号备份。"));
    const QString folder = s.AutoDir.trimmed();
    // Unlike the local exit backup, there is no fallback to the program's own folder: without an
    // existing AutoDir nothing is downloaded.
    if (folder.isEmpty() || !QDir(folder).exists())
        return info(QStringLiteral("备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
    // The result may be empty and is dereferenced further down, so this test has to come first.
    const auto access = Settings::cloudAccess(s.sUKey);
    if (!access)
        return error(QStringLiteral("云服务器设置不正确。"));
    const quint16 port = quint16(IniReadInteger(s.settingsPath(), QStringLiteral("Servercfg"), QStringLiteral("FolderPort"),
                                                FolderClient::DefaultPort));
    const QString target = QDir(folder).filePath(QStringLiteral("DBK_") + s.sDBName + QStringLiteral("_Dbak")
                                                 + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".fbz"));
    try {
        // Returns only once the complete stream has been stored under the target name; on an
        // exception its partial file has already been removed.
        DownloadBackup(access->host, port, s.sDBName, Settings::folderKey(s.settingsPath()), target, progress);
    } catch (const DbError &e) {
        return error(e.message());
    }
    // a download is only as good as the books it brings: one that is not an account set this
    // program can open is not kept where a restore would find it
    const QString scratch = target + QStringLiteral(".checking");
    // Declared before the file is created, so the inflated database is deleted on each way out,
    // success included. Only the compressed file is meant to stay.
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{scratch};
    // The download has already proved that the stream inflates; this pass writes the result to
    // disk because the account-set check needs a database file it can open.
    const Outcome inflated = BackupStream::decompressFile(target, scratch);
    // A failed inflation stands in for the check's result, so both failures share the clean-up
    // below.
    const Outcome checked = inflated ? checkAccountSet(scratch) : inflated;
    if (!checked) {
        QFile::remove(target);
        return error(QStringLiteral("下载的备份不是可用的账套，没有保存：") + checked.message);
    }
    return info(QStringLiteral("数据已成功下载至：") + target, target);
}

// Opens a second, short-lived connection and asks the engine who else is attached. The program's
// own connection must be released beforehand, or its attachment would be counted as a stranger's.
bool BackupService::liveFileInUseElsewhere()
{
    try {
        Connection probe;
        probe.open(ConnectionParams::local(liveFile()));
        // CURRENT_CONNECTION leaves out the probe itself and the system flag leaves out the
        // engine's internal attachments, so with nobody else present the count is 0.
        const qint64 others = probe.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0")).toLongLong();
        probe.close();
        return others > 0;
    } catch (const DbError &) {
        return true;   // cannot even look: better not to write over it
    }
}

// Works in three stages: build and check the incoming file, ask the user, then swap files. Up to
// the swap the live file is only looked at, so each earlier return leaves it as it was. The
// connection stays released on return; restore() opens it again.
Outcome BackupService::restoreFile(const QString &chosen, const Confirm &confirm, const BackupStream::Progress &progress)
{
    if (!QFile::exists(chosen))
        return error(QStringLiteral("源文件不存在。"));
    const QString live = liveFile();
    // The restored database is made beside the live file and checked there; the live file is
    // replaced only by a complete account set this program can open, and only after the user
    // has seen whose books the backup holds.
    const QString incoming = live + QStringLiteral(".restoring");
    // An interrupted earlier restore may have left this file, and QFile::copy would refuse to
    // write over it.
    QFile::remove(incoming);
    // Covers the failure and cancel returns. After a successful swap the incoming file has been
    // renamed away, and the removal finds nothing.
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{incoming};
    // a database file is only copied while nothing of this program is attached to it (it may
    // be the live file itself)
    m_dm.connection().release();
    // The extension alone decides: ".fbz" in any case is inflated, and another name is taken as a
    // plain database file and copied. Either way the account-set check follows.
    if (chosen.endsWith(QLatin1String(".fbz"), Qt::CaseInsensitive)) {
        const Outcome r = BackupStream::decompressFile(chosen, incoming, progress);
        if (!r)
            return error(QStringLiteral("恢复失败。") + QStringLiteral("\n") + r.message);
    } else if (!QFile::copy(chosen, incoming)) {
        return error(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"));
    }
    // QFile::copy carries over the source's permissions, so they are set here to reading and
    // writing by the owner alone.
    QFile::setPermissions(incoming, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    RestoreQuestion question;
    question.accountSet = m_dm.state().sDBName;
    // Taken from the chosen file, because the incoming one was created a moment ago and its time
    // says nothing about the backup.
    question.backupTime = QFileInfo(chosen).lastModified();
    // Also fills the facts shown in the question, so it must run before confirm.
    const Outcome checked = checkAccountSet(incoming, &question.facts);
    if (!checked)
        return error(QStringLiteral("恢复失败。当前账套没有改变。") + QStringLiteral("\n") + checked.message);
    // A missing callback counts as a no: the live books are not replaced without an explicit yes.
    if (!confirm || !confirm(question))
        return Outcome::nothing();

    // Time has passed while the question was open and the connection may have been used again, so
    // both the release and the test for other users are made just before the swap.
    m_dm.connection().release();
    if (liveFileInUseElsewhere())
        return error(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"));
    // The replaced books are kept as a dated copy in the backup folder that no later restore
    // overwrites.
    QString kept;
    // Without a live file there is nothing to keep; kept stays empty, and the later steps use that
    // to skip the roll-back and the extra message.
    if (QFile::exists(live)) {
        QDir().mkpath(backupFolder());
        kept = keptCopyName(backupFolder(), m_dm.state().sDBName, QDateTime::currentDateTime());
        if (!QFile::rename(live, kept)) {
            // another file system: copy, then the live file may go
            if (!QFile::copy(live, kept) || !QFile::remove(live)) {
                // The live file is still in place here, so the copy is dropped and the report that
                // nothing changed holds.
                QFile::remove(kept);
                return error(QStringLiteral("数据恢复失败，不能在备份目录 %1 保存原来的账套，当前账套没有改变。").arg(backupFolder()));
            }
        }
    }
    // Both names lie in the same folder, so this is a rename and not a long copy. QFile::rename
    // does not replace an existing file, which is why the live file had to be moved away first.
    if (!QFile::rename(incoming, live)) {
        // Puts the old books back under the live name. If they cannot be moved, they are copied,
        // and the kept file remains as well.
        if (!kept.isEmpty())
            if (!QFile::rename(kept, live))
                QFile::copy(kept, live);
        return error(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"));
    }
    QString message = QStringLiteral("数据恢复成功，请重新启动本软件。");
    if (!kept.isEmpty())
        message += QStringLiteral("\n恢复前的账套已保存为：") + QDir::toNativeSeparators(kept);
    return info(message, kept);
}

Outcome BackupService::restore(const QString &chosen, const Confirm &confirm, const BackupStream::Progress &progress)
{
    if (const Outcome may = OperatorRights::require(m_dm.connection(), m_dm.state().sUserCode, QStringLiteral("mmRest")); !may)
        return may;
    Outcome o;
    // An empty name skips the restore but still runs the steps below, and the default outcome is
    // returned.
    if (!chosen.trimmed().isEmpty())
        o = restoreFile(chosen, confirm, progress);
    // after every attempt, cancelled and failed ones too
    try {
        // restoreFile released the connection, so the session gets it back with the same
        // parameters. A failure to open is swallowed so that the user still sees the outcome of
        // the restore itself.
        if (!m_dm.connection().isOpen())
            m_dm.connection().open(m_dm.connection().params());
    } catch (const DbError &) {
    }
    m_dm.WriteLog(QStringLiteral("执行账套恢复操作"));
    return o;
}

// The client drives the transfer by sending the count it already has, and the server answers with
// the next block. For 70,000 bytes it sends 0, 32768 and 65536, and the last block is 4,464 bytes.
// Data goes to a ".part" file that takes the target name only after the stream has been inflated
// as a test.
void DownloadBackup(const QString &host, quint16 port, const QString &name, const QString &key, const QString &target,
                    const BackupStream::Progress &progress, int timeoutMs)
{
    constexpr qint64 Block = 32768;
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(timeoutMs))
        throw DbError(QStringLiteral("无法连接到服务器 %1：%2").arg(host, socket.errorString()));
    const auto sendLine = [&](const QString &line) {
        socket.write((line + QStringLiteral("\r\n")).toUtf8());
        socket.flush();
    };
    QString partial = target + QStringLiteral(".part");
    try {
        const QString sizeLine = FolderClient::ask(socket, QStringLiteral("DBK") + name, key, timeoutMs);
        bool ok = false;
        const qint64 total = sizeLine.toLongLong(&ok);
        // A backup starts with its 4-byte length, so a total of 4 or less cannot hold any data.
        // Text that is no number, such as an "ERR" reply, ends up here too.
        if (!ok || total <= 4)
            throw DbError(sizeLine.startsWith(QLatin1String("ERR")) ? sizeLine.mid(3).trimmed()
                                                                     : QStringLiteral("服务器的应答不正确：") + sizeLine);
        // made anew and readable by its owner only from the start: the copy holds every
        // operator's password hash
        QFile::remove(partial);
        QFile out(partial);
        // NewOnly makes the open fail if the file has reappeared since the removal, so the
        // permissions given here apply to a file created by this call.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(QStringLiteral("建立文件失败：") + out.errorString());
        qint64 received = 0;
        while (received < total) {
            sendLine(QString::number(received));
            // The last block is shorter, and waiting for a full one would run into the timeout.
            const qint64 want = std::min(total - received, Block);
            qint64 got = 0;
            // TCP may deliver a block in several pieces, so reading goes on until the whole block
            // is in; the next count is sent only after that.
            while (got < want) {
                if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
                    throw DbError(QStringLiteral("下载中断：") + socket.errorString());
                const QByteArray chunk = socket.read(want - got);
                if (out.write(chunk) != chunk.size())
                    throw DbError(QStringLiteral("写入文件失败：") + out.errorString());
                got += chunk.size();
            }
            received += got;
            if (progress)
                progress(received, total);
        }
        sendLine(QStringLiteral("END"));
        // The write is only queued until the socket has sent it, so the closing line is waited for
        // before disconnecting.
        socket.waitForBytesWritten(timeoutMs);
        socket.disconnectFromHost();
        // Closing flushes buffered data, so the check below reads the complete file.
        out.close();
        // a stream that does not inflate to its recorded length is not kept
        QFile check(partial);
        check.open(QIODevice::ReadOnly);
        // The test inflation needs no disk space, since its output is only counted.
        NullDevice sink;
        const Outcome r = BackupStream::decompress(check, sink);
        check.close();
        if (!r)
            throw DbError(QStringLiteral("下载的备份已损坏：") + r.message);
        // An existing target is removed first because QFile::rename does not overwrite, and only
        // now, when the replacement has proved intact.
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            throw DbError(QStringLiteral("写入文件失败：") + target);
    } catch (...) {
        // The server is told to stop if the line is still up, waiting one second at most. The
        // output file was closed when the try block was left, so the partial file can be removed
        // on Windows too.
        if (socket.state() == QAbstractSocket::ConnectedState) {
            sendLine(QStringLiteral("END"));
            socket.waitForBytesWritten(1000);
            socket.disconnectFromHost();
        }
        QFile::remove(partial);
        // Passes the original exception on, so the caller sees the message of the first failure.
        throw;
    }
}
