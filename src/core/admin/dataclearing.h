#pragma once

#include "session/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// Emptying chosen tables of an account set, typically to start a new period with the master
// data kept. Operators, rights, captions, print templates, the company, the log and the
// settlements are never offered.
namespace DataClearing {

struct Table
{
    const char *name;
    const char *description;
};
// The name a user knows a table by ("仓库设置信息表"): its description without "清空".
QString caption(const Table &table);
// The tables offered, in list order.
const QList<Table> &tables();
// The business data: the bills of every kind and the stock (master data stays).
QStringList businessTables();

// The result of one table in the list.
enum class State { Untouched, Cleared, Failed };

// Refused unless the logged-in operator has the right "mmClean". Empties every ticked table (names as tables() spells them) in one transaction: on any error
// nothing is cleared and every ticked table is Failed, the error in the outcome. Names that
// are not in tables() are refused unread. On success the log gets its entry and the running
// defaults (warehouse, handler) that point at rows no longer there are emptied; the settings
// file keeps its values. The states come in the order of `ticked`.
Outcome clear(Tdm &dm, const QStringList &ticked, QList<State> *states);

// The question before clearing, naming the tables that will be emptied.
QString question(const QStringList &ticked);

} // namespace DataClearing
