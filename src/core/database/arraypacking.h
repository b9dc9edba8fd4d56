#pragma once

// Internal to the data layer: many parameter rows of one INSERT, UPDATE or DELETE sent to a
// server in a few executions. The rows are packed into EXECUTE BLOCK statements that run the
// statement once per row and return the rows affected; each block stays within the engine's
// limits on statement text and message size.

#include "database/params.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ArrayPacking {

struct Plan
{
    QString statement;       // the statement with its "?" still in place
    QStringList names;       // the parameter names, one per "?"
    QStringList declarations;   // the SQL type of each parameter
    int rowsPerBlock = 0;

    // The EXECUTE BLOCK for `rows` rows.
    QString blockSql(int rows) const;
    // The values of rows [from, from + count), in the block's parameter order.
    Params values(const QList<Params> &rows, int from, int count) const;
};

// A plan for the rows, or nothing when they cannot be packed (a statement that is not a plain
// write, values of mixed or binary types, a text too long to declare).
std::optional<Plan> plan(const QString &translatedSql, const QStringList &names, const QList<Params> &rows);

} // namespace ArrayPacking
