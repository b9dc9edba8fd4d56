#pragma once

#include "session/outcome.h"

#include <QList>
#include <QString>

class Connection;

// The class trees of goods, partners and departments (tables ZlSpClass, ZlCustomClass,
// ZlEmployeeClass): loading, adding beside or under a class, renaming and deleting with the
// checks that keep the tree and the master records whole. Node 0 is the root "所有类别",
// which has no row.
class ClassTree
{
public:
    struct Node
    {
        int id = 0;          // 0: the root
        int parentId = 0;
        QString name;
        QList<int> children; // indexes into nodes(), in ID order
    };

    // `table` must be one of the three class tables. Throws DbError.
    ClassTree(Connection &db, const QString &table);

    static QString rootName() { return QStringLiteral("所有类别"); }
    // The class tree's context item of a list: "刷新商品类别" for goods, "刷新类别" for the others.
    static QString refreshCaption(const QString &classTable);
    // The master table whose CLASSID points into a class table, or empty.
    static QString masterTableOf(const QString &classTable);

    // Reads the whole table; rows whose parent is unknown are left out.
    void load();
    const QList<Node> &nodes() const { return m_nodes; }
    int indexOfId(int id) const;   // -1 when absent; the root is index 0
    // The class and every class below it, depth first in tree order.
    QList<int> idsBelow(int id) const;
    // "12)五金类"
    static QString referenceText(int id, const QString &name);

    // `selected` is an index into nodes(), or -1 for no selection. `name` is what the user typed.
    // A class added is named by its id in the outcome's detail.
    Outcome addSameLevel(int selected, const QString &name);
    Outcome addSub(int selected, const QString &name);
    Outcome rename(int selected, const QString &name);
    Outcome remove(int selected);

private:
    Outcome insert(int parentId, const QString &name);

    Connection &m_db;
    QString m_table;
    QList<Node> m_nodes;
};
