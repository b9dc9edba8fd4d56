/*
 * Reads a counting terminal's text file into a two-column grid, checks it, and puts the counted
 * goods on a stock-taking bill. Data goes from CountFile::readFile into the grid cells, where the
 * user can still edit it, and rows() reads the cells back, so the grid and not the file is what
 * gets handed over. generate() checks the cells and is the one place that marks the dialog as
 * generated; importCounts() goes on only when it receives rows. It then has CountFile::place match
 * them for the chosen warehouse and rewrites the bill's lines from the answer.
 */
#include "bills/countimport.h"

#include "bills/billgrid.h"
#include "bills/kindbill.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "session/tdm.h"
#include "common/filedialogs.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString Tip = QStringLiteral("友情提示");
}

TfrmExportInPD::TfrmExportInPD(QWidget *parent)
    : QDialog(parent), m_grid(new QTableWidget(Rows, 2, this)), m_separator(new QComboBox(this)), m_count(new QLineEdit(QStringLiteral("0"), this))
{
    setObjectName(QStringLiteral("frmExportInPD"));
    setWindowTitle(QStringLiteral("盘点机数据导入"));
    resize(560, 600);
    m_grid->setObjectName(QStringLiteral("strGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("条形码"), QStringLiteral("数量")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_separator->setObjectName(QStringLiteral("cbbFG"));
    // importFile() goes by position: index 0 is the comma and any other choice is the tab, so
    // reordering or adding entries needs a change there too.
    m_separator->addItems({QStringLiteral("逗号"), QStringLiteral("TAB制表符")});
    // Adding items to an empty combo box selects the first one; this undoes that, so importFile()
    // can insist on a deliberate choice.
    m_separator->setCurrentIndex(-1);
    m_count->setObjectName(QStringLiteral("edtCount"));
    m_count->setReadOnly(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("分隔符"), this));
    bar->addWidget(m_separator);
    QPushButton *import = Named<QPushButton>(this, QStringLiteral("导入TXT文件"), "btnImport");
    QPushButton *make = Named<QPushButton>(this, QStringLiteral("生成盘点"), "btnOk");
    QPushButton *clear = Named<QPushButton>(this, QStringLiteral("清空表格"), "btnClear");
    for (QPushButton *b : {import, make, clear})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("共计行数"), this));
    bar->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    for (const QString &line : {QStringLiteral("1.导入TXT文件，分成两列，即条码和数量，单次导入最多1000条"),
                                QStringLiteral("2.导入文件后点生成盘点按钮即可把数据导入到盘点单中"),
                                QStringLiteral("3.导入前请选择好条码与数量之间的分隔符，否则显示不正确")})
        layout->addWidget(new QLabel(line, this));
    layout->addWidget(m_grid, 1);

    chooseFile = [this] { return FileDialogs::openFile(this, QStringLiteral("导入TXT文件"), QString(), QStringLiteral("txt文本文件 (*.txt)")); };
    connect(import, &QPushButton::clicked, this, &TfrmExportInPD::importFile);
    connect(make, &QPushButton::clicked, this, &TfrmExportInPD::generate);
    connect(clear, &QPushButton::clicked, this, &TfrmExportInPD::clearRows);
}

void TfrmExportInPD::importFile()
{
    if (m_separator->currentIndex() < 0) {
        ShowInfo(QStringLiteral("请选择条码与数量之间的分隔符"), Tip);
        m_separator->showPopup();
        return;
    }
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    const CountFile::Reading read = CountFile::readFile(path, m_separator->currentIndex() == 0 ? CountFile::Separator::Comma
                                                                                               : CountFile::Separator::Tab);
    int row = 0;
    int placed = 0;
    int dropped = 0;
    for (const CountFile::Row &r : read.rows) {
        // Finds the next row without a barcode, so a row emptied by hand is filled again. The
        // search goes on from the last position: once row 4 is filled, the next record finds it
        // taken and gets row 5.
        while (row < Rows && m_grid->item(row, 0) && !m_grid->item(row, 0)->text().isEmpty())
            ++row;
        // A full grid does not end the loop, because the remaining records are still counted for
        // the message: with 990 rows taken, a file of 25 records gives 10 placed and 15 dropped.
        if (row >= Rows) {
            ++dropped;
            continue;
        }
        m_grid->setItem(row, 0, new QTableWidgetItem(r.barcode));
        m_grid->setItem(row, 1, new QTableWidgetItem(r.qty.toString()));   // exactly as counted
        ++placed;
    }
    if (!read.error.isEmpty()) {
        ShowInfo(read.error, Tip);   // the lines before it stay; the count is not moved on
        return;
    }
    // Adds to the previous figure instead of counting the grid: 300 lines followed by 200 show
    // 500. Editing cells by hand does not change it.
    m_count->setText(QString::number(m_count->text().toInt() + placed));
    if (dropped > 0)
        ShowInfo(QStringLiteral("表格最多 %1 行，文件中另有 %2 行没有导入。").arg(Rows).arg(dropped), Tip);
}

void TfrmExportInPD::generate()
{
    int filled = 0;
    for (int r = 0; r < Rows; ++r) {
        const QTableWidgetItem *barcode = m_grid->item(r, 0);
        // Blank rows are skipped, not taken as the end, so gaps between filled rows are allowed.
        if (!barcode || barcode->text().trimmed().isEmpty())
            continue;
        ++filled;
        const QTableWidgetItem *qty = m_grid->item(r, 1);
        // A missing quantity cell fails just like text that is no number. The check stops at the
        // first such row, names it counting from 1, and leaves the dialog open for correction.
        if (!qty || !Decimal::parse(qty->text().trimmed())) {
            ShowInfo(QStringLiteral("第%1行的数量不是合法的数字").arg(r + 1), Tip);
            return;
        }
    }
    if (filled == 0) {
        ShowInfo(QStringLiteral("请导入盘点机的TXT文件数据。"), Tip);
        return;
    }
    // Must be set before the dialog closes, since the caller asks generated() once exec() returns;
    // closing the window any other way leaves it false.
    m_generated = true;
    accept();
}

void TfrmExportInPD::clearRows()
{
    if (!AskYesNoDefaultNo(QStringLiteral("确定要清除表格中的数据吗？"), QStringLiteral("系统询问")))
        return;
    // Deletes the cell items but keeps the headers and the row count; importFile() treats a
    // missing item as a free row.
    m_grid->clearContents();
    m_count->setText(QStringLiteral("0"));
}

QList<CountFile::Row> TfrmExportInPD::rows() const
{
    QList<CountFile::Row> out;
    for (int r = 0; r < Rows; ++r) {
        const QTableWidgetItem *barcode = m_grid->item(r, 0);
        const QTableWidgetItem *qty = m_grid->item(r, 1);
        // Trims as generate() does, so both agree on which rows count. The zero fallback matters
        // only to a caller that reads the grid before generate() has accepted it.
        if (barcode && !barcode->text().trimmed().isEmpty() && qty)
            out.append({barcode->text().trimmed(), Decimal::parse(qty->text().trimmed()).value_or(Decimal())});
    }
    return out;
}

// "从盘点机中导入" of a stock-taking: the terminal's counts replace the grid, one line per goods.
void TfrmKindBill::importCounts()
{
    // The warehouse comes first because the counts are placed against it below.
    if (cbbStock()->chosen().isEmpty()) {
        ShowInfo(QStringLiteral("请选择盘点仓库。"), Tip);
        FillCkInfo();
        cbbStock()->showPopup();
        return;
    }
    ShowInfo(QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。"), Tip);
    const std::optional<QList<CountFile::Row>> counts = pickCounts();
    // No value means the window was closed without generating; the bill keeps its lines.
    if (!counts)
        return;
    CountFile::Placement placed;
    try {
        // Runs before the grid is cleared, so a database error leaves the present lines as they
        // were. The grid's line count is passed along as the limit.
        placed = CountFile::place(m_dm.connection(), cbbStock()->chosen(), *counts, BillGrid::Lines);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("导入盘点机数据失败：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    BillGrid *g = strGrid();
    g->clearLines();
    for (int r = 0; r < placed.lines.size(); ++r) {
        const CountFile::CountedGoods &c = placed.lines.at(r);
        const QList<QPair<const char *, QString>> cells = {
            {"SPCODE", c.code},   {"SPNAME", c.name},   {"SPKG", c.specification}, {"SPDW", c.unit},
            {"SPSN", c.barcode},  {"SPPINPAI", c.brand}, {"SPCOLOR", c.colour},    {"SPNOTE", c.note},
            {"SPSYSQTY", c.bookQty.toString()}, {"SPPDQTY", c.countedQty.toString()}};
        for (const auto &[column, text] : cells)
            g->setText(r, QString::fromLatin1(column), text);
    }
    // Waits until all rows are written, because it works from the cells.
    computeLines();
    if (!placed.unplaced.isEmpty())
        ShowInfo(QStringLiteral("以下 %1 行盘点机数据没有导入盘点单：\n").arg(placed.unplaced.size()) + placed.unplaced.join(u'\n'), Tip);
}
