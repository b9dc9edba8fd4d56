/*
 * Shows the operators in a grid beside a checkable tree of the rights of the current one, and
 * adds, edits and deletes operators and saves their rights. The current grid row drives the page:
 * a change of row rebuilds the tree through loadRights. Edit, delete, save and the bulk ticks
 * first ask allowedSelection for their operator and stop when it returns an empty code. Ticks live
 * only in the tree items until saveRights collects them through shownRights, so rebuilding the
 * tree drops unsaved ones.
 */
#include "admin/operatorpage.h"

#include "admin/operatordialog.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "session/userfeedback.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int KeyRole = Qt::UserRole;

// State 2 is ticked and 3 partly ticked; any other number, such as 0 or 1, shows as unticked.
Qt::CheckState checkStateOf(int state)
{
    return state == 2 ? Qt::Checked : state == 3 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Reverse of checkStateOf, except that unticked always becomes 1: a node read with state 0 goes
// out as 1.
int stateOf(Qt::CheckState s)
{
    return s == Qt::Checked ? 2 : s == Qt::PartiallyChecked ? 3 : 1;
}

} // namespace

TfrmOperMan::TfrmOperMan(Tdm &dm, QWidget *parent)
    : FunctionPage(QStringLiteral("mmOperMan"), QStringLiteral("操作员权限管理"), parent), m_dm(dm), m_grid(new DataGrid(this)),
      m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmOperMan"));
    auto *toolbar = new QHBoxLayout;
    // The second string is the object name that button() searches for. It must match the names in
    // the connect calls below, as an unknown name gives nullptr and leaves that button without its
    // action.
    const QList<QPair<const char *, const char *>> buttons = {
        {"新建", "btnAdd"},      {"修改", "btnMod"}, {"删除", "btnDel"},      {"刷新", "btnRefresh"},
        {"保存权限", "btnSave"}, {"全选", "btnAll"}, {"全清", "btnClear"}, {"退出", "btnClose"}};
    for (const auto &[text, name] : buttons) {
        auto *b = Named<QPushButton>(this, QString::fromUtf8(text), name);
        m_buttons << b;
        toolbar->addWidget(b);
    }
    toolbar->addStretch();
    connect(button("btnAdd"), &QPushButton::clicked, this, &TfrmOperMan::addOperator);
    connect(button("btnMod"), &QPushButton::clicked, this, &TfrmOperMan::editOperator);
    connect(button("btnDel"), &QPushButton::clicked, this, &TfrmOperMan::deleteOperator);
    connect(button("btnRefresh"), &QPushButton::clicked, this, &TfrmOperMan::refresh);
    connect(button("btnSave"), &QPushButton::clicked, this, &TfrmOperMan::saveRights);
    connect(button("btnAll"), &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(button("btnClear"), &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(button("btnClose"), &QPushButton::clicked, this, &FunctionPage::requestClose);

    m_grid->useSettings(dm.state());
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmOperMan::editOperator);

    m_tree->setObjectName(QStringLiteral("treeRights"));
    m_tree->setHeaderLabel(QStringLiteral("操作员权限"));
    auto *expand = Named<QPushButton>(this, QStringLiteral("全部展开"), "btnExpand");
    auto *collapse = Named<QPushButton>(this, QStringLiteral("全部收缩"), "btnCollapse");
    connect(expand, &QPushButton::clicked, m_tree, &QTreeWidget::expandAll);
    connect(collapse, &QPushButton::clicked, m_tree, &QTreeWidget::collapseAll);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_tree);
    auto *treeButtons = new QHBoxLayout;
    treeButtons->addWidget(expand);
    treeButtons->addWidget(collapse);
    treeButtons->addStretch();
    rightLayout->addLayout(treeButtons);

    auto *split = new QSplitter(this);
    split->addWidget(m_grid);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    openDialog = [this](const QString &code) {
        TfrmEditOper dialog(m_dm, code, this);
        dialog.exec();
    };
    refresh();
    WindowBase::install(this);
}

QPushButton *TfrmOperMan::button(const QString &objectName) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void TfrmOperMan::refresh()
{
    // Read before setRows replaces the rows. The operator is found again by code, not by row
    // number, so it stays selected even if rows were added above it.
    const QString keep = selectedCode();
    try {
        m_grid->setRows(Operators::list(m_dm.connection()));
    } catch (const DbError &e) {
        // The list is read before setRows is entered, so a failed read leaves the old rows and the
        // tree in place.
        ShowError(e.message());
        return;
    }
    const QList<QPair<QString, QString>> columns = {{QStringLiteral("USERCODE"), QStringLiteral("操作员编码")},
                                                    {QStringLiteral("USERNAME"), QStringLiteral("操作员名称")},
                                                    {QStringLiteral("USESTATE"), QStringLiteral("状态")},
                                                    {QStringLiteral("USERNOTE"), QStringLiteral("描述说明")}};
    m_grid->arrangeColumns(columns);
    // Made on each refresh for whatever selection model the grid has now; the unique flag keeps
    // repeated refreshes from loading the rights several times per row change.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmOperMan::loadRights,
            Qt::UniqueConnection);
    selectOperator(keep);
    // When no operator is current after that, as on the first fill, the first visible row is
    // taken.
    if (selectedCode().isEmpty() && m_grid->model()->rowCount() > 0)
        m_grid->selectRow(0);
    // Called directly too, because currentRowChanged stays silent when the current row does not
    // change or the grid is empty, and the tree must still match.
    loadRights();
}

QString TfrmOperMan::selectedCode() const
{
    // The index counts rows as the grid shows them; sourceRow turns it into the row of the data
    // set.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return QString();
    return m_grid->dataModel()->dataSet().text(m_grid->sourceRow(current.row()), QStringLiteral("USERCODE")).trimmed();
}

// Takes the first visible row whose trimmed code matches. An empty or unknown code leaves the
// selection alone.
void TfrmOperMan::selectOperator(const QString &code)
{
    const DataSet &rows = m_grid->dataModel()->dataSet();
    for (int visible = 0; visible < m_grid->model()->rowCount(); ++visible)
        if (rows.text(m_grid->sourceRow(visible), QStringLiteral("USERCODE")).trimmed() == code && !code.isEmpty()) {
            m_grid->selectRow(visible);
            return;
        }
}

void TfrmOperMan::loadRights()
{
    // Cleared before anything can return or fail, so that one operator's rights are not left
    // showing for another.
    m_tree->clear();
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    QList<Operators::RightNode> nodes;
    try {
        WaitScope wait(QStringLiteral("正在读取操作员权限..."));
        nodes = Operators::rights(m_dm.connection(), code);
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    // Items by key, so that one pass builds the tree. Parents must come before their children:
    // with nodes 1 (up 0) and 5 (up 1), node 5 goes under 1, while a node whose upKey is not
    // placed yet lands at the top level.
    QHash<int, QTreeWidgetItem *> placed;
    for (const Operators::RightNode &n : nodes) {
        QTreeWidgetItem *parent = n.upKey == 0 ? nullptr : placed.value(n.upKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.caption);
        item->setData(0, KeyRole, n.mainKey);
        // ticked on its own: no tristate flag, so a click toggles ticked and not ticked
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate & ~Qt::ItemIsUserTristate);
        item->setCheckState(0, checkStateOf(n.state));
        placed.insert(n.mainKey, item);
    }
    m_tree->expandToDepth(0);
}

QTreeWidgetItem *TfrmOperMan::node(int mainKey) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KeyRole).toInt() == mainKey)
            return *it;
    return nullptr;
}

// Flattens the tree again. The iterator visits a parent before its children, the order loadRights
// needs, and a top-level item gets upKey 0.
QList<Operators::RightNode> TfrmOperMan::shownRights() const
{
    QList<Operators::RightNode> nodes;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        Operators::RightNode n;
        n.mainKey = (*it)->data(0, KeyRole).toInt();
        n.upKey = (*it)->parent() ? (*it)->parent()->data(0, KeyRole).toInt() : 0;
        n.caption = (*it)->text(0);
        n.state = stateOf((*it)->checkState(0));
        nodes << n;
    }
    return nodes;
}

void TfrmOperMan::addOperator()
{
    openDialog(QString());
    refresh();
}

QString TfrmOperMan::allowedSelection(Operators::Action action, const QString &noneWarning) const
{
    const QString code = selectedCode();
    if (code.isEmpty()) {
        if (!noneWarning.isEmpty())
            ShowInfo(noneWarning, QStringLiteral("系统警告"));
        return QString();
    }
    return ShowOutcome(Operators::allowed(action, m_dm.state().sUserCode, code)) ? code : QString();
}

// Needs a current row, as it does not check the index. Callers reach it only after
// allowedSelection gave a code, which proves that there is one.
QString TfrmOperMan::selectedName() const
{
    return m_grid->dataModel()->dataSet().text(m_grid->sourceRow(m_grid->currentIndex().row()), QStringLiteral("USERNAME"));
}

void TfrmOperMan::editOperator()
{
    const QString code = allowedSelection(Operators::Action::Edit, QStringLiteral("请选中表格中的操作员。"));
    if (code.isEmpty())
        return;
    openDialog(code);
    refresh();
}

void TfrmOperMan::deleteOperator()
{
    const QString code = allowedSelection(Operators::Action::Delete, QStringLiteral("请选择一个操作员。"));
    // The order of the test matters: the question, with selectedName inside it, is reached only
    // when a code was returned.
    if (code.isEmpty() || !AskYesNoDefaultNo(QStringLiteral("确定要从系统中删除操作员：") + selectedName() + QStringLiteral(" 吗？")))
        return;
    ShowOutcome(Operators::remove(m_dm.connection(), m_dm.state().sUserCode, code));
    // Runs after a failed removal as well, so the grid shows what the database holds.
    refresh();
}

void TfrmOperMan::saveRights()
{
    const QString code = allowedSelection(Operators::Action::SaveRights, QString());
    if (code.isEmpty() || !AskYesNo(QStringLiteral("确定要更改操作员：") + selectedName() + QStringLiteral(" 的权限吗？")))
        return;
    // Sends every node, not just the changed ones. The tree is not reloaded, so the ticks are
    // still there for another try after a failure.
    ShowOutcome(Operators::saveRights(m_dm.connection(), m_dm.state().sUserCode, code, shownRights()));
}

// Changes the check marks only; nothing is stored before saveRights. Partly ticked nodes are
// overwritten too.
void TfrmOperMan::tickAll(bool on)
{
    if (allowedSelection(on ? Operators::Action::TickAll : Operators::Action::ClearAll, QString()).isEmpty())
        return;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}
