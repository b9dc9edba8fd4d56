// qsscreens: pictures of the program's windows, for looking at them as a user would.
//
//   qsscreens OUTPUT_DIR
//
// Builds a program folder of its own (template, catalogue, one account set), opens the
// account-set window, the login window and the main window with its home page on the display
// it is given (run it under Xvfb: scripts/screenshots.sh), and saves each as a PNG.

#include "app/appinfo.h"
#include "app/globals.h"
#include "app/stopsignals.h"
#include "common/guihooks.h"
#include "db/firebirdenv.h"
#include "db/tdm.h"
#include "schema/schemabuilder.h"
#include "shell/accountsetcatalogue.h"
#include "shell/accountsetdialog.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

bool save(QWidget &w, const QString &path)
{
    w.show();
    w.raise();
    QTest::qWait(600);   // let it lay out and paint
    const bool ok = w.grab().save(path);
    QTextStream(stdout) << (ok ? "saved " : "failed ") << path << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    StopSignals::blockInAllThreads();
    QApplication app(argc, argv);
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { std::exit(1); });
    if (argc != 2) {
        QTextStream(stderr) << "usage: qsscreens OUTPUT_DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    FirebirdEnv::setUp(AppInfo::programDir());
    GuiHooks hooks;
    setUiHooks(&hooks);

    QTemporaryDir folder;
    GlobalState &g = globals();
    g.sAppPath = folder.path() + u'/';
    QFile::copy(AppInfo::programDir() + QStringLiteral("/defaults.ini"), g.sAppPath + QStringLiteral("defaults.ini"));
    SchemaBuilder::ensureDataFolder(g.dataDir());
    {
        auto catalogue = AccountSetCatalogue::openLocal(g.dataDir());
        catalogue->create(QStringLiteral("演示账套"), QStringLiteral("青枢商贸演示数据"), QStringLiteral("123"));
        catalogue->create(QStringLiteral("2027年度"), QStringLiteral("新年度的账"), QStringLiteral("123"));
    }

    bool ok = true;
    AccountSetDialog accountSets(g, QStringLiteral("123"));
    accountSets.openCatalogue();
    ok &= save(accountSets, out + QStringLiteral("/account-sets.png"));
    accountSets.choose();

    Tdm dm(g);
    if (auto catalogue = accountSets.takeCatalogue())
        dm.setCatalogueConnection(catalogue->takeConnection());
    if (!dm.create())
        return 1;
    LoginDialog login(dm.connection(), g);
    ok &= save(login, out + QStringLiteral("/login.png"));
    login.tryLogin();
    login.hide();

    MainWindow window(dm, g);
    window.confirmExit = [] { return true; };
    window.resize(1366, 768);
    ok &= save(window, out + QStringLiteral("/main-window.png"));
    window.menuAction(QStringLiteral("mmSXTH"))->trigger();
    ok &= save(window, out + QStringLiteral("/main-window-page.png"));
    window.close();
    return ok ? 0 : 1;
}
