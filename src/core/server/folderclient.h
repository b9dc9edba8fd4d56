#pragma once

#include <QString>

class QTcpSocket;

// The workstation side of the folder service: one request line, one reply line.
namespace FolderClient {

inline constexpr quint16 DefaultPort = 9290;

// Sends the request and returns the reply line (without CR LF). When the service challenges
// the request ("bak" and "DBK" do), the challenge is answered with `key` (the service's backup
// key), and the reply is read only after the service has proved the key in turn. Throws DbError
// with a message for the user when the service cannot be reached, does not answer in time, or
// does not prove the key.
QString request(const QString &host, const QString &line, quint16 port = DefaultPort, int timeoutMs = 10000,
                const QString &key = QString());

// The same exchange on a connected socket; the socket stays open for what follows the reply.
QString ask(QTcpSocket &socket, const QString &line, const QString &key, int timeoutMs);

// The data folder of the server ("dir"). An "ERR" reply is an error too. Errors name the host
// and port tried.
QString dataFolder(const QString &host, quint16 port = DefaultPort);
// The file name of the catalogue in that folder, as the server's file system spells it ("cat").
QString catalogueFile(const QString &host, quint16 port = DefaultPort);
// "（服务器文件夹服务 host:port）", added to the messages.
QString where(const QString &host, quint16 port);

} // namespace FolderClient
