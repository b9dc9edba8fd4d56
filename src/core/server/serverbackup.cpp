/*
 * Makes compressed backups of database files while the Firebird server keeps them in use. A backup
 * freezes the main file through SQL, copies it with an ordinary file copy, repairs the copy with
 * nbackup and compresses it to the target. Two files beside the database coordinate this: a lock
 * file keeps out a second backup, and a marker file tells a freeze begun here from another tool's.
 * A freeze left by an interrupted run is ended either by the next backup of that database or by
 * the sweep over the data folder. File names carry a time stamp, which pruning relies on to find
 * the oldest.
 */
#include "server/serverbackup.h"

#include "backup/backupstream.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "schema/schemabuilder.h"

#include <QDateTime>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

ServerBackup::ServerBackup(const QString &dataDir, Settings settings) : m_dataDir(dataDir), m_settings(std::move(settings))
{
    if (m_settings.backupDir.isEmpty())
        m_settings.backupDir = QDir(m_dataDir).filePath(QStringLiteral("Backup"));
}

void ServerBackup::open(Connection &db, const QString &path) const
{
    // The codes are passed on unchanged, so a caller can still tell errors apart; only the text
    // gains the host and port.
    try {
        db.open(ConnectionParams::remote(m_settings.host, m_settings.port, path, m_settings.user, m_settings.password));
    } catch (const DbError &e) {
        // the Firebird server this service was told to use
        throw DbError(e.message() + QStringLiteral("（数据库服务器 %1:%2）").arg(m_settings.host, m_settings.port), e.codes(), e.sqlCode());
    }
}

void ServerBackup::checkCatalogue(const QString &name) const
{
    // the catalogue's file name is written in more than one case
    const QString catalogue = SchemaBuilder::catalogueIn(m_dataDir);
    if (!QFile::exists(catalogue))
        throw DbError(QStringLiteral("服务器的数据目录中没有账套目录文件"));
    Connection db;
    open(db, catalogue);
    // Both sides are upper-cased, so a name typed in another letter case is still found.
    const qint64 found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM MUTILDBTABLE WHERE UPPER(DBNAME) = UPPER(:n)"),
                                   {{"n", name.trimmed()}}).toLongLong();
    db.close();
    if (found == 0)
        throw DbError(QStringLiteral("服务器上没有这个账套：%1").arg(name.trimmed()));
}

QString ServerBackup::backupPath(const QString &name) const
{
    // The 8, 6 and 3 digit groups must stay in step with the pattern in isBackupOf, or pruning
    // would no longer recognise the files.
    return QDir(m_settings.backupDir).filePath(name.trimmed() + QStringLiteral("-")
                                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
                                                 + QStringLiteral(".fbz"));
}

QStringList ServerBackup::pruneBackups(const QString &name) const
{
    QDir folder(m_settings.backupDir);
    QStringList backups;
    for (const QString &f : folder.entryList({name.trimmed() + QStringLiteral("-*.fbz")}, QDir::Files))
        if (isBackupOf(name, f))
            backups << f;
    // the time stamp in the name orders them
    std::sort(backups.begin(), backups.end());
    QStringList removed;
    // Removes from the oldest end until the number to keep is left: with 5 backups and 3 to keep,
    // indexes 0 and 1 go. A setting of zero or less still keeps the newest one. A file that cannot
    // be removed is left out of the result.
    for (qsizetype i = 0; i + std::max(1, m_settings.keepBackups) < backups.size(); ++i)
        if (folder.remove(backups.at(i)))
            removed << backups.at(i);
    return removed;
}

bool ServerBackup::isBackupOf(const QString &name, const QString &fileName)
{
    // The wildcard for a set "A" also matches the backups of a set "A-B"; demanding the digits
    // straight after the name keeps those from being pruned. Escaping makes a dot or bracket in
    // the name literal.
    const QRegularExpression pattern(
        QStringLiteral("^%1-\\d{8}-\\d{6}-\\d{3}\\.fbz$").arg(QRegularExpression::escape(name.trimmed())));
    return pattern.match(fileName).hasMatch();
}

namespace {
QString lockPath(const QString &databasePath)
{
    return databasePath + QStringLiteral(".backup-lock");
}

QString ownerPath(const QString &databasePath)
{
    return databasePath + QStringLiteral(".backup-owner");
}
} // namespace

void ServerBackup::makeBackup(const QString &databasePath, const QString &target, int waitMs) const
{
    if (!configured())
        throw DbError(QStringLiteral("服务器没有设置备份所用的数据库密码"));
    // Held until the function returns or throws, so it covers the freeze, the repair and the
    // compression.
    QLockFile lock(lockPath(databasePath));
    lock.setStaleLockTime(0);   // stale only when its owner is gone, however long a backup takes
    if (!lock.tryLock(waitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            throw BackupBusy();
        throw DbError(QStringLiteral("不能建立备份锁文件 %1").arg(lockPath(databasePath)));
    }
    QDir().mkpath(m_settings.backupDir);
    // the copy needs the account set's size before it is compressed
    const qint64 size = QFileInfo(databasePath).size();
    // A negative figure means the free space is unknown, and the check is then skipped.
    const qint64 free = m_settings.freeSpace ? m_settings.freeSpace(m_settings.backupDir)
                                             : QStorageInfo(m_settings.backupDir).bytesAvailable();
    if (free >= 0 && free < size)
        throw DbError(QStringLiteral("服务器备份目录所在的磁盘空间不足：剩余 %1 MB，账套有 %2 MB")
                          .arg(free / (1024 * 1024))
                          .arg((size + 1024 * 1024 - 1) / (1024 * 1024)));
    const QString copy = target + QStringLiteral(".copy.FDB");
    QFile::remove(copy);
    // Removes the uncompressed copy on every way out, exceptions included.
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{copy};

    Connection db;
    open(db, databasePath);
    endLeftBackup(db, databasePath);
    {
        // written before the lock is taken and removed after it is ended: a marker without a
        // lock is harmless, a lock of ours without a marker would never be ended
        QFile owner(ownerPath(databasePath));
        if (!owner.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(QStringLiteral("不能建立备份标记文件 %1").arg(owner.fileName()));
        owner.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }
    db.execute(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    // While the freeze lasts, Firebird writes changes to a separate delta file, so the main file
    // can be copied consistently. The result is only remembered here, because the freeze must be
    // ended even when the copy failed.
    const bool copied = QFile::copy(databasePath, copy);
    db.execute(QStringLiteral("ALTER DATABASE END BACKUP"));
    QFile::remove(ownerPath(databasePath));
    db.close();
    if (!copied)
        throw DbError(QStringLiteral("不能复制账套文件 %1").arg(databasePath));

    QProcess fixup;
    // The copy was taken frozen and its header still says so; -F resets that state so that it
    // opens as a normal database.
    fixup.start(m_settings.nbackup, {QStringLiteral("-F"), copy});
    if (!fixup.waitForFinished(10 * 60 * 1000) || fixup.exitStatus() != QProcess::NormalExit || fixup.exitCode() != 0)
        throw DbError(QStringLiteral("整理备份副本失败：%1").arg(QString::fromLocal8Bit(fixup.readAllStandardError()).trimmed()));

    const Outcome r = BackupStream::compressFile(copy, target);
    if (!r)
        throw DbError(r.message);
}

void ServerBackup::endLeftBackup(Connection &db, const QString &databasePath)
{
    // Any state but 0 counts as locked, a merge still in progress included.
    const bool locked = db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0;
    const bool ours = QFile::exists(ownerPath(databasePath));
    if (locked && !ours)
        throw BackupBusy();   // another tool's (nbackup -L): its copy must not be torn
    if (locked)
        db.execute(QStringLiteral("ALTER DATABASE END BACKUP"));
    QFile::remove(ownerPath(databasePath));
}

void ServerBackup::endLeftBackups() const
{
    if (!configured())
        return;
    for (const QString &f : QDir(m_dataDir).entryList({QStringLiteral("*.FDB"), QStringLiteral("*.fdb")}, QDir::Files)) {
        const QString path = QDir(m_dataDir).filePath(f);
        QLockFile lock(lockPath(path));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;   // a backup of it is under way
        // An error with one database is dropped so that the remaining ones are still tried.
        try {
            Connection db;
            open(db, path);
            endLeftBackup(db, path);
        } catch (const DbError &) {
        }
    }
}
