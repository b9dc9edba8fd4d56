#include "app/startup.h"

#include "common/focusframe.h"

#include "app/appinfo.h"
#include "session/globals.h"
#include "settings/settings.h"
#include "app/singleinstance.h"
#include "app/stopsignals.h"
#include "admin/serverconfigdialog.h"
#include "common/activitywatcher.h"
#include "common/guifeedback.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "session/tdm.h"
#include "schema/schemabuilder.h"
#include "schema/schemaupgrade.h"
#include "admin/backupactions.h"
#include "session/userfeedback.h"
#include "session/accountsetcatalogue.h"
#include "shell/accountsetdialog.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QToolTip>

void InstallFormats(QApplication &app)
{
    // Dates, times and amounts are formatted by the program's own helpers ("yyyy-mm-dd",
    // "hh:mm:ss", the number patterns), never by the system's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipText, Qt::red);
    QToolTip::setPalette(tip);
    app.setApplicationName(AppInfo::title());
    // the title every window of the program gives itself; no display name, which the desktop
    // would add to the main window's title once more
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/qsck.svg")));
}

namespace {

void smallScreenNotice()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // One short side is enough: 1280 by 720 gets the notice because 720 is below 768, while
        // 1024 by 768 does not.
        if (size.width() < 1024 || size.height() < 768)
            ShowInfo(QStringLiteral("您的显示器分辨率较小,为了软件显示效果更佳，建议使用高于该分辨率的显示器"),
                     QStringLiteral("友情提示"));
    }
}

} // namespace

bool InstallQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString name = QStringLiteral("qtbase_zh_CN");
    // The program's own folder is tried first, and Qt's folder is asked only when that load fails.
    // A translator that loaded nothing is deleted at once; a loaded one belongs to app, its
    // parent.
    if (translator->load(name, AppInfo::programDir() + QStringLiteral("/translations"))
        || translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

bool OpenDataModule(Tdm &dm)
{
    const Outcome opened = dm.create();
    if (opened)
        return true;
    ShowOutcome(opened);
    if (!opened.isError())
        return false;   // refused for a reason the connection settings cannot mend
    GlobalState &g = dm.state();
    // The result is false after either dialog, whatever was entered there. Nothing is retried
    // here, so new settings count from the next start. Local mode has no dialog.
    if (g.DBType == DbModeServer)
        ServerConfigDialog(g.settingsPath(), Settings::defaultServerPassword(g.sAppPath)).exec();
    else if (g.DBType == DbModeCloud)
        CloudConfigDialog(g.settingsPath()).exec();
    return false;
}

bool UpgradeAccountSet(Tdm &dm, const std::function<void()> &backup)
{
    using namespace SchemaUpgrade;
    try {
        if (!needed(dm.connection(), Target::AccountSet))
            return true;
        if (AskYesNo(QStringLiteral("账套“%1”由较早版本的程序建立，需要升级账套结构后才能使用。\n升级前先备份这个账套吗？")
                         .arg(dm.state().sDBName)))
            backup();
        WaitScope wait(QStringLiteral("正在升级账套结构..."));
        upgrade(dm.connection(), Target::AccountSet);
    } catch (const DbError &e) {
        // a workstation of a workgroup may not change the tables' structure: the server's tool does it
        ShowError(QStringLiteral("账套结构升级失败，请稍后重试：") + e.message()
                  + (dm.state().DBType == DbModeServer ? QStringLiteral("\n网络版请在服务器上运行 qsserveradmin upgrade 升级账套结构。") : QString()));
        return false;
    }
    return true;
}

void ReconnectOrEnd(Tdm &dm)
{
    if (dm.reconnect())
        return;
    feedback().show(Outcome::failed(QStringLiteral("重连失败，请重启软件后重试。"))
                        .withCaption(QStringLiteral("提示"))
                        .asBox(Outcome::Box::System));
    feedback().endRun(1);
}

int runProgram(QApplication &app)
{
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        ShowInfo(SingleInstance::alreadyRunningMessage(), QStringLiteral("友情提示"));
        return 0;
    }
    InstallFormats(app);
    InstallQtTranslations(app);
    FocusFrame::install(app);
    smallScreenNotice();

    GlobalState &g = globals();
    g.sAppPath = QDir(AppInfo::programDir()).absolutePath() + u'/';
    g.DBType = Settings::startMode(g.settingsPath());

    if (!FirebirdEnv::setUp(AppInfo::programDir())) {
        ShowError(QStringLiteral("缺少数据库配置文件夹：") + FirebirdEnv::configDir(AppInfo::programDir()));
        return 1;
    }
    static GuiFeedback gui;
    setFeedback(&gui);

    // account-set window
    if (g.DBType == DbModeLocal) {
        try {
            SchemaBuilder::ensureDataFolder(g.dataDir());
        } catch (const DbError &e) {
            ShowError(QStringLiteral("建立账套模板失败。") + e.message());
            return 1;
        }
    }
    // a stop request from the system (log-out, kill) ends the run through the event loops
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { QCoreApplication::exit(0); });

    AccountSetDialog accountSets(g, Settings::defaultAccountSetPassword(g.sAppPath));
    if (!accountSets.openCatalogue() || accountSets.exec() != QDialog::Accepted || !accountSets.canLogin())
        return 0;

    // data module: connection and settings load
    Tdm dm(g);
    if (auto catalogue = accountSets.takeCatalogue())
        dm.setCatalogueConnection(catalogue->takeConnection());
    ActivityWatcher activity;   // made after the data module, so that it goes first
    activity.reportTo([&dm] { dm.activity(); });
    MessageBox::setReconnectHandler([&dm] { ReconnectOrEnd(dm); });
    if (!OpenDataModule(dm))
        return 1;

    // login
    LoginDialog login(dm.connection(), g);
    if (login.exec() != QDialog::Accepted || !login.canLogin())
        return 0;
    // an account set made by an earlier build gets the later tables and indexes
    if (!UpgradeAccountSet(dm, [&dm] { BackupActions(dm).backupCurrent(); }))
        return 1;

    MainWindow window(dm, g);
    window.showMaximized();
    const int status = app.exec();
    MessageBox::setReconnectHandler({});
    if (window.restartRequested()) {
        // the new run must find the lock free and the account set closed
        dm.connection().close();
        instance.release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return status;
}
