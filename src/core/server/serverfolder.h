#pragma once

#include "database/connection.h"
#include "server/serverbackup.h"

#include <QString>

class IniFile;

// The folder of a database server's host, as `qsserveradmin init` makes it:
//
//   DIR/firebird.conf, security3.fdb, lock/, listen   the Firebird server (scripts/fbserver.sh)
//   DIR/data/                                          the account-set files and the catalogue
//   DIR/backup/                                        the server's backups
//   DIR/folderd.ini                                    the folder service's configuration
//   DIR/server.pid, folderd.pid                        the running services
//
// Everything the tools need is read from folderd.ini; keys that are missing take the values the
// folder was made with (the Firebird port from DIR/listen), so that the two never disagree.
struct ServerFolder
{
    QString root;            // absolute, without a trailing "/"
    QString dataDir;
    QString backupDir;
    QString fbHost = QStringLiteral("127.0.0.1");
    QString fbPort = QStringLiteral("9291");
    QString fbUser = QStringLiteral("SYSDBA");
    QString fbPassword;
    QString backupKey;       // the folder service's, as written (Base64)
    QString nbackup = QStringLiteral("nbackup");
    QString folderListen = QStringLiteral("127.0.0.1");
    int folderPort = 9290;
    int keepBackups = 30;    // per account set (good backups; failed checks are kept apart)
    QString workUser = QStringLiteral("QSCK_WORK");   // WorkUser: the workstations' Firebird user
    QString nightlyAt = QStringLiteral("02:30");   // NightlyBackup: the daily time, empty for none

    static QString configPath(const QString &root);
    // The port the Firebird server of a folder was configured with (DIR/listen), or 9291.
    static QString configuredFirebirdPort(const QString &root);
    // The settings of a folder service's configuration (the folder is the file's); DataDir
    // stays empty when the file has none.
    static ServerFolder fromConfig(const IniFile &config);
    // Reads root/folderd.ini, DataDir defaulting to root/data. False (and why) when the file
    // is missing or unreadable.
    static bool load(const QString &root, ServerFolder *folder, QString *error);

    ConnectionParams params(const QString &databasePath) const;
    QString catalogue() const;
    // What the server's backups need to reach Firebird, and where they go.
    ServerBackup::Settings backupSettings() const;   // the catalogue's path in the data folder, in its own spelling
};
