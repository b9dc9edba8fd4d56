/*
 * Builds the two notices that the main window shows after it first appears. The stock warning
 * copies a finished result set into a read-only table, and the start tip lays out fixed texts with
 * a tutorial link and a check box. Neither dialog stores anything: the tip reports the link by
 * signal and the check box through neverAgain(), and the main window acts on both.
 */
#include "shell/startnotices.h"

#include "common/windowbase.h"
#include "database/dataset.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The rows are read only while the constructor runs; the table holds copies, so the data set need
// not outlive it.
StockWarningDialog::StockWarningDialog(const DataSet &rows, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("库存警报簿"));
    const struct
    {
        const char *field;
        const char *title;
    } columns[] = {{"CKNAME", "仓库名称"}, {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"},
                   {"SPDW", "计量单位"}, {"SPQTY", "库存数量"}, {"SPLOW", "库存下限"}, {"SPHI", "库存上限"}};
    auto *table = new QTableWidget(rows.rowCount(), int(std::size(columns)), this);
    table->setObjectName(QStringLiteral("dbgWarning"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int c = 0; c < int(std::size(columns)); ++c) {
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(columns[c].title)));
        // A field missing from the result gives a negative index. The column then keeps its
        // heading and its cells stay empty, instead of the dialog failing.
        const int column = rows.indexOf(QString::fromLatin1(columns[c].field));
        for (int r = 0; r < rows.rowCount() && column >= 0; ++r) {
            const Field &f = rows.field(column);
            // Only a decimal field with a display format is formatted; other values, including
            // decimals without one, appear as the data set's plain text.
            const QString text = f.type == FieldType::Decimal && !f.displayFormat.isEmpty()
                                     ? rows.decimal(r, f.name).format(f.displayFormat)
                                     : rows.text(r, f.name);
            table->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 420);
    WindowBase::install(this);
}

// The check box is created first but joins the layout after the link, and that call decides its
// place in the window.
StartTipDialog::StartTipDialog(QWidget *parent) : QDialog(parent), m_neverAgain(new QCheckBox(QStringLiteral("以后不再提示这个窗口"), this))
{
    setWindowTitle(QStringLiteral("提示"));
    m_neverAgain->setObjectName(QStringLiteral("cbxNever"));
    auto *layout = new QVBoxLayout(this);
    const struct
    {
        const char *step;
        const char *text;
    } steps[] = {{"第一步：设置好 基础资料", "录入商品、客户供应商、职员资料，设置好仓库。"},
                 {"第二步：录出入库单据", "日常的采购进货、销售送货和其它出入库，都开成单据并审核。"},
                 {"第三步：自动生成统计表", "库存、明细和统计报表由审核过的单据自动生成。"},
                 {"第四步：其它项设置", "在系统管理中设置公司信息、操作员权限和打印格式。"}};
    for (const auto &s : steps) {
        auto *title = new QLabel(QString::fromUtf8(s.step), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QString::fromUtf8(s.text), this));
    }
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">点击查看使用教程</a>"), this);
    // One signal is connected to another, dropping the link's text. The "#" target is just a
    // placeholder that makes the label clickable, and the dialog stays open after the click.
    connect(link, &QLabel::linkActivated, this, &StartTipDialog::tutorialRequested);
    layout->addWidget(link);
    layout->addWidget(m_neverAgain);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    WindowBase::install(this);
}

bool StartTipDialog::neverAgain() const
{
    // Reads the box directly, so the answer counts however the dialog was closed, but it must be
    // asked before the dialog is destroyed.
    return m_neverAgain->isChecked();
}
