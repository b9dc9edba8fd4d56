#pragma once

#include <QString>

// Facts about the program itself that several parts show or need.
namespace AppInfo {

// "青枢仓库管理软件"
QString title();
// Four-part version, "1.0.0.1".
QString version();
// Major and minor, "1.0".
QString shortVersion();
// The program folder (where the executable is, or what QSCK_HOME names: the folder an
// installed program's launcher makes for each user); data/, GridDB/ and SysSet.ini live here.
// Needs a QCoreApplication.
QString programDir();
// The folder of the account-set files, programDir()/data.
QString dataDir();

// For the first lines of a program's main(), before any application object (so with no
// display): "--help" or "-h" anywhere prints `usage` and "--version" or "-v" prints the
// program's name and version, on standard output. Returns the exit code (0) when it did, or
// -1 when the command line asks for neither.
int answerHelpOrVersion(int argc, char **argv, const char *program, const char *usage);
// "--version" or "-v" alone: for programs whose command-line parser answers "--help".
int answerVersion(int argc, char **argv, const char *program);

} // namespace AppInfo
