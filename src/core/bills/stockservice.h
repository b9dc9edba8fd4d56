#pragma once

#include "admin/operatorrights.h"
#include "database/decimal.h"
#include "session/outcome.h"

#include <QList>
#include <QString>

class Connection;

// Corrections of stock rows beside the postings: the average cost set by hand, from the goods'
// preset purchase price or from the last audited purchase; quantities recomputed from the
// audited bills; a stock row no bill names deleted. Each correction is one transaction, rolled
// back on any error: it locks the stock rows it rewrites in the postings' order (warehouse by
// warehouse in name order, codes in order), so a posting running meanwhile waits or is run
// again and is never lost, and it runs again itself on an update conflict.
// Each correction is refused unless the operator `by` has the stock report's right
// ("mmViewStock"), from which they are made.
namespace StockService {

struct Key
{
    QString warehouse;
    QString code;
};

// Sets the cost of the rows (every row of `keys`, one transaction).
Outcome setCost(Connection &db, const Actor &by, const QList<Key> &keys, Decimal price);
// The goods' preset purchase price (SPINPRICE) as the cost of the rows.
Outcome setCostToPreset(Connection &db, const Actor &by, const QList<Key> &keys);
// The discounted price of the latest audited purchase receipt of each row's goods into its
// warehouse; rows without one keep their cost. `changed` counts the rows set.
Outcome setCostToLastPurchase(Connection &db, const Actor &by, const QList<Key> &keys, int *changed = nullptr);
// Each row's quantity as the audited bills of every kind add it up; rows no audited bill moves
// keep theirs. `changed` counts the rows written.
Outcome recompute(Connection &db, const Actor &by, const QList<Key> &keys, int *changed = nullptr);
// Whether a bill (audited or not) names the row's goods in its warehouse. Throws DbError.
bool namedByBill(Connection &db, const Key &key);
// Deletes the stock row unless a bill names it (checked again inside the deleting transaction).
Outcome removeRow(Connection &db, const Actor &by, const Key &key);

} // namespace StockService
