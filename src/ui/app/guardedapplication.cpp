/*
 * Wraps the delivery of each event in a catch-all: an exception is turned into text, counted,
 * logged and then shown.
 */
#include "app/guardedapplication.h"

#include "common/messagebox.h"

#include <QDebug>

#include <exception>

namespace {
int s_stopped = 0;
bool s_showing = false;   // an exception while its box is open is only logged
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

int GuardedApplication::stopped()
{
    return s_stopped;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    QString what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
        what = QStringLiteral("未知错误");
    }
    ++s_stopped;
    qWarning().noquote() << "exception stopped at the event dispatch:" << what << "receiver:"
                         << (receiver ? receiver->metaObject()->className() : "none") << "event:" << (event ? int(event->type()) : -1);
    if (!s_showing) {
        // The error box runs an event loop of its own, so notify() can be entered again before
        // ShowError() returns; without the flag a handler that keeps failing would stack box upon
        // box.
        s_showing = true;
        ShowError(QStringLiteral("操作没有完成，程序遇到了一个错误：%1").arg(what), QStringLiteral("错误提示"));
        s_showing = false;
    }
    return false;
}
