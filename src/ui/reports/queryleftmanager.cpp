/*
 * Runs a report and shows it page by page: the derived class turns its controls into a statement,
 * RefreshRecord keeps it in m_current, reads the footer totals and goes to the first page, and
 * fetchPage loads the page at pageIndex() into the grid. Paging and printing go on using m_current
 * and m_query, so filters changed on the panel count only from the next RefreshRecord. Viewing,
 * printing and exporting first look at what is loaded and show a notice when there is nothing to
 * work on.
 */
#include "reports/queryleftmanager.h"

#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "grid/setcoldialog.h"
#include "printing/billreportdialog.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QDateEdit>
#include <QScopeGuard>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseQueryManager::TfrmBaseQueryManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption,
                                           const QString &errorText, bool periodPanel, QWidget *parent)
    : TfrmPagedList(dm, query, menuName, caption, parent), m_errorText(errorText), m_begin(new QDateEdit(this)), m_end(new QDateEdit(this)),
      m_filters(new QVBoxLayout), m_above(new QHBoxLayout), m_beside(new QVBoxLayout), m_toolbar(new QHBoxLayout),
      m_resultRow(new QHBoxLayout)
{
    buildToolbar();
    QGroupBox *period = buildPeriodPanel(periodPanel);
    auto *right = new QVBoxLayout;
    right->addLayout(m_above);
    // The 3 is weighed against the stretch of whatever a report adds to resultRow(); alone in the
    // row, the grid takes the full width.
    m_resultRow->addWidget(buildGrid(), 3);
    right->addLayout(m_resultRow, 1);
    right->addLayout(pageBar());
    auto *body = new QHBoxLayout;
    body->addWidget(period);
    body->addLayout(m_beside);
    body->addLayout(right, 1);
    // The group box is built in both cases because it holds the date boxes, which beginBox(),
    // endBox() and printRows still use while it is hidden. buildPeriodPanel has then left
    // m_filters out, so it can be placed here: a layout may have only one parent.
    if (!periodPanel) {
        period->hide();
        m_above->addLayout(m_filters);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_toolbar);
    layout->addLayout(body, 1);
    startOnThisMonth();
}

void TfrmBaseQueryManager::buildToolbar()
{
    QPushButton *view = m_view = addToolButton(m_toolbar, "btnView", QStringLiteral("   查看    "));
    QPushButton *refresh = addToolButton(m_toolbar, "btnRefresh", QStringLiteral("    刷新    "));
    QPushButton *excel = addToolButton(m_toolbar, "btnExcel", QStringLiteral("导出"));
    QPushButton *print = addToolButton(m_toolbar, "btnPrint", QStringLiteral("打印"));
    QPushButton *more = addToolButton(m_toolbar, "btnSet", QStringLiteral("更多"));
    m_toolbar->addStretch(1);
    QPushButton *close = addToolButton(m_toolbar, "btnClose", QStringLiteral("退出"));
    auto *moreMenu = new QMenu(more);
    QAction *columns = moreMenu->addAction(QStringLiteral("表格列设置"));
    QAction *widths = moreMenu->addAction(QStringLiteral("恢复默认表格列宽度"));
    more->setMenu(moreMenu);
    m_more = moreMenu;
    view->hide();   // until the report says what a row opens

    connect(view, &QPushButton::clicked, this, &TfrmBaseQueryManager::ViewRecord);
    connect(refresh, &QPushButton::clicked, this, &TfrmBaseQueryManager::RefreshRecord);
    connect(excel, &QPushButton::clicked, this, &TfrmBaseQueryManager::ExportRecord);
    connect(print, &QPushButton::clicked, this, &TfrmBaseQueryManager::PrintRecord);
    connect(close, &QPushButton::clicked, this, &FunctionPage::requestClose);
    // objectName() is read when the item is chosen, not now, so a name that the derived
    // constructor sets later is the one used.
    connect(columns, &QAction::triggered, this, [this] {
        TfrmSetCol dialog(m_dm, this);
        dialog.prepare(grid(), QString(), false, objectName());
        dialog.exec();
    });
    connect(widths, &QAction::triggered, this, &TfrmPagedList::restoreDefaultWidths);
}

QGroupBox *TfrmBaseQueryManager::buildPeriodPanel(bool withFilters)
{
    auto *left = new QGroupBox(QStringLiteral("查询信息"), this);
    left->setObjectName(QStringLiteral("tsQuery"));
    left->setMaximumWidth(240);
    auto *leftLayout = new QVBoxLayout(left);
    m_begin->setObjectName(QStringLiteral("dDate1"));
    m_end->setObjectName(QStringLiteral("dDate2"));
    for (QDateEdit *e : {m_begin, m_end}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto row = [&](const QString &text, QWidget *w) {
        auto *l = new QHBoxLayout;
        l->addWidget(new QLabel(text, left));
        l->addWidget(w, 1);
        leftLayout->addLayout(l);
    };
    row(QStringLiteral("开始日期 "), m_begin);
    row(QStringLiteral("结束日期 "), m_end);
    // Without the filters m_filters stays unplaced here, and the constructor puts it above the
    // grid.
    if (withFilters)
        leftLayout->addLayout(m_filters);
    QPushButton *count = Named<QPushButton>(left, QStringLiteral("生成报表"), "btnCount");
    leftLayout->addWidget(count);
    leftLayout->addStretch(1);
    connect(count, &QPushButton::clicked, this, &TfrmBaseQueryManager::RefreshRecord);
    return left;
}

DataGrid *TfrmBaseQueryManager::buildGrid()
{
    grid()->setObjectName(QStringLiteral("DBGridMain"));
    grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid()->dataModel()->setInUseField(QStringLiteral("ISSH"), QColor(0xC0, 0, 0));   // unaudited bills in red
    // A double click goes through the button, so it does nothing where the button is disabled or
    // hidden for want of a viewer.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_view->isEnabled() && !m_view->isHidden())
            m_view->click();
    });
    return grid();
}

void TfrmBaseQueryManager::startOnThisMonth()
{
    // the first day of the month to its last
    const QDate today = QDate::currentDate();
    m_begin->setDate(QDate(today.year(), today.month(), 1));
    // One month on and one day back gives the last day at any month length: from 2024-02-01 to
    // 2024-03-01 to 2024-02-29.
    m_end->setDate(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
}

void TfrmBaseQueryManager::printRows(int printKind, const DataSet &rows)
{
    // takeTotals works on the set it is given, so it gets a copy and the caller's rows stay as
    // they are.
    DataSet own = rows;
    Reports::takeTotals(own, m_current);   // the report's own columns only
    TfrmBillReport dialog(m_dm, this);
    dialog.FBeginDate = m_begin->date();
    dialog.FEndDate = m_end->date();
    dialog.ShowReport(TBillType(printKind), DataSet(), own);
}

QPushButton *TfrmBaseQueryManager::addReportButton(const char *name, const QString &text)
{
    QPushButton *b = addToolButton(m_toolbar, name, text);
    m_toolbar->insertWidget(m_toolbar->count() - 2, b);   // before the stretch and "退出"
    return b;
}

// An empty function hides "查看" again and, through the button, turns off the double click too.
void TfrmBaseQueryManager::setViewer(std::function<void(int row)> viewer, const QString &emptyText)
{
    m_viewer = std::move(viewer);
    m_viewEmptyText = emptyText;
    button(QStringLiteral("btnView"))->setVisible(bool(m_viewer));
}

void TfrmBaseQueryManager::showEvent(QShowEvent *event)
{
    TfrmPagedList::showEvent(event);
    // A show event comes each time the page is shown again; the flag lets the rights be applied on
    // the first one only.
    if (m_shown)
        return;
    m_shown = true;
    applyRights({button(QStringLiteral("btnExcel")), button(QStringLiteral("btnPrint"))});
}

void TfrmBaseQueryManager::showFailure(const QString &text) const
{
    if (m_errorsAsWarnings)
        ShowInfo(text, QStringLiteral("系统警告"));
    else
        ShowError(text, QStringLiteral("错误提示"));
}

QString TfrmBaseQueryManager::errorPrefix() const
{
    // the report's first run is its opening
    return m_opened ? m_errorText : QStringLiteral("初始化失败。");
}

void TfrmBaseQueryManager::RefreshRecord()
{
    // The guard sets the flag on every way out, the early returns included, but only after this
    // run has built its messages. A first run that fails is therefore still reported with the
    // opening text.
    const auto opened = qScopeGuard([this] { m_opened = true; });
    // The statement is built in a local, so when a filter cannot be read m_current, the totals and
    // the rows on screen stay those of the previous run.
    ReportStatement next;
    QString error;
    if (!statement(next, &error)) {
        showFailure(errorPrefix() + error);
        return;
    }
    WaitWindow::begin(m_waitText);
    m_current = next;
    // The query is only prepared here; fetchPage runs it through PageQuery.
    m_query.close();
    m_query.setSql(m_current.sql);
    m_query.params() = m_current.params;
    m_totals.clear();
    try {
        // With sumsBeside the sums travel as extra columns in the rows of the page, and fetchPage
        // takes them out, which saves the separate aggregate statement.
        if (!m_current.sumsBeside)   // else the first page brings them
            m_totals = Reports::totals(m_dm.connection(), m_current);
    } catch (const DbError &e) {
        // The wait window goes before the message box opens. The grid is closed because its rows
        // belong to the previous statement, while m_current is already the new one.
        WaitWindow::end();
        showFailure(errorPrefix() + e.message());
        grid()->closeRows();
        updateLabels();
        return;
    }
    // fetchPage reads pageIndex(), so a new statement has to go back to page 0 first; the page
    // reached in the old result means nothing in the new one.
    setPageIndex(0);
    fetchPage();
    WaitWindow::end();
    emit refreshed();
}

void TfrmBaseQueryManager::fetchPage()
{
    QString error;
    // Paging before any statement has been set does nothing.
    if (m_query.sql().isEmpty())
        return;
    if (!m_dm.PageQuery(m_query, pageIndex(), &error)) {
        showFailure(errorPrefix() + error);
        updateLabels();
        return;
    }
    // The sums are taken out before showPage, which hands both the rows and m_totals to the grid.
    // A later page without rows carries no sums either, so the totals already known are kept; an
    // empty page 0 means an empty result, and its sums do replace the old ones.
    if (m_current.sumsBeside) {
        const QHash<QString, Decimal> sums = Reports::takeTotals(m_query.data(), m_current);
        if (!m_query.data().isEmpty() || pageIndex() == 0)
            m_totals = sums;
    }
    // This must be read before showPage, since setRows opens the grid and the answer would then be
    // false.
    const bool first = !grid()->isOpen();
    showPage(first);
    // Comes after showPage so that it works on columns that exist and already have the report's
    // default order.
    if (first)
        GetDBGridCol(m_dm.state().sAppPath, objectName(), grid());
    // the first row, in the first column shown (the grid stays scrolled to its left edge)
    if (grid()->model() && grid()->model()->rowCount() > 0)
        grid()->setCurrentIndex(grid()->model()->index(0, grid()->horizontalHeader()->logicalIndex(0)));
    updateLabels();
}

void TfrmBaseQueryManager::showPage(bool first)
{
    grid()->setRows(m_query.data());
    if (first && !m_columns.isEmpty())
        grid()->arrangeColumns(m_columns);
    grid()->setFooterTotals(m_totals);
}

void TfrmBaseQueryManager::ViewRecord()
{
    const QModelIndex at = grid()->currentIndex();
    if (!at.isValid() || !m_viewer) {
        ShowInfo(m_viewEmptyText.isEmpty() ? QStringLiteral("没有数据可查看。") : m_viewEmptyText, QStringLiteral("系统警告"));
        return;
    }
    // The row on screen is turned into the row of the loaded data, which is what a viewer expects.
    m_viewer(grid()->sourceRow(at.row()));
}

void TfrmBaseQueryManager::PrintRecord()
{
    if (!m_query.isActive() || m_query.data().isEmpty()) {
        ShowInfo(QStringLiteral("没有数据可打印。"), QStringLiteral("系统警告"));
        return;
    }
    printReport();
}

void TfrmBaseQueryManager::ExportRecord()
{
    if (!m_query.isActive() || m_query.data().isEmpty()) {
        ShowInfo(QStringLiteral("没有数据可导出。"), QStringLiteral("系统警告"));
        return;
    }
    ToExcel(grid(), m_query.data(), caption());
}
