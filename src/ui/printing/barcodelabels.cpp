/*
 * Lets the user collect goods, type a number of copies for each and print barcode labels. The data
 * lives in two lists on the shared Tdm: fmBarCode is what the grid shows and edits, fmPrintBarCode
 * is what is made from it for the report. Adding and clearing change fmBarCode first and then
 * rebuild the grid with fillGrid(), while a typed cell travels the other way through the
 * itemChanged handler. The m_filling flag keeps these two directions apart. Both lists are set up
 * in the constructor and dropped in the destructor.
 */
#include "printing/barcodelabels.h"

#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/decimal.h"
#include "masterdata/pickerdialogs.h"
#include "printing/billreportdialog.h"
#include "printing/billtype.h"
#include "printing/labels.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The label list's columns as the caption lookup sees them.
class LabelColumns : public CaptionTarget
{
public:
    // Borrows the grid and does not own it; the constructor below needs this adapter only for one
    // caption lookup.
    explicit LabelColumns(QTableWidget *grid) : m_grid(grid) {}
    int columnCount() const override { return m_grid->columnCount(); }
    QString columnField(int column) const override { return Labels::columns().value(column).name; }
    QString columnTitle(int column) const override
    {
        // A column without a header item yields a null pointer, reported as an empty title.
        const QTableWidgetItem *item = m_grid->horizontalHeaderItem(column);
        return item ? item->text() : QString();
    }
    void setColumnTitle(int column, const QString &title) override
    {
        // The table takes ownership of the new item and deletes the one it replaces.
        m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem(title));
    }

private:
    QTableWidget *m_grid;
};

// Must stay in the order of Labels::columns(): title, field name and list value are matched by
// column index alone, and the number of titles sets the number of grid columns.
const QStringList DefaultTitles = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("品牌名称"),
                                   QStringLiteral("颜色"),     QStringLiteral("计量单位"), QStringLiteral("条形码"),   QStringLiteral("送货单价"),
                                   QStringLiteral("打印份数"), QStringLiteral("备注说明")};

} // namespace

// The hint label is a child of the grid's viewport, so the grid has to be created before it.
TfrmPrintBarCode::TfrmPrintBarCode(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_grid(new QTableWidget(this)),
      m_empty(new QLabel(QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择"), m_grid->viewport()))
{
    setObjectName(QStringLiteral("TfrmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条码标签"));
    resize(1040, 480);

    // Set before fillGrid() runs at the end of the constructor. The lists belong to the Tdm, not
    // to this dialog, so a second dialog on the same Tdm would reset them.
    m_dm.fmBarCode = Labels::emptyList();
    m_dm.fmPrintBarCode = Labels::emptyList();

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton *add = button(QStringLiteral("添加商品(&A)"), "btnAdd");
    QPushButton *clear = button(QStringLiteral("清空商品(&C)"), "btnClear");
    QPushButton *print = button(QStringLiteral("打印条码(&P)"), "btnPrint");
    QPushButton *close = button(QStringLiteral("关闭(&E)"), "btnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(clear);
    buttons->addWidget(print);
    buttons->addWidget(new QLabel(QStringLiteral("说明：先点击添加商品，然后再点击打印条码按钮进行打印"), this), 1);
    buttons->addWidget(close);

    // The column count comes first, since header labels are only applied to columns that exist.
    // The caption lookup comes after the default titles, which would otherwise overwrite the
    // captions it sets.
    m_grid->setColumnCount(int(DefaultTitles.size()));
    m_grid->setHorizontalHeaderLabels(DefaultTitles);
    LabelColumns captions(m_grid);
    DbServices(m_dm).GetFieldInfo(&captions, CaptionFilter{QStringLiteral("ZLSPINFO"), std::nullopt, std::nullopt});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setProperty("keepsEnter", true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);   // the whole hint, however narrow the list
    m_empty->setStyleSheet(QStringLiteral("color: gray;"));
    // The hint covers the whole viewport, so clicks have to pass through it to the grid.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    // Both steps that open another dialog are kept as functions, so they can be replaced without
    // touching addGoods() or printLabels().
    pickGoods = [this] { return TfrmSelectSp::pick(m_dm, QString(), QString(), this); };
    printDialogOpened = [](TfrmBillReport &dialog) { dialog.exec(); };

    connect(add, &QPushButton::clicked, this, &TfrmPrintBarCode::addGoods);
    connect(clear, &QPushButton::clicked, this, &TfrmPrintBarCode::clearGoods);
    connect(print, &QPushButton::clicked, this, &TfrmPrintBarCode::printLabels);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // an edited number of copies goes into the label list
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Cells written by fillGrid() also raise this signal. Without the flag their formatted
        // text would be parsed back and could replace the exact value in the list.
        if (m_filling || item->row() >= m_dm.fmBarCode.rowCount())
            return;
        const Field &f = m_dm.fmBarCode.field(item->column());
        QVariant value = item->text();
        // A decimal field must hold a Decimal, not text. Input that does not parse is stored as an
        // empty value, while the cell keeps what was typed, as the grid is not refilled here.
        if (f.type == FieldType::Decimal) {
            const std::optional<Decimal> d = Decimal::parse(item->text());
            value = d ? QVariant::fromValue(*d) : QVariant();
        }
        m_dm.fmBarCode.setValue(item->row(), item->column(), value);
    });
    fillGrid();
    WindowBase::install(this);
}

TfrmPrintBarCode::~TfrmPrintBarCode()
{
    // The Tdm outlives this dialog, so the label rows would otherwise stay in memory after it
    // closes.
    m_dm.fmBarCode = DataSet();
    m_dm.fmPrintBarCode = DataSet();
}

// Rebuilds every cell from fmBarCode, so call it after each change of the list's rows. The flag is
// raised before the first cell is written and lowered after the last, and nothing in between may
// return early.
void TfrmPrintBarCode::fillGrid()
{
    m_filling = true;
    const DataSet &list = m_dm.fmBarCode;
    m_grid->setRowCount(list.rowCount());
    for (int r = 0; r < list.rowCount(); ++r)
        for (int c = 0; c < list.columnCount(); ++c) {
            // The value's own type decides, not the field's: a Decimal is formatted with the
            // session's price setting, and an empty value in a decimal field falls to toString()
            // and shows as blank.
            const QVariant &v = list.value(r, c);
            const QString text = v.metaType() == QMetaType::fromType<Decimal>()
                                     ? v.value<Decimal>().format(m_dm.state().PriceSet)
                                     : v.toString();
            auto *item = new QTableWidgetItem(text);
            // only the number of copies is typed here; the goods' own values are not
            if (list.field(c).name != QLatin1String("SPPRINTQTY"))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The grid owns the item from here on and deletes the one it had in this cell.
            m_grid->setItem(r, c, item);
        }
    m_filling = false;
    m_grid->resizeColumnsToContents();
    // Adds 12 pixels of room and keeps at least 70: a column fitted to 50 becomes 62 and is raised
    // to 70, one fitted to 100 becomes 112.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, qMax(m_grid->columnWidth(c) + 12, 70));
    m_empty->setVisible(list.rowCount() == 0);
    // No layout manages the hint, so its size is set by hand here and again in resizeEvent().
    m_empty->resize(m_grid->viewport()->size());
}

void TfrmPrintBarCode::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_empty->resize(m_grid->viewport()->size());
}

void TfrmPrintBarCode::addGoods()
{
    // An empty result means the picker was cancelled; the list and the grid stay as they are.
    const DataSet picked = pickGoods();
    if (picked.isEmpty())
        return;
    Labels::addGoods(m_dm.fmBarCode, picked);
    fillGrid();
}

void TfrmPrintBarCode::clearGoods()
{
    m_dm.fmBarCode.clearRows();
    // With no rows left, this also brings the hint back.
    fillGrid();
}

void TfrmPrintBarCode::printLabels()
{
    if (m_dm.fmBarCode.isEmpty()) {
        ShowInfo(QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"), QStringLiteral("系统警告"));
        return;
    }
    // An empty text means the copies are accepted; otherwise it is the message to show, and
    // nothing is printed.
    const QString refusal = Labels::checkCopies(m_dm.fmBarCode);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, QStringLiteral("系统警告"));
        return;
    }
    // Written to a second list, so fmBarCode keeps its rows and copies for another print. This has
    // to come before the report, which is given the Tdm and not the list itself.
    m_dm.fmPrintBarCode = Labels::expand(m_dm.fmBarCode);
    TfrmBillReport dialog(m_dm, this);
    // If prepare() fails, no dialog is shown. The dialog lives on the stack, so printDialogOpened
    // must not keep the reference after it returns.
    if (dialog.prepare(TBillType::btBarCodeBySn, QString()))
        printDialogOpened(dialog);
}
