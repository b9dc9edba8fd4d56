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

} // namespace AppInfo
