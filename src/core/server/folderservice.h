#pragma once

#include "server/serverbackup.h"

#include <QDir>
#include <QString>
#include <QTcpServer>

#include <memory>

// The folder service of a database server's host (TCP port 9290): workstations ask it where
// the account-set files are, and (with backups) have it make and send backups.
//
// A client connects, sends one request line (UTF-8, ending in CR LF), reads the reply and the
// service closes the connection. Requests:
//   "dir"          -> the data folder, ending with "/"
//   "bak" + name   -> makes a backup of the account set on the server (in its backup folder)
//                     and answers one line for the user
//   "DBK" + name   -> makes a backup and sends it: the size in bytes as a line, then for each
//                     line the client sends (the count it has received) the next block of at
//                     most 32,768 bytes, until the client sends "END"
// Backup names must be account sets of the catalogue in the data folder. Backups need the
// server's password (setBackup); without it both requests are refused.
// Anything else gets one line starting with "ERR". A request never reaches a file outside the
// data folder: account-set names are plain file names of that folder.
class FolderService : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY(FolderService)

public:
    explicit FolderService(const QString &dataDir, QObject *parent = nullptr);
    ~FolderService() override;

    void setBackup(const ServerBackup::Settings &settings);

    QString dataDir() const { return m_dataDir; }
    // The reply line (without CR LF) to a request line ("DBK" is answered by the download exchange in serve()).
    QString answer(const QString &request) const;
    // The path of an account set in the data folder, or empty when the name is not a plain
    // name of a file there.
    QString accountSetPath(const QString &name) const;

    static QString unknownRequestReply();

private:
    void serve();
    // Makes the backup of an account set for "bak" and "DBK"; returns its path or throws DbError.
    QString makeBackup(const QString &name) const;

    QString m_dataDir;   // absolute, ending with "/"
    std::unique_ptr<ServerBackup> m_backup;
};
