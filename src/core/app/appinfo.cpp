#include "app/appinfo.h"

#include <QCoreApplication>
#include <QDir>

namespace AppInfo {

QString title()
{
    return QStringLiteral("青枢仓库管理软件");
}

QString version()
{
    return QStringLiteral(QS_VERSION);
}

QString shortVersion()
{
    return QStringLiteral("%1.%2").arg(QS_VERSION_MAJOR).arg(QS_VERSION_MINOR);
}

QString programDir()
{
    // An installed program keeps its executables apart from the folder it writes in: its
    // launcher names each user's program folder in QSCK_HOME.
    const QString home = qEnvironmentVariable("QSCK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataDir()
{
    return QDir(programDir()).filePath(QStringLiteral("data"));
}

} // namespace AppInfo
