/*
 * Points the Firebird client at the program's own folder through environment variables and ends
 * its engine threads.
 */
#include "database/firebirdenv.h"

#include <QDir>
#include <QFileInfo>

#include <ibase.h>

namespace FirebirdEnv {

QString configDir(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("firebird"));
}

bool setUp(const QString &programDir)
{
    const QString dir = configDir(programDir);
    const QString lockDir = QDir(dir).filePath(QStringLiteral("lock"));
    // Creates "firebird" as well when it is missing, so the result below rests on firebird.conf,
    // not on the folder.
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
