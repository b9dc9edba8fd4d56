#pragma once

#include "admin/operators.h"
#include "shell/functionpage.h"

#include <functional>

class DataGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tdm;

// "操作员权限管理": the operators of the account set and the rights tree of the one selected.
// Tick states are independent per node (a click toggles ticked and not ticked; a node stored as
// partly ticked shows so until clicked). Who may do what to whom is Operators::allowed.
class TfrmOperMan : public FunctionPage
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmOperMan)

public:
    explicit TfrmOperMan(Tdm &dm, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QPushButton *button(const QString &objectName) const;
    // The code of the selected operator (empty when none).
    QString selectedCode() const;
    void selectOperator(const QString &code);
    // The tree's nodes with their states, in tree order.
    QList<Operators::RightNode> shownRights() const;
    QTreeWidgetItem *node(int mainKey) const;

    void refresh();         // "刷新"
    void addOperator();     // "新建"
    void editOperator();    // "修改"
    void deleteOperator();  // "删除"
    void saveRights();      // "保存权限"
    void tickAll(bool on);  // "全选" / "全清"

    // Opens the operator dialog (add when `code` is empty); replaceable for tests.
    std::function<void(const QString &code)> openDialog;

private:
    void loadRights();
    // The selected operator's code when the current operator may do `action` to it; else
    // empty, after the warning (`noneWarning` when nothing is selected, if given).
    QString allowedSelection(Operators::Action action, const QString &noneWarning) const;
    QString selectedName() const;

    Tdm &m_dm;
    DataGrid *m_grid;
    QTreeWidget *m_tree;
    QList<QPushButton *> m_buttons;
};
