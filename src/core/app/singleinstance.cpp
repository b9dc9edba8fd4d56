#include "app/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

SingleInstance::SingleInstance(const QString &name)
{
    // one lock per user: other users of the machine run their own copy
    m_path = QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(getuid()));
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryAcquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);   // only a dead process's lock is stale
    return m_lock->tryLock(0);
}

void SingleInstance::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QString SingleInstance::lockPath() const
{
    return m_path;
}

QString SingleInstance::alreadyRunningMessage()
{
    return QStringLiteral("应用程序已经运行。 ");
}
