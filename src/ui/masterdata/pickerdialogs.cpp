#include "masterdata/pickerdialogs.h"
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
    m_grid->installEventFilter(this);
    m_grid->setProperty("keepsEnter", true);
    m_keyword->setObjectName(QStringLiteral("edtKey"));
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
    connect(m_classes, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { chooseClass(item->data(0, Qt::UserRole).toInt()); });
    WindowBase::install(this);
}

void TfrmSelectBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_classes->open(m_dm.connection(), m_texts.classTable);
    m_searched = m_keyword->text();   // a caller may open the picker on a keyword
    load();
    m_keyword->setFocus();
}

void TfrmSelectBase::load()
{
    const Pickers::Statement s = Pickers::load(m_kind, m_classIds, m_searched, warehouse());
    m_query.setSql(s.sql);
    m_query.params() = s.params;
    iPageIndex = 0;
    fetchPage();
}

void TfrmSelectBase::fetchPage()
{
    m_dm.PageQuery(m_query, iPageIndex);
    if (!m_query.isActive())
        return;
    m_grid->setRows(m_query.data());
    DbServices(m_dm).GetFieldInfo(m_grid, CaptionFilter{m_texts.tableCaptions, {}, {}});
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    afterFetch();
}

void TfrmSelectBase::search()
{
    // the hint is no keyword: an empty box searches nothing new
    if (m_keyword->text().trimmed().isEmpty())
        return;
    m_searched = m_keyword->text();
    load();
}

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
    m_searched.clear();
    load();
}

void TfrmSelectBase::nextPage()
{
    if (!m_query.isActive() || m_query.data().isEmpty())
        return;
    ++iPageIndex;
    fetchPage();
}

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
    if (!prepareChoice())
        return;
    FIsSelect = true;
    accept();
}

void TfrmSelectBase::addRecord()
{
    if (openAddDialog)
        openAddDialog();
    m_searched.clear();
    load();
}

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

DataSet TfrmSelectBase::chosen() const
{
    if (!FIsSelect || !m_grid->currentIndex().isValid())
        return rowsOfGrid({});
    return rowsOfGrid({m_grid->sourceRow(m_grid->currentIndex().row())});
}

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
                      QStringLiteral("ZLSPINFO")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectSp"));
    grid()->dataModel()->setCheckable(true);
    grid()->dataModel()->setColumnPattern(QStringLiteral("SPQTY"), dm.state().CountSet);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全清"), this);
    toolbar()->insertWidget(2, all);
    toolbar()->insertWidget(3, none);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    openAddDialog = [this] { TfrmEditSp(m_dm, this).AddRecord(); };
}

DataSet TfrmSelectSp::pick(Tdm &dm, const QString &billType, const QString &warehouse, QWidget *parent, const QString &keyword)
{
    TfrmSelectSp picker(dm, parent);
    picker.FBillType = billType;
    picker.FCKName = warehouse;
    picker.keywordBox()->setText(keyword);
    picker.exec();
    return picker.chosen();
}

void TfrmSelectSp::checkAll(bool on)
{
    if (grid()->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有商品信息。"), QStringLiteral("系统警告"));
        return;
    }
    grid()->dataModel()->setAllChecked(on);
}

void TfrmSelectSp::afterFetch()
{
    const DataSet &rows = grid()->dataModel()->dataSet();
    const QString price = Pickers::priceColumnFor(FBillType);
    const auto show = [&](const QString &field, bool visible) {
        const int column = rows.indexOf(field);
        if (column >= 0)
            grid()->setColumnHidden(column, !visible);
    };
    show(QStringLiteral("SPQTY"), !FCKName.isEmpty());
    show(QStringLiteral("SPINPRICE"), price == QLatin1String("SPINPRICE"));
    show(QStringLiteral("SPOUTPRICE"), price == QLatin1String("SPOUTPRICE"));
    for (const char *inner : {"SPPRICE", "CKNAME"})
        show(QString::fromLatin1(inner), false);
}

bool TfrmSelectSp::prepareChoice()
{
    // nothing ticked: the current row is the choice
    if (grid()->dataModel()->checkedRows().isEmpty() && grid()->currentIndex().isValid())
        grid()->dataModel()->setChecked(grid()->sourceRow(grid()->currentIndex().row()), true);
    return true;
}

bool TfrmSelectSp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid()->currentIndex().isValid())
            grid()->dataModel()->setChecked(grid()->sourceRow(grid()->currentIndex().row()), true);   // Enter ticks first
    }
    return TfrmSelectBase::eventFilter(watched, event);
}

DataSet TfrmSelectSp::chosen() const
{
    return rowsOfGrid(FIsSelect ? grid()->dataModel()->checkedRows() : QList<int>());
}

// ---------------------------------------------------------------------------------------------

TfrmSelectCustom::TfrmSelectCustom(Tdm &dm, QWidget *parent)
    : TfrmSelectBase(dm, dm.q(QStringLiteral("fdSelectCustom")), Pickers::Kind::Partners,
                     {QStringLiteral("往来单位选择"), QStringLiteral("ZlCustomClass"),
                      QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("没有客户信息。"),
                      QStringLiteral("ZLCUSTOM")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectCustom"));
    openAddDialog = [this] { TfrmEditCustom(m_dm, this).AddRecord(); };
}

namespace {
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

TfrmSelectEmp::TfrmSelectEmp(Tdm &dm, QWidget *parent)
    : TfrmSelectBase(dm, dm.q(QStringLiteral("fdSelectEmp")), Pickers::Kind::Employees,
                     {QStringLiteral("员工选择"), QStringLiteral("ZlEmployeeClass"),
                      QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("没有职员信息。"),
                      QStringLiteral("ZLEMPLOYEE")},
                     parent)
{
    setObjectName(QStringLiteral("frmSelectEmp"));
    openAddDialog = [this] { TfrmEditEmployee(m_dm, this).AddRecord(); };
}

DataSet TfrmSelectEmp::pick(Tdm &dm, QWidget *parent)
{
    return runPicker<TfrmSelectEmp>(dm, parent);
}
