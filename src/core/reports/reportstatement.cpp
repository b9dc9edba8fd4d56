/*
 * Gets a report's footer sums and chart bars by having the database aggregate over the report's
 * own statement and parameters. totals() reads sums carried beside the rows, wraps the statement
 * as a subquery, or selects from `sumsBody` when that is filled. Sums are keyed by upper-case
 * column name, so look them up that way.
 */
#include "reports/reportstatement.h"

namespace Reports {

// The statement must alias its sum columns with exactly these names; takeTotals() reports 0 for
// one it does not find.
QString besideColumn(int i)
{
    return QStringLiteral("QS_SUM%1").arg(i);
}

QHash<QString, Decimal> totals(Connection &db, const ReportStatement &statement)
{
    QHash<QString, Decimal> out;
    if (statement.sums.isEmpty())
        return out;
    if (statement.sumsBeside) {
        // One row is enough, since each row carries the sums of the whole result.
        DataSet first = db.query(statement.sql, statement.params, RowWindow{0, 1});
        return takeTotals(first, statement);
    }
    QStringList columns;
    for (int i = 0; i < statement.sums.size(); ++i) {
        const QString alias = QStringLiteral("S%1").arg(i);
        // The name is quoted, so its case must match the result's. COALESCE turns the null sum of
        // an empty result into 0.
        if (statement.sumsBody.isEmpty())
            columns << QStringLiteral("COALESCE(SUM(R.\"%1\"), 0) AS %2").arg(statement.sums[i], alias);
        else
            columns << QStringLiteral("COALESCE(SUM(%1), 0) AS %2").arg(statement.sumExpressions.value(i), alias);
    }
    const QString sql = statement.sumsBody.isEmpty()
                            ? QStringLiteral("SELECT %1 FROM (%2) R").arg(columns.join(QStringLiteral(", ")), statement.sql)
                            : QStringLiteral("SELECT %1 %2").arg(columns.join(QStringLiteral(", ")), statement.sumsBody);
    const DataSet d = db.query(sql, statement.params);
    for (int i = 0; i < statement.sums.size(); ++i)
        out.insert(statement.sums[i].toUpper(), d.isEmpty() ? Decimal() : d.decimal(0, QStringLiteral("S%1").arg(i)));
    return out;
}

QHash<QString, Decimal> takeTotals(DataSet &rows, const ReportStatement &statement)
{
    QHash<QString, Decimal> out;
    if (!statement.sumsBeside)
        return out;
    for (int i = 0; i < statement.sums.size(); ++i) {
        const QString column = besideColumn(i);
        out.insert(statement.sums[i].toUpper(), rows.isEmpty() || !rows.hasField(column) ? Decimal() : rows.decimal(0, column));
    }
    // Cuts from the end, so the sums must be read first and be the last columns. A second call on
    // the same rows would remove the report's own columns.
    rows.removeLastFields(int(statement.sums.size()));
    return out;
}

QList<ChartPoint> chartPoints(Connection &db, const ReportStatement &statement, const QString &label, const QString &value, int top)
{
    // Orders by position: 2 is the sum, 1 the label, which settles ties. For top = 5 this is "2
    // DESC, 1 ROWS 5".
    const QString order = top > 0 ? QStringLiteral("2 DESC, 1 ROWS %1").arg(top) : QStringLiteral("1");
    const DataSet d = db.query(QStringLiteral("SELECT R.\"%1\" AS L, COALESCE(SUM(R.\"%2\"), 0) AS V FROM (%3) R GROUP BY 1 ORDER BY %4")
                                   .arg(label, value, statement.sql, order),
                               statement.params);
    QList<ChartPoint> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.append({d.text(r, QStringLiteral("L")).trimmed(), d.decimal(r, QStringLiteral("V"))});
    return out;
}

} // namespace Reports
