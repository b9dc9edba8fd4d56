/*
 * Builds the main window and runs everything the operator starts from its menu. A menu click goes
 * to runMenuItem, which tries a command, a registered page, a dictionary and finally a
 * placeholder. Pages are opened through ShowMPIForm and removed through CloseMPISheet, which
 * together keep m_pages and the tabs in step. Leaving goes through closeEvent, where m_leaving
 * skips the question and m_restart tells the caller to start again. In the constructor the menu
 * must exist before the rights are applied, and both must be done before the home page, which
 * reads the actions' enabled state.
 */
#include "shell/mainwindow.h"
#include "shell/manualwindow.h"

#include "app/appinfo.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "shell/functionpage.h"
#include "shell/homepage.h"
#include "shell/mainmenu.h"
#include "shell/pageregistry.h"
#include "masterdata/dictionaries.h"
#include "masterdata/groupdialog.h"
#include "admin/backupactions.h"
#include "admin/cleardatadialog.h"
#include "admin/sqltooldialog.h"
#include "admin/systemsetdialog.h"
#include "admin/exitdialog.h"
#include "admin/lockdialog.h"
#include "admin/ownpassworddialog.h"
#include "admin/questiondialog.h"
#include "shell/startnotices.h"

#include <QCloseEvent>
#include <QIcon>
#include <QDesktopServices>
#include <QMenu>
#include <QShortcut>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

MainWindow::MainWindow(Tdm &dm, GlobalState &g, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_state(g), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(titleFor(g));
    setWindowIcon(QIcon(QStringLiteral(":/icons/qsck.svg")));
    m_tabs->setObjectName(QStringLiteral("pcMain"));
    m_tabs->setTabsClosable(true);
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(true);   // many pages: the tab row scrolls instead of running off the window
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseMPISheet(m_tabs->widget(index)); });
    // The index is not used: the page that is current at the time of the double click is closed.
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
        if (QWidget *page = m_tabs->currentWidget())
            CloseMPISheet(page);
    });
    // Ctrl+W and Ctrl+F4 close the current page; the tab row has a menu of its own
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (QWidget *page = m_tabs->currentWidget())
                CloseMPISheet(page);
        });
    }
    m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // tabAt gives -1 beside the tabs, and no menu opens there.
        const int index = m_tabs->tabBar()->tabAt(p);
        if (index >= 0)
            tabMenuFor(index)->popup(m_tabs->tabBar()->mapToGlobal(p));
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        updateTabRow();
        if (QWidget *page = m_tabs->currentWidget())
            page->setFocus();
    });

    auto panel = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setContentsMargins(6, 0, 12, 0);
        statusBar()->addWidget(label);
        return label;
    };
    panel(QStringLiteral("当前帐套：") + g.sDBName);
    panel(QStringLiteral("操作员：[") + g.sUserCode + u']' + g.sUserName);
    panel(QString());
    panel(QString());
    panel(QStringLiteral("程序版本：") + AppInfo::version());
    panel(g.DBType == DbModeLocal ? QStringLiteral("单机版") : QStringLiteral("网络版"));

    addCommands();
    buildMenu();
    // F10 opens the first menu, as on every desktop; the arrow keys go on from there
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
    });
    // rights of the operator on the second-level menu items
    QList<RightsItem> items;
    // Only second-level entries are handed over. For a period report that is the submenu's own
    // action, so its two pages are not listed separately. Each item brings a function with which
    // MenuPop can switch its action on or off.
    for (QAction *action : std::as_const(m_actions))
        if (action->property("level").toInt() == 2 && menuItemNeedsRight(action->objectName()))
            items.append(RightsItem{action->objectName(), [action](bool on) { action->setEnabled(on); }});
    DbServices(m_dm).MenuPop(items);

    m_backup = std::make_unique<BackupActions>(m_dm, this);
    // leaving: directly, or after a backup (the close box of the dialog means staying)
    confirmExit = [this] {
        TfrmExit dialog([this](const BackupStream::Progress &progress) { m_backup->backupOnExit(progress); }, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The check comes first, so openUrl is not called at all where the desktop's browser would not
    // show the manual.
    openInBrowser = [](const QUrl &url) { return ManualWindow::desktopBrowserWillShow() && QDesktopServices::openUrl(url); };

    ShowMPIForm(QStringLiteral("home"), [this] {
        // m_home is set inside the factory, before the page is added as a tab: adding the first
        // tab emits currentChanged, and updateTabRow then already compares with m_home.
        m_home = new HomePage(*this, m_state, m_dm);
        return m_home;
    });
    resize(1280, 800);
}

MainWindow::~MainWindow() = default;

QString MainWindow::titleFor(const GlobalState &g)
{
    return AppInfo::title() + QStringLiteral(" ") + AppInfo::shortVersion() + QStringLiteral(" - 【") + g.CompanyName
           + QStringLiteral("】");
}

// The hash itself compares keys exactly, so the entries are walked to ignore case: "mmys" also
// finds "mmYs".
QAction *MainWindow::menuAction(const QString &name) const
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

void MainWindow::buildMenu()
{
    for (const TopMenuSpec &top : mainMenu()) {
        // The ampersand marks the accelerator, so "系统管理" with 'S' becomes "系统管理(&S)" and opens
        // with Alt+S.
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(top.caption) + QStringLiteral("(&") + QLatin1Char(top.accelerator) + u')');
        for (const MenuItemSpec &item : top.items) {
            const QString name = QString::fromLatin1(item.name);
            const QString caption = QString::fromUtf8(item.caption);
            QAction *action;
            if (!item.children.isEmpty()) {
                QMenu *sub = menu->addMenu(caption);
                action = sub->menuAction();
                for (const MenuItemSpec &child : item.children) {
                    const QString childName = QString::fromLatin1(child.name);
                    // The parent's caption is put in front because "按单据统计" alone would not tell
                    // the daily, monthly and yearly pages apart. The menu entry itself keeps the
                    // short text.
                    const QString childCaption = caption + u'-' + QString::fromUtf8(child.caption);
                    QAction *c = sub->addAction(QString::fromUtf8(child.caption));
                    c->setObjectName(childName);
                    c->setProperty("level", 3);
                    connect(c, &QAction::triggered, this,
                            [this, childName, childCaption, kind = int(child.kind)] { runMenuItem(childName, childCaption, kind); });
                    m_actions.insert(childName, c);
                }
            } else {
                action = menu->addAction(caption);
                connect(action, &QAction::triggered, this,
                        [this, name, caption, kind = int(item.kind)] { runMenuItem(name, caption, kind); });
            }
            action->setObjectName(name);
            // The level is what the constructor uses to pick the actions for the rights; the
            // children above carry 3.
            action->setProperty("level", 2);
            m_actions.insert(name, action);
        }
    }
}

void MainWindow::addCommands()
{
    // menu items that act at once or open a dialog; pages come from the page registry
    m_commands = {
        {QStringLiteral("mmClose"), [this] { closeAllPages(); }},
        {QStringLiteral("N9"), [this] { restart(); }},
        {QStringLiteral("mmOut"), [this] { close(); }},
        {QStringLiteral("mmHelp"), [this] { ManualWindow::present(this, openInBrowser); }},
        {QStringLiteral("mmAbout"),
         [] { ShowInfo(AppInfo::title() + QStringLiteral("\nv") + AppInfo::version(), QStringLiteral("关于...")); }},
        {QStringLiteral("mmModPas"), [this] { TfrmModPas(m_dm, this).exec(); }},
        {QStringLiteral("mmModWenTi"), [this] { TfrmModWenTi(m_dm, this).exec(); }},
        {QStringLiteral("mmLock"),
         [this] {
             TfrmLock lock(m_dm, this);
             // m_leaving has to be set before close(), since closeEvent runs inside that call and
             // would otherwise ask for confirmation.
             lock.endRun = [this] {
                 m_leaving = true;   // leaving from the lock screen asks nothing more
                 close();
             };
             lock.exec();
         }},
        {QStringLiteral("mmBackup"), [this] { m_backup->backupCurrent(); }},
        {QStringLiteral("mmSysSet"),
         [this] {
             if (TfrmSysSet(m_dm, this).exec() == QDialog::Accepted)
                 setWindowTitle(titleFor(m_dm.state()));   // the company's name may have changed
         }},
        {QStringLiteral("mmSQL"), [this] { TfrmSQL(m_dm, this).exec(); }},
        {QStringLiteral("mmClean"), [this] { TfrmClearData(m_dm, this).exec(); }},
        {QStringLiteral("mmRest"), [this] { m_backup->restoreAccountSet(); }},
    };
}

// The order of the lookups decides: a name with a command never reaches the page registry or the
// dictionaries. An unknown name yields an empty function, an empty factory or type 0, and each of
// these falls through to the next step.
void MainWindow::runMenuItem(const QString &name, const QString &caption, int kind)
{
    if (const auto command = m_commands.value(name)) {
        command();
        // a dialog may have changed the books (clearing, restore, settings): the home page,
        // when it is the page shown, reads its figures again
        if (auto *home = qobject_cast<HomePage *>(m_tabs->currentWidget()))
            home->refreshFigures();
        return;
    }
    if (const PageRegistry::Factory factory = PageRegistry::factoryFor(name)) {
        // Capturing the factory by reference is fine because ShowMPIForm calls the function before
        // it returns and does not keep it.
        ShowMPIForm(name, [this, &factory] { return factory(m_dm); });
        return;
    }
    if (const int type = Dictionaries::typeOfMenu(name)) {
        TfrmGroup(m_dm, this).ShowME(type);
        return;
    }
    if (kind == MenuItemSpec::Page) {
        ShowMPIForm(name, [name, caption] { return new PendingPage(name, caption); });
        return;
    }
    ShowInfo(PendingPage::textFor(caption), QStringLiteral("友情提示"));
}

void MainWindow::ShowMPIForm(const QString &key, const std::function<FunctionPage *()> &create)
{
    // A missing key is inserted with a null pointer, and a page deleted elsewhere also reads as
    // null, so both cases build a new page. The reference points into the hash, where an insertion
    // can move entries, so create must not open another page itself.
    QPointer<FunctionPage> &page = m_pages[key];
    if (!page) {
        page = create();
        connect(page, &FunctionPage::closeRequested, this, [this](FunctionPage *p) { CloseMPISheet(p); });
        m_tabs->addTab(page, page->caption().trimmed());
        const int index = m_tabs->indexOf(page);
        // A page that cannot be closed, such as the home page, loses its close button.
        if (!page->canClose())
            m_tabs->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
    }
    m_tabs->setCurrentWidget(page);
    page->show();
    page->setFocus();
    updateTabRow();
}

void MainWindow::CloseMPISheet(QWidget *widget)
{
    auto *page = qobject_cast<FunctionPage *>(widget);
    if (!page || !page->canClose())
        return;   // the home page stays
    const int index = m_tabs->indexOf(page);
    if (index < 0)
        return;
    // The entry goes first, because the page lives on until deleteLater takes effect and
    // ShowMPIForm would otherwise bring the removed page forward instead of building a new one.
    // The loop stops after erase, which invalidates the iterator.
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        if (it.value() == page) {
            m_pages.erase(it);
            break;
        }
    // removeTab only takes the page out of the tab widget and does not delete it. The left
    // neighbour becomes current next: closing tab 3 shows tab 2.
    m_tabs->removeTab(index);
    if (index > 0)
        m_tabs->setCurrentIndex(index - 1);
    // Deletion waits for the event loop, because the call may come from the page's own
    // closeRequested signal and the page is then still running code.
    page->deleteLater();
    updateTabRow();
}

QMenu *MainWindow::tabMenuFor(int index)
{
    // One menu is reused for all tabs. clear() removes the previous tab's entries, so a returned
    // menu is valid only until the next call.
    if (!m_tabMenu)
        m_tabMenu = new QMenu(this);
    m_tabMenu->clear();
    // The page is remembered rather than its index, since tabs can shift while the menu is open,
    // and the pointer turns null if the page is deleted meanwhile.
    QPointer<QWidget> page = m_tabs->widget(index);
    m_tabMenu->addAction(QStringLiteral("关闭"), this, [this, page] {
        if (page)
            CloseMPISheet(page);
    });
    m_tabMenu->addAction(QStringLiteral("关闭其它页面"), this, [this, page] { closeOtherPages(page); });
    m_tabMenu->addAction(QStringLiteral("关闭所有页面"), this, &MainWindow::closeAllPages);
    return m_tabMenu;
}

void MainWindow::closeOtherPages(QWidget *page)
{
    // Counting down keeps the indexes still to be visited valid when a tab is removed. With tabs 0
    // to 3 and page 2 kept, 3 goes, 2 is skipped, 1 goes, and the home page at 0 refuses to close.
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        if (m_tabs->widget(i) != page)
            CloseMPISheet(m_tabs->widget(i));
    // Each removal may have made another tab current, so the kept page is selected again at the
    // end.
    if (page)
        m_tabs->setCurrentWidget(page);
}

void MainWindow::closeAllPages()
{
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        CloseMPISheet(m_tabs->widget(i));
}

bool MainWindow::tabRowVisible() const
{
    // isVisibleTo answers for the row within the tab widget, so the result does not depend on the
    // window being on the screen.
    return m_tabs->tabBar()->isVisibleTo(m_tabs);
}

void MainWindow::updateTabRow()
{
    // on the home page the row of tabs is hidden
    m_tabs->tabBar()->setVisible(m_tabs->currentWidget() != m_home);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, but the notices belong to the start only. The zero
    // timer lets the show event finish before firstPaint opens modal dialogs.
    if (!m_firstPaintDone) {
        m_firstPaintDone = true;
        QTimer::singleShot(0, this, &MainWindow::firstPaint);
    }
}

void MainWindow::firstPaint()
{
    // The notices come one after the other, as exec returns only when its dialog is closed, and
    // firstPainted is emitted after both. Each flag is reset before its dialog opens, so the
    // notice is not repeated in this run.
    if (m_state.iShowWarning == 1) {
        m_state.iShowWarning = 0;
        if (DbServices(m_dm).IfShowStockWarning())
            StockWarningDialog(m_dm.q(QStringLiteral("fdShowWarning")).data(), m_dm.state(), this).exec();
    }
    if (m_state.HelpTip == 1) {
        m_state.HelpTip = 0;
        StartTipDialog tip(this);
        // The tutorial is started through the menu action, so it takes the same way as a click on
        // "操作说明". That item needs no right and stays enabled.
        connect(&tip, &StartTipDialog::tutorialRequested, this, [this] { menuAction(QStringLiteral("mmHelp"))->trigger(); });
        tip.exec();
        if (tip.neverAgain())
            IniWrite(m_state.settingsPath(), QStringLiteral("SysSet"), QStringLiteral("HelpTip"), QStringLiteral("0"));
    }
    emit firstPainted();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // confirmExit is not asked again once m_leaving is set. Ignoring the event makes close()
    // return false, which restart() relies on.
    if (!m_leaving && !confirmExit()) {
        event->ignore();
        return;
    }
    m_leaving = true;
    // The remaining pages are removed from the last to the first without a question for each; only
    // those that cannot close stay.
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        if (auto *page = qobject_cast<FunctionPage *>(m_tabs->widget(i)); page && page->canClose())
            CloseMPISheet(page);
    event->accept();
}

void MainWindow::restart()
{
    // The flag is set before close(), so restartRequested() already answers true for anything that
    // runs while the window closes.
    m_restart = true;
    if (!close())
        m_restart = false;   // the operator stayed
}
