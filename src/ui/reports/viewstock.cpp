/*
 * Shows the stock by class, warehouse and search text, and lets the user set costs, recompute
 * quantities and delete a row. The controls feed statement(), which the base's RefreshRecord runs,
 * and showPage then puts the configured captions on the columns. The actions take warehouse and
 * goods code pairs from the loaded page, through currentKey() or loadedKeys(), and hand them to
 * StockService. They do not reload the grid; most of their messages ask the user to press refresh.
 */
#include "reports/viewstock.h"

#include "masterdata/warehouses.h"

#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "masterdata/classtreeview.h"
#include "printing/billreportdialog.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "shell/startnotices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString Warn = QStringLiteral("系统警告");
const QString Tip = QStringLiteral("友情提示");
} // namespace

TfrmViewStock::TfrmViewStock(Tdm &dm, QWidget *parent)
    : TfrmBaseQueryNotLeftManager(dm, dm.q(QStringLiteral("fdViewStock")), QStringLiteral("mmViewStock"), QStringLiteral("库存查看"),
                                  QStringLiteral("异常信息："), parent),
      m_tree(new ClassTreeView(this)), m_warehouse(new QComboBox(this)), m_field(new QComboBox(this)), m_key(new QLineEdit(this)),
      m_exact(new QCheckBox(QStringLiteral("精确查询"), this)), m_below(new QLineEdit(this))
{
    setWaitText(QStringLiteral("正在载入库存数据..."));
    setObjectName(QStringLiteral("frmViewStock"));
    m_tree->setMaximumWidth(200);
    besideGrid()->addWidget(m_tree, 1);
    m_tree->open(dm.connection(), QStringLiteral("ZLSPCLASS"));
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    // The empty first entry stands for no chosen warehouse: statement() then passes an empty name.
    m_warehouse->addItem(QString());
    m_warehouse->addItems(Warehouses::names(dm.connection(), false));
    DbServices services(dm);
    // Each entry shows a caption and carries its SQL expression as data, which statement() reads
    // back. The configured caption is looked up by the bare field name, so mid(2) cuts off a
    // prefix of two characters like the "a." in "a.IMCODE"; that field itself keeps its built-in
    // caption.
    for (const auto &[expression, caption] : StockReport::searchFields())
        m_field->addItem(expression == QLatin1String("a.IMCODE")
                             ? caption
                             : services.GetFieldInfoOnlyOne(caption, CaptionFilter{QStringLiteral("ZLSPINFO"), expression.mid(2), std::nullopt}),
                         expression);
    // The pattern also accepts an empty text, which is how the user clears the limit.
    m_below->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_below));
    m_below->setMaximumWidth(60);
    QPushButton *find = Named<QPushButton>(this, QStringLiteral("查询(&S)"), "btnSearch");
    for (QWidget *w : std::initializer_list<QWidget *>{label(QStringLiteral("按仓库查")), m_warehouse, label(QStringLiteral("查询字段 ")), m_field,
                                                       label(QStringLiteral("查询内容")), m_key, m_exact, find, label(QStringLiteral("正常")),
                                                       label(QStringLiteral("<span style='color:silver'>停用</span>")),
                                                       label(QStringLiteral("<span style='color:red'>数量小于</span>")), m_below})
        aboveGrid()->addWidget(w);
    aboveGrid()->addStretch(1);

    // goods not in use in grey; in use and under the typed quantity in red
    grid()->dataModel()->setInUseField(QStringLiteral("SPSTATE"), QColor(0xC0, 0xC0, 0xC0));
    // The limit is read from the box each time a row's colour is asked for, so a repaint is enough
    // to apply a new one. With 10 typed, goods in use with a quantity of 9 turn red and those with
    // 10 do not. An invalid QColor means that this rule sets no colour, which leaves goods not in
    // use to the grey above.
    grid()->dataModel()->setRowColour([this](const DataSet &rows, int row) {
        const std::optional<Decimal> below = Decimal::parse(m_below->text().trimmed());
        if (!below || !rows.boolean(row, QStringLiteral("SPSTATE")) || !(rows.decimal(row, QStringLiteral("SPQTY")) < *below))
            return QColor();
        return QColor(Qt::red);
    });
    const GlobalState &s = dm.state();
    for (const char *c : {"SPQTY", "SPLOW", "SPHI"})
        grid()->dataModel()->setColumnPattern(QString::fromLatin1(c), s.CountSet);
    grid()->dataModel()->setColumnPattern(QStringLiteral("SPPRICE"), s.PriceSet);
    grid()->dataModel()->setColumnPattern(QStringLiteral("SPMONEY"), s.MoneySet);
    grid()->dataModel()->setColumnWords(QStringLiteral("SPSTATE"), QStringLiteral("启用"), QStringLiteral("停用"));
    setColumns(StockReport::columns());

    QPushButton *remind = addReportButton("btnTip", QStringLiteral("库存提醒"));
    auto *remindMenu = new QMenu(remind);
    remindMenu->addAction(QStringLiteral("库存汇总提醒"), this, &TfrmViewStock::showReminder);
    remindMenu->addAction(QStringLiteral("库存明细提醒"), this, [this] {
        // The detailed reminder does not look at the rows in the grid: its dialog is given the
        // data of the query fdShowWarning.
        if (DbServices(m_dm).IfShowStockWarning())
            StockWarningDialog(m_dm.q(QStringLiteral("fdShowWarning")).data(), m_dm.state(), this).exec();
        else
            ShowInfo(QStringLiteral("当前没有库存警报。"), Tip);
    });
    remind->setMenu(remindMenu);
    QMenu *more = moreMenu();
    more->addSeparator();
    more->addAction(QStringLiteral("自定义设置当前库存成本"), this, &TfrmViewStock::setCostByHand);
    // The flag chooses the rows in both cost actions: false means the current row, true every row
    // of the loaded page.
    more->addAction(QStringLiteral("设置当前库存成本为预设进价"), this, [this] { setCostToPreset(false); });
    more->addAction(QStringLiteral("设置当前成本为最后一次采购价"), this, [this] { setCostToLastPurchase(false); });
    QMenu *batch = more->addMenu(QStringLiteral("批量设置库存成本"));
    batch->addAction(QStringLiteral("设置为预设入库价"), this, [this] { setCostToPreset(true); });
    batch->addAction(QStringLiteral("设置为最后一次采购价"), this, [this] { setCostToLastPurchase(true); });
    more->addAction(QStringLiteral("重新计算当前库存数量"), this, &TfrmViewStock::recomputeQuantities);
    more->addAction(QStringLiteral("删除选中的库存记录"), this, &TfrmViewStock::deleteRow);

    // A cancelled dialog gives an empty text, the same as an empty entry, and setCostByHand stops
    // quietly on either.
    askCost = [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("请输入成本"), QStringLiteral("请输入成本价"), QLineEdit::Normal, QString(), &ok);
        return ok ? text : QString();
    };
    // The signals are connected only after the lists are filled, because the first item added to a
    // combo box already changes its index and would run the report on a half-built page. The
    // warehouse and the class run it at once; the search field and "精确查询" wait for the next run.
    connect(find, &QPushButton::clicked, this, &TfrmViewStock::RefreshRecord);
    connect(m_key, &QLineEdit::returnPressed, this, &TfrmViewStock::RefreshRecord);
    connect(m_warehouse, &QComboBox::currentIndexChanged, this, &TfrmViewStock::RefreshRecord);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmViewStock::RefreshRecord);
    // A new limit changes colours only, so the visible rows are repainted and the statement is not
    // run again.
    connect(m_below, &QLineEdit::textChanged, grid()->viewport(), [this] { grid()->viewport()->update(); });
    // The first run has to start in this constructor: in the base's constructor the overrides of
    // statement() and showPage() would not be reached yet. It comes last because statement() reads
    // all the controls.
    RefreshRecord();
}

// No filter here can be unreadable, so the error text stays unused and the result is always true.
bool TfrmViewStock::statement(ReportStatement &out, QString *) const
{
    StockReport::Filter f;
    const int node = m_tree->selectedIndex();
    // Index 0, or a negative one, sets no class filter. Any other node filters by the ids that
    // idsBelow() finds for it in the tree.
    if (node > 0)
        f.classes = m_tree->classes()->idsBelow(m_tree->classes()->nodes().at(node).id);
    f.warehouse = m_warehouse->currentText();
    f.field = m_field->currentData().toString();
    f.key = m_key->text();
    f.exact = m_exact->isChecked();
    f.hideZero = m_dm.state().iShowZero == 1;
    f.hideUnused = m_dm.state().SpState == 1;
    out = StockReport::statement(f);
    return true;
}

void TfrmViewStock::showPage(bool first)
{
    // The base goes first, since captions can only be set on columns that the rows have brought.
    TfrmBaseQueryNotLeftManager::showPage(first);
    if (first)
        DbServices(m_dm).GetFieldInfo(grid(), CaptionFilter{QStringLiteral("ZLSPINFO"), std::nullopt, std::nullopt});
    // The warehouse name belongs to another table than the goods fields, so its caption is looked
    // up separately, and after the general lookup so that this one stands. It is set on every
    // page; a result without the column is passed over.
    const int ck = grid()->columnOf(QStringLiteral("CKNAME"));
    if (ck >= 0)
        grid()->setColumnTitle(ck, DbServices(m_dm).GetFieldInfoOnlyOne(QStringLiteral("仓库名称"),
                                                                        CaptionFilter{QStringLiteral("ZLCKINFO"), QStringLiteral("CKNAME"), std::nullopt}));
}

void TfrmViewStock::printReport()
{
    TfrmBillReport dialog(m_dm, this);
    // Reads the whole result of the last run rather than the loaded page; controls changed since
    // then have no effect on it.
    const DataSet rows = m_dm.connection().query(current().sql, current().params);
    dialog.ShowReport(TBillType::btViewStock, rows, rows);
}

// Gives a list of one key, or an empty one without a current row, so that single and batch actions
// can pass the same type to StockService.
QList<StockService::Key> TfrmViewStock::currentKey() const
{
    const QModelIndex at = grid()->currentIndex();
    if (!at.isValid())
        return {};
    const int row = grid()->sourceRow(at.row());
    return {{m_query.data().text(row, QStringLiteral("CKNAME")), m_query.data().text(row, QStringLiteral("SPCODE"))}};
}

// Covers the loaded page only, so a batch action leaves the other pages of the result alone.
QList<StockService::Key> TfrmViewStock::loadedKeys() const
{
    QList<StockService::Key> keys;
    const DataSet &rows = m_query.data();
    for (int r = 0; r < rows.rowCount(); ++r)
        keys.append({rows.text(r, QStringLiteral("CKNAME")), rows.text(r, QStringLiteral("SPCODE"))});
    return keys;
}

void TfrmViewStock::showReminder()
{
    if (m_query.data().isEmpty()) {
        ShowInfo(QStringLiteral("当前表格中没有库存记录。"), Tip);
        return;
    }
    // The three counts are taken over the loaded page, like the check for an empty table above.
    const StockReport::Reminder r = StockReport::remind(m_query.data());
    ShowInfo(QStringLiteral("当前库存信息提醒\n库存数量小于0的记录 %1 条，请及时补货入库\n库存数量超出库存上限的记录 %2 条，请及时出库避免积压\n"
                            "库存数量低于库存下限的记录 %3 条，请及时补货入库")
                 .arg(r.belowZero)
                 .arg(r.aboveUpper)
                 .arg(r.belowLower),
             Tip);
}

void TfrmViewStock::setCostByHand()
{
    const QList<StockService::Key> key = currentKey();
    if (key.isEmpty()) {
        ShowInfo(QStringLiteral("没有库存数据。"), Warn);
        return;
    }
    const QString text = askCost().trimmed();
    if (text.isEmpty())
        return;
    const std::optional<Decimal> price = Decimal::parse(text);
    if (!price) {
        ShowInfo(QStringLiteral("请输入合法数字。"), Tip);
        return;
    }
    // Formatting and parsing again cuts the typed price to the decimals that the grid shows: with
    // a pattern of two decimals 12.341 is set as 12.34. PriceSet has to give text that
    // Decimal::parse can read, as the result is used directly.
    const Decimal shown = *Decimal::parse(price->format(m_dm.state().PriceSet));
    if (!AskYesNoDefaultNo(QStringLiteral("确定要设置当前的库存成本吗？"), QStringLiteral("系统询问")))
        return;
    const Outcome o = StockService::setCost(m_dm.connection(), m_dm.state().actor(), key, shown);
    // key[0] exists because an empty list has already returned above.
    ShowOutcome(o.ok() ? Outcome::done(QStringLiteral("商品编码： %1 的平均成本价修改成功，点刷新按钮获取最新数据。").arg(key[0].code.trimmed())) : o);
}

void TfrmViewStock::setCostToPreset(bool allRows)
{
    const QList<StockService::Key> keys = allRows ? loadedKeys() : currentKey();
    if (keys.isEmpty()) {
        ShowInfo(QStringLiteral("没有库存数据。"), Warn);
        return;
    }
    if (!AskYesNoDefaultNo(allRows ? QStringLiteral("是否批量设置库存成本价为商品资料中的预设进价？")
                          : QStringLiteral("是否设置当前选中的库存成本价为商品资料中的预设入库价？"),
                  QStringLiteral("系统询问")))
        return;
    const Outcome o = StockService::setCostToPreset(m_dm.connection(), m_dm.state().actor(), keys);
    // A failure is shown as it came. The goods code is named only for a single row, where keys
    // holds exactly one entry; a batch gets a general message.
    ShowOutcome(!o.ok()   ? o
                : allRows ? Outcome::done(QStringLiteral("成本价修改成功，点刷新按钮获取最新数据。"))
                          : Outcome::done(QStringLiteral("商品编码： %1 的商品成本价修改成功，点刷新按钮获取最新数据。").arg(keys[0].code.trimmed())));
}

void TfrmViewStock::setCostToLastPurchase(bool allRows)
{
    const QList<StockService::Key> keys = allRows ? loadedKeys() : currentKey();
    if (keys.isEmpty()) {
        ShowInfo(QStringLiteral("没有库存数据。"), Warn);
        return;
    }
    if (!AskYesNoDefaultNo(allRows ? QStringLiteral("确定要批量修改成本价为最后一次采购价吗？") : QStringLiteral("确定要设置当前库存成本为最后一次采购价吗？"),
                  QStringLiteral("系统询问")))
        return;
    // Success alone does not mean that a cost was changed: for a single row, a count of 0 is
    // reported as having no purchase record. The batch message does not look at the count.
    int changed = 0;
    const Outcome o = StockService::setCostToLastPurchase(m_dm.connection(), m_dm.state().actor(), keys, &changed);
    if (!o.ok())
        ShowOutcome(o);
    else if (allRows)
        ShowInfo(QStringLiteral("批量修改成本价成功。点击刷新按钮获取最新数据"), Tip);
    else
        ShowInfo(changed > 0 ? QStringLiteral("当前库存成本价已更新为最后一次采购价。点刷新按钮获取最新数据。") : QStringLiteral("没有采购进货记录"), Tip);
}

void TfrmViewStock::recomputeQuantities()
{
    const QList<StockService::Key> keys = loadedKeys();
    if (keys.isEmpty()) {
        ShowInfo(QStringLiteral("当前没有数据。"), Tip);
        return;
    }
    // The question appears from 501 rows on; 500 rows are computed without asking.
    if (keys.size() > 500
        && !AskYesNo(QStringLiteral("当前计算记录大于500条，建议按分类或查询出所需的记录执行计算，是否继续计算当前的库存记录？"), QStringLiteral("系统询问")))
        return;
    int changed = 0;
    WaitWindow::begin(QStringLiteral("正在计算库存，请稍后..."));
    const Outcome o = StockService::recompute(m_dm.connection(), m_dm.state().actor(), keys, &changed);
    // The wait window is closed before the outcome is shown, whether the computing succeeded or
    // failed.
    WaitWindow::end();
    ShowOutcome(o.ok() ? Outcome::done(QStringLiteral("已完成%1条库存记录的计算，请点击刷新按钮查看数据").arg(changed)) : o);
}

void TfrmViewStock::deleteRow()
{
    const QList<StockService::Key> key = currentKey();
    if (key.isEmpty()) {
        ShowInfo(QStringLiteral("当前没有库存记录可操作。"), Warn);
        return;
    }
    // The check for bills comes before the question, so nobody confirms a deletion that is then
    // refused. If the check itself fails, the row is kept, because it is not known whether a bill
    // names it.
    try {
        if (StockService::namedByBill(m_dm.connection(), key[0])) {
            ShowInfo(QStringLiteral("已有单据在引用了此件商品，不能删除。"), Warn);
            return;
        }
    } catch (const DbError &e) {
        ShowError(QStringLiteral("删除库存记录失败。") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    if (!AskYesNoDefaultNo(QStringLiteral("确定要删除此库存记录？删除后不能恢复。"), QStringLiteral("系统询问")))
        return;
    ShowOutcome(StockService::removeRow(m_dm.connection(), m_dm.state().actor(), key[0]));
}
