#pragma once

#include <QDir>
#include <QString>
#include <QTcpServer>

// The folder service of a database server's host (TCP port 9290): workstations ask it where
// the account-set files are, and (with backups) have it make and send backups.
//
// A client connects, sends one request line (UTF-8, ending in CR LF), reads the reply and the
// service closes the connection. Requests:
//   "dir"          -> the data folder, ending with "/"
//   "bak" + name   -> (reserved for backups)
//   "DBK" + name   -> (reserved for backup downloads)
// Anything else gets one line starting with "ERR". A request never reaches a file outside the
// data folder: account-set names are plain file names of that folder.
class FolderService : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY(FolderService)

public:
    explicit FolderService(const QString &dataDir, QObject *parent = nullptr);

    QString dataDir() const { return m_dataDir; }
    // The reply line (without CR LF) to a request line.
    QString answer(const QString &request) const;
    // The path of an account set in the data folder, or empty when the name is not a plain
    // name of a file there.
    QString accountSetPath(const QString &name) const;

    static QString unknownRequestReply();

private:
    void serve();

    QString m_dataDir;   // absolute, ending with "/"
};
