#include "reports/reportstatement.h"

namespace Reports {

QHash<QString, Decimal> totals(Connection &db, const ReportStatement &statement)
{
    QHash<QString, Decimal> out;
    if (statement.sums.isEmpty())
        return out;
    QStringList columns;
    for (const QString &c : statement.sums)
        columns << QStringLiteral("COALESCE(SUM(R.%1), 0) AS %1").arg(c);
    const DataSet d = db.query(QStringLiteral("SELECT %1 FROM (%2) R").arg(columns.join(QStringLiteral(", ")), statement.sql), statement.params);
    for (const QString &c : statement.sums)
        out.insert(c, d.isEmpty() ? Decimal() : d.decimal(0, c));
    return out;
}

} // namespace Reports
