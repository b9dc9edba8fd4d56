/*
 * Answers one-line text requests over TCP, one for each connection. A new connection is given
 * handlers that wait for a whole line, pass it to the answering method, send the reply and close.
 * Account-set names in a request are turned into paths that must stay in the data folder.
 */
#include "folderservice.h"

#include "common/texthelpers.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace {
constexpr qint64 MaxRequestLength = 1024;
}

FolderService::FolderService(const QString &dataDir, QObject *parent) : QTcpServer(parent)
{
    // Kept absolute and ending in a slash, since names are appended directly and the folder check
    // below compares against this exact form.
    m_dataDir = QDir(dataDir).absolutePath();
    if (!m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
    connect(this, &QTcpServer::newConnection, this, &FolderService::serve);
}

QString FolderService::unknownRequestReply()
{
    return QStringLiteral("ERR 不支持的请求");
}

QString FolderService::accountSetPath(const QString &name) const
{
    const QString n = name.trimmed();
    if (!IsPlainFileName(n))
        return QString();
    // With the data folder /srv/data/, the name " demo " gives /srv/data/demo.FDB. Whether the
    // file exists is not checked.
    const QString path = QDir::cleanPath(m_dataDir + n + QStringLiteral(".FDB"));
    // the resolved file must still lie directly in the data folder
    if (QFileInfo(path).absolutePath() + u'/' != m_dataDir)
        return QString();
    return path;
}

QString FolderService::answer(const QString &request) const
{
    const QString line = request.trimmed();
    if (line.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0)
        return m_dataDir;
    // The name follows the three letters directly, so "bakdemo" asks for demo. Unlike "dir", these
    // words are case-sensitive.
    if (line.startsWith(QLatin1String("bak")) || line.startsWith(QLatin1String("DBK"))) {
        if (accountSetPath(line.mid(3)).isEmpty())
            return QStringLiteral("ERR 账套名称不正确");
        return QStringLiteral("ERR 服务器暂不提供备份");
    }
    return unknownRequestReply();
}

void FolderService::serve()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A line may arrive in pieces, so this waits for the next readyRead.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestLength)
                    socket->disconnectFromHost();   // no line in sight: not a client of ours
                return;
            }
            const QString request = QString::fromUtf8(socket->readLine(MaxRequestLength));
            socket->write((answer(request) + QStringLiteral("\r\n")).toUtf8());
            // Qt sends the pending reply before it closes the socket.
            socket->disconnectFromHost();
        });
    }
}
