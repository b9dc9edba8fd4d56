#pragma once

#include <QList>
#include <QString>

// What a master-data list reads: the rows of its table under the list's condition, in its
// order. The list windows page this statement; the condition comes from the search bar
// (ListSearch) or the class tree (classCondition), never from the window itself.
struct MasterList
{
    const char *table = nullptr;         // the master table; also the captions' table
    const char *keyField = nullptr;      // the column that identifies a record
    const char *stateColumn = nullptr;   // the boolean in-use column, or null
    const char *order = nullptr;         // the sort column, or null: as stored
    const char *columns = "*";

    // `condition` is " WHERE ..." or empty for every row; `inUseOnly` keeps the rows whose state
    // column is true.
    QString statement(const QString &condition, bool inUseOnly = false) const;
    QString tableName() const { return QString::fromLatin1(table); }
    QString key() const { return QString::fromLatin1(keyField); }
};

namespace MasterLists {

extern const MasterList Goods;
extern const MasterList Partners;
extern const MasterList Employees;
extern const MasterList Warehouses;

// The condition of the records in the classes `ids` (a class and every class below it).
QString classCondition(const QList<int> &ids);

} // namespace MasterLists
