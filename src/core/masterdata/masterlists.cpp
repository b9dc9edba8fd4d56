/*
 * Joins a constant list descriptor and a condition into one SELECT text; nothing here runs a
 * query. The descriptors supply the column and table names, and classCondition makes one kind of
 * condition that statement accepts.
 */
#include "masterdata/masterlists.h"

#include <QStringList>

QString MasterList::statement(const QString &condition, bool inUseOnly) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(columns), tableName());
    // With no condition, 1=1 provides the WHERE that the AND below needs to attach to.
    sql += condition.trimmed().isEmpty() ? QStringLiteral(" WHERE 1=1") : condition;
    if (inUseOnly && stateColumn)
        sql += QStringLiteral(" AND %1 = TRUE").arg(QString::fromLatin1(stateColumn));
    if (order)
        sql += QStringLiteral(" ORDER BY %1 ASC").arg(QString::fromLatin1(order));
    return sql;
}

namespace MasterLists {

const MasterList Goods = {.table = "ZLSPINFO", .keyField = "SPCODE", .stateColumn = "SPSTATE", .order = "SPCODE"};
const MasterList Partners = {.table = "ZLCUSTOM", .keyField = "CUSCODE", .stateColumn = "CUSSTATE", .order = "CUSCODE"};
const MasterList Employees = {.table = "ZLEMPLOYEE", .keyField = "EMPCODE", .stateColumn = "EMPSTATE", .order = "EMPCODE"};
const MasterList Warehouses = {.table = "ZLCKINFO", .keyField = "CKNAME", .stateColumn = "CKSTATE"};

QString classCondition(const QList<int> &ids)
{
    // An empty IN() is not valid SQL, so no classes means no rows; ids 3 and 7 give " WHERE
    // CLASSID IN(3,7)".
    if (ids.isEmpty())
        return QStringLiteral(" WHERE 1=0");
    QStringList numbers;
    for (int id : ids)
        numbers << QString::number(id);
    return QStringLiteral(" WHERE CLASSID IN(") + numbers.join(u',') + u')';
}

} // namespace MasterLists
