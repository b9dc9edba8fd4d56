#pragma once

#include "bills/billkinds.h"

#include <QList>
#include <QString>

// The description of a bill kind's windows: what the entry window's header and grid hold and
// how they are filled, what its list shows and searches. The frames build the windows from it;
// a kind's windows are this data, not classes of their own.

// How a header field is edited.
enum class FieldEditor {
    Text,             // free text
    Money,            // money keys only; an empty box counts as 0 when saving
    Computed,         // read-only: a total of the lines or the amount due
    Dictionary,       // read-only; "..." opens the dictionary picker of `dictionary`
    Partner,          // read-only "code)name"; Enter or "..." opens the partner picker
    Employee,         // the frame's handler field, with the employee picker
    Person,           // read-only; "..." opens the employee picker (who takes or delivers the goods)
    Department,       // read-only "id)name"; Enter or "..." opens the department tree
    Warehouse,        // the frame's warehouse list (the goods come from its stock)
    OtherWarehouse,   // a second warehouse list (where a transfer puts the goods)
    Note,             // the frame's note field
    OneKeyDiscount    // money keys; its text goes into the discount of every line with goods
};

struct HeaderField
{
    const char *caption = nullptr;   // the default caption
    const char *object = nullptr;    // the field's object name ("edtCustom")
    const char *column = nullptr;    // the header column it is stored in, or null
    FieldEditor editor = FieldEditor::Text;
    int span = 1;                 // of the four caption-and-field pairs of a row
    bool required = false;        // shown in red; the check before saving asks for it
    bool captioned = true;        // the caption table of the kind may rename it (by `column`)
    int dictionary = 0;           // the dictionary kind of a Dictionary field
    const char *hint = nullptr;   // placeholder text
    bool bold = false;
};

// How a grid cell is written. Cost and Exact keep every place of the value (a cost price, the
// quantities of a stock-taking): a display pattern would change what is posted.
enum class CellFormat { Text, Count, Price, Discount, Money, Cost, Exact };

// A column of the entry window's line grid, by the line column it is stored in.
struct GridColumn
{
    const char *name = nullptr;      // "SH", "SPCODE", "SPQTY", ...
    const char *caption = nullptr;   // the default caption
    CellFormat format = CellFormat::Text;
    bool editable = false;
    bool enterStop = false;       // Enter walks through these in order
    bool required = false;        // a line with goods must fill it
    bool hidden = false;
    bool goodsCaption = false;    // captioned by the goods table's caption rows
};

// A cell filled from a row of another data set: `source` is one of its columns, or a literal
// after "=" ("=1"), or "@price" for the kind's goods price.
struct ColumnFill
{
    const char *column;
    const char *source;
};

// "更多": lines taken from an earlier bill of another kind.
struct EarlierSource
{
    const char *menu;             // "从采购进货单中选择"
    const char *kindCode;         // "JH"
    QList<ColumnFill> fills = {}; // the grid's columns from the picker's caption columns
};

// The list window of a kind.
struct ListColumn
{
    const char *column;
    const char *caption;
};

struct BillListDescription
{
    QList<ListColumn> main = {};  // the header rows' columns, in order; the others are hidden
    QList<ListColumn> lines = {}; // the line grid's columns
    QList<ListColumn> search = {};     // the search fields (captions from the caption table)
    const char *viewText = nullptr;   // asked when viewing without a chosen bill
    const char *copyText = nullptr;   // "复制新增" offered with this request text, or null
};

// Which option lets the stock's average cost replace the goods' price when a line is filled.
enum class StockPriceSwitch { None, OutPriceInCost, InPriceInCost };

// A header field the check before saving asks for, in order after the handler: its object
// name and the message when it is empty.
struct FieldCheck
{
    const char *object;
    const char *message;
};

// The description of a kind's windows: the one bill entry window and the one bill list are
// built from it, for the trade kinds and the warehouse kinds alike.
struct BillForm
{
    const char *kindCode;
    QList<HeaderField> header = {};
    QList<GridColumn> grid = {};
    QList<FieldCheck> checks = {};    // the check before saving, after the handler
    // The noun of the window's captions "新建…", "编辑…", "查看…"; null: the kind's title.
    const char *captionNoun = nullptr;
    // "表格中的商品资料填写不完整。如：……": a line with goods lacks a required cell
    const char *linesIncomplete = "表格中的商品资料填写不完整。如：数量、单价等商品信息";
    // The price lookup without a partner; null: the kind has no price lookup.
    const char *priceLookupMissing = nullptr;
    // A line filled from a goods row: its price column ("@price" in `goodsFills`), and the
    // option that puts the warehouse's average cost there instead.
    const char *goodsPrice = "SPINPRICE";
    StockPriceSwitch priceSwitch = StockPriceSwitch::None;
    QList<ColumnFill> goodsFills = {};
    bool asksStock = false;           // outgoing: the stock question before saving
    bool defaultWarehouse = true;     // a new bill starts in the operator's default warehouse
    bool countsFromTerminal = false;  // "从盘点机中导入" (a counting terminal's file)
    QList<EarlierSource> earlier = {};
    BillListDescription list = {};

    bool hasColumn(const QString &name) const;
    // The header field stored in `column`, or null.
    const HeaderField *fieldOf(const char *column) const;
};

namespace BillForms {

// The description of a kind's windows, or null for a kind that has none.
const BillForm *of(const BillKind &kind);

} // namespace BillForms
