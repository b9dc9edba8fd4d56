/*
 * Runs the program from the single-instance check to the end of the main event loop. The steps
 * depend on each other: settings give the connection type, the account-set dialog gives the
 * database name, the data module connects, and login fills in the operator before the main window
 * opens. They share the GlobalState from globals(). A refused or cancelled step returns 0, while a
 * failed setup step or an unsupported connection type returns 1.
 */
#include "startup.h"

#include "app/appinfo.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/singleinstance.h"
#include "app/stopsignals.h"
#include "common/guihooks.h"
#include "common/messagebox.h"
#include "common/passwordhash.h"
#include "db/dberror.h"
#include "db/firebirdenv.h"
#include "db/tdm.h"
#include "schema/schemabuilder.h"
#include "shell/accountsetcatalogue.h"
#include "shell/accountsetdialog.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QToolTip>

namespace {

void installFormats(QApplication &app)
{
    // Dates, times and amounts are formatted by the program's own helpers ("yyyy-mm-dd",
    // "hh:mm:ss", the number patterns), never by the system's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The tooltip palette is copied, changed and set back, so the other tooltip colours stay as
    // they were.
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipText, Qt::red);
    QToolTip::setPalette(tip);
    app.setApplicationName(AppInfo::title());
    app.setApplicationDisplayName(AppInfo::title());
}

void smallScreenNotice()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // One short side is enough: 1280 x 720 brings the notice, exactly 1024 x 768 does not.
        if (size.width() < 1024 || size.height() < 768)
            ShowInfo(QStringLiteral("您的显示器分辨率较小,为了软件显示效果更佳，建议使用高于该分辨率的显示器"),
                     QStringLiteral("友情提示"));
    }
}

// The operator of this run. The login window replaces this step: until then the built-in
// administrator is used, and only while it has no password.
bool login(Tdm &dm, GlobalState &g)
{
    try {
        DataSet admin = dm.connection().query(
            QStringLiteral("SELECT USERNAME, USERPASSWORD, USESTATE FROM ZLUSERINFO WHERE USERCODE='admin'"));
        // Entry needs an existing row, USESTATE 1 and a stored password that verifies against the
        // empty string. The isEmpty() test must come first, because the others read row 0.
        if (admin.isEmpty() || admin.integer(0, QStringLiteral("USESTATE")) != 1
            || !PasswordHash::verify(QString(), admin.text(0, QStringLiteral("USERPASSWORD")))) {
            ShowInfo(QStringLiteral("登录窗口尚未提供，当前只能以没有密码的管理员身份进入。"), QStringLiteral("系统警告"));
            return false;
        }
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = admin.text(0, QStringLiteral("USERNAME")).trimmed();
        g.sUserPWD.clear();
        return true;
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
        return false;
    }
}

} // namespace

int runProgram(QApplication &app)
{
    // Lives until runProgram returns, so it covers the whole run.
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        ShowInfo(SingleInstance::alreadyRunningMessage(), QStringLiteral("友情提示"));
        return 0;
    }
    installFormats(app);
    smallScreenNotice();

    GlobalState &g = globals();
    g.sAppPath = QDir(AppInfo::programDir()).absolutePath() + u'/';
    g.DBType = Settings::startMode(g.settingsPath());

    if (!FirebirdEnv::setUp(AppInfo::programDir())) {
        ShowError(QStringLiteral("缺少数据库配置文件夹：") + FirebirdEnv::configDir(AppInfo::programDir()));
        return 1;
    }
    // Static, because setUiHooks() is given its address and the object must not end with this
    // function.
    static GuiHooks hooks;
    setUiHooks(&hooks);

    // Unknown types are turned away here with their own message; the next check stops server and
    // cloud mode, so the code below runs in local mode alone.
    if (g.DBType != DbModeLocal && g.DBType != DbModeServer && g.DBType != DbModeCloud) {
        ShowInfo(QStringLiteral("没有该软件连接类型"), QStringLiteral("系统警告"));
        return 1;
    }
    if (g.DBType != DbModeLocal) {
        ShowInfo(QStringLiteral("网络版的账套窗口尚未提供，请把 SysSet.ini 中的 DBType 设为 326。"), QStringLiteral("系统警告"));
        return 1;
    }

    // account-set window
    try {
        SchemaBuilder::ensureDataFolder(g.dataDir());
    } catch (const DbError &e) {
        ShowError(QStringLiteral("建立账套模板失败。") + e.message());
        return 1;
    }
    // a stop request from the system (log-out, kill) ends the run through the event loops
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { QCoreApplication::exit(0); });

    AccountSetDialog accountSets(g.dataDir(), Settings::defaultAccountSetPassword(g.sAppPath));
    // The dialog is shown only if the catalogue opened; cancelling it ends the run with 0.
    if (!accountSets.openCatalogue() || accountSets.exec() != QDialog::Accepted)
        return 0;
    g.sDBName = accountSets.chosenName();

    // data module: connection and settings load
    Tdm dm(g);
    // Hands the connection the dialog used over to the data module, before create() runs.
    // takeCatalogue() may give nothing, and then this step is skipped.
    if (auto catalogue = accountSets.takeCatalogue())
        dm.setCatalogueConnection(catalogue->takeConnection());
    MessageBox::setReconnectHandler([&dm] { dm.reconnect(); });
    if (!dm.create())
        return 1;

    if (!login(dm, g))
        return 0;

    // Declared after dm, so the window is destroyed before the data module.
    MainWindow window(g);
    window.show();
    const int status = app.exec();
    MessageBox::setReconnectHandler({});
    return status;
}
