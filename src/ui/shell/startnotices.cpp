/*
 * Shows two windows: a grid of stock rows handed in by the caller, and a short guide with a tick
 * box. The stock window formats and arranges its columns once in the constructor, then ties the
 * column layout to its own life, calling GetDBGridCol() when shown and SaveDBGridCol() in done().
 * The guide acts on nothing itself: it reports a click on the tutorial link by signal, and the
 * caller asks neverAgain() for the tick.
 */
#include "shell/startnotices.h"

#include "common/windowbase.h"
#include "common/managerpage.h"
#include "database/dataset.h"
#include "grid/datagrid.h"
#include "session/globals.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

StockWarningDialog::StockWarningDialog(const DataSet &rows, const GlobalState &state, QWidget *parent)
    : QDialog(parent), m_appPath(state.sAppPath), m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("frmShowStockWarning"));
    setWindowTitle(QStringLiteral("库存警报簿"));
    m_grid->setObjectName(QStringLiteral("dbgWarning"));
    m_grid->useSettings(state);
    // Both limits and the quantity share one pattern, so the figures can be compared at a glance
    // in the same format.
    for (const char *count : {"SPLOW", "SPHI", "SPQTY"})
        m_grid->dataModel()->setColumnPattern(QString::fromLatin1(count), state.CountSet);
    m_grid->setRows(rows);
    m_grid->arrangeColumns({{"CKNAME", "仓库名称"}, {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"},
                            {"SPDW", "计量单位"}, {"SPCOLOR", "颜色"},     {"SPPINPAI", "品牌"},   {"SPSN", "条形码"},
                            {"SPLOW", "库存下限"}, {"SPHI", "库存上限"},   {"SPQTY", "库存数量"}});
    chooseExportFile = [this] { return ChooseExportFile(this); };
    openFile = OpenExportedFile;
    auto *note = new QLabel(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "), this);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto *excel = new QPushButton(QStringLiteral("导出EXCEL(&E)"), this);
    excel->setObjectName(QStringLiteral("btnExcel"));
    // The lambda reads `chooseExportFile` and `openFile` at the click, so functions put in their
    // place after construction are the ones used.
    connect(excel, &QPushButton::clicked, this,
            [this] { ExportGridToFile(this, m_grid, m_grid->dataModel()->dataSet(), QStringLiteral("StockWarning"), chooseExportFile, openFile); });
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(excel);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(900, 420);
    WindowBase::install(this);
}

void StockWarningDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Comes after the constructor's arrangeColumns(), so a saved layout is applied on top of the
    // default one. The object name is the key here and in done(); the two must stay the same.
    GetDBGridCol(m_appPath, objectName(), m_grid);
}

// accept() and reject() both end here, so the layout is saved however the dialog is closed.
void StockWarningDialog::done(int result)
{
    SaveDBGridCol(m_appPath, objectName(), m_grid);
    QDialog::done(result);
}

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
        // Works on a copy of the label's font, so family and size stay and only the weight
        // changes.
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QString::fromUtf8(s.text), this));
    }
    // The target is a dummy: QLabel does not open links by itself unless told to, so a click only
    // emits linkActivated, passed on without its address.
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">点击查看使用教程</a>"), this);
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
    return m_neverAgain->isChecked();
}
