// Every window of the program, opened as the administrator opens them: each menu item and each
// home-page button in turn, on a real account set.

#include "support/testsupport.h"

#include "app/appinfo.h"
#include "common/messagebox.h"
#include "shell/functionpage.h"
#include "shell/homepage.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/manualwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QMenu>
#include <QIcon>
#include <QTabBar>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

class TestEveryWindow : public QObject
{
    Q_OBJECT

private slots:
    // The administrator opens every menu item and every home-page button in turn: each opens
    // its page or dialog (none says it is not provided), and closing them all leaves no error.
    void everyMenuItemAndHomeButtonOpensItsWindow()
    {
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        set.state.sUserCode = "admin";
        set.state.sUserName = QStringLiteral("管理员");
        MainWindow window(*set.dm, set.state);
        window.confirmExit = [] { return true; };
        QList<QUrl> browsed;
        window.openInBrowser = [&browsed](const QUrl &url) {
            browsed << url;
            return true;
        };
        window.show();

        // every modal window is closed as it appears: a dialog given up, a box answered "否"
        QStringList seen;
        QTimer closer;
        connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<MessageBox *>(modal)) {
                seen << box->messageText();
                box->noButton()->isVisible() ? box->noButton()->click() : box->yesButton()->click();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialog->reject();
            }
        });
        closer.start(20);
        // the lock screen ends only by the password, leaving ends the run, a restart starts another
        const QStringList notHere = {"mmLock", "mmOut", "N9"};
        QStringList opened;
        auto open = [&](const QString &name, QAction *action) {
            const int pages = window.tabs()->count();
            action->trigger();
            QCoreApplication::processEvents();
            auto *page = qobject_cast<FunctionPage *>(window.tabs()->currentWidget());
            QVERIFY2(!qobject_cast<PendingPage *>(page), qPrintable(name));
            if (window.tabs()->count() > pages)
                opened << page->menuName();
        };
        for (const TopMenuSpec &top : mainMenu())
            for (const MenuItemSpec &item : top.items) {
                QList<MenuItemSpec> items = item.children.isEmpty() ? QList<MenuItemSpec>{item} : item.children;
                for (const MenuItemSpec &one : items) {
                    const QString name = QString::fromLatin1(one.name);
                    if (notHere.contains(name))
                        continue;
                    QAction *action = window.menuAction(name);
                    QVERIFY2(action && action->isEnabled(), qPrintable(name));
                    open(name, action);
                }
            }
        QVERIFY(opened.size() > 40);
        window.menuAction("mmClose")->trigger();
        QCOMPARE(window.tabs()->count(), 1);

        // the home page's buttons and their lists, through the same menu items
        auto *home = qobject_cast<HomePage *>(window.tabs()->widget(0));
        int launched = 0;
        for (QPushButton *b : home->findChildren<QPushButton *>("launch")) {
            if (b->menu()) {
                for (QAction *a : b->menu()->actions()) {
                    open(a->text(), a);
                    ++launched;
                }
            } else if (!notHere.contains(b->property("target").toString())) {
                b->click();
                QCoreApplication::processEvents();
                QVERIFY2(!qobject_cast<PendingPage *>(window.tabs()->currentWidget()), qPrintable(b->text()));
                ++launched;
            }
        }
        QVERIFY(launched > 10);
        window.menuAction("mmClose")->trigger();
        closer.stop();
        QCOMPARE(window.tabs()->count(), 1);
        // the only box: "关于..."; the help item opened the manual in the browser
        QCOMPARE(seen, QStringList{AppInfo::title() + "\nv" + AppInfo::version()});
        QVERIFY(!browsed.isEmpty());
        QCOMPARE(browsed.first(), QUrl::fromLocalFile(ManualWindow::indexFile()));
    }

    // The menu by the keyboard: every top menu has its Alt letter, F10 opens the first; the
    // window carries the program's icon.
    void theMenuIsReachedByTheKeyboard()
    {
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        MainWindow window(*set.dm, set.state);
        window.confirmExit = [] { return true; };
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
        auto openMenu = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
        QTest::keyClick(&window, Qt::Key_F10);
        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenu()->title(), QStringLiteral("系统管理(&S)"));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
        QTRY_VERIFY(!openMenu());
        QStringList letters;
        for (QAction *top : window.menuBar()->actions()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(top->text());
            QVERIFY2(!mnemonic.isEmpty(), qPrintable(top->text()));
            QVERIFY2(!letters.contains(mnemonic.toString()), qPrintable(top->text()));
            letters << mnemonic.toString();
        }
        QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenu()->title(), QStringLiteral("销售管理(&X)"));
        QTest::keyClick(openMenu(), Qt::Key_Return);   // the first item is highlighted
        QTRY_COMPARE(window.tabs()->count(), 2);
        QVERIFY2(window.tabs()->tabText(1).startsWith(QStringLiteral("销售送货")), qPrintable(window.tabs()->tabText(1)));

        // a long day's pages: the tab row stays within the window and scrolls
        window.resize(1366, 768);
        for (const char *name : {"mmSXTH", "mmCKJH", "mmCKTH", "mmCKPD", "mmCKDB", "mmLRCH", "mmLRTH", "mmSCRK", "mmSPRK", "mmSPCK",
                                 "mmViewStock", "mmJXCSUM", "mmSXCHDetail", "mmSXTHDetail", "mmCKJHDetail"})
            window.menuAction(name)->trigger();
        QTest::qWait(50);
        QTabBar *row = window.tabs()->tabBar();
        // more pages than room: scrolled to the page shown, which is whole in view
        QVERIFY(row->tabRect(0).left() < 0);
        QVERIFY(row->tabRect(row->currentIndex()).right() <= row->width());
        QVERIFY2(row->geometry().right() <= window.width(), qPrintable(QString::number(row->geometry().right())));
        QVERIFY(row->usesScrollButtons());
    }

    // Run as root, where the desktop's browsers refuse to start without a word, the manual opens
    // in the program's own window.
    void asRootTheManualOpensInTheProgramsWindow()
    {
        if (geteuid() != 0)
            QSKIP("not run as root");
        QVERIFY(!ManualWindow::desktopBrowserWillShow());
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        MainWindow window(*set.dm, set.state);
        window.confirmExit = [] { return true; };
        window.menuAction("mmHelp")->trigger();
        auto *manual = window.findChild<ManualWindow *>();
        QVERIFY(manual && manual->isVisible());
        manual->close();
    }

    // "操作说明" opens the shipped manual in the browser, or where there is none in the
    // program's own window, whose pictures are there too; a missing manual is said in a box.
    void theHelpItemOpensTheManual()
    {
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        set.state.sUserCode = "admin";
        MainWindow window(*set.dm, set.state);
        window.confirmExit = [] { return true; };
        window.openInBrowser = [](const QUrl &) { return false; };
        QVERIFY(QFile::exists(ManualWindow::indexFile()));
        window.menuAction("mmHelp")->trigger();
        auto *manual = window.findChild<ManualWindow *>();
        QVERIFY(manual && manual->isVisible());
        QCOMPARE(manual->browser()->documentTitle(), QStringLiteral("青枢仓库管理软件 操作说明"));
        const QString html = manual->browser()->toHtml();
        for (const char *section : {"启动和账套", "单据：录入到审核", "报表", "打印和模板", "导入和导出", "备份和恢复", "网络版"})
            QVERIFY2(html.contains(QString::fromUtf8(section)), section);
        // every picture the manual names is shipped beside it
        QFile index(ManualWindow::indexFile());
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(index.readAll());
        const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
        int pictures = 0;
        for (auto it = picture.globalMatch(text); it.hasNext(); ++pictures) {
            const QString file = QFileInfo(ManualWindow::indexFile()).dir().filePath(it.next().captured(1));
            QVERIFY2(QFile::exists(file), qPrintable(file));
        }
        QVERIFY(pictures >= 5);
        // each picture has its caption under it
        QCOMPARE(text.count(QStringLiteral("<span class=\"caption\">")), pictures);
        manual->close();
    }

};

QS_TEST_GUI_MAIN(TestEveryWindow)
#include "tst_everywindow.moc"
