/*
 * Judges whether a service runs by two independent signs, the process named in its pid file and an
 * answer on its port, and words the combination for display.
 */
#include "server/servicestate.h"

#include <QFile>
#include <QTcpSocket>

#include <signal.h>

namespace ServiceState {

qint64 livePid(const QString &pidFile)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = QString::fromLatin1(f.readAll()).trimmed().toLongLong(&ok);
    // Signal 0 delivers nothing and only tests whether the process can be signalled. The pid must
    // be above 0 because kill takes 0 and negative numbers as process groups.
    return ok && pid > 0 && ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

bool answers(const QString &host, int port)
{
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    return socket.waitForConnected(1500);
}

QString describe(const QString &pidFile, bool answering)
{
    const qint64 pid = livePid(pidFile);
    if (answering)
        return pid ? QStringLiteral("运行中（进程 %1）").arg(pid) : QStringLiteral("运行中");
    return pid ? QStringLiteral("进程 %1 在运行，但端口没有应答").arg(pid) : QStringLiteral("没有运行");
}

} // namespace ServiceState
