#pragma once

#include "database/params.h"

#include <QString>

// What the goods, partner and employee pickers list: only records in use, by class and by a
// keyword, the keyword and the warehouse always bound as values.
namespace Pickers {

enum class Kind { Goods, Partners, Employees };

struct Statement
{
    QString sql;
    Params params;
};

// The picker's statement. `classIds` is the chosen class and every class below it ("3,7,9"),
// empty for all; `keyword` is matched literally (a "%" or "_" typed is no wildcard) in the
// codes, names and the other fields the picker searches. For goods, each item is listed once
// with the stock quantity and price it has in `warehouse` (0 without a stock row there).
Statement load(Kind kind, const QString &classIds, const QString &keyword, const QString &warehouse = QString());

// The goods in use with a barcode, with their stock in `warehouse` (a scan into a bill).
Statement byBarcode(const QString &barcode, const QString &warehouse);

// The price column a goods picker shows for a bill kind: the cost price for receipts and
// internal movements, the delivery price for sales, none for others.
QString priceColumnFor(const QString &billType);

} // namespace Pickers
