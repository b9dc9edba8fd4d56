/*
 * Prepares the Firebird environment and the data folder, then shows the start window and runs the
 * event loop. Both preparations come before the window; if one fails, a message appears and the
 * exit code is 1.
 */
#include "app/appinfo.h"
#include "db/dberror.h"
#include "db/firebirdenv.h"
#include "schema/schemabuilder.h"
#include "shell/startwindow.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    // Must exist before the first QMessageBox, which the failure paths below use.
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationVersion(AppInfo::version());

    if (!FirebirdEnv::setUp(AppInfo::programDir())) {
        QMessageBox::critical(nullptr, QStringLiteral("错误提示"),
                              QStringLiteral("缺少数据库配置文件夹：") + FirebirdEnv::configDir(AppInfo::programDir()));
        return 1;
    }
    try {
        SchemaBuilder::ensureDataFolder(AppInfo::dataDir());
    } catch (const DbError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("错误提示"), QStringLiteral("建立账套模板失败。") + e.message());
        return 1;
    }

    StartWindow window(AppInfo::dataDir());
    window.show();
    return app.exec();
}
