#include "database/firebirdenv.h"

#include <QDir>
#include <QFileInfo>
#include <QCryptographicHash>

#include <unistd.h>

#include <ibase.h>

namespace FirebirdEnv {

QString configDir(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("firebird"));
}

QString lockDirFor(const QString &programDir)
{
    // a program folder of a user's (the launcher makes its lock folder) keeps its own; an
    // installed or copied folder has none and is never written: its processes share a lock
    // folder of the user's own, named after the program folder
    const QString own = QDir(configDir(programDir)).filePath(QStringLiteral("lock"));
    if (QFileInfo(own).isDir())
        return own;
    const QString folder = QDir(programDir).absolutePath();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isWritable() ? runtime : QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(base).filePath(QStringLiteral("qsck-lock-%1-%2").arg(QString::number(getuid()), QString::fromLatin1(key)));
}

bool setUp(const QString &programDir)
{
    const QString dir = configDir(programDir);
    const QString lockDir = lockDirFor(programDir);
    QDir().mkpath(lockDir);
    qputenv("FIREBIRD", QFile::encodeName(dir));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    return QFileInfo::exists(QDir(dir).filePath(QStringLiteral("firebird.conf")));
}

void shutDown()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

} // namespace FirebirdEnv
