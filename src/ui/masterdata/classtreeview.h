#pragma once

#include "masterdata/classtree.h"

#include <QTreeWidget>

#include <memory>

class Connection;

// A class table shown as a tree: the root "所有类别" and every class under its parent, all
// expanded. Each item carries its index into the tree's nodes. Loading errors are shown to
// the user and leave the tree as far as it came.
class ClassTreeView : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassTreeView)

public:
    explicit ClassTreeView(QWidget *parent = nullptr);

    // Opens a class table and shows it; false (after the message) when the table is refused.
    bool open(Connection &db, const QString &classTable);
    // Reads the table again and shows it with the root selected.
    void reload();
    ClassTree *classes() const { return m_tree.get(); }

    // The node index of the current item, or -1.
    int selectedIndex() const;
    void select(int nodeIndex);

private:
    void fill();

    std::unique_ptr<ClassTree> m_tree;
};
