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
    // The statement brings the footer sums beside every row, as its last columns (one per
    // `sums` column, in that order: window sums over the whole result), so that the first page
    // carries its footer and a long result is computed once, not once for the page and once
    // more for the sums.
    bool sumsBeside = false;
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
// For a statement with `sumsBeside`: the sums carried by rows it returned (0 for none), and
// those columns taken out of the rows, which then hold the report's own columns alone.
QHash<QString, Decimal> takeTotals(DataSet &rows, const ReportStatement &statement);
// The name of the column that carries the sum of `sums[i]` beside the rows.
QString besideColumn(int i);

// The sums of column `value` per value of column `label` over the statement's whole result:
// in label order, or the `top` largest (top > 0). Throws DbError.
QList<ChartPoint> chartPoints(Connection &db, const ReportStatement &statement, const QString &label, const QString &value, int top = 0);

} // namespace Reports
