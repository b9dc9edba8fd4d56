/*
 * Speaks the workstation half of a line protocol over a blocking TCP socket. request() opens a
 * connection and hands it to ask(), which sends one line and, when challenged, answers with a
 * keyed digest and demands a matching proof before reading the real reply. dataFolder() and
 * catalogueFile() are fixed requests on top of that. Failures surface as DbError with a text for
 * the user.
 */
#include "server/folderclient.h"

#include "database/dberror.h"
#include "server/folderservice.h"

#include <QTcpSocket>

namespace FolderClient {

namespace {
QString readLine(QTcpSocket &socket, int timeoutMs)
{
    // Bytes can arrive in pieces, so the wait repeats until a whole line is buffered; timeoutMs
    // limits each wait, not the sum.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            // A failed wait can still leave a finished line behind, as when the service closes
            // right after answering.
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
    // Without a challenge the first line is already the answer, or a refusal.
    if (!reply.startsWith(QLatin1String("NONCE ")))
        return reply;
    if (key.trimmed().isEmpty())
        throw DbError(QStringLiteral("服务器要求备份密钥：请在“服务器配置 → 更多 → 备份密钥”中填写服务器的备份密钥"));
    if (!FolderAuth::validKey(key))
        throw DbError(QStringLiteral("备份密钥不正确：请填写服务器上 qsserveradmin init 或 newkey 给出的密钥"));
    const QByteArray challenge = reply.mid(6).trimmed().toLatin1();
    const QByteArray own = FolderAuth::newChallenge();
    // The digest covers the request line too, so it answers this request and no other.
    writeLine(socket, "AUTH " + FolderAuth::answer(key, challenge, line) + ' ' + own, timeoutMs);
    const QString proof = readLine(socket, timeoutMs);
    if (proof.startsWith(QLatin1String("ERR")))
        return proof;
    // whatever answers here must know the key too, or nothing it sends is taken
    if (!proof.startsWith(QLatin1String("PROOF "))
        || !FolderAuth::matches(FolderAuth::proof(key, own, challenge, line), proof.mid(6).trimmed().toLatin1()))
        throw DbError(QStringLiteral("对方不能证明它持有这个备份密钥：它可能不是您的服务器，已停止"));
    // A backup is made before this line comes, so timeoutMs must cover that work as well.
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
        // Only the message is carried over into the new DbError.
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
