#include "server/folderclient.h"

#include "database/dberror.h"

#include <QTcpSocket>

namespace FolderClient {

QString request(const QString &host, const QString &line, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), port);
    if (!socket.waitForConnected(timeoutMs))
        throw DbError(QStringLiteral("连接服务器文件夹服务失败：") + socket.errorString());
    socket.write((line + QStringLiteral("\r\n")).toUtf8());
    if (!socket.waitForBytesWritten(timeoutMs))
        throw DbError(QStringLiteral("连接服务器文件夹服务失败：") + socket.errorString());
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            if (socket.canReadLine())
                break;
            throw DbError(QStringLiteral("服务器文件夹服务没有回答：") + socket.errorString());
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

QString dataFolder(const QString &host, quint16 port)
{
    const QString reply = request(host, QStringLiteral("dir"), port);
    if (reply.isEmpty() || reply.startsWith(QLatin1String("ERR")))
        throw DbError(QStringLiteral("服务器文件夹服务回答：") + reply);
    return reply;
}

} // namespace FolderClient
