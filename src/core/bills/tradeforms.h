#pragma once

#include "bills/billform.h"

// The descriptions of the kinds' windows, in two families: the trade kinds (sales deliveries
// and returns, purchase receipts and returns) and the warehouse kinds (requisitions,
// production, other receipts and issues, transfers, stock-taking).
namespace BillForms {

QList<BillForm> tradeForms();
QList<BillForm> warehouseForms();

// What the families share: the line number and goods columns every grid starts with, the plain
// grid (quantity, price, amount, note), the goods columns of a list's line grid.
QList<GridColumn> goodsColumns();
QList<GridColumn> plainGrid();
QList<ListColumn> goodsListColumns();

} // namespace BillForms
