#pragma once

#include "database/dberror.h"

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// A backup of the account set is being made right then by another live process of this host
// (the folder service or qsserveradmin), or its database is locked for a backup by another
// tool (nbackup -L): nothing was ended or changed.
class BackupBusy : public DbError
{
public:
    BackupBusy() : DbError(QStringLiteral("服务器正在备份这个账套，请稍后再试")) {}
};

// Backups made on the database server's host for the folder service. The account set stays in
// use: the database is locked for backup through the server (its changes go to a delta file
// meanwhile), the main file is copied, the lock is released, the copy is marked as a normal
// database again (nbackup -F) and compressed into a ".fbz".
class ServerBackup
{
public:
    struct Settings
    {
        QString host = QStringLiteral("127.0.0.1");   // the Firebird server, as this host reaches it
        QString port = QStringLiteral("3050");
        QString user = QStringLiteral("SYSDBA");
        QString password;
        QString backupDir;                            // where the server keeps its backups
        QString nbackup = QStringLiteral("nbackup");  // Firebird's tool, for the fix-up of the copy
        int keepBackups = 30;                         // the newest ones kept per account set
        // The bytes free on the disk of a folder; the disk's own answer unless set.
        std::function<qint64(const QString &folder)> freeSpace;
    };

    ServerBackup(const QString &dataDir, Settings settings);

    bool configured() const { return !m_settings.password.isEmpty(); }
    const Settings &settings() const { return m_settings; }

    // Throws DbError unless the catalogue of the data folder lists the account set.
    void checkCatalogue(const QString &name) const;
    // Writes a consistent backup of the database file to `target` (.fbz). Throws DbError, and
    // BackupBusy when another backup of the file is under way and has not ended within
    // `waitMs`, or when the database is locked for a backup that is not ours.
    //
    // Backups of one file are serialised between the processes of this host by a lock file
    // beside it (NAME.FDB.backup-lock, holding the owner's process id; a dead owner's lock is
    // taken over). While the database is locked for backup, NAME.FDB.backup-owner says that the
    // lock is ours: only a lock with that marker and no live owner is ever ended by us.
    void makeBackup(const QString &databasePath, const QString &target, int waitMs = 0) const;
    // Ends the backup lock of every database file in the data folder that a process of ours
    // stopped in the middle of a backup left locked (changes would pile up in its delta file and
    // the next backup would fail). A lock held by a live process, or not ours, is left alone.
    // Errors are ignored: a file that cannot be opened is not ours.
    void endLeftBackups() const;
    // A new time-stamped name for a backup of the account set in the backup folder.
    QString backupPath(const QString &name) const;
    // Removes all but the newest `keepBackups` backups of the account set from the backup
    // folder; the names removed.
    QStringList pruneBackups(const QString &name) const;
    // Whether a file name is one that backupPath gives the account set.
    static bool isBackupOf(const QString &name, const QString &fileName);

private:
    void open(Connection &db, const QString &path) const;
    // With the file's lock held: ends a backup lock that a dead process of ours left; throws
    // BackupBusy for a lock that is not ours.
    static void endLeftBackup(Connection &db, const QString &databasePath);

    QString m_dataDir;
    Settings m_settings;
};
