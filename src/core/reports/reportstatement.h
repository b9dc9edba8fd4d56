#pragma once

#include "database/connection.h"
#include "database/decimal.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a report runs: its statement with the parameters of the chosen period and filters, and
// the columns its footer sums. The rows are fetched a page at a time; the footer sums of the
// whole result come from one aggregate statement over it, never from the rows of one page.
struct ReportStatement
{
    QString sql;
    Params params;
    QStringList sums;   // result column names (as the result names them)
    // Where the sums are taken from when the result cannot be wrapped (its columns repeat a
    // name, as "a.*, b.*" does): the statement's FROM and WHERE, and each sum's expression.
    QString sumsBody;
    QStringList sumExpressions;
};

// One bar of a report's chart.
struct ChartPoint
{
    QString label;
    Decimal value;
};

namespace Reports {

// The sums of the statement's `sums` columns over all its rows, by column name (0 for a result
// without rows). Throws DbError.
QHash<QString, Decimal> totals(Connection &db, const ReportStatement &statement);

// The sums of column `value` per value of column `label` over the statement's whole result:
// in label order, or the `top` largest (top > 0). Throws DbError.
QList<ChartPoint> chartPoints(Connection &db, const ReportStatement &statement, const QString &label, const QString &value, int top = 0);

} // namespace Reports
