#pragma once

#include <QString>

// Whether a service of a server folder runs: by the process in its pid file, and by its port.
namespace ServiceState {

// The process id in a service's pid file when that process lives, else 0.
qint64 livePid(const QString &pidFile);
// Whether something accepts a connection on the address within a second and a half.
bool answers(const QString &host, int port);
// "运行中（进程 N）", or "运行中" for a service started otherwise (by systemd); or why not.
QString describe(const QString &pidFile, bool answering);

} // namespace ServiceState
