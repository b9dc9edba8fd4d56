#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "database/params.h"

#include <functional>

// Text work on SQL statements that the data layer and the services share.
namespace SqlText {

// A statement as the client library takes it: named parameters replaced by "?".
struct Translated
{
    QByteArray sql;        // UTF-8, the connection's character set
    QStringList names;     // one per "?": the parameter name, or empty for a plain "?"
};

// Replaces every ":name" outside string literals, quoted identifiers and comments by "?".
// Text inside '...' (with '' for a quote), "...", -- comments and /* */ comments is untouched.
Translated translate(QStringView sql);

// A translated statement with every "?" outside literals and comments replaced by ":" +
// prefix + a number counting from `first` (the statements of an EXECUTE BLOCK).
QString numberedParameters(QStringView sql, QStringView prefix, int first);

// The statement unchanged, only encoded (for statements run without parameters, whose
// procedural bodies may use ":variable" themselves).
Translated verbatim(QStringView sql);

// True for "INSERT INTO ... VALUES (...)": a statement that adds exactly one row whenever it
// succeeds (no SELECT anywhere outside literals and comments).
bool isSingleRowInsert(QStringView sql);

// Runs `run` once per slice of at most `perStatement` values (an IN list has a limit): with
// "?,?,…" for the slice and the slice's values bound after `leading`.
void forSlices(const QStringList &values, int perStatement,
               const std::function<void(const QString &placeholders, const Params &params)> &run, const Params &leading = {});

// A SQL string literal: single quotes around, embedded quotes doubled. 'O''Brien'
QString quoted(QStringView value);

// The statement limited to `limit` rows after skipping `skip` rows, done by the database
// (Firebird's ROWS clause after any ORDER BY). limit < 0 means no limit.
QString withRows(const QString &sql, qint64 skip, qint64 limit);

// Splits a script into statements at ";" outside literals, quoted identifiers and comments.
// Comment-only and empty pieces are dropped; statements are returned without the ";".
QStringList splitScript(QStringView script);

} // namespace SqlText
