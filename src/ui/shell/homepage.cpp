/*
 * Builds the start page: a welcome line, a row with the latest bills, and a tab bar whose six
 * panels hold buttons and report lists. Buttons, popup entries and list rows carry a menu item
 * name; launch() looks it up in the main window and triggers its action, so a function opens from
 * here as it does from the menu. The constructor builds the panels in tab order through
 * buildPanel(), which gets its lists from reportList(). That method also records them in m_lists,
 * from which resizeEvent() shows or hides them by page width.
 */
#include "shell/homepage.h"

#include "admin/operatorrights.h"
#include "session/globals.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "shell/mainwindow.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using Entry = QPair<QString, QString>;   // caption, menu item

// Page width in pixels from which the report lists are shown beside the buttons.
constexpr int ListsMinWidth = 1200;

// The position of a caption is the index that buildPanel() switches on and that firstTab() accepts
// (0 to 5). Reordering or adding a tab means changing both: an index 6 would get the panel of the
// default branch, and firstTab() would refuse it.
const QStringList tabCaptions = {QStringLiteral("快速入门"), QStringLiteral("基础信息"), QStringLiteral("销售管理"),
                                 QStringLiteral("采购管理"), QStringLiteral("仓库管理"), QStringLiteral("系统管理")};

} // namespace

QString HomePage::noRightMessage()
{
    return OperatorRights::refusalText();
}

// Maps the stored setting to a tab that exists: 0 and 5 are kept, while -1 or 6 gives 2, the sales
// tab.
int HomePage::firstTab(int defaultUi)
{
    return (defaultUi >= 0 && defaultUi <= 5) ? defaultUi : 2;
}

// The window and dm are kept by reference and must outlive the page. The state is read only during
// construction, so a company name changed later does not alter the welcome line of an existing
// page.
HomePage::HomePage(MainWindow &window, const GlobalState &state, Tdm &dm)
    : FunctionPage(QStringLiteral("home"), QStringLiteral("软件首页")), m_window(window), m_dm(dm),
      m_figures(new QGridLayout), m_latest(new QListWidget(this)), m_tabs(new QTabBar(this)), m_panels(new QStackedWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("tbNavigation"));
    m_tabs->setExpanding(false);
    for (const QString &caption : tabCaptions)
        m_tabs->addTab(caption);
    // Added in caption order, so a tab's index is also the index of its panel; the connection
    // below relies on this.
    for (int i = 0; i < tabCaptions.size(); ++i)
        m_panels->addWidget(buildPanel(i));
    connect(m_tabs, &QTabBar::currentChanged, m_panels, &QStackedWidget::setCurrentIndex);
    m_tabs->setCurrentIndex(2);
    m_tabs->setCurrentIndex(firstTab(state.iDefaultUI));
    // The tab bar signals only a change of tab, so the stack is set once directly to start in step
    // with it.
    m_panels->setCurrentIndex(m_tabs->currentIndex());

    auto *welcome = new QLabel(QStringLiteral("欢迎使用青枢仓库管理软件") +
                                   (state.CompanyName.isEmpty() ? QString() : QStringLiteral(" —— ") + state.CompanyName),
                               this);
    welcome->setObjectName(QStringLiteral("lblWelcome"));
    QFont wf = welcome->font();
    wf.setPointSize(wf.pointSize() + 6);
    wf.setBold(true);
    welcome->setFont(wf);
    welcome->setStyleSheet(QStringLiteral("color: #2b579a; padding: 6px 0 10px 0;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(welcome);
    auto *figures = new QHBoxLayout;
    figures->addLayout(m_figures);
    m_latest->setObjectName(QStringLiteral("lstLatestBills"));
    // With the 20px rows set in the style sheet below, 110px leaves room for about five bills
    // before the list scrolls.
    m_latest->setMaximumHeight(110);
    m_latest->setMinimumWidth(360);
    // The list keeps its space while hidden, so the tabs below do not jump. sizePolicy() returns a
    // copy, which is why the changed policy has to be set again.
    QSizePolicy keepPlace = m_latest->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_latest->setSizePolicy(keepPlace);
    connect(m_latest, &QListWidget::itemClicked, this, &HomePage::openLatest);
    figures->addWidget(m_latest, 1);
    layout->addLayout(figures);
    layout->addWidget(m_tabs);
    layout->addWidget(m_panels, 1);
    // The rules find their widgets by object name (launch, figure, lstLatestBills), so renaming
    // one in the code loses its look. The rule with the name lstLatestBills is more specific than
    // the general one, so its rows are 20px high instead of 30px.
    setStyleSheet(QStringLiteral("QPushButton#launch { min-width: 150px; min-height: 56px; font-size: 11pt; }"
                                 "QPushButton#launch:hover { color: red; }"
                                 // a focus frame a user sees at a glance while working with the keyboard
                                 "QPushButton#launch:focus { border: 2px solid #0078d7; border-radius: 3px; }"
                                 "QListWidget::item { height: 30px; }"
                                 "QListWidget#lstLatestBills::item { height: 20px; }"
                                 "QPushButton#figure { min-width: 130px; min-height: 48px; text-align: left; padding: 4px 10px; "
                                 "border: 1px solid #c8d4e6; border-radius: 4px; background: #f4f8fd; }"
                                 "QPushButton#figure:hover { color: red; }"));
    WindowBase::install(this);
}

// A name without a menu action and an action that is disabled give the same message. A misspelt
// target therefore looks to the user like a missing right.
void HomePage::launch(const QString &menuName)
{
    QAction *action = m_window.menuAction(menuName);
    if (!action || !action->isEnabled()) {
        ShowError(noRightMessage(), QStringLiteral("错误提示"));
        return;
    }
    action->trigger();
}

// Each row shows the caption and keeps the menu item name in UserRole, where the click handler
// reads it.
QListWidget *HomePage::reportList(const QList<Entry> &entries)
{
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstReports"));
    list->setMaximumWidth(260);
    for (const Entry &e : entries) {
        auto *item = new QListWidgetItem(e.first, list);
        item->setData(Qt::UserRole, e.second);
    }
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QString target = item->data(Qt::UserRole).toString();
        // The suffix alone decides: mmDaySaleReport, mmMonthSaleReport and mmYearSaleReport get
        // the popup, other names start directly. A new item whose name ends the same way needs the
        // ByBill and ByGoods menu items as well.
        if (!target.endsWith(QLatin1String("SaleReport"))) {
            launch(target);
            return;
        }
        // a period report: check its right, then offer by bill or by goods
        QAction *period = m_window.menuAction(target);
        // Checked before the popup opens, so a user without the right is not offered a choice.
        // launch() then checks the chosen item too, so both actions must be enabled.
        if (!period || !period->isEnabled()) {
            ShowError(noRightMessage(), QStringLiteral("错误提示"));
            return;
        }
        // Cuts off the six characters of "Report": mmDaySaleReport becomes mmDaySale, from which
        // the popup makes mmDaySaleByBill and mmDaySaleByGoods.
        const QString stem = target.left(target.size() - int(qstrlen("Report")));
        QMenu menu(this);
        menu.addAction(QStringLiteral("按整单统计"), this, [this, stem] { launch(stem + QStringLiteral("ByBill")); });
        menu.addAction(QStringLiteral("按商品统计"), this, [this, stem] { launch(stem + QStringLiteral("ByGoods")); });
        // Blocks until the popup is closed, so the menu can live on the stack.
        menu.exec(QCursor::pos());
    });
    // Registers the list for resizeEvent(); one missing from m_lists would stay visible at every
    // width.
    m_lists.append(list);
    return list;
}

// The widgets are created as children of the page and move to the panel when they enter its
// layouts. The helper lambdas fill the button column from top to bottom, so the order of the calls
// is the order on screen.
QWidget *HomePage::buildPanel(int index)
{
    auto *panel = new QWidget(this);
    auto *outer = new QHBoxLayout(panel);
    outer->setContentsMargins(0, 50, 0, 0);   // fixed distance from the top
    auto *buttons = new QVBoxLayout;
    outer->addLayout(buttons, 1);

    // The object name selects the launch style, and the menu item name is also stored as the
    // property "target". The click handler copies the target because it runs long after this call
    // has returned.
    auto button = [this](const QString &caption, const QString &target) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("launch"));
        b->setAutoDefault(true);   // Enter presses the focused button, as Space does
        b->setProperty("target", target);
        connect(b, &QPushButton::clicked, this, [this, target] { launch(target); });
        return b;
    };
    // setMenu() does not take ownership, so the menu is made a child of the button to be deleted
    // with it. Each action copies its menu item name, since the loop variable is gone when the
    // user clicks.
    auto popupButton = [this](const QString &caption, const QList<Entry> &entries) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("launch"));
        b->setAutoDefault(true);
        auto *menu = new QMenu(b);
        for (const Entry &e : entries)
            menu->addAction(e.first, this, [this, target = e.second] { launch(target); });
        b->setMenu(menu);
        return b;
    };
    // Captures by reference, which holds because it runs only inside buildPanel(). The stretch at
    // the end keeps the widgets at the left.
    auto row = [&](const QList<QWidget *> &widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : widgets)
            line->addWidget(w);
        line->addStretch(1);
        buttons->addLayout(line);
    };
    auto heading = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        label->setFont(f);
        buttons->addWidget(label);
    };

    switch (index) {
    case 0: {
        heading(QStringLiteral("第1步：建立基础资料"));
        row({button(QStringLiteral("1.录商品资料"), "mmSpInfo"), button(QStringLiteral("2.录客户供应商资料"), "mmCustom"),
             button(QStringLiteral("3.录职员资料"), "mmEmp"), button(QStringLiteral("4.仓库设置"), "mmCkInfo")});
        heading(QStringLiteral("第2步：开出入库单据"));
        row({button(QStringLiteral("录销售单"), "mmSXCH"), button(QStringLiteral("录采购单"), "mmCKJH"),
             button(QStringLiteral("录出库单"), "mmSPCK"), button(QStringLiteral("录入库单"), "mmSPRK")});
        heading(QStringLiteral("第3步：查询统计数据"));
        row({button(QStringLiteral("查库存数据"), "mmViewStock"), button(QStringLiteral("查采购明细"), "mmCKJHDetail"),
             button(QStringLiteral("查销售明细"), "mmSXCHDetail"), button(QStringLiteral("查出库明细"), "mmSPCKDetail"),
             button(QStringLiteral("查入库明细"), "mmSPRKDetail")});
        auto *link = new QLabel(QStringLiteral("<a href=\"#\">点这里看详细操作教程</a>"), this);
        // The href is only a dummy: the label does not open links itself but emits linkActivated,
        // which leads to the help menu item.
        connect(link, &QLabel::linkActivated, this, [this] { launch(QStringLiteral("mmHelp")); });
        buttons->addWidget(link);
        break;
    }
    case 1:
        row({button(QStringLiteral("商品管理"), "mmSpInfo"), button(QStringLiteral("客户供应商"), "mmCustom"),
             button(QStringLiteral("职员资料"), "mmEmp"), button(QStringLiteral("仓库设置"), "mmCkInfo"),
             popupButton(QStringLiteral("类型设置"),
                         {{QStringLiteral("商品颜色设置"), "mmColor"}, {QStringLiteral("品牌名称设置"), "mmPinPai"},
                          {QStringLiteral("计量单位设置"), "mmDW"}, {QStringLiteral("规格型号设置"), "mmSpKG"},
                          {QStringLiteral("结算方式设置"), "mmMoneyType"}, {QStringLiteral("送货方式设置"), "mmShType"},
                          {QStringLiteral("出库类型设置"), "mmOutType"}, {QStringLiteral("入库类型设置"), "mmInType"}})});
        break;
    case 2:
        row({button(QStringLiteral("销售送货单"), "mmSXCH"), button(QStringLiteral("销售退货单"), "mmSXTH"),
             button(QStringLiteral("查看库存"), "mmViewStock")});
        row({button(QStringLiteral("销售明细表"), "mmSXCHDetail"), button(QStringLiteral("销退明细表"), "mmSXTHDetail"),
             popupButton(QStringLiteral("查询统计"),
                         {{QStringLiteral("客户应收款统计"), "mmYs"}, {QStringLiteral("销售送货退货统计"), "mmXSCount"},
                          {QStringLiteral("销售送货商品利润明细"), "mmSpLR"}, {QStringLiteral("整张销售送货单利润统计"), "mmBillLR"},
                          {QStringLiteral("按客户统计销售送货"), "mmkhsum"}, {QStringLiteral("按经手人统计销售送货"), "mmEmpSum"}})});
        // Eight of these eleven reports can also be reached through the buttons and the popup at
        // the left. The three period reports ending in SaleReport appear on this panel only in the
        // list.
        outer->addWidget(reportList({{QStringLiteral("销售送货明细表"), "mmSXCHDetail"}, {QStringLiteral("销售退货明细表"), "mmSXTHDetail"},
                                     {QStringLiteral("销售送货退货统计"), "mmXSCount"}, {QStringLiteral("客户应收款统计"), "mmYs"},
                                     {QStringLiteral("送货商品利润明细"), "mmSpLR"}, {QStringLiteral("整张送货单利润统计"), "mmBillLR"},
                                     {QStringLiteral("每日商品销售送货统计"), "mmDaySaleReport"},
                                     {QStringLiteral("每月商品销售送货统计"), "mmMonthSaleReport"},
                                     {QStringLiteral("年终商品销售送货统计"), "mmYearSaleReport"},
                                     {QStringLiteral("按客户统计销售送货"), "mmkhsum"}, {QStringLiteral("按经手人统计销售送货"), "mmEmpSum"}}));
        break;
    case 3:
        row({button(QStringLiteral("采购进货单"), "mmCKJH"), button(QStringLiteral("采购退货单"), "mmCKTH"),
             button(QStringLiteral("查看库存"), "mmViewStock")});
        row({button(QStringLiteral("进货明细表"), "mmCKJHDetail"), button(QStringLiteral("退货明细表"), "mmCKTHDetail"),
             popupButton(QStringLiteral("查询统计"),
                         {{QStringLiteral("供应商应付款统计"), "mmYf"}, {QStringLiteral("采购进货退货统计"), "mmCKCount"}})});
        // All four entries repeat targets of the buttons and the popup, so they remain reachable
        // when the page is too narrow for the list.
        outer->addWidget(reportList({{QStringLiteral("采购进货明细表"), "mmCKJHDetail"}, {QStringLiteral("采购退货明细表"), "mmCKTHDetail"},
                                     {QStringLiteral("采购进货退货统计"), "mmCKCount"}, {QStringLiteral("供应商应付款统计"), "mmYf"}}));
        break;
    case 4:
        row({button(QStringLiteral("其它入库单"), "mmSPRK"), button(QStringLiteral("其它出库单"), "mmSPCK"),
             button(QStringLiteral("领用出库单"), "mmLRCH"), button(QStringLiteral("领用退回单"), "mmLRTH")});
        row({button(QStringLiteral("生产入库单"), "mmSCRK"), button(QStringLiteral("仓库调货单"), "mmCKDB"),
             button(QStringLiteral("仓库盘点单"), "mmCKPD"),
             popupButton(QStringLiteral("查询统计"),
                         {{QStringLiteral("查看商品库存表"), "mmViewStock"}, {QStringLiteral("商品出入明细表"), "mmJXCDetail"},
                          {QStringLiteral("商品进出存汇总表"), "mmJXCSUM"}, {QStringLiteral("部门出入明细表"), "mmInOutDetailByDept"},
                          {QStringLiteral("往来单位出入明细表"), "mmInOutDetailByUnit"}, {QStringLiteral("其它出库单明细表"), "mmSPCKDetail"},
                          {QStringLiteral("其它入库单明细表"), "mmSPRKDetail"}, {QStringLiteral("领用出库单明细表"), "mmLRCHDetail"},
                          {QStringLiteral("领用退回单明细表"), "mmLRTHDetail"}, {QStringLiteral("生产入库单明细表"), "mmSCRKDetail"},
                          {QStringLiteral("仓库盘点明细表"), "mmKCPDDetail"}, {QStringLiteral("仓库调货明细表"), "mmCKDBDetail"},
                          {QStringLiteral("其它出库入库统计表"), "mmOtherCount"}, {QStringLiteral("领用出库退回统计表"), "mmLRCount"},
                          {QStringLiteral("生产入库统计表"), "mmSCCount"}})});
        // Holds the same fifteen targets as the popup above, in another order and partly under
        // other captions. A report added to one has to be added to the other to keep them equal.
        outer->addWidget(reportList({{QStringLiteral("其它入库明细表"), "mmSPRKDetail"}, {QStringLiteral("其它出库明细表"), "mmSPCKDetail"},
                                     {QStringLiteral("领用出库明细表"), "mmLRCHDetail"}, {QStringLiteral("领用退回明细表"), "mmLRTHDetail"},
                                     {QStringLiteral("生产入库明细表"), "mmSCRKDetail"}, {QStringLiteral("仓库盘点明细表"), "mmKCPDDetail"},
                                     {QStringLiteral("仓库调货明细表"), "mmCKDBDetail"}, {QStringLiteral("其它出入库统计"), "mmOtherCount"},
                                     {QStringLiteral("领用出库退回统计"), "mmLRCount"}, {QStringLiteral("生产入库单统计"), "mmSCCount"},
                                     {QStringLiteral("库存出入明细表"), "mmJXCDetail"}, {QStringLiteral("进出存汇总表"), "mmJXCSUM"},
                                     {QStringLiteral("部门出入明细表"), "mmInOutDetailByDept"},
                                     {QStringLiteral("往来单位出入明细"), "mmInOutDetailByUnit"}, {QStringLiteral("查看库存报表"), "mmViewStock"}}));
        break;
    // Serves index 5, the system tab, and as the default branch also gives any other index a
    // filled panel.
    default:
        row({button(QStringLiteral("系统设置"), "mmSysSet"), button(QStringLiteral("操作员"), "mmOperMan"),
             button(QStringLiteral("修改密码"), "mmModPas")});
        row({button(QStringLiteral("清除数据"), "mmClean"), button(QStringLiteral("恢复数据"), "mmRest"),
             button(QStringLiteral("备份数据"), "mmBackup")});
        break;
    }
    // Takes up the spare height, so the rows stay together at the top.
    buttons->addStretch(1);
    return panel;
}

// Compares the width of the page, not of the main window: at 1199 the lists are hidden, at 1200
// they are shown. Lists on panels behind the current one are switched too, so changing the tab
// needs no further check.
void HomePage::resizeEvent(QResizeEvent *event)
{
    FunctionPage::resizeEvent(event);
    for (QListWidget *list : std::as_const(m_lists))
        list->setVisible(width() >= ListsMinWidth);
}
