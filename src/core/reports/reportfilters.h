#pragma once

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

// The filters of a report's left panel: a tick box enabling an input, and the condition the
// input adds to the statement. Every value is bound as a parameter; a class or a department
// ("12)五金类", as its picker shows it) is read as the whole number before ")" and refused
// otherwise.
enum class FilterInput {
    Partner,      // the partner picker; the name
    Employee,     // the employee picker; the name
    Dictionary,   // the dictionary picker of `dictionary`; the entry
    Goods,        // the goods picker; the column `goodsColumn` of the chosen goods
    GoodsClass,   // the goods class tree; "id)name"
    Department,   // the department tree; "id)name"
    Warehouse,    // the list of warehouses
    Typed,        // typed text, compared exactly
    Like,         // typed text, contained
    AuditState    // the list "未审核", "已审核"; the expression is the audit column
};

struct ReportFilter
{
    const char *caption = nullptr;      // the tick box's default caption
    const char *expression = nullptr;   // "a.CUSNAME", "c.CLASSID", ...
    FilterInput input = FilterInput::Typed;
    int dictionary = 0;
    const char *goodsColumn = nullptr;   // SPCODE, SPNAME or SPSN
    const char *captionTable = nullptr;  // where the caption table may rename the box ("": the report's own)
    const char *captionColumn = nullptr;
    // Only this side of a two-sided report ("RK" or "CK"), or every side.
    const char *side = nullptr;
};

// What "统计已审核单据", "统计未审核单据" and "统计全部单据" keep.
enum class AuditChoice { Audited, Unaudited, All };

namespace ReportFilters {

// The conditions of the filters with a value (`values[i]` belongs to `filters[i]`; empty:
// the filter is off), each " AND <expression> = :fN" with its parameter in `params`. Only
// filters for `side` (or for every side) take part. An unreadable class or department gives
// false with the reason in `error`.
bool conditions(const QList<ReportFilter> &filters, const QStringList &values, const QString &side, QString &sql, Params &params,
                QString *error);
// " AND a.ISSH = TRUE", " AND a.ISSH = FALSE" or nothing.
QString auditCondition(AuditChoice choice, const QString &alias = QStringLiteral("a"));

// A filter whose box the caption rows of `table` ("": the report's own table) may rename, by
// `column`.
ReportFilter captioned(const char *caption, const char *expression, FilterInput input, const char *table, const char *column,
                       int dictionary = 0);
// A goods filter chosen with the goods picker: the picked goods' `column` against
// `expression`, the box captioned by the goods table's caption row of that column.
ReportFilter goods(const char *caption, const char *expression, const char *column);
// A goods filter chosen from the dictionary of `dictionary`, captioned as `goods` is.
ReportFilter goodsDictionary(const char *caption, const char *expression, int dictionary, const char *column);

// The goods filters every bill report has after its own: code, name, specification, brand,
// colour, barcode and class (captions from the goods table's caption rows).
QList<ReportFilter> goodsFilters();
// The goods filters of the delivery reports ("货品编码" ... "条形码", "商品类别"), each chosen with
// the goods picker.
QList<ReportFilter> deliveryGoodsFilters();

} // namespace ReportFilters
