#pragma once

#include <QString>

// The workstation side of the folder service: one request line, one reply line.
namespace FolderClient {

inline constexpr quint16 DefaultPort = 9290;

// Sends the request and returns the reply line (without CR LF). Throws DbError with a message
// for the user when the service cannot be reached or does not answer in time.
QString request(const QString &host, const QString &line, quint16 port = DefaultPort, int timeoutMs = 10000);

// The data folder of the server ("dir"). An "ERR" reply is an error too.
QString dataFolder(const QString &host, quint16 port = DefaultPort);

} // namespace FolderClient
