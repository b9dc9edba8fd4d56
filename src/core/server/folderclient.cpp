#include "server/folderclient.h"

#include "database/dberror.h"
#include "server/folderservice.h"

#include <QTcpSocket>

namespace FolderClient {

namespace {
QString readLine(QTcpSocket &socket, int timeoutMs)
{
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            if (socket.canReadLine())
                break;
            throw DbError(QStringLiteral("服务器文件夹服务没有回答：") + socket.errorString());
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

void writeLine(QTcpSocket &socket, const QByteArray &line, int timeoutMs)
{
    socket.write(line + "\r\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        throw DbError(QStringLiteral("连接服务器文件夹服务失败：") + socket.errorString());
}
} // namespace

QString ask(QTcpSocket &socket, const QString &line, const QString &key, int timeoutMs)
{
    writeLine(socket, line.toUtf8(), timeoutMs);
    const QString reply = readLine(socket, timeoutMs);
    if (!reply.startsWith(QLatin1String("NONCE ")))
        return reply;
    if (key.isEmpty())
        throw DbError(QStringLiteral("服务器要求备份密钥：请在服务器配置中填写数据库密码或备份密钥"));
    writeLine(socket, "AUTH " + FolderAuth::answer(key, reply.mid(6).trimmed().toLatin1(), line), timeoutMs);
    return readLine(socket, timeoutMs);
}

QString where(const QString &host, quint16 port)
{
    return QStringLiteral("（服务器文件夹服务 %1:%2）").arg(host.trimmed()).arg(port);
}

QString request(const QString &host, const QString &line, quint16 port, int timeoutMs, const QString &key)
{
    try {
        QTcpSocket socket;
        socket.connectToHost(host.trimmed(), port);
        if (!socket.waitForConnected(timeoutMs))
            throw DbError(QStringLiteral("连接服务器文件夹服务失败：") + socket.errorString());
        return ask(socket, line, key, timeoutMs);
    } catch (const DbError &e) {
        throw DbError(e.message() + where(host, port));   // say which service was tried
    }
}

QString dataFolder(const QString &host, quint16 port)
{
    const QString reply = request(host, QStringLiteral("dir"), port);
    if (reply.isEmpty() || reply.startsWith(QLatin1String("ERR")))
        throw DbError(QStringLiteral("服务器文件夹服务回答：") + reply + where(host, port));
    return reply;
}

QString catalogueFile(const QString &host, quint16 port)
{
    const QString reply = request(host, QStringLiteral("cat"), port);
    if (reply == FolderService::unknownRequestReply())
        return QStringLiteral("MUTILDB.FDB");   // a service that does not know the request
    if (reply.isEmpty() || reply.startsWith(QLatin1String("ERR")))
        throw DbError(QStringLiteral("服务器文件夹服务回答：") + reply + where(host, port));
    return reply;
}

} // namespace FolderClient
