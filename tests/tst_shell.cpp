/*
 * Drives the shell's windows through menu actions, keys, buttons and their own methods, against
 * account sets made anew in a temporary program folder. The tests share one global state, `m_g`:
 * they set the operator's code there, open a data module on it, then build the windows that read
 * both. Modal boxes would block a test, so a ModalScript with the expected answers is set up
 * before the call that opens them. The last test runs the path in server mode, from the settings
 * file over the account set dialog and data module to the login, with a real database server and a
 * folder service process.
 */
#include "support/billmaker.h"
#include "support/modalscript.h"
#include "support/programfolder.h"
#include "support/testsupport.h"
#include "server/folderservice.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "admin/passwordhash.h"
#include "session/tdm.h"
#include "app/startup.h"
#include "app/appinfo.h"
#include "common/activitywatcher.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "admin/serverconfigdialog.h"
#include "settings/settings.h"
#include "shell/accountsetdialog.h"
#include "shell/functionpage.h"
#include "shell/homepage.h"
#include "shell/logindialog.h"
#include "admin/cleardatadialog.h"
#include "admin/operatorpage.h"
#include "shell/mainwindow.h"
#include <QTimer>
#include "shell/mainmenu.h"
#include "shell/pageregistry.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>

// The windows of the shell, driven as a user drives them: account sets, login, main window,
// home page, and the whole start in server mode against the test server and folder service.
class TestShell : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary folder and the global state. It has to stay declared before the two
    // references below, which are bound to its members when the test object is built.
    ProgramFolder m_folder;
    QTemporaryDir &m_dir = m_folder.dir;
    GlobalState &m_g = m_folder.g;

    std::unique_ptr<Tdm> openAccountSet(const QString &name) { return m_folder.openAccountSet(name); }
    // A new account set "账套" opened as the administrator; null when it cannot be made.
    std::unique_ptr<Tdm> newAccountSetAsAdministrator()
    {
        // An account set that cannot be made gives null here, so the caller's QVERIFY fails
        // instead of going on without books.
        if (!AccountSetCatalogue::openLocal(m_g.dataDir())->create("账套", "", "123").ok())
            return nullptr;
        // These tests skip the login window, so the operator it would have set is put into the
        // global state by hand.
        m_g.sUserCode = "admin";
        return openAccountSet("账套");
    }

private slots:
    // QTest calls this before each test function and each data row, so settings and account sets
    // changed by one do not carry over to the next.
    void init() { m_folder.fresh(); }

    void keyPressesAndMouseMovesAnywhereCountAsActivity()
    {
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        ActivityWatcher watcher;
        // The callback holds a reference to `set`, which is declared before the watcher and so
        // outlives it.
        watcher.reportTo([&set] { set.dm->activity(); });
        // A widget that is never shown and that the watcher was not told of: an event sent to it
        // is noticed only if the watcher looks at the whole application.
        QWidget somewhere;
        const QPointF at(5, 5);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        for (QEvent *event : std::initializer_list<QEvent *>{&key, &move, &press, &wheel}) {
            // Five ticks first, so that the drop from 5 to 0 can only come from the event.
            for (int i = 0; i < 5; ++i)
                set.dm->tick();
            QCOMPARE(set.dm->idleCount(), 5);
            QCoreApplication::sendEvent(&somewhere, event);
            QCOMPARE(set.dm->idleCount(), 0);
        }
        // other events are no activity
        set.dm->tick();
        // The control case: the count stays at the 1 of the last tick. If painting counted as
        // activity, a window that redraws itself would never become idle.
        QEvent paint(QEvent::Paint);
        QCoreApplication::sendEvent(&somewhere, &paint);
        QCOMPARE(set.dm->idleCount(), 1);
    }

    // The home page's figures: today's and this month's audited sales, receivables and
    // payables less returns, goods under their lower limit, the latest audited bills; each
    // only for an operator who may open its report, read again when the page is shown.
    void homePageShowsTheOwnersFigures()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        Connection &db = dm->connection();
        // SPLOW is the lower stock limit: 5 for A, 1 for B. After the bills below A has 3 left and
        // is short, while B has 9 − 2 − 1 + 1 − 1 = 6.
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPLOW, SPSTATE) VALUES ('A', 'A', 5, TRUE)");
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPLOW, SPSTATE) VALUES ('B', 'B', 1, TRUE)");
        const QDate today = QDate::currentDate();
        // Dated the day before, except on the first of a month, when that day would fall into the
        // previous month.
        const QDate earlier = today.day() > 1 ? today.addDays(-1) : today;
        using TestSupport::MadeBill;
        const QString main = QStringLiteral("主仓");
        // The purchase: 3 × 10 + 9 × 1 = 39, the payables expected below. makeBill() gives an
        // empty result on failure, hence the checks.
        QVERIFY(!TestSupport::makeBill(db, MadeBill{"JH", earlier, main, {{"A", "3", "10"}, {"B", "9", "1"}}}).isEmpty());
        // Today's sales are 2 × 12.5 = 25 and 1 × 10 = 10, so 35 in two bills. The return of 4
        // further down lowers the receivables but neither the sales sum nor the number of bills.
        QVERIFY(!TestSupport::makeBill(db, MadeBill{"XS", today, main, {{"B", "2", "12.5"}}}).isEmpty());
        QVERIFY(!TestSupport::makeBill(db, MadeBill{"XS", today, main, {{"B", "1", "10"}}}).isEmpty());
        QVERIFY(!TestSupport::makeBill(db, MadeBill{"XT", today, main, {{"B", "1", "4"}}}).isEmpty());
        MadeBill open{"XS", today, main, {{"B", "1", "100"}}};
        // Left unaudited with a conspicuous 100, which would show in the sales, the receivables
        // and the latest bills if such bills were counted.
        open.audit = false;
        QVERIFY(!TestSupport::makeBill(db, open).isEmpty());
        // Last month's sale of 7 belongs to the receivables but not to the month's sales; it tells
        // the two apart.
        QVERIFY(!TestSupport::makeBill(db, MadeBill{"XS", today.addMonths(-1), main, {{"B", "1", "7"}}}).isEmpty());

        MainWindow window(*dm, m_g);
        // Answers the question on leaving the program, so that no box waits for a user when the
        // window closes.
        window.confirmExit = [] { return true; };
        auto *home = qobject_cast<HomePage *>(window.tabs()->widget(0));
        home->refreshFigures();
        QCOMPARE(home->figureText("mmDaySaleByGoods"), QStringLiteral("35.00 元 · 2 单"));
        QCOMPARE(home->figureText("mmMonthSaleByGoods"), QStringLiteral("35.00 元 · 2 单"));
        QCOMPARE(home->figureText("mmYs"), QStringLiteral("38.00 元"));   // 25 + 10 + 7 − 4
        QCOMPARE(home->figureText("mmYf"), QStringLiteral("39.00 元"));
        QCOMPARE(home->figureText("mmViewStock"), QStringLiteral("1 种商品"));   // A: 3 under 5
        auto *latest = home->findChild<QListWidget *>("lstLatestBills");
        // Six bills were made and the unaudited one is left out. The newest comes first, so the
        // top line carries today's date.
        QCOMPARE(latest->count(), 5);
        QVERIFY(latest->item(0)->text().contains(today.toString("yyyy-MM-dd")));

        // an operator without the receivables and the sales returns: no figure, no such bill
        db.execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', '张三', 1)");
        // Copies the function list as the operator's rights, with each function allowed; the next
        // statement takes two of them away. MODULEENNAME is the name of the menu item.
        db.execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                   "SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 1 FROM ZLFUNMODULE");
        db.execute("UPDATE ZLUSERMODULE SET CANPOP = 0 WHERE MODULEENNAME IN ('mmYs', 'mmSXTH')");
        m_g.sUserCode = "E1";
        m_g.sUserName = QStringLiteral("张三");
        // Built after the operator's code has changed in the global state, so this window works
        // with E1's rights while the first one is still there.
        MainWindow limited(*dm, m_g);
        limited.confirmExit = [] { return true; };
        auto *theirs = qobject_cast<HomePage *>(limited.tabs()->widget(0));
        theirs->refreshFigures();
        // A figure the operator may not see is an empty text, not "0.00", which would look like a
        // true amount.
        QCOMPARE(theirs->figureText("mmYs"), QString());
        QCOMPARE(theirs->figureText("mmYf"), QStringLiteral("39.00 元"));
        auto *theirLatest = theirs->findChild<QListWidget *>("lstLatestBills");
        // One fewer than the administrator's five: the sales return is missing.
        QCOMPARE(theirLatest->count(), 4);
        for (int i = 0; i < theirLatest->count(); ++i)
            QVERIFY(!theirLatest->item(i)->text().contains(QStringLiteral("销售退货单")));

        // the business data cleared through the menu's dialog: the page shows it at once, and
        // its figures keep their size on the emptied books
        m_g.sUserCode = "admin";
        MainWindow after(*dm, m_g);
        after.confirmExit = [] { return true; };
        // Shown at a fixed size, so that the tiles get a real width from the layout to compare
        // with the one after clearing.
        after.resize(1366, 768);
        after.show();
        auto *page = qobject_cast<HomePage *>(after.tabs()->widget(0));
        // No refreshFigures() here: showing the page has to load the figures by itself, and the
        // check waits for it.
        QTRY_COMPARE(page->figureText("mmDaySaleByGoods"), QStringLiteral("35.00 元 · 2 单"));
        const int tileWidth = page->findChild<QPushButton *>("figure")->width();
        {
            // Four steps: the clear dialog itself, then the three boxes it brings up. The first
            // step only queues start() and so returns at once, leaving the later steps to answer
            // the boxes that start() opens.
            ModalScript script({[](QWidget *w) {
                                    auto *clear = qobject_cast<TfrmClearData *>(w);
                                    QVERIFY(clear);
                                    clear->tickBusinessData();
                                    QTimer::singleShot(0, clear, [clear] {
                                        clear->start();
                                        clear->reject();
                                    });
                                },
                                ModalScript::answerBox(nullptr, true), ModalScript::answerBox(nullptr, false),
                                ModalScript::answerBox(nullptr, true)});
            after.menuAction("mmClean")->trigger();
            QVERIFY(script.finished());
        }
        // Compared without waiting: the page must already be up to date when the menu action
        // returns.
        QCOMPARE(page->figureText("mmDaySaleByGoods"), QStringLiteral("0.00 元 · 0 单"));
        QCOMPARE(page->findChild<QListWidget *>("lstLatestBills")->count(), 0);
        QTest::qWait(50);   // laid out again
        QCOMPARE(page->findChild<QPushButton *>("figure")->width(), tileWidth);
    }

    void mainWindowPagesAndRights()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        // an operator who may not open the sales deliveries
        Connection &db = dm->connection();
        db.execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', '张三', 1)");
        db.execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                   "SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 1 FROM ZLFUNMODULE");
        // One right is withdrawn and the rest stay, so the checks below can set the forbidden
        // mmSXCH beside the permitted mmSXTH.
        db.execute("UPDATE ZLUSERMODULE SET CANPOP = 0 WHERE MODULEENNAME = 'mmSXCH'");
        m_g.sUserCode = "E1";
        m_g.sUserName = QStringLiteral("张三");

        MainWindow window(*dm, m_g);
        window.confirmExit = [] { return true; };
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("青枢仓库管理软件 1.0 - 【我的公司】"));
        QCOMPARE(window.menuBar()->actions().size(), 8);
        QVERIFY(!window.menuAction("mmSXCH")->isEnabled());
        QVERIFY(window.menuAction("mmSXTH")->isEnabled());
        QVERIFY(window.menuAction("mmClose")->isEnabled());   // no rights row: stays enabled

        // the home page is the first page, its tab row hidden
        QCOMPARE(window.tabs()->count(), 1);
        QCOMPARE(window.tabs()->tabText(0), QStringLiteral("软件首页"));
        QVERIFY(!window.tabRowVisible());

        // a forbidden function: the home page's button says so and opens nothing
        auto *home = qobject_cast<HomePage *>(window.tabs()->widget(0));
        QVERIFY(home);
        QString seen;
        {
            // Set up before launch(), which does not return until the box is answered. The text of
            // the box is kept in `seen`.
            ModalScript script({ModalScript::answerBox(&seen)});
            home->launch("mmSXCH");
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, HomePage::noRightMessage());
        QCOMPARE(window.tabs()->count(), 1);

        // a menu item opened twice gives one page
        window.menuAction("mmSXTH")->trigger();
        // The second trigger has to find the open page again; a new one would make the count 3
        // instead of the home page plus one.
        window.menuAction("mmSXTH")->trigger();
        QCOMPARE(window.tabs()->count(), 2);
        QVERIFY(window.tabRowVisible());
        window.menuAction("mmOperMan")->trigger();
        QCOMPARE(window.tabs()->count(), 3);
        QCOMPARE(window.tabs()->tabText(2), QStringLiteral("操作员权限管理"));
        QVERIFY(qobject_cast<TfrmOperMan *>(window.tabs()->currentWidget()));

        // closing the last page goes back to the one before; closing all leaves the home page
        window.CloseMPISheet(window.tabs()->widget(2));
        // Pages 0, 1 and 2 were open and 2 was closed, so the selection moves to 1 and not back to
        // the home page.
        QCOMPARE(window.tabs()->currentIndex(), 1);
        window.CloseMPISheet(window.tabs()->widget(1));
        QCOMPARE(window.tabs()->count(), 1);
        QVERIFY(!window.tabRowVisible());
        window.CloseMPISheet(window.tabs()->widget(0));   // the home page refuses
        QCOMPARE(window.tabs()->count(), 1);
        window.menuAction("mmYs")->trigger();
        window.menuAction("mmOperMan")->trigger();
        // mmClose closes both open pages in one go and leaves the home page.
        window.menuAction("mmClose")->trigger();
        QCOMPARE(window.tabs()->count(), 1);

        // a double click on a tab closes the active page
        window.menuAction("mmYs")->trigger();
        // The signal is emitted directly, without mouse events, so the test does not depend on
        // where the tab is drawn.
        emit window.tabs()->tabBarDoubleClicked(1);
        QCOMPARE(window.tabs()->count(), 1);

        // Ctrl+W and Ctrl+F4 close the current page; the tab row's menu closes this, the
        // others or all
        window.show();
        // Shortcuts work only in the active window, so the test waits for activation before it
        // sends keys.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
            window.menuAction("mmYs")->trigger();
            QCOMPARE(window.tabs()->count(), 2);
            QTest::keySequence(&window, keys);
            QCOMPARE(window.tabs()->count(), 1);
        }
        window.menuAction("mmYs")->trigger();
        window.menuAction("mmOperMan")->trigger();
        window.menuAction("mmSXTH")->trigger();
        // After the home page come mmYs at 1, mmOperMan at 2 and mmSXTH at 3. The menu is asked
        // for the middle one, so "close the others" has to remove pages on both sides of it.
        QMenu *menu = window.tabMenuFor(2);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("关闭"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("关闭其它页面"));
        QCOMPARE(menu->actions()[2]->text(), QStringLiteral("关闭所有页面"));
        menu->actions()[1]->trigger();   // the others: the home page stays
        QCOMPARE(window.tabs()->count(), 2);
        QCOMPARE(window.tabs()->tabText(1), QStringLiteral("操作员权限管理"));
        window.tabMenuFor(1)->actions()[0]->trigger();
        QCOMPARE(window.tabs()->count(), 1);
        window.menuAction("mmYs")->trigger();
        // Taken from the home page's own tab: "close all" still leaves that page standing.
        window.tabMenuFor(0)->actions()[2]->trigger();
        QCOMPARE(window.tabs()->count(), 1);

        // the home page's buttons answer Enter and Space, and show a focus frame
        window.tabs()->setCurrentIndex(0);
        QPushButton *returns = nullptr;
        // The launch buttons share one object name; the "target" property holds the menu item and
        // tells them apart.
        for (QPushButton *b : home->findChildren<QPushButton *>("launch"))
            if (b->property("target").toString() == "mmSXTH")
                returns = b;
        QVERIFY(returns);
        QVERIFY(home->styleSheet().contains("QPushButton#launch:focus"));
        // Space is the usual key of a push button; Return normally presses one only in a dialog,
        // so both are tried. Each round ends on the home page again, with the count back at 1.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            returns->setFocus();
            QTest::keyClick(returns, key);
            QCOMPARE(window.tabs()->count(), 2);
            QCOMPARE(window.tabs()->tabText(1), QStringLiteral("销售退货单管理"));   // the list's own title
            window.closeAllPages();
            window.tabs()->setCurrentIndex(0);
        }

        // a registered page opens from its menu item and closes itself by its request
        PageRegistry::add("mmCkInfo", [](Tdm &) -> FunctionPage * {
            return new PendingPage("mmCkInfo", QStringLiteral("仓库设置管理"));
        });
        window.menuAction("mmCkInfo")->trigger();
        QCOMPARE(window.tabs()->count(), 2);
        auto *page = qobject_cast<FunctionPage *>(window.tabs()->widget(1));
        QVERIFY(page);
        QCOMPARE(page->menuName(), QStringLiteral("mmCkInfo"));
        // A QPointer turns null when its object is deleted, so it can be asked after the page is
        // gone.
        QPointer<FunctionPage> closing = page;
        page->requestClose();
        QCOMPARE(window.tabs()->count(), 1);
        // The tab disappears at once, but the request came from the page itself, so the object may
        // be freed a little later; the check waits for it.
        QTRY_VERIFY(closing.isNull());   // freed with its page
    }

    void serverSettingsAreWrittenAsTheConnectionReadsThem()
    {
        ServerConfigDialog server(m_g.settingsPath(), "123");
        QCOMPARE(server.portBox()->text(), QString("9296"));    // proposed when the file has none
        QCOMPARE(server.userBox()->text(), QString("sa"));
        QCOMPARE(server.passwordBox()->text(), QString("123")); // the default, decoded
        // Host and user are typed with blanks around them, and the values read back from the file
        // below must be without them.
        server.hostBox()->setText(" 192.0.2.10 ");
        server.portBox()->setText("3050");
        server.userBox()->setText(" SYSDBA ");
        server.passwordBox()->clear();
        QVERIFY(!server.folderKeyBox()->isVisible() || !server.isVisible());
        server.toggleMore();
        QString seen;
        // a key is the server's whole key or nothing
        server.folderKeyBox()->setText(" 店里的钥匙 ");
        {
            // A refusal shows a box, and save() returns false. The script must be in place before
            // the call, because the box blocks.
            ModalScript script({ModalScript::answerBox(&seen)});
            QVERIFY(!server.save());
            QVERIFY(script.finished());
        }
        QVERIFY2(seen.startsWith(QStringLiteral("备份密钥不正确")), qPrintable(seen));
        // A proper key with a blank on each side, as pasting may leave it: it must be accepted and
        // stored without the blanks.
        const QString key = FolderAuth::newKey();
        server.folderKeyBox()->setText(QLatin1Char(' ') + key + QLatin1Char(' '));
        // a file others could read before is written readable by its owner only
        QFile::setPermissions(m_g.settingsPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            QVERIFY(server.save());
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
        const QString ini = m_g.settingsPath();
        // Qt also reports the rights of the current user, which are masked out here. What remains
        // must be the owner's read and write alone, so the group and other rights set above have
        // to be gone.
        QCOMPARE(QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(IniRead(ini, "Servercfg", "ServerIP"), QString("192.0.2.10"));
        QCOMPARE(IniRead(ini, "Servercfg", "ServerPort"), QString("3050"));
        QCOMPARE(IniRead(ini, "Servercfg", "LoginNetName"), QString("SYSDBA"));
        QCOMPARE(IniRead(ini, "Servercfg", "LoginName"), QString("SYSDBA"));   // the name shown is the name used
        // The default "unset" tells a missing entry from one written empty: the cleared password
        // must really have been saved.
        QCOMPARE(IniRead(ini, "Servercfg", "PWD", "unset"), QString());         // Base64 of the empty text
        // the folder service's key, and no password in its place
        QCOMPARE(Settings::folderKey(ini), key);
        // With the key emptied, folderKey() must give nothing; falling back to the password stored
        // beside it would be wrong.
        IniWrite(ini, "Servercfg", "FolderKey", QString());
        QCOMPARE(Settings::folderKey(ini), QString());
        // the next start uses the server; the same dialog brings the workstation back to its own books
        QCOMPARE(Settings::startMode(ini), int(DbModeServer));
        // Changing to the local books sets the start mode but keeps the server's address, so a
        // later return needs no new typing.
        server.findChild<QRadioButton *>("rbLocal")->setChecked(true);
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            QVERIFY(server.save());
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("已改为使用本机的账套，请重新启动本软件。"));
        QCOMPARE(Settings::startMode(ini), int(DbModeLocal));
        QCOMPARE(IniRead(ini, "Servercfg", "ServerIP"), QString("192.0.2.10"));   // kept for a return
        // Back to the server choice, so that the empty host name below is checked as a server
        // setting.
        server.findChild<QRadioButton *>("rbLan")->setChecked(true);

        server.hostBox()->clear();
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            QVERIFY(!server.save());
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("服务器名或IP地址不能为空。"));

        CloudConfigDialog cloud(ini);
        // A key pasted with blanks at both ends and two kinds of line break in it: the parts must
        // be joined into one unbroken text in the file.
        cloud.keyBox()->setPlainText("  QUJD\nREVG\r\nR0g=  ");
        {
            ModalScript script({ModalScript::answerBox(nullptr)});
            QVERIFY(cloud.save());
            QVERIFY(script.finished());
        }
        QCOMPARE(IniRead(ini, "Servercfg", "UKEY"), QString("QUJDREVGR0g="));
    }

    void enterMovesToTheNextControl()
    {
        NewAccountSetDialog dialog;
        dialog.show();
        // The focus can move only between controls of a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *name = dialog.findChild<QLineEdit *>("edtName");
        auto *note = dialog.findChild<QLineEdit *>("edtNote");
        name->setFocus();
        // In a plain QDialog, Return presses the default button. Here it must go to the next field
        // and leave the dialog open.
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(dialog.isVisible());   // Enter did not press the default button
        QCOMPARE(QApplication::focusWidget(), note);
        QCOMPARE(dialog.findChild<QPushButton *>("btnOk")->cursor().shape(), Qt::PointingHandCursor);
    }

    void firstPaintNotices()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        m_g.sUserCode = "admin";
        // the stock warning: nothing outside its limits, so no window, and not later either
        m_g.iShowWarning = 1;
        m_g.HelpTip = 1;
        bool tipSeen = false;
        // One step is all the script has, for the tip. It ticks "never" before accepting, because
        // that is what has to be saved to the settings.
        ModalScript script({[&tipSeen](QWidget *w) {
            tipSeen = w->windowTitle() == QStringLiteral("提示");
            w->findChild<QCheckBox *>("cbxNever")->setChecked(true);
            qobject_cast<QDialog *>(w)->accept();
        }});
        MainWindow window(*dm, m_g);
        window.confirmExit = [] { return true; };
        // The spy is connected before show(), or a quick first paint could be missed.
        QSignalSpy painted(&window, &MainWindow::firstPainted);
        window.show();
        QVERIFY(painted.wait(5000));
        QVERIFY(tipSeen);
        // Both switches are used up in memory, so neither notice comes again in this run. The
        // tip's is also written to the file and stays off at the next start.
        QCOMPARE(m_g.iShowWarning, 0);
        QCOMPARE(m_g.HelpTip, 0);
        QCOMPARE(IniRead(m_g.settingsPath(), "SysSet", "HelpTip"), QString("0"));
    }

    void reportListsNeedAWideHomePage()
    {
        auto dm = newAccountSetAsAdministrator();
        QVERIFY(dm);
        MainWindow window(*dm, m_g);
        window.confirmExit = [] { return true; };
        auto *home = qobject_cast<HomePage *>(window.tabs()->widget(0));
        // Index 2 is the sales tab, the one that homePageOpensOnItsDefaultTab() calls the
        // fallback.
        home->navigation()->setCurrentIndex(2);
        window.resize(1400, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counts the lists that are not hidden themselves. isVisible() would also depend on the
        // parents, so a list on a tab in the background would be missed.
        auto visibleLists = [home] {
            int n = 0;
            for (QListWidget *l : home->findChildren<QListWidget *>())
                n += l->isHidden() ? 0 : 1;
            return n;
        };
        // The limit of 1200 applies to the page's width, not the window's, and the layout follows
        // a resize with a delay; hence the waiting checks before the lists are counted.
        QTRY_VERIFY(home->width() >= 1200);
        QCOMPARE(visibleLists(), 3);
        window.resize(1000, 700);
        QTRY_VERIFY(home->width() < 1200);
        QCOMPARE(visibleLists(), 0);
    }

    void homePageOpensOnItsDefaultTab_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("tab");
        // The rows take both ends of the accepted range, 0 and 5, and then values just outside it,
        // which must lead to tab 2.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("6 falls back to sales") << 6 << 2;
        QTest::newRow("7 falls back to sales") << 7 << 2;
        QTest::newRow("negative") << -1 << 2;
    }
    void homePageOpensOnItsDefaultTab()
    {
        QFETCH(int, setting);
        QFETCH(int, tab);
        // firstTab() is a static function of the setting alone, so no window or account set is
        // needed.
        QCOMPARE(HomePage::firstTab(setting), tab);
    }

    void serverModeEndToEnd()
    {
        QS_REQUIRE_TEST_SERVER(server);
        // the server's catalogue lists one account set
        // whatever catalogue another test left, in any spelling
        for (const QString &f : QDir(server.dataDir).entryList(QDir::Files))
            if (f.compare(QLatin1String("Mutildb.FDB"), Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(server.dataDir).filePath(f));
        // QFile::copy() does not overwrite, so a file left by an interrupted run would make the
        // copies below fail.
        QFile::remove(QDir(server.dataDir).filePath(QStringLiteral("总店.FDB")));
        // The catalogue is built in the test's own folder and then copied into the server's data
        // folder, next to a copy of the template that serves as the account set "总店".
        SchemaBuilder::createCatalogue(m_dir.filePath("Mutildb.FDB"));
        QVERIFY(QFile::copy(m_dir.filePath("Mutildb.FDB"), QDir(server.dataDir).filePath("Mutildb.FDB")));
        QVERIFY(QFile::copy(TestSupport::templatePath(), QDir(server.dataDir).filePath(QStringLiteral("总店.FDB"))));
        {
            // The block closes this connection again before the dialog opens the catalogue itself.
            Connection cat;
            cat.open(server.params("Mutildb.FDB"));
            cat.execute("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBNOTE) VALUES ('总店', CURRENT_DATE, '服务器上的账套')");
        }
        // the folder service next to the server
        const quint16 folderPort = TestSupport::freePort();
        // A free port is chosen for each run, and the file is closed before the service starts, so
        // that the service reads complete settings.
        QFile config(m_dir.filePath("folderd.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nPort=%2\n").arg(server.dataDir).arg(folderPort).toUtf8());
        config.close();
        QProcess daemon;
        daemon.start(QCoreApplication::applicationDirPath() + "/qsfolderd", {"--config", config.fileName()});
        // The service's first output is taken as the sign that it is up; without waiting, the
        // dialog could ask it too early.
        QVERIFY(daemon.waitForReadyRead(10000));

        const QString ini = m_g.settingsPath();
        IniWrite(ini, "SysSet", "DBType", "929");
        IniWrite(ini, "Servercfg", "ServerIP", server.host);
        IniWrite(ini, "Servercfg", "ServerPort", server.port);
        IniWrite(ini, "Servercfg", "FolderPort", QString::number(folderPort));
        // The password is stored as Base64 of its UTF-8 bytes, the form in which the program reads
        // it back.
        IniWrite(ini, "Servercfg", "PWD", QString::fromLatin1(server.password.toUtf8().toBase64()));
        m_g.DBType = DbModeServer;

        {
            // With the server's catalogue open the dialog offers choosing only: the buttons for
            // creating and deleting account sets are hidden.
            AccountSetDialog dialog(m_g, "123");
            QVERIFY(dialog.openCatalogue());
            QCOMPARE(dialog.list()->rowCount(), 1);
            QCOMPARE(dialog.list()->item(0, 0)->text(), QStringLiteral("总店"));
            QVERIFY(dialog.findChild<QPushButton *>("btnCreate")->isHidden());
            QVERIFY(dialog.findChild<QPushButton *>("btnDelete")->isHidden());
            // Chooses the one account set listed. The folder on the server is then known too,
            // stored with a slash at its end.
            dialog.choose();
            QVERIFY(dialog.canLogin());
            QCOMPARE(m_g.sServerDir, QDir(server.dataDir).absolutePath() + "/");
            auto dm = std::make_unique<Tdm>(m_g);
            // The open catalogue connection passes from the dialog to the data module, which uses
            // it while loading its settings and then closes it; the check after OpenDataModule()
            // holds it to that.
            if (auto catalogue = dialog.takeCatalogue())
                dm->setCatalogueConnection(catalogue->takeConnection());
            QVERIFY(OpenDataModule(*dm));
            QVERIFY(!dm->hasCatalogueConnection());   // closed by the settings load
            LoginDialog login(dm->connection(), m_g);
            // The operator is entered by hand and the password box is left untouched before the
            // login is tried.
            login.nameBox()->clear();
            login.nameBox()->addItem(QStringLiteral("管理员"));
            login.tryLogin();
            QVERIFY(login.canLogin());
        }

        // an account set the catalogue lists without its file on the server: said so, and the
        // server settings, which are right, are not offered
        {
            Connection cat;
            cat.open(server.params("Mutildb.FDB"));
            cat.execute("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBNOTE) VALUES ('缺文件', CURRENT_DATE, '')");
        }
        {
            // The account set is put into the global state directly, without the dialog, to get
            // straight to opening the data module.
            m_g.sDBName = QStringLiteral("缺文件");
            Tdm dm(m_g);
            QString seen;
            bool settingsOffered = false;
            // The second step is there for a settings dialog that must not come. It would note the
            // fault and close the dialog instead of hanging the test, so finished() is not checked
            // here.
            ModalScript script({ModalScript::answerBox(&seen), [&settingsOffered](QWidget *w) {
                                    settingsOffered = true;
                                    static_cast<QDialog *>(w)->reject();
                                }});
            QVERIFY(!OpenDataModule(dm));
            QVERIFY2(seen.startsWith(QStringLiteral("连接到远程服务器失败。服务器上打不开账套“缺文件”的文件 ")), qPrintable(seen));
            QVERIFY2(seen.contains(QStringLiteral("qsserveradmin status")), qPrintable(seen));
            QVERIFY(!settingsOffered);
        }

        // a wrong server password: the server's own text after the fixed prefix, then the
        // configuration dialog
        IniWrite(ini, "Servercfg", "PWD", QString::fromLatin1(QByteArray("wrong").toBase64()));
        AccountSetDialog dialog(m_g, "123");
        int configShown = 0;
        // Takes the place of opening the settings dialog and counts the calls, so this part needs
        // a script for the message alone.
        dialog.showServerConfig = [&configShown] { ++configShown; };
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            QVERIFY(!dialog.openCatalogue());
            QVERIFY(script.finished());
        }
        QVERIFY2(seen.startsWith(QStringLiteral("连接到远程服务器失败。")), qPrintable(seen));
        // The server's own English text has to be part of the message, since it tells a wrong
        // password from a server that cannot be reached.
        QVERIFY2(seen.contains("password", Qt::CaseInsensitive), qPrintable(seen));
        QCOMPARE(configShown, 1);

        // the data module with the wrong password: its message, then the server settings
        {
            Tdm dm(m_g);
            bool settingsOffered = false;
            // Here the second step must run, and the cast proves that the window is the server
            // settings dialog. Rejecting it makes OpenDataModule() give up.
            ModalScript script({ModalScript::answerBox(&seen), [&settingsOffered](QWidget *w) {
                                    settingsOffered = qobject_cast<ServerConfigDialog *>(w) != nullptr;
                                    static_cast<QDialog *>(w)->reject();
                                }});
            QVERIFY(!OpenDataModule(dm));
            QVERIFY(script.finished());
            QVERIFY2(seen.startsWith(QStringLiteral("连接到远程服务器失败。")), qPrintable(seen));
            QVERIFY(settingsOffered);
        }

        // The service works on the server's data folder, so it is ended and waited for before the
        // files are removed.
        daemon.terminate();
        daemon.waitForFinished();
        // whatever catalogue another test left, in any spelling
        for (const QString &f : QDir(server.dataDir).entryList(QDir::Files))
            if (f.compare(QLatin1String("Mutildb.FDB"), Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(server.dataDir).filePath(f));
        // Taken away again because the server's folder, unlike the temporary one, outlives the
        // test.
        QFile::remove(QDir(server.dataDir).filePath(QStringLiteral("总店.FDB")));
    }
};

// These tests show windows and use the focus, so they need the GUI variant of the main function.
QS_TEST_GUI_MAIN(TestShell)
#include "tst_shell.moc"
