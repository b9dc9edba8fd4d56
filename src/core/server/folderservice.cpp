#include "server/folderservice.h"

#include "text/texthelpers.h"
#include "database/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>

namespace {
constexpr qint64 MaxRequestLength = 1024;
constexpr qint64 BlockSize = 32768;

// One download ("DBK"): the backup file being sent, removed when the download ends.
struct Download
{
    QString path;
    QFile file;
    ~Download()
    {
        file.close();
        QFile::remove(path);
    }
};
} // namespace

FolderService::FolderService(const QString &dataDir, QObject *parent) : QTcpServer(parent)
{
    m_dataDir = QDir(dataDir).absolutePath();
    if (!m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
    connect(this, &QTcpServer::newConnection, this, &FolderService::serve);
}

FolderService::~FolderService() = default;

void FolderService::setBackup(const ServerBackup::Settings &settings)
{
    m_backup = std::make_unique<ServerBackup>(m_dataDir, settings);
}

QString FolderService::makeBackup(const QString &name) const
{
    const QString path = accountSetPath(name);
    if (path.isEmpty() || !QFile::exists(path))
        throw DbError(QStringLiteral("账套名称不正确"));
    if (!m_backup || !m_backup->configured())
        throw DbError(QStringLiteral("服务器暂不提供备份"));
    m_backup->checkCatalogue(name);
    const QString target = m_backup->backupPath(name);
    m_backup->makeBackup(path, target);
    return target;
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
    if (line.startsWith(QLatin1String("bak"))) {
        try {
            return QStringLiteral("账套 %1 已备份在服务器上：%2").arg(line.mid(3).trimmed(), makeBackup(line.mid(3)));
        } catch (const DbError &e) {
            return QStringLiteral("ERR 备份失败：") + e.message();
        }
    }
    if (line.startsWith(QLatin1String("DBK")))
        return QStringLiteral("ERR 下载需要连接会话");
    return unknownRequestReply();
}

void FolderService::serve()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        auto download = std::make_shared<std::unique_ptr<Download>>();
        connect(socket, &QTcpSocket::disconnected, socket, [socket, download] {
            download->reset();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, download] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->canReadLine()) {
                const QString line = QString::fromUtf8(socket->readLine(MaxRequestLength)).trimmed();
                Download *d = download->get();
                if (!d && line.startsWith(QLatin1String("DBK"))) {
                    try {
                        auto started = std::make_unique<Download>();
                        started->path = makeBackup(line.mid(3));
                        started->file.setFileName(started->path);
                        if (!started->file.open(QIODevice::ReadOnly))
                            throw DbError(QStringLiteral("不能读取备份文件"));
                        socket->write(QByteArray::number(started->file.size()) + "\r\n");
                        *download = std::move(started);
                    } catch (const DbError &e) {
                        socket->write((QStringLiteral("ERR 备份失败：") + e.message() + QStringLiteral("\r\n")).toUtf8());
                        socket->disconnectFromHost();
                    }
                } else if (d) {
                    bool isNumber = false;
                    const qint64 received = line.toLongLong(&isNumber);
                    if (!isNumber || received < 0 || received >= d->file.size() || !d->file.seek(received)) {
                        download->reset();   // "END", or a client that lost its way
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(d->file.read(std::min(BlockSize, d->file.size() - received)));
                } else {
                    socket->write((answer(line) + QStringLiteral("\r\n")).toUtf8());
                    socket->disconnectFromHost();
                }
            }
            if (!socket->canReadLine() && socket->bytesAvailable() > MaxRequestLength)
                socket->disconnectFromHost();   // no line in sight: not a client of ours
        });
    }
}
