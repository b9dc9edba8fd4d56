/*
 * Installs itself as an event filter on the application object, which sees the events of its
 * objects before they do, and calls the reportTo callback for user input. The destructor takes the
 * filter off again.
 */
#include "common/activitywatcher.h"

#include <QCoreApplication>
#include <QEvent>

ActivityWatcher::ActivityWatcher(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ActivityWatcher::~ActivityWatcher()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ActivityWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_onActivity)
            m_onActivity();
        break;
    default:
        break;
    }
    // The event is passed on and not swallowed, so watching does not change what the windows
    // receive.
    return QObject::eventFilter(watched, event);
}
