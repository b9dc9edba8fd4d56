/*
 * Lets the user find and choose goods, business partners or employees in a paged grid, narrowed by
 * a class tree and a keyword. A shared base dialog holds the filters and the page index; load()
 * turns them into a statement and fetchPage() shows one page of it. Loading waits for the first
 * show, so callers can set fields between construction and exec(). choose() marks the dialog as
 * selected, and chosen() then copies the rows out. The goods picker adds ticks, barcode scans and
 * columns that depend on the bill type.
 */
#include "masterdata/pickerdialogs.h"

#include "admin/operatorrights.h"
#include "masterdata/pickers.h"

#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/query.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "masterdata/classtree.h"
#include "masterdata/classtreeview.h"
#include "masterdata/customerlist.h"
#include "masterdata/employeelist.h"
#include "masterdata/goodslist.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The columns each picker shows, with their captions as shipped.
QList<QPair<QString, QString>> goodsColumns()
{
    // The quantity and both price columns are listed here for their captions, but
    // TfrmSelectSp::afterFetch() decides after each fetch whether they are visible.
    return {{QStringLiteral("SPQTY"), QStringLiteral("库存数量")}, {QStringLiteral("SPCODE"), QStringLiteral("商品编码")}, {QStringLiteral("SPNAME"), QStringLiteral("商品名称")}, {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称")}, {QStringLiteral("SPCOLOR"), QStringLiteral("颜色")}, {QStringLiteral("SPKG"), QStringLiteral("规格型号")}, {QStringLiteral("SPSN"), QStringLiteral("条形码")}, {QStringLiteral("SPDW"), QStringLiteral("计量单位")}, {QStringLiteral("SPOUTPRICE"), QStringLiteral("预设出库价")}, {QStringLiteral("SPINPRICE"), QStringLiteral("预设入库价")}, {QStringLiteral("SPNOTE"), QStringLiteral("备注说明")}, {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")}, {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")}, {QStringLiteral("SPSTATE"), QStringLiteral("使用状态")}, {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")}};
}

QList<QPair<QString, QString>> partnerColumns()
{
    return {{QStringLiteral("CUSCODE"), QStringLiteral("编码")}, {QStringLiteral("CUSNAME"), QStringLiteral("名称")}, {QStringLiteral("CUSADDR"), QStringLiteral("联系地址")}, {QStringLiteral("CUSPHONE"), QStringLiteral("电话")}, {QStringLiteral("CUSEMAIL"), QStringLiteral("邮箱")}, {QStringLiteral("CUSURL"), QStringLiteral("网站")}, {QStringLiteral("CUSFAX"), QStringLiteral("传真")}, {QStringLiteral("CUSNOTE"), QStringLiteral("备注说明")}, {QStringLiteral("CUSBANK"), QStringLiteral("开户行")}, {QStringLiteral("CUSACCNO"), QStringLiteral("开户帐号")}, {QStringLiteral("CUSTAXNO"), QStringLiteral("税号")}, {QStringLiteral("CUSSTATE"), QStringLiteral("使用状态")}, {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")}, {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")}, {QStringLiteral("CUSMAN"), QStringLiteral("联系人")}, {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")}};
}

QList<QPair<QString, QString>> employeeColumns()
{
    return {{QStringLiteral("EMPCODE"), QStringLiteral("工号")}, {QStringLiteral("EMPNAME"), QStringLiteral("姓名")}, {QStringLiteral("EMPSEX"), QStringLiteral("性别")}, {QStringLiteral("EMPPHONE"), QStringLiteral("电话")}, {QStringLiteral("EMPADDR"), QStringLiteral("地址")}, {QStringLiteral("EMPINDATE"), QStringLiteral("入职日期")}, {QStringLiteral("EMPNOTE"), QStringLiteral("备注")}, {QStringLiteral("EMPSTATE"), QStringLiteral("在职状态")}, {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")}, {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")}, {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")}};
}

} // namespace

// Keeps dm and query as references, so both must outlive the dialog. m_toolbar is created without
// a parent and gets one when it is added to the main layout below.
TfrmSelectBase::TfrmSelectBase(Tdm &dm, Query &query, Pickers::Kind kind, Texts texts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_query(query), m_kind(kind), m_texts(std::move(texts)), m_classes(new ClassTreeView(this)),
      m_grid(new DataGrid(this)), m_keyword(new QLineEdit(this)), m_add(new QPushButton(QStringLiteral("新增"), this)),
      m_toolbar(new QHBoxLayout)
{
    setWindowTitle(m_texts.caption);
    resize(900, 540);
    m_grid->useSettings(dm.state());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Key presses in the grid and in the keyword box pass through eventFilter(), which tells the
    // two apart by pointer.
    m_grid->installEventFilter(this);
    m_grid->setProperty("keepsEnter", true);
    m_keyword->setObjectName(QStringLiteral("edtKey"));
    // As a placeholder the hint is not part of text(), so search() sees an empty box while it is
    // showing.
    m_keyword->setPlaceholderText(m_texts.hint);   // grey until the user types
    m_keyword->setProperty("keepsEnter", true);
    m_keyword->installEventFilter(this);
    m_classes->setMaximumWidth(200);

    auto *chooseButton = new QPushButton(QStringLiteral("       选择       "), this);
    chooseButton->setObjectName(QStringLiteral("btnSelect"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *previous = new QPushButton(QStringLiteral("<<上一页"), this);
    auto *next = new QPushButton(QStringLiteral("下一页>>"), this);
    m_toolbar->addWidget(chooseButton);
    m_toolbar->addWidget(m_add);
    m_toolbar->addStretch(1);
    m_toolbar->addWidget(close);
    auto *search = new QHBoxLayout;
    search->addWidget(m_keyword, 1);
    search->addWidget(previous);
    search->addWidget(next);
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(m_grid, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_classes);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_toolbar);
    layout->addLayout(body, 1);

    connect(chooseButton, &QPushButton::clicked, this, &TfrmSelectBase::choose);
    connect(m_add, &QPushButton::clicked, this, &TfrmSelectBase::addRecord);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(previous, &QPushButton::clicked, this, &TfrmSelectBase::previousPage);
    connect(next, &QPushButton::clicked, this, &TfrmSelectBase::nextPage);
    connect(m_keyword, &QLineEdit::returnPressed, this, &TfrmSelectBase::search);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmSelectBase::choose);
    // The tree item carries an index into the list of class nodes, not a class id; chooseClass()
    // translates it.
    connect(m_classes, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { chooseClass(item->data(0, Qt::UserRole).toInt()); });
    WindowBase::install(this);
}

// The first load happens here and not in the constructor, because statement() is virtual and uses
// fields such as the warehouse, which pick() sets after construction. m_loaded keeps a later show
// from resetting the list.
void TfrmSelectBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_classes->open(m_dm.connection(), m_texts.classTable);
    // Must come before load(), which filters by m_searched and not by the text in the box.
    m_searched = m_keyword->text();   // a caller may open the picker on a keyword
    load();
    m_keyword->setFocus();
}

// Combines class and keyword, so a search stays within the chosen class. TfrmSelectSp overrides
// this for scanned barcodes.
Pickers::Statement TfrmSelectBase::statement() const
{
    return Pickers::load(m_kind, m_classIds, m_searched, warehouse());
}

void TfrmSelectBase::load()
{
    const Pickers::Statement s = statement();
    m_query.setSql(s.sql);
    m_query.params() = s.params;
    // A new statement starts at its first page; an index left from the previous list could lie
    // beyond the end of this one.
    iPageIndex = 0;
    fetchPage();
}

// Shows the page at iPageIndex using the statement already in m_query. On failure the message
// appears and the old rows stay in the grid.
void TfrmSelectBase::fetchPage()
{
    QString error;
    if (!m_dm.PageQuery(m_query, iPageIndex, &error)) {
        ShowInfo(m_texts.loadError + error, QStringLiteral("友情提示"));
        return;
    }
    if (!m_query.isActive())
        return;
    m_grid->setRows(m_query.data());
    // The built-in captions are applied first and GetFieldInfo() runs after them, so captions kept
    // in the field settings have the last word.
    m_grid->arrangeColumns(m_texts.columns);
    DbServices(m_dm).GetFieldInfo(m_grid, CaptionFilter{m_texts.tableCaptions, {}, {}});
    // Highlighting the first row gives choose() something to return without a click in the grid.
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    // Called last, once rows and captions are in place, so a derived picker can adjust the
    // columns.
    afterFetch();
}

// Gives Enter two meanings: a new keyword searches, and the same keyword pressed again on its
// non-empty result chooses.
void TfrmSelectBase::search()
{
    // the hint is no keyword: an empty box searches nothing new
    if (m_keyword->text().trimmed().isEmpty())
        return;
    // Enter again on the list this keyword found: the highlighted row (or the first) is chosen
    if (m_keyword->text() == m_searched && m_query.isActive() && m_grid->model()->rowCount() > 0) {
        if (!m_grid->currentIndex().isValid())
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        choose();
        return;
    }
    // Remembering the exact text is what lets the next Enter be recognised as a repeat. The class
    // filter is left alone.
    m_searched = m_keyword->text();
    load();
}

// Index 0 and indexes outside the node list clear the class filter, so records of every class are
// listed. Otherwise the ids that idsBelow() returns are joined for the statement: 7 and 8 become
// "7,8".
void TfrmSelectBase::chooseClass(int nodeIndex)
{
    m_classIds.clear();
    const ClassTree *classes = m_classes->classes();
    if (classes && nodeIndex > 0 && nodeIndex < classes->nodes().size()) {
        QStringList ids;
        for (int id : classes->idsBelow(classes->nodes()[nodeIndex].id))
            ids << QString::number(id);
        m_classIds = ids.join(u',');
    }
    // Choosing a class drops the keyword filter, though the text stays in the box. Enter there
    // then searches for it within the class, since it no longer equals m_searched.
    m_searched.clear();
    load();
}

// Stops once the current page is empty. From a last page with rows one more step is still possible
// and shows an empty page; a further click then does nothing.
void TfrmSelectBase::nextPage()
{
    if (!m_query.isActive() || m_query.data().isEmpty())
        return;
    ++iPageIndex;
    fetchPage();
}

// Works from an empty page past the end, because only the index matters there. On the first page,
// rows present mean that the same page is fetched again, as the index is held at 0.
void TfrmSelectBase::previousPage()
{
    if (iPageIndex <= 0 && (!m_query.isActive() || m_query.data().isEmpty()))
        return;
    iPageIndex = std::max(0, iPageIndex - 1);
    fetchPage();
}

void TfrmSelectBase::choose()
{
    if (!m_query.isActive() || m_grid->model()->rowCount() == 0) {
        ShowInfo(m_texts.emptyList, QStringLiteral("系统警告"));
        return;
    }
    // A derived picker can refuse here, or complete the choice, before anything is marked as
    // selected.
    if (!prepareChoice())
        return;
    // chosen() returns no rows without this flag, which is how closing the dialog differs from
    // choosing.
    FIsSelect = true;
    accept();
}

// Stores the operator's right in the button's enabled state, which addRecord() tests again for
// calls that do not come from a click.
void TfrmSelectBase::setAddRight(const QString &module)
{
    addButton()->setEnabled(OperatorRights::require(m_dm.connection(), m_dm.state().actor(), module, QStringLiteral("btnAdd")).ok());
}

void TfrmSelectBase::addRecord()
{
    if (!addButton()->isEnabled())
        return;
    if (openAddDialog)
        openAddDialog();
    // Drops the keyword, so that an old search does not hide the new record; a class filter still
    // applies. The list is reloaded whether or not the form saved anything.
    m_searched.clear();
    load();
}

// Expects rows of the data set, not of the view. The cells are copied into a new set with the same
// fields, so the result can be returned after the dialog is gone.
DataSet TfrmSelectBase::rowsOfGrid(const QList<int> &rows) const
{
    const DataSet &data = m_grid->dataModel()->dataSet();
    DataSet chosen(data.fields());
    for (int r : rows) {
        QList<QVariant> cells;
        for (int c = 0; c < data.columnCount(); ++c)
            cells << data.value(r, c);
        chosen.appendRow(cells);
    }
    return chosen;
}

// Gives the current row, or an empty set that still has its fields if nothing was chosen. The view
// row is translated first, since rowsOfGrid() works on the data set.
DataSet TfrmSelectBase::chosen() const
{
    if (!FIsSelect || !m_grid->currentIndex().isValid())
        return rowsOfGrid({});
    return rowsOfGrid({m_grid->sourceRow(m_grid->currentIndex().row())});
}

// Down in the keyword box moves on to the grid, and Enter in the grid chooses. Returning true ends
// the handling there, so neither the widget nor the dialog acts on the key again.
bool TfrmSelectBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_keyword && key == Qt::Key_Down) {
            m_keyword->clear();   // the hint comes back
            m_grid->setFocus();
            return true;
        }
        if (watched == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

TfrmSelectSp::TfrmSelectSp(Tdm &dm, QWidget *parent)
    : TfrmSelectBase(dm, dm.q(QStringLiteral("fdSelectSP")), Pickers::Kind::Goods,
                     {QStringLiteral("商品选择"), QStringLiteral("ZlSpClass"),
                      QStringLiteral("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索"), QStringLiteral("没有商品信息。"),
                      QStringLiteral("ZLSPINFO"), goodsColumns(), QStringLiteral("错误提示：")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectSp"));
    grid()->setEmptyText(QStringLiteral("无商品数据"));
    // Ticks allow several goods to be taken at once; chosen() is overridden to return the ticked
    // rows.
    grid()->dataModel()->setCheckable(true);
    grid()->dataModel()->setColumnPattern(QStringLiteral("SPQTY"), dm.state().CountSet);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全清"), this);
    // Positions 2 and 3 lie right after the choose and add buttons, which the base constructor
    // placed at 0 and 1, and before the stretch.
    toolbar()->insertWidget(2, all);
    toolbar()->insertWidget(3, none);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    openAddDialog = [this] { TfrmEditSp(m_dm, this).AddRecord(); };
    setAddRight(QStringLiteral("mmSpInfo"));
}

// The fields are set before exec(), because showing the dialog starts the first load. A keyword in
// the box at that moment becomes the first search.
DataSet TfrmSelectSp::pick(Tdm &dm, const QString &billType, const QString &warehouse, QWidget *parent, const QString &keyword)
{
    TfrmSelectSp picker(dm, parent);
    picker.FBillType = billType;
    picker.FCKName = warehouse;
    picker.keywordBox()->setText(keyword);
    picker.exec();
    return picker.chosen();
}

// Leaves the keyword box empty, because statement() uses the barcode only while no keyword has
// been searched and no class is chosen.
DataSet TfrmSelectSp::pickBarcode(Tdm &dm, const QString &billType, const QString &warehouse, const QString &barcode, QWidget *parent)
{
    TfrmSelectSp picker(dm, parent);
    picker.FBillType = billType;
    picker.FCKName = warehouse;
    picker.bIsSnScan = true;
    picker.FBarcode = barcode.trimmed();
    picker.exec();
    return picker.chosen();
}

Pickers::Statement TfrmSelectSp::statement() const
{
    // the scan's goods until the user searches or picks a class
    if (bIsSnScan && !FBarcode.isEmpty() && searched().isEmpty() && classIds().isEmpty())
        return Pickers::byBarcode(FBarcode, FCKName);
    return TfrmSelectBase::statement();
}

// Works on the rows in the grid, so goods on other pages are not ticked.
void TfrmSelectSp::checkAll(bool on)
{
    if (grid()->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有商品信息。"), QStringLiteral("系统警告"));
        return;
    }
    grid()->dataModel()->setAllChecked(on);
}

// Quantity is shown only when a warehouse is given. Of the two prices at most one is shown, the
// one that belongs to the bill type; if the type maps to neither column, both are hidden.
void TfrmSelectSp::afterFetch()
{
    const DataSet &rows = grid()->dataModel()->dataSet();
    const QString price = Pickers::priceColumnFor(FBillType);
    const auto show = [&](const QString &field, bool visible) {
        const int column = rows.indexOf(field);
        // A field that the statement did not return has no column and is skipped.
        if (column >= 0)
            grid()->setColumnHidden(column, !visible);
    };
    show(QStringLiteral("SPQTY"), !FCKName.isEmpty());
    show(QStringLiteral("SPINPRICE"), price == QLatin1String("SPINPRICE"));
    show(QStringLiteral("SPOUTPRICE"), price == QLatin1String("SPOUTPRICE"));
}

// chosen() returns ticked rows only, so the highlighted one has to be ticked here to be returned.
// Existing ticks are left as they are, and the choice is never refused.
bool TfrmSelectSp::prepareChoice()
{
    // nothing ticked: the current row is the choice
    if (grid()->dataModel()->checkedRows().isEmpty() && grid()->currentIndex().isValid())
        grid()->dataModel()->setChecked(grid()->sourceRow(grid()->currentIndex().row()), true);
    return true;
}

// Enter adds the current row to those already ticked: with two other rows ticked, three are
// returned. The choose button returns only the two. The base filter then makes the choice itself.
bool TfrmSelectSp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid()->currentIndex().isValid())
            grid()->dataModel()->setChecked(grid()->sourceRow(grid()->currentIndex().row()), true);   // Enter ticks first
    }
    return TfrmSelectBase::eventFilter(watched, event);
}

// Replaces the single row of the base class with the ticked ones, and gives an empty set if the
// dialog was closed without choosing.
DataSet TfrmSelectSp::chosen() const
{
    return rowsOfGrid(FIsSelect ? grid()->dataModel()->checkedRows() : QList<int>());
}

// ---------------------------------------------------------------------------------------------

TfrmSelectCustom::TfrmSelectCustom(Tdm &dm, QWidget *parent)
    : TfrmSelectBase(dm, dm.q(QStringLiteral("fdSelectCustom")), Pickers::Kind::Partners,
                     {QStringLiteral("往来单位选择"), QStringLiteral("ZlCustomClass"),
                      QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("没有客户信息。"),
                      QStringLiteral("ZLCUSTOM"), partnerColumns(), QStringLiteral("错误提示：")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectCustom"));
    // Run by addRecord() when the button is clicked; the form is a temporary that lasts for this
    // one call.
    openAddDialog = [this] { TfrmEditCustom(m_dm, this).AddRecord(); };
    setAddRight(QStringLiteral("mmCustom"));
}

namespace {
// For pickers that need nothing set between construction and exec(). The rows are copied out
// before the local dialog is destroyed.
template <class Picker>
DataSet runPicker(Tdm &dm, QWidget *parent)
{
    Picker picker(dm, parent);
    picker.exec();
    return picker.chosen();
}
} // namespace

DataSet TfrmSelectCustom::pick(Tdm &dm, QWidget *parent)
{
    return runPicker<TfrmSelectCustom>(dm, parent);
}

// Differs from the partner picker only in what it hands to the base class and in its add form;
// filtering, paging and choosing are inherited unchanged.
TfrmSelectEmp::TfrmSelectEmp(Tdm &dm, QWidget *parent)
    : TfrmSelectBase(dm, dm.q(QStringLiteral("fdSelectEmp")), Pickers::Kind::Employees,
                     {QStringLiteral("员工选择"), QStringLiteral("ZlEmployeeClass"),
                      QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("没有职员信息。"),
                      QStringLiteral("ZLEMPLOYEE"), employeeColumns(), QStringLiteral("错误信息：")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectEmp"));
    openAddDialog = [this] { TfrmEditEmployee(m_dm, this).AddRecord(); };
    setAddRight(QStringLiteral("mmEmp"));
}

DataSet TfrmSelectEmp::pick(Tdm &dm, QWidget *parent)
{
    return runPicker<TfrmSelectEmp>(dm, parent);
}
