#include "reports/reportstatement.h"

namespace Reports {

QHash<QString, Decimal> totals(Connection &db, const ReportStatement &statement)
{
    QHash<QString, Decimal> out;
    if (statement.sums.isEmpty())
        return out;
    QStringList columns;
    for (int i = 0; i < statement.sums.size(); ++i) {
        const QString alias = QStringLiteral("S%1").arg(i);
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

} // namespace Reports
