/*
 * Keeps one ClassTree and mirrors its nodes as tree items. open() creates the tree, reload() reads
 * it and fill() rebuilds the items, storing in each item's user role the node index that
 * selectedIndex() and select() work with.
 */
#include "masterdata/classtreeview.h"

#include "common/messagebox.h"
#include "database/dberror.h"

#include <QHeaderView>

ClassTreeView::ClassTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvClass"));
    header()->hide();
}

bool ClassTreeView::open(Connection &db, const QString &classTable)
{
    try {
        m_tree = std::make_unique<ClassTree>(db, classTable);
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
        return false;
    }
    reload();
    return true;
}

void ClassTreeView::reload()
{
    if (!m_tree)
        return;
    try {
        m_tree->load();
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
    fill();
}

void ClassTreeView::fill()
{
    setUpdatesEnabled(false);
    clear();
    const ClassTree &tree = *m_tree;
    QList<QTreeWidgetItem *> items(tree.nodes().size(), nullptr);
    // nodes() must hold at least the root at index 0. The list maps a node index to its item, so a
    // child at 5 under node 2 finds its parent in items[2].
    items[0] = new QTreeWidgetItem(this, {ClassTree::rootName()});
    items[0]->setData(0, Qt::UserRole, 0);
    // parents come before their children in nodes()
    for (int i = 0; i < tree.nodes().size(); ++i)
        for (int child : tree.nodes()[i].children) {
            items[child] = new QTreeWidgetItem(items[i], {tree.nodes()[child].name});
            items[child]->setData(0, Qt::UserRole, child);
        }
    expandAll();
    setCurrentItem(items[0]);
    setUpdatesEnabled(true);
}

int ClassTreeView::selectedIndex() const
{
    QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void ClassTreeView::select(int nodeIndex)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == nodeIndex) {
            setCurrentItem(*it);
            return;
        }
    // No item carries this index: the current item is cleared and selectedIndex() gives -1.
    setCurrentItem(nullptr);
}
