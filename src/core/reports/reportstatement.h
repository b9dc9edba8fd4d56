#pragma once

#include "database/connection.h"
#include "database/decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What a report runs: its statement with the parameters of the chosen period and filters, and
// the columns its footer sums. The rows are fetched a page at a time; the footer sums of the
// whole result come from one aggregate statement over it, never from the rows of one page.
struct ReportStatement
{
    QString sql;
    Params params;
    QStringList sums;   // column names, upper case
};

namespace Reports {

// The sums of the statement's `sums` columns over all its rows, by column name (0 for a result
// without rows). Throws DbError.
QHash<QString, Decimal> totals(Connection &db, const ReportStatement &statement);

} // namespace Reports
