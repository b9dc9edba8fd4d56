// The demo account set as a new user first sees it: the account-set window with the demo
// offered, the home page, the goods list, the sales deliveries, one delivery, the stock report,
// the movement summary, and the manual (the program's own window of it).

#include "stockscreens.h"

#include "app/appinfo.h"
#include "bills/kindbill.h"
#include "bills/kindbilllist.h"
#include "reports/billreports.h"
#include "reports/viewstock.h"
#include "schema/demoaccountset.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "shell/accountsetdialog.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/manualwindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Returns 0 when no step reported a failure and 1 otherwise. A picture that cannot be saved only
// clears ok and the run goes on, but without a catalogue or an opened account set it stops at
// once, since the later windows read from that database.
int demoScreens(const QString &out)
{
    QTemporaryDir folder;
    GlobalState &g = globals();
    g.sAppPath = folder.path() + u'/';
    QFile::copy(AppInfo::programDir() + QStringLiteral("/defaults.ini"), g.sAppPath + QStringLiteral("defaults.ini"));
    SchemaBuilder::ensureDataFolder(g.dataDir());
    bool ok = true;
    AccountSetDialog accountSets(g, QStringLiteral("123"));
    if (!accountSets.openCatalogue())
        return 1;
    ok &= saveShot(accountSets, out + QStringLiteral("/demo-offered.png"));
    // the box that says the demo was made: its picture, then closed
    QTimer::singleShot(800, [&ok, out] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ok &= box->grab().save(out + QStringLiteral("/demo-made-box.png"));
            box->close();
        }
    });
    accountSets.createDemo();
    ok &= saveShot(accountSets, out + QStringLiteral("/demo-account-set.png"));
    Tdm dm(g);
    if (!openChosen(accountSets, dm))
        return 1;
    LoginDialog login(dm.connection(), g);
    login.tryLogin();
    login.hide();

    MainWindow window(dm, g);
    window.confirmExit = [] { return true; };
    window.openInBrowser = [](const QUrl &) { return false; };   // the program's own window
    window.resize(1366, 768);
    ok &= saveShot(window, out + QStringLiteral("/demo-home.png"));
    window.show();
    // Each pair is a menu entry and the file name for its picture. Both pages open in the same
    // window, so the second picture is taken with the first page already opened.
    for (const auto &[menu, file] : {std::pair{"mmSpInfo", "demo-goods"}, std::pair{"mmSXCH", "demo-sales-list"}}) {
        window.menuAction(QString::fromLatin1(menu))->trigger();
        QTest::qWait(300);
        ok &= saveShot(window, out + u'/' + QString::fromLatin1(file) + QStringLiteral(".png"));
    }

    // Takes the newest audited delivery; bills of the same day are ordered by code, so the highest
    // code wins.
    const QString latest = dm.connection()
                               .scalar(QStringLiteral("SELECT FIRST 1 BILLCODE FROM BUSBILL WHERE BILLTYPE = 'XS' AND ISSH "
                                                      "ORDER BY DDATE DESC, BILLCODE DESC"))
                               .toString();
    TfrmKindBill bill(dm, *BillKinds::byCode(QStringLiteral("XS")));
    bill.ViewRecord(latest);
    bill.resize(1200, 700);
    ok &= saveShot(bill, out + QStringLiteral("/demo-sales-bill.png"));

    TfrmViewStock stock(dm);
    stock.resize(1300, 620);
    ok &= saveShot(stock, out + QStringLiteral("/demo-stock.png"));

    TfrmPeriodReport summary(dm, *PeriodReport::byMenu(QStringLiteral("mmJXCSUM")));
    const QDate today = QDate::currentDate();
    // Counts back two months from the first of the current month, across a year's end if need be:
    // on 15 January the period runs from 1 November to 15 January.
    summary.beginBox()->setDate(QDate(today.year(), today.month(), 1).addMonths(-2));
    summary.endBox()->setDate(today);
    // The dates are set first, so that the report is read for the new period.
    summary.RefreshRecord();
    summary.resize(1300, 620);
    ok &= saveShot(summary, out + QStringLiteral("/demo-movement-summary.png"));

    TfrmPeriodReport months(dm, *PeriodReport::byMenu(QStringLiteral("mmMonthSaleByBill")));
    months.beginBox()->setDate(QDate(today.year(), today.month(), 1).addMonths(-2));
    months.endBox()->setDate(today);
    months.RefreshRecord();
    months.resize(1300, 620);
    ok &= saveShot(months, out + QStringLiteral("/demo-sales-by-month.png"));

    window.menuAction(QStringLiteral("mmHelp"))->trigger();
    QTest::qWait(300);
    // The manual is looked up among the window's children, where it is expected because
    // openInBrowser answered false. If it is not there, the run counts as failed but still closes
    // down normally.
    if (auto *manual = window.findChild<ManualWindow *>()) {
        manual->show();
        QTest::qWait(300);
        manual->browser()->scrollToAnchor(QStringLiteral("login"));   // a section with its picture
        ok &= saveShot(*manual, out + QStringLiteral("/manual.png"));
        manual->close();
    } else {
        ok = false;
    }
    window.close();
    return ok ? 0 : 1;
}
