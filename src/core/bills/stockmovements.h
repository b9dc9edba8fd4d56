#pragma once

#include "bills/billkinds.h"

#include <QList>
#include <QString>

// How the audited bills of every kind move stock, derived from the kinds table and posting's
// sides: the stock recompute, the movement reports and the books checks read them here, so
// that a kind added to the table is counted everywhere it moves goods.
namespace StockMovements {

// One way a kind's lines move stock: into or out of the warehouse of one header column.
struct Side
{
    const BillKind *kind = nullptr;
    QString warehouseColumn;   // "CKNAME", or a transfer's "INCK" / "OUTCK"
    int sign = 0;              // +1 into the warehouse (a count's stored difference too), -1 out
    // The side's own short key among all sides ("JH"; a transfer's "DB+" and "DB-"), its
    // summary columns' stem ("CKJH", "CKDBIN") and their caption ("采购进货", "调货入库").
    QString key;
    QString summaryName;
    QString summaryCaption;
    bool money = true;         // a count moves no money
};

// Every kind's sides, in the kinds' order (a transfer's in side before its out side).
const QList<Side> &sides();
// Every side, those of `keys` first in that order (the order a report shows them in), then
// every other in the kinds' order: a kind a report does not name still moves goods in it.
QList<Side> inOrder(const QStringList &keys);

// The sides that one header table and warehouse column share: one pass over those lines.
struct Pass
{
    QString header;
    QString lines;
    QString warehouseColumn;
    bool kindColumn = false;   // the table keeps several kinds in BILLTYPE
    QList<Side> sides;

    // "a.BILLTYPE IN ('JH', 'TH', ...)" over `alias`, or an empty text for a table of one kind.
    QString kindCondition(const QString &alias) const;
    // The signed quantity of a line `lineAlias` of a bill `alias` (its side's sign applied).
    QString signedQuantity(const QString &alias, const QString &lineAlias) const;
    // The side key of a line of bill `alias` ("CASE a.BILLTYPE WHEN 'JH' THEN 'JH' ... END").
    QString sideKey(const QString &alias) const;
};
const QList<Pass> &passes();

} // namespace StockMovements
