/*
 * Two modal dialogs that query earlier bills over a date range, which starts as the current month.
 * The first shows bills above and the lines of the current bill below; the user ticks lines, and
 * the ticked rows are handed back as a data set. The second lists recent prices of one goods item
 * with one partner and hands back the selected price as text. Each constructor runs its first
 * query itself, so the window opens filled. The static pick functions run a dialog and read its
 * result from a field that is set only when the choice is confirmed.
 */
#include "bills/selectbill.h"

#include "bills/billsearch.h"
#include "bills/earlierbills.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The name becomes the object name, through which the box can be found from outside this class.
QDateEdit *dateBox(QWidget *parent, const QDate &d, const char *name)
{
    auto *e = new QDateEdit(d, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// Sizes each column to its contents first and then adds 20 pixels, so a column that needs 80 ends
// up 100 wide. It has to run after setRows, because the widths follow the rows now in the grid.
void fit(DataGrid *grid)
{
    grid->resizeColumnsToContents();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, grid->columnWidth(c) + 20);
}
} // namespace

// The steps have an order: the date boxes and both grids must exist and be set up before the
// closing loadBills, which reads the dates and fills the grids. Both grids are read-only for
// typing; the only input in the lower one is the tick of a line.
TfrmSelectDBill::TfrmSelectDBill(Tdm &dm, const QString &billType, QWidget *parent)
    : QDialog(parent), FstrBillType(billType), m_dm(dm), m_bills(new DataGrid(this)), m_lines(new DataGrid(this))
{
    setWindowTitle(QStringLiteral("单据选择"));
    resize(1000, 640);
    const BillSearch::Period month = BillSearch::currentMonth(QDate::currentDate());
    m_from = dateBox(this, month.first, "dt1");
    m_to = dateBox(this, month.second, "dt2");
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开始"), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("结束"), this));
    bar->addWidget(m_to);
    // Creates a button and puts it in the bar at once, so the order of these calls is the order on
    // screen; the stretch added before the last call pushes the confirm button to the right edge.
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    QPushButton *find = button(QStringLiteral("查询"), "btnQuery");
    QPushButton *all = button(QStringLiteral("全选"), "btnAll");
    QPushButton *none = button(QStringLiteral("全不选"), "btnNone");
    bar->addStretch(1);
    QPushButton *ok = button(QStringLiteral("确定(&S)"), "btnOk");
    for (DataGrid *g : {m_bills, m_lines}) {
        g->useSettings(dm.state());
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // The ticks live in the line grid's model, where checkAll sets them and confirm and chosen
    // read them.
    m_lines->dataModel()->setCheckable(true);
    m_lines->dataModel()->setColumnPattern(QStringLiteral("折扣"), DataSetModel::OwnPrecision);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_bills, 1);
    layout->addWidget(m_lines, 1);
    connect(find, &QPushButton::clicked, this, &TfrmSelectDBill::loadBills);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(ok, &QPushButton::clicked, this, &TfrmSelectDBill::confirm);
    // A double click on a bill goes through the same checks as the confirm button, so it closes
    // the window only if lines are ticked.
    connect(m_bills, &QAbstractItemView::doubleClicked, this, &TfrmSelectDBill::confirm);
    connect(m_bills, &QAbstractItemView::clicked, this, &TfrmSelectDBill::loadLines);
    WindowBase::install(this);
    loadBills();
}

// The result depends on FIsSelect and not on what exec returns. The rows are collected while the
// picker still exists, since they come from its line grid. Closing the window without confirming
// gives an empty DataSet without fields.
DataSet TfrmSelectDBill::pick(Tdm &dm, const QString &billType, QWidget *parent)
{
    TfrmSelectDBill picker(dm, billType, parent);
    picker.exec();
    return picker.FIsSelect ? picker.chosen() : DataSet();
}

void TfrmSelectDBill::loadBills()
{
    try {
        const Pickers::Statement s = EarlierBills::bills(FstrBillType, m_from->date(), m_to->date());
        m_bills->setRows(m_dm.connection().query(s.sql, s.params));
        // Makes the first bill current so that loadLines below has a bill to read. Setting the
        // index in code emits no clicked signal, which is why loadLines is called explicitly.
        if (m_bills->model()->rowCount() > 0)
            m_bills->setCurrentIndex(m_bills->model()->index(0, 0));
        fit(m_bills);
        loadLines();
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

// Shows the lines of the current bill. With no current bill the code is empty and the query still
// runs with it, so the line grid is refreshed instead of keeping the lines of the bill shown
// before.
void TfrmSelectDBill::loadLines()
{
    const QModelIndex i = m_bills->currentIndex();
    const DataSet &bills = m_bills->dataModel()->dataSet();
    // sourceRow translates the grid's row into the data set's row; the bill number must be looked
    // up with the translated one.
    const int row = i.isValid() ? m_bills->sourceRow(i.row()) : -1;
    const QString code = row >= 0 ? bills.text(row, QStringLiteral("单据编号")) : QString();
    const Pickers::Statement s = EarlierBills::lines(FstrBillType, code);
    m_lines->setRows(m_dm.connection().query(s.sql, s.params));
    // Hiding affects the view only. Both columns stay in the data set, and chosen copies them to
    // the caller with the others.
    m_lines->setColumnHidden(m_lines->columnOf(QStringLiteral("SPINPRICE")), true);
    m_lines->setColumnHidden(m_lines->columnOf(QStringLiteral("BILLCODE")), true);
    fit(m_lines);
}

void TfrmSelectDBill::checkAll(bool on)
{
    if (m_lines->model()->rowCount() > 0)
        m_lines->dataModel()->setAllChecked(on);
}

// Accepts only when there are bills and at least one line is ticked; otherwise it shows a message
// and the window stays open with its ticks.
void TfrmSelectDBill::confirm()
{
    if (m_bills->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有单据信息。"), QStringLiteral("系统警告"));
        return;
    }
    if (m_lines->dataModel()->checkedInTickOrder().isEmpty()) {
        ShowInfo(QStringLiteral("请选择商品明细。"), QStringLiteral("系统警告"));
        return;
    }
    // Must be set before the dialog closes, since pick looks at this flag once exec has returned.
    FIsSelect = true;
    accept();
}

// Builds a data set with the same fields as the line grid's and copies the ticked rows whole. Rows
// follow the order of ticking: ticking row 4 and then row 1 gives row 4 first.
DataSet TfrmSelectDBill::chosen() const
{
    const DataSet &all = m_lines->dataModel()->dataSet();
    DataSet out(all.fields());
    for (int r : m_lines->dataModel()->checkedInTickOrder()) {
        QList<QVariant> cells;
        for (int c = 0; c < all.columnCount(); ++c)
            cells.append(all.value(r, c));
        out.appendRow(cells);
    }
    return out;
}

// The goods item, the partner and the bill kind are fixed for the life of the window; only the two
// dates can change between queries.
TfrmQueryPrice::TfrmQueryPrice(Tdm &dm, const QString &billType, const QString &goodsCode, const QString &partnerCode, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_kind(billType), m_goods(goodsCode), m_partner(partnerCode), m_grid(new DataGrid(this))
{
    setWindowTitle(QStringLiteral("近期价格比较"));
    resize(560, 380);
    const BillSearch::Period month = BillSearch::currentMonth(QDate::currentDate());
    m_from = dateBox(this, month.first, "dt1");
    m_to = dateBox(this, month.second, "dt2");
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    auto *find = new QPushButton(QStringLiteral("查询"), this);
    auto *choosePrice = new QPushButton(QStringLiteral("选择价格"), this);
    bar->addWidget(find);
    bar->addStretch(1);
    bar->addWidget(choosePrice);
    m_grid->useSettings(dm.state());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->dataModel()->setColumnPattern(QStringLiteral("SPPRICE"), dm.state().PriceSet);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    connect(find, &QPushButton::clicked, this, &TfrmQueryPrice::query);
    connect(choosePrice, &QPushButton::clicked, this, &TfrmQueryPrice::choose);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmQueryPrice::choose);
    WindowBase::install(this);
    query();
}

// FstrPrice stays empty unless choose has run successfully, so an empty text means that no price
// was taken.
QString TfrmQueryPrice::pick(Tdm &dm, const QString &billType, const QString &goodsCode, const QString &partnerCode, QWidget *parent)
{
    TfrmQueryPrice lookup(dm, billType, goodsCode, partnerCode, parent);
    lookup.exec();
    return lookup.FstrPrice;
}

// Runs once from the constructor and again for each press of the query button, reading the dates
// afresh. The first row becomes current, so the choose button works without a click in the grid.
void TfrmQueryPrice::query()
{
    try {
        const Pickers::Statement s = EarlierBills::recentPrices(m_kind, m_goods, m_partner, m_from->date(), m_to->date());
        m_grid->setRows(m_dm.connection().query(s.sql, s.params));
        DbServices(m_dm).GetFieldInfo(m_grid, CaptionFilter{QStringLiteral("BUSBILL"), std::nullopt, std::nullopt});
        if (m_grid->model()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("查询近期价格失败：") + e.message(), QStringLiteral("友情提示"));
    }
}

void TfrmQueryPrice::choose()
{
    const QModelIndex i = m_grid->currentIndex();
    if (m_grid->model()->rowCount() == 0 || !i.isValid()) {
        ShowInfo(QStringLiteral("没有数据可选择。"), QStringLiteral("友情提示"));
        return;
    }
    // The price is read from the data set as a decimal, not from the cell's displayed text, so the
    // display pattern set for SPPRICE does not shape the returned text.
    FstrPrice = m_grid->dataModel()->dataSet().decimal(m_grid->sourceRow(i.row()), QStringLiteral("SPPRICE")).toString();
    accept();
}
