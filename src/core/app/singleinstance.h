#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The named lock "qsCKApp" that tells a second start of the program by the same user that one
// is running already. A lock left behind by a crashed run is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name = QStringLiteral("qsCKApp"));
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process holds the lock (no other run of this user holds it).
    bool tryAcquire();
    void release();
    QString lockPath() const;

    // "应用程序已经运行。 " (with its trailing blank)
    static QString alreadyRunningMessage();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
