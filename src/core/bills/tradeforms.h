#pragma once

#include "bills/billform.h"
#include "bills/billkinds.h"

// The description of a trade kind's windows (sales deliveries and returns, purchase receipts
// and returns): the one trade entry window and the one bill list are built from it.
struct TradeForm
{
    const char *kindCode;
    QList<HeaderField> header;
    QList<GridColumn> grid;
    const char *partnerMissing;       // the check before saving: "请选择客户。"
    const char *priceLookupMissing;   // the price lookup without a partner
    // A line filled from a goods row: its price column ("@price" in `goodsFills`), and the
    // option that puts the warehouse's average cost there instead.
    const char *goodsPrice;
    StockPriceSwitch priceSwitch = StockPriceSwitch::None;
    QList<ColumnFill> goodsFills;
    bool asksStock = false;           // outgoing: the stock question before saving
    QList<EarlierSource> earlier;
    BillListDescription list;

    bool hasColumn(const QString &name) const;
};

namespace TradeForms {

// The description of a kind's windows, or null for a kind that has no trade windows.
const TradeForm *of(const BillKind &kind);

} // namespace TradeForms
