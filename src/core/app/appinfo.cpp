/*
 * Tells the program's name, version and folders, and answers the help and version arguments with
 * plain stdio, which needs no application object. dataDir() is derived from programDir(), so
 * setting QSCK_HOME moves both.
 */
#include "app/appinfo.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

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
    // An empty QSCK_HOME counts as unset. A relative one is resolved against the current
    // directory.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataDir()
{
    return QDir(programDir()).filePath(QStringLiteral("data"));
}

int answerVersion(int argc, char **argv, const char *program)
{
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            std::printf("%s %s\n", program, QS_VERSION);
            return 0;
        }
    return -1;
}

int answerHelpOrVersion(int argc, char **argv, const char *program, const char *usage)
{
    // The first matching argument decides: "-v --help" prints the version and never reaches the
    // help.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a == "--version" || a == "-v") {
            std::printf("%s %s\n", program, QS_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace AppInfo
