#pragma once

#include "database/dataset.h"
#include "session/outcome.h"

#include <QString>

class Connection;

// The SQL tool: runs any text on the open account set, as a query or as a command. Running
// what the operator typed is its purpose; only operators with its right reach it.
namespace SqlTool {

// The command sent for "更新命令": the non-empty lines joined with line breaks (a line ending
// in a word and the next one starting with one stay two words).
QString commandText(const QString &text);
// A script file loaded into the tool: at most MaxScriptBytes, UTF-8 or GBK (as saved on an
// older Chinese desktop); UTF-16 and UTF-32 are refused by name.
inline constexpr qint64 MaxScriptBytes = 2 * 1024 * 1024;
Outcome readScript(const QString &path, QString *text);

// Both are refused unless `operatorCode` has the right "mmSQL".
// "查询命令": the trimmed text as one query. Fills `rows` when done.
Outcome query(Connection &db, const QString &operatorCode, const QString &text, DataSet *rows);
// "更新命令": the command text, executed in one transaction.
Outcome update(Connection &db, const QString &operatorCode, const QString &text);

} // namespace SqlTool
