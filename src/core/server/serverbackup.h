#pragma once

#include <QString>

class Connection;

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
    };

    ServerBackup(const QString &dataDir, Settings settings);

    bool configured() const { return !m_settings.password.isEmpty(); }
    const Settings &settings() const { return m_settings; }

    // Throws DbError unless the catalogue of the data folder lists the account set.
    void checkCatalogue(const QString &name) const;
    // Writes a consistent backup of the database file to `target` (.fbz). Throws DbError.
    void makeBackup(const QString &databasePath, const QString &target) const;
    // Ends the backup lock of every database file in the data folder that a service stopped
    // in the middle of a backup left locked (changes would pile up in its delta file and the
    // next backup would fail). Errors are ignored: a file that cannot be opened is not ours.
    void endLeftBackups() const;
    // A new time-stamped name for a backup of the account set in the backup folder.
    QString backupPath(const QString &name) const;
    // Whether a file name is one that backupPath gives the account set.
    static bool isBackupOf(const QString &name, const QString &fileName);

private:
    void open(Connection &db, const QString &path) const;
    // Ends the backup lock of one database if it is still set.
    static void endLeftBackup(Connection &db);

    QString m_dataDir;
    Settings m_settings;
};
