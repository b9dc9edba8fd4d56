/*
 * Builds the list window of a bill kind and runs its searches, page loads and bill operations.
 * Both the panel and the toolbar feed one TSearchObj, which SearchRecord turns into a statement
 * held in m_query before it fetches the first page. A change of the current row, or the fetch
 * itself when the row did not change, then loads that bill's lines into the second grid.
 * Operations take their bill from the current row by its number, hand the work to an entry window,
 * BillRecords or PostStock, and mostly read the page again afterwards. The search fields are
 * filled and the first search runs when the window is first shown, not when it is constructed.
 */
#include "bills/billlist.h"

#include "bills/basebillform.h"
#include "bills/billrecords.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/query.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "grid/gridlayout.h"
#include "grid/setcoldialog.h"
#include "printing/billreportdialog.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The description's columns with their default captions, in order; the others are hidden.
void arrange(DataGrid *grid, const QList<ListColumn> &columns)
{
    // Column names go through Latin-1 and captions through UTF-8, because the descriptions hold
    // Chinese captions as plain char strings; reading them as Latin-1 would garble them.
    QList<QPair<QString, QString>> named;
    for (const ListColumn &l : columns)
        named.append({QString::fromLatin1(l.column), QString::fromUtf8(l.caption)});
    grid->arrangeColumns(named);
}

const QString Warn = QStringLiteral("系统警告");
// One list serves two uses: buildGrids() gives these columns the money format and showPage() sums
// them in the footer. A column added here gets both. BILLQTY is summed too, but stays out because
// it takes the count format.
const QStringList MoneyColumns = {QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"), QStringLiteral("YSMONEY"),
                                  QStringLiteral("GETEDMONEY"), QStringLiteral("WLMONEY"), QStringLiteral("NOGET")};
}

// `kind` and `description` are kept as references, so both must outlive the window. The base class
// is built before m_kind exists, which is why its arguments come from the parameter.
// startOnThisMonth() has to follow buildSearchPanel(), since it looks for its items in the filled
// year and month lists.
TfrmBaseDataLeftManager::TfrmBaseDataLeftManager(Tdm &dm, const BillKind &kind, const BillListDescription &description, QWidget *parent)
    : TfrmPagedList(dm, dm.q(QString::fromLatin1(kind.headerStatement)), kind.module(), QString::fromUtf8(kind.listTitle), parent),
      m_kind(kind), m_description(description), m_detail(new DataGrid(this)), m_years(new QListWidget(this)), m_months(new QListWidget(this)), m_begin(new QDateEdit(this)), m_end(new QDateEdit(this)),
      m_field(new QComboBox(this)), m_key(new QLineEdit(this)), m_exact(new QCheckBox(QStringLiteral("确精查询"), this))
{
    setObjectName(QString::fromLatin1(kind.listWindow));
    QHBoxLayout *toolbar = buildToolbar();
    buildContextMenu();
    QGroupBox *left = buildSearchPanel();
    auto *body = new QHBoxLayout;
    body->addWidget(left);
    body->addWidget(buildGrids(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(body, 1);
    showEntry = [](TfrmBaseBillForm &entry) { entry.exec(); };
    startOnThisMonth();
}

// The toolbar, its "更多" menu and what its buttons do.
QHBoxLayout *TfrmBaseDataLeftManager::buildToolbar()
{
    auto *toolbar = new QHBoxLayout;
    // Each button made here also lands in m_buttons, from which applyRights() later picks the ones
    // subject to rights. A button added to the toolbar in another way would escape that selection.
    auto makeButton = [&](const QString &text, const char *name) {
        QPushButton *b = addToolButton(toolbar, name, text);
        m_buttons << b;
        return b;
    };
    QPushButton *add = makeButton(QStringLiteral("    新建    "), "btnAdd");
    QPushButton *mod = makeButton(QStringLiteral("修改"), "btnMod");
    QPushButton *del = makeButton(QStringLiteral("删除"), "btnDel");
    QPushButton *view = makeButton(QStringLiteral("查看"), "btnView");
    QPushButton *refresh = makeButton(QStringLiteral("刷新"), "btnRefresh");
    QPushButton *excel = makeButton(QStringLiteral("导出"), "btnExcel");
    QPushButton *print = makeButton(QStringLiteral("打印"), "btnPrint");
    QPushButton *confirm = makeButton(QStringLiteral("审核"), "btnSh");
    QPushButton *cancel = makeButton(QStringLiteral("去审"), "btnNoSh");
    QPushButton *more = makeButton(QStringLiteral("更多"), "btnSet");
    toolbar->addStretch(1);
    QPushButton *close = makeButton(QStringLiteral("退出"), "btnClose");
    auto *moreMenu = new QMenu(more);
    QAction *columns = moreMenu->addAction(QStringLiteral("表格列设置"));
    columns->setObjectName(QStringLiteral("N9"));
    QAction *widths = moreMenu->addAction(QStringLiteral("恢复默认表格列宽度"));
    widths->setObjectName(QStringLiteral("mmDefault"));
    more->setMenu(moreMenu);

    connect(add, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::AddRecord);
    connect(mod, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::EditRecord);
    connect(del, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::DelRecord);
    connect(view, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::ViewRecord);
    connect(refresh, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::RefreshRecord);
    connect(excel, &QPushButton::clicked, this, [this] { ToExcel(grid(), m_query.data(), caption()); });
    connect(print, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::PrintRecord);
    connect(confirm, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::ConfirRecord);
    connect(cancel, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::CancelRecord);
    connect(close, &QPushButton::clicked, this, &FunctionPage::requestClose);
    connect(columns, &QAction::triggered, this, [this] {
        TfrmSetCol dialog(m_dm, this);
        dialog.prepare(grid(), m_kind.header(), true, objectName());
        dialog.exec();
    });
    connect(widths, &QAction::triggered, this, &TfrmPagedList::restoreDefaultWidths);
    return toolbar;
}

// The context menu acts through usable buttons only, its keys whenever the list has the focus.
void TfrmBaseDataLeftManager::buildContextMenu()
{
    // The last argument is the object name given to the button in buildToolbar(). The two must
    // stay the same, or the menu item loses its button.
    addContextItem(QStringLiteral("新增单据"), QKeySequence(QStringLiteral("Ctrl+A")), QStringLiteral("btnAdd"));
    addContextItem(QStringLiteral("修改单据"), QKeySequence(QStringLiteral("Ctrl+M")), QStringLiteral("btnMod"));
    addContextItem(QStringLiteral("删除单据"), QKeySequence(QStringLiteral("Ctrl+D")), QStringLiteral("btnDel"));
    addContextItem(QStringLiteral("查看单据"), QKeySequence(), QStringLiteral("btnView"));
    addContextItem(QStringLiteral("刷新单据"), QKeySequence(), QStringLiteral("btnRefresh"));
    contextMenu()->addSeparator();
    addContextItem(QStringLiteral("导出EXCEL文件"), QKeySequence(), QStringLiteral("btnExcel"));
    addContextItem(QStringLiteral("打印报表"), QKeySequence(), QStringLiteral("btnPrint"));
    contextMenu()->addSeparator();
    addContextItem(QStringLiteral("审核当前单据"), QKeySequence(QStringLiteral("Ctrl+S")), QStringLiteral("btnSh"));
    addContextItem(QStringLiteral("去审当前单据"), QKeySequence(QStringLiteral("Ctrl+O")), QStringLiteral("btnNoSh"));
    contextMenu()->addSeparator();
    addContextItem(QStringLiteral("关闭当前窗口"), QKeySequence(), QStringLiteral("btnClose"));
    // copyText has two roles: without it the kind offers no copying, and with it CopyRecord()
    // shows it as the message when no bill is chosen.
    if (m_description.copyText) {
        contextMenu()->addAction(QStringLiteral("复制新增"), this, &TfrmBaseDataLeftManager::CopyRecord);
        contextMenu()->addSeparator();
    }

}

// The search panel on the left: years and months, the period, the field search, the states.
QGroupBox *TfrmBaseDataLeftManager::buildSearchPanel()
{
    auto *left = new QGroupBox(QStringLiteral("查询信息"), this);
    left->setMaximumWidth(230);
    auto *leftLayout = new QVBoxLayout(left);
    m_years->setObjectName(QStringLiteral("lsbYear"));
    m_years->addItems(BillSearch::yearItems());
    m_months->setObjectName(QStringLiteral("lsbMonth"));
    m_months->addItems(BillSearch::monthItems());
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_years);
    lists->addWidget(m_months);
    leftLayout->addLayout(lists, 1);
    m_begin->setObjectName(QStringLiteral("dt1"));
    m_end->setObjectName(QStringLiteral("dt2"));
    for (QDateEdit *e : {m_begin, m_end}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto row = [&](const QString &caption, QWidget *w) {
        auto *l = new QHBoxLayout;
        l->addWidget(new QLabel(caption, left));
        l->addWidget(w, 1);
        leftLayout->addLayout(l);
    };
    row(QStringLiteral("开始日期 "), m_begin);
    row(QStringLiteral("结束日期"), m_end);
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_field->setEditable(false);
    row(QStringLiteral("查询字段 "), m_field);
    m_key->setObjectName(QStringLiteral("edtKey"));
    m_key->setProperty("keepsEnter", true);
    row(QStringLiteral("查询内容"), m_key);
    m_exact->setObjectName(QStringLiteral("cbxLike"));
    leftLayout->addWidget(m_exact);
    auto *find = new QPushButton(QStringLiteral("查询(&S)"), left);
    find->setObjectName(QStringLiteral("btnSearch"));
    leftLayout->addWidget(find);
    auto state = [&](const QString &text, const char *name) {
        // All state buttons share the parent `left`, so Qt keeps them exclusive as one group:
        // choosing a settlement state unchecks the audit states and the other way round.
        m_states << Named<QRadioButton>(left, text, name);
        leftLayout->addWidget(m_states.last());
        return m_states.last();
    };
    QRadioButton *shed = state(QStringLiteral("已审核单据"), "btnShed");
    QRadioButton *notSh = state(QStringLiteral("未审核单据"), "btnNotSh");
    QRadioButton *all = state(QStringLiteral("全部单据"), "btnAll");
    // Checked before the signals are connected below, so that building the panel starts no search.
    all->setChecked(true);
    // Both stay null for a kind that does not settle. stateButton() then finds neither of them and
    // settlement() answers Any.
    QRadioButton *overed = nullptr;
    QRadioButton *notOver = nullptr;
    if (m_kind.settles) {
        overed = state(QStringLiteral("已结算单据"), "btnOvered");
        notOver = state(QStringLiteral("未结算单据"), "btnNoOver");
    }

    connect(find, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::searchClicked);
    connect(m_key, &QLineEdit::returnPressed, this, &TfrmBaseDataLeftManager::searchClicked);
    // itemClicked also fires for the item that is already current, so clicking the same year again
    // repeats the search. It does not fire for setCurrentItem(), which lets startOnThisMonth()
    // mark items without searching.
    connect(m_years, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { chooseYear(i->text()); });
    connect(m_months, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { chooseMonth(i->text()); });
    auto stateSearch = [this](TBillState s) {
        return [this, s](bool on) {
            // One click toggles two buttons, the old one off and the new one on. Ignoring the
            // "off" signal keeps it to one search per click.
            if (!on)
                return;
            search.FBs = s;
            SearchRecord();
        };
    };
    connect(shed, &QRadioButton::toggled, this, stateSearch(TBillState::bsComfir));
    connect(notSh, &QRadioButton::toggled, this, stateSearch(TBillState::bsCancel));
    connect(all, &QRadioButton::toggled, this, stateSearch(TBillState::bsAll));
    if (overed) {
        // Both settlement buttons search among the audited bills; what tells them apart is
        // settlement(), which reads the buttons during SearchRecord(). That works because Qt
        // stores the new checked state before it emits toggled.
        connect(overed, &QRadioButton::toggled, this, stateSearch(TBillState::bsComfir));
        connect(notOver, &QRadioButton::toggled, this, stateSearch(TBillState::bsComfir));
    }

    return left;
}

// The bills' grid with its page bar over the lines' grid, their formats and signals.
QWidget *TfrmBaseDataLeftManager::buildGrids()
{
    DataGrid *main = grid();
    main->setObjectName(QStringLiteral("DBGridMain"));
    m_detail->setObjectName(QStringLiteral("DBGridDetail"));
    for (DataGrid *g : {main, m_detail}) {
        g->useSettings(m_dm.state());
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    grid()->dataModel()->setInUseField(QStringLiteral("ISSH"), QColor(0xC0, 0, 0));   // unaudited bills in red
    for (const QString &c : MoneyColumns)
        grid()->dataModel()->setColumnPattern(c, m_dm.state().MoneySet);
    grid()->dataModel()->setColumnPattern(QStringLiteral("BILLQTY"), m_dm.state().CountSet);
    for (const char *count : {"SPQTY", "SPSYSQTY", "SPPDQTY"})
        m_detail->dataModel()->setColumnPattern(QString::fromLatin1(count), m_dm.state().CountSet);
    m_detail->dataModel()->setColumnPattern(QStringLiteral("JK"), DataSetModel::OwnPrecision);   // a discount keeps its places
    for (const char *c : {"SPPRICE", "JKPRICE"})
        m_detail->dataModel()->setColumnPattern(QString::fromLatin1(c), m_dm.state().PriceSet);
    for (const char *c : {"SPMONEY", "SPINMONEY"})
        m_detail->dataModel()->setColumnPattern(QString::fromLatin1(c), m_dm.state().MoneySet);
    // The cost price is fixed at four decimals, while the other prices follow the user's price
    // format.
    m_detail->dataModel()->setColumnPattern(QStringLiteral("SPINPRICE"), QStringLiteral("0.0000"));
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *top = new QWidget(split);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(main, 1);
    topLayout->addLayout(pageBar());
    split->addWidget(top);
    split->addWidget(m_detail);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // A double click goes through the view button instead of calling ViewRecord() directly, so it
    // does nothing while that button is disabled.
    connect(main, &QAbstractItemView::doubleClicked, this, [this] {
        if (QPushButton *view = button(QStringLiteral("btnView")); view && view->isEnabled())
            view->click();
    });
    // The connection belongs to the selection model the grid has at this moment. Giving the grid
    // another model would replace the selection model, and moving between bills would no longer
    // load their lines.
    connect(main->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadLines(); });
    return split;
}

// The current month, the state "all".
void TfrmBaseDataLeftManager::startOnThisMonth()
{
    // This runs in the constructor, so `today` is still the real date here; a date put in
    // afterwards counts for chooseYear() and RefreshRecord().
    const BillSearch::Period month = BillSearch::currentMonth(today);
    search.FBeginDate = month.first;
    search.FEndDate = month.second;
    m_begin->setDate(month.first);
    m_end->setDate(month.second);
    if (auto found = m_years->findItems(QStringLiteral("今年"), Qt::MatchExactly); !found.isEmpty())
        m_years->setCurrentItem(found.first());
    // The text must match the list's item exactly, without a leading zero: in March it looks for
    // "3月份". If nothing matches, no month is marked, but the period set above still holds.
    if (auto found = m_months->findItems(QStringLiteral("%1月份").arg(today.month()), Qt::MatchExactly); !found.isEmpty())
        m_months->setCurrentItem(found.first());
    updateLabels();
}

TfrmBaseDataLeftManager::~TfrmBaseDataLeftManager() = default;

// Returns null for a name that was not built, which is the normal case for the settlement buttons
// of kinds that do not settle.
QRadioButton *TfrmBaseDataLeftManager::stateButton(const QString &objectName) const
{
    for (QRadioButton *r : m_states)
        if (r->objectName() == objectName)
            return r;
    return nullptr;
}

BillSearch::Settlement TfrmBaseDataLeftManager::settlement() const
{
    const QRadioButton *settled = stateButton(QStringLiteral("btnOvered"));
    const QRadioButton *unsettled = stateButton(QStringLiteral("btnNoOver"));
    if (settled && settled->isChecked())
        return BillSearch::Settlement::Settled;
    if (unsettled && unsettled->isChecked())
        return BillSearch::Settlement::Unsettled;
    return BillSearch::Settlement::Any;
}

// Builds the statement anew from `search`, the settlement buttons and the columns of the search
// fields. Callers must have put their changes into `search` first, because the date boxes, the
// field and the search text are not read here.
void TfrmBaseDataLeftManager::SearchRecord()
{
    QStringList fields;
    for (const auto &[column, caption] : FillComboBoxField())
        fields << column;
    const BillSearch::ListStatement s = BillSearch::listStatement(m_kind, search, settlement(), fields);
    m_query.setSql(s.sql);
    m_query.params() = s.params;
    // A new condition may give fewer pages than the old one, so the page number kept from before
    // could lie past the end.
    setPageIndex(0);
    fetchPage();
}

void TfrmBaseDataLeftManager::fetchPage()
{
    // The flag tells whether the base fetch has already caused a load. If the current row moves,
    // currentRowChanged calls loadLines(), which sets it. If row 0 was current and stays so, no
    // signal comes and the lines would remain those of the earlier bill, hence the explicit call.
    // Without the flag, a moved row would read its lines twice.
    m_linesLoaded = false;
    TfrmPagedList::fetchPage();   // a new current row loads its lines
    if (!m_linesLoaded)
        loadLines();   // the same row stays current, or there is none
}

void TfrmBaseDataLeftManager::showPage(bool first)
{
    grid()->setRows(m_query.data());
    if (first)
        arrange(grid(), m_description.main);
    // Comes after arrange(), so that the captions of this kind's caption rows are applied over the
    // defaults set there. It runs for every page shown, whereas the column order is set once.
    DbServices(m_dm).GetFieldInfo(grid(), CaptionFilter{m_kind.header(), std::nullopt, QString::fromLatin1(m_kind.letters)});
    grid()->setFooterSums(QStringList(MoneyColumns) << QStringLiteral("BILLQTY"));
}

// Copies the panel into `search` and runs it. With no field selected, FFieldName keeps its earlier
// value. The exact box is stored inverted: ticked gives FLike = false.
void TfrmBaseDataLeftManager::searchClicked()
{
    search.FBeginDate = m_begin->date();
    search.FEndDate = m_end->date();
    if (m_field->currentIndex() >= 0)
        search.FFieldName = m_field->currentData().toString();
    search.FFieldValue = m_key->text().trimmed();
    search.FLike = !m_exact->isChecked();
    WaitWindow::begin();
    SearchRecord();
    WaitWindow::end();
}

// Writes the new period both to `search` and to the date boxes; if the boxes were left alone, the
// next searchClicked() would read the old dates back. Field and search text stay as they were at
// the last searchClicked(), so text typed since then does not count yet.
void TfrmBaseDataLeftManager::chooseYear(const QString &item)
{
    const BillSearch::Period p = BillSearch::yearItem(item, today, search.FBeginDate);
    search.FBeginDate = p.first;
    search.FEndDate = p.second;
    m_begin->setDate(p.first);
    m_end->setDate(p.second);
    SearchRecord();
}

// The month is worked out from the begin date of the period in force, not from `today`, so a year
// chosen before has its effect here.
void TfrmBaseDataLeftManager::chooseMonth(const QString &item)
{
    const BillSearch::Period p = BillSearch::monthItem(item, search.FBeginDate);
    search.FBeginDate = p.first;
    search.FEndDate = p.second;
    m_begin->setDate(p.first);
    m_end->setDate(p.second);
    SearchRecord();
}

// The grid's row is mapped through sourceRow() because its order may differ from that of the data.
// An empty string stands for every failure: no current row, no active query or a row outside the
// data. The number is trimmed, and selectBill() and linesShown() trim theirs likewise before
// comparing.
QString TfrmBaseDataLeftManager::currentCode() const
{
    const QModelIndex i = grid()->currentIndex();
    if (!i.isValid() || !m_query.isActive())
        return QString();
    const int row = grid()->sourceRow(i.row());
    return row < 0 || row >= m_query.data().rowCount() ? QString() : m_query.data().text(row, QStringLiteral("BILLCODE")).trimmed();
}

// Gives false when there is no current row as well, so a caller that must tell "not audited" from
// "no bill" has to check currentCode() too.
bool TfrmBaseDataLeftManager::currentAudited() const
{
    const QModelIndex i = grid()->currentIndex();
    const int row = i.isValid() ? grid()->sourceRow(i.row()) : -1;
    return row >= 0 && row < m_query.data().rowCount() && m_query.data().boolean(row, QStringLiteral("ISSH"));
}

// `code` must be trimmed, as currentCode() returns it. If the bill is not on the page in the grid,
// the current row stays where it is. If it is found on another row, the move loads its lines
// through currentRowChanged.
void TfrmBaseDataLeftManager::selectBill(const QString &code)
{
    for (int r = 0; r < grid()->model()->rowCount(); ++r) {
        const int row = grid()->sourceRow(r);
        if (m_query.data().text(row, QStringLiteral("BILLCODE")).trimmed() == code) {
            grid()->setCurrentIndex(grid()->model()->index(r, 0));
            return;
        }
    }
}

void TfrmBaseDataLeftManager::loadLines()
{
    // Set before anything can fail, so that an error is reported once and fetchPage() does not
    // start the same load again.
    m_linesLoaded = true;
    const QString code = currentCode();
    if (!m_query.isActive()) {
        m_detail->closeRows();
        return;
    }
    try {
        const DataSet lines = BillRecords::lines(m_dm.connection(), m_kind, code);
        // Has to be asked before setRows(), after which the grid counts as open and its columns
        // would never be arranged.
        const bool first = !m_detail->isOpen();
        m_detail->setRows(lines);
        if (first)
            arrange(m_detail, m_description.lines);
        // Line captions come from the ZLSPINFO rows whatever the kind, unlike the bills' captions,
        // which are chosen by the kind's header and letters.
        DbServices(m_dm).GetFieldInfo(m_detail, CaptionFilter{QStringLiteral("ZLSPINFO"), std::nullopt, std::nullopt});
        m_detail->setFooterSums({QStringLiteral("SPQTY"), QStringLiteral("SPMONEY")});
        m_detail->resizeColumnsToContents();
        // Adds 20 pixels of room to each visible column, so a fitted width of 80 becomes 100. The
        // widths are fitted afresh just before, so the extra does not pile up from bill to bill.
        for (int c = 0; c < m_detail->model()->columnCount(); ++c)
            if (!m_detail->isColumnHidden(c))
                m_detail->setColumnWidth(c, m_detail->columnWidth(c) + 20);
    } catch (const DbError &e) {
        // When reading the lines fails, setRows() was not reached and the grid still holds the
        // lines of the earlier bill. linesShown() notices this by the bill number before anything
        // is posted.
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmBaseDataLeftManager::AddRecord()
{
    openEntry(Open::Add, QString());
    // Searches from the first page again, also when the entry window was left without saving,
    // since openEntry() reports no result.
    SearchRecord();
}

// The checks run in a fixed order: empty list, audited bill, no number. Passing an empty text
// switches the matching check off, so without `noneChosen` the result can hold an empty string.
// Callers must therefore keep nullopt, which means a refusal already shown, apart from an empty
// number.
std::optional<QString> TfrmBaseDataLeftManager::chosenBill(const QString &noneChosen, const QString &refusedWhenAudited) const
{
    if (!m_query.isActive() || m_query.data().isEmpty()) {
        ShowInfo(QStringLiteral("当前没有记录。"), Warn);
        return std::nullopt;
    }
    if (!refusedWhenAudited.isEmpty() && currentAudited()) {
        ShowInfo(refusedWhenAudited, Warn);
        return std::nullopt;
    }
    const QString code = currentCode();
    if (code.isEmpty() && !noneChosen.isEmpty()) {
        ShowInfo(noneChosen, Warn);
        return std::nullopt;
    }
    return code;
}

void TfrmBaseDataLeftManager::EditRecord()
{
    const auto code = chosenBill(QStringLiteral("请选择一张单据后点修改。"), QStringLiteral("已审核的单据不能修改，请点击去审后再修改。"));
    if (!code)
        return;
    openEntry(Open::Edit, *code);
    // Unlike after adding, the page number is kept, so the user stays where he was. The bill is
    // then looked up by number, because its row may have changed with the edit.
    fetchPage();
    selectBill(*code);
}

void TfrmBaseDataLeftManager::ViewRecord()
{
    if (const auto code = chosenBill(QString::fromUtf8(m_description.viewText)))
        openEntry(Open::View, *code);
}

void TfrmBaseDataLeftManager::CopyRecord()
{
    const auto code = chosenBill(QString::fromUtf8(m_description.copyText));
    if (!code)
        return;
    openEntry(Open::Copy, *code);
    SearchRecord();
}

void TfrmBaseDataLeftManager::DelRecord()
{
    const auto code = chosenBill(QString(), QStringLiteral("单据已审核不能删除，请点击去审后再删除。"));
    // The question is asked only after chosenBill() has let the bill through, so an audited bill
    // is refused without a needless confirmation.
    if (!code || !AskYesNoDefaultNo(QStringLiteral("是否真的要删除当前选中的单据？"), QStringLiteral("系统询问")))
        return;
    ShowOutcome(BillRecords::remove(m_dm.connection(), m_kind, *code, m_dm.state().actor()));
    // Fetched whether or not the deletion succeeded, so the list shows what is stored.
    fetchPage();
}

void TfrmBaseDataLeftManager::RefreshRecord()
{
    const BillSearch::Period month = BillSearch::currentMonth(today);
    // A fresh object drops the field, text and state left from earlier searches; only then is the
    // period set to the current month.
    search = TSearchObj();
    search.FBeginDate = month.first;
    search.FEndDate = month.second;
    SearchRecord();
}

// Prints the current bill, not the list. It has its own wording for an empty list, hence no
// chosenBill(), and returns without a message when no row is current.
void TfrmBaseDataLeftManager::PrintRecord()
{
    if (!m_query.isActive() || m_query.data().isEmpty()) {
        ShowInfo(QStringLiteral("没有数据可打印。"), Warn);
        return;
    }
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    TfrmBillReport report(m_dm, this);
    report.ShowReport(m_kind.printKind, code);
}

// Pairs each column with its caption so the box can show the caption while carrying the column as
// item data, which searchClicked() reads back. SearchRecord() uses the columns alone.
QList<QPair<QString, QString>> TfrmBaseDataLeftManager::FillComboBoxField() const
{
    QList<QPair<QString, QString>> fields;
    DbServices services(m_dm);
    for (const ListColumn &l : m_description.search) {
        const QString column = QString::fromLatin1(l.column);
        fields.append({column, services.GetFieldInfoOnlyOne(QString::fromUtf8(l.caption),
                                                           CaptionFilter{m_kind.header(), column, QString::fromLatin1(m_kind.letters)})});
    }
    return fields;
}

// The entry window is filled first and shown after, and it is destroyed on return. showEntry must
// therefore not come back before the window is finished with, as exec() ensures; a replacement
// must not keep the reference.
void TfrmBaseDataLeftManager::openEntry(Open how, const QString &code)
{
    const std::unique_ptr<TfrmBaseBillForm> entry = createEntry();
    switch (how) {
    case Open::Add: entry->AddRecord(); break;
    case Open::Edit: entry->EditRecord(code); break;
    case Open::View: entry->ViewRecord(code); break;
    case Open::Copy: entry->CopyRecord(code); break;
    }
    showEntry(*entry);
}

// Compares the number in the first line with `code`. If the current bill is "A2" but the grid
// still holds lines of "A1", the answer is no. A bill without lines is turned down in the same
// way.
bool TfrmBaseDataLeftManager::linesShown(const QString &code)
{
    const DataSet &lines = m_detail->dataModel()->dataSet();
    if (m_detail->isOpen() && !lines.isEmpty() && lines.text(0, QStringLiteral("BILLCODE")).trimmed() == code)
        return true;
    ShowInfo(QStringLiteral("请点击需要操作的数据行。"), QStringLiteral("友情提示"));
    return false;
}

void TfrmBaseDataLeftManager::ConfirRecord()
{
    post(PostAction::Audit);
}

void TfrmBaseDataLeftManager::CancelRecord()
{
    post(PostAction::Unaudit);
}

// Checks that the bill exists, that its state would change and that its lines are on view, and
// only then calls PostStock().
void TfrmBaseDataLeftManager::post(PostAction action)
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("当前没有单据。"), QStringLiteral("友情提示"));
        return;
    }
    const bool audit = action == PostAction::Audit;
    // Equal values mean there is nothing to do: auditing an audited bill gives true == true,
    // un-auditing an unaudited one false == false. The state is the one read with the page.
    if (currentAudited() == audit) {
        ShowInfo(audit ? QStringLiteral("单据已经处于审核状态，不需执行此操作。") : QStringLiteral("单据已经处于去审核状态，不需执行此操作。"), Warn);
        return;
    }
    if (!linesShown(code))
        return;
    ShowOutcome(PostStock(m_dm.connection(), m_kind, code, action, m_dm.state().actor()));
    fetchPage();   // the row shows the stored state, whatever happened
    selectBill(code);
}

// Closing, refreshing and the "更多" menu are left out, so rights do not touch them. The base call
// is qualified because this method, having the same name, hides the base's version that takes the
// list.
void TfrmBaseDataLeftManager::applyRights()
{
    QList<QWidget *> controls;
    for (QPushButton *b : std::as_const(m_buttons))
        if (b->objectName() != QLatin1String("btnClose") && b->objectName() != QLatin1String("btnRefresh")
            && b->objectName() != QLatin1String("btnSet"))
            controls << b;
    TfrmPagedList::applyRights(controls);
}

void TfrmBaseDataLeftManager::showEvent(QShowEvent *event)
{
    TfrmPagedList::showEvent(event);
    // Qt sends a show event each time the window appears again; the flag keeps a later one from
    // clearing the field box and searching anew. The first search waits until here because
    // fetchPage() and showPage() are virtual, and overrides in a derived class would not be
    // reached from this class's constructor.
    if (m_shown)
        return;
    m_shown = true;
    m_field->clear();
    for (const auto &[column, caption] : FillComboBoxField())
        m_field->addItem(caption, column);
    // QComboBox selects the first item added to an empty box by itself. Resetting to -1 leaves no
    // field chosen, so searchClicked() does not take one the user never picked.
    m_field->setCurrentIndex(-1);
    applyRights();
    WaitWindow::begin();
    SearchRecord();
    WaitWindow::end();
}
