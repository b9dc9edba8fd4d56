/*
 * Builds the window descriptions of the seven warehouse kinds. requisition() and otherBill() each
 * make a form shared by several kinds from the captions passed in, and forms() then sets prices,
 * stock question, earlier bills and a few captions on the results. transfer() and stockTaking()
 * stand alone, as their warehouses and quantities differ from the rest. Handler, Note and
 * PricedFills are constants copied into the forms, so a change to one reaches each kind that uses
 * it. warehouseForms() joins everything into one list.
 */
#include "bills/tradeforms.h"

namespace {

using F = FieldEditor;
using C = CellFormat;
using BillForms::goodsListColumns;
using BillForms::plainGrid;

// Shared by all warehouse kinds and copied into each header, so a form can alter its own copy
// without touching the others.
const HeaderField Handler = {.caption = "经  手  人", .object = "edtEmp", .column = "BILLMAN", .editor = F::Employee, .required = true};
// Spans two columns; the transfer writes its own note field with the default span instead of using
// this one.
const HeaderField Note = {.caption = "摘要说明", .object = "edtNote", .column = "BILLNOTE", .editor = F::Note, .span = 2};

// The computed totals that close the header of each warehouse kind with money. The stock-taking
// leaves them out, since its lines have no price or amount.
QList<HeaderField> totals()
{
    return {{.caption = "合计数量", .object = "edtSumQty", .column = "BILLQTY", .editor = F::Computed},
            {.caption = "合计金额", .object = "edtSumMoney", .column = "BILLMONEY", .editor = F::Computed}};
}

// The line grid of the lists whose bills use the plain grid: the line number, the goods, then
// quantity, price, amount and note. The stock-taking builds its own, because it shows three
// quantities and no money.
QList<ListColumn> plainLines()
{
    return QList<ListColumn>{{"SH", "序号"}} + goodsListColumns() +
           QList<ListColumn>{{"SPQTY", "数量"}, {"SPPRICE", "单价"}, {"SPMONEY", "金额"}, {"SPNOTE", "备注说明"}};
}

// The state and stamp columns at the end of every warehouse list.
QList<ListColumn> stateColumns()
{
    return {{"ISSH", "审核状态"},         {"ISPRINT", "打印状态"}, {"OPERMAN", "操作员"}, {"INPUTDATE", "录入时间"},
            {"LASTDATE", "最后修改时间"}, {"SHMAN", "审核人"},     {"MYBILLCODE", "自定义单号"}};
}

// A goods line: one of it at the kind's price, with the goods' note.
const QList<ColumnFill> PricedFills = {{"SPQTY", "=1"}, {"SPPRICE", "@price"}, {"SPNOTE", "SPNOTE"}};

// Lines of an earlier bill into the plain grid, at its price or its discounted price.
QList<ColumnFill> earlierFills(const char *price)
{
    // The argument is the source's price column. Bills without a discount pass "单价"; a purchase
    // receipt passes "折后价", because the plain grid has nowhere to put the discount. A receipt line
    // of 3 at 50 with discount 0.9 arrives as 3 at 45 with amount 135, so price and amount agree.
    return {{"SPQTY", "数量"}, {"SPPRICE", price}, {"SPMONEY", "金额"}, {"SPNOTE", "备注"}};
}

// Requisitions out and back, production receipts (LRBILL): a department and its person.
BillForm requisition(const char *kind, const char *dept, const char *person, const char *warehouse, const char *deptMissing,
                     const char *personMissing)
{
    // All the parameters are of one type, so exchanged arguments still compile and only show as
    // wrong captions or messages. The person's and the warehouse's captions are used in the header
    // and in the main list, the department's in the header and in the search fields.
    BillForm f;
    f.kindCode = kind;
    // The list type is spelled out because a bare brace list cannot be an operand of +, which is
    // needed to append totals().
    f.header = QList<HeaderField>{Handler,
                                  {.caption = dept, .object = "edtDept", .column = "DEPTID", .editor = F::Department, .required = true},
                                  {.caption = person, .object = "edtLRMan", .column = "LRMAN", .editor = F::Person, .required = true},
                                  {.caption = warehouse, .object = "cbbStock", .column = "CKNAME", .editor = F::Warehouse, .required = true},
                                  Note} +
               totals();
    f.grid = plainGrid();
    // The first member of each check is the object name of a field in the header above, so the two
    // must be renamed together.
    f.checks = {{"edtDept", deptMissing}, {"edtLRMan", personMissing}, {"cbbStock", "请选择仓库"}};
    f.goodsFills = PricedFills;
    // forms() renames the first and the last of these columns by position. BILLCODE must therefore
    // stay first and CKNAME last; a column added after CKNAME would receive the warehouse's
    // caption instead.
    f.list.main = QList<ListColumn>{{"BILLCODE", "单据编号"}, {"DDATE", "业务日期"},    {"BILLMAN", "经手人"},
                                    {"LRMAN", person},        {"BILLMONEY", "单据金额"}, {"BILLQTY", "单据数量"},
                                    {"BILLNOTE", "摘要说明"}} +
                  stateColumns() + QList<ListColumn>{{"CKNAME", warehouse}};
    f.list.lines = plainLines();
    f.list.search = {{"CKNAME", "仓库名称"}, {"BillCode", "单据编号"},     {"BILLMan", "经手人"},    {"DeptID", dept},
                     {"LRMan", person},      {"MyBillCode", "自定义单号"}, {"BillNote", "摘要说明"}};
    f.list.viewText = "请选择一张单后点查看。";
    f.list.copyText = nullptr;
    return f;
}

// Other receipts and issues (RKBILL): an optional partner and a receipt or issue type.
BillForm otherBill(const char *kind, const char *type, int dictionary, const char *warehouse, const char *typeMissing)
{
    // The caption of the type and the number of its dictionary belong together: forms() passes 10
    // with the receipt type and 11 with the issue type. copyText is not set here, so each caller
    // sets its own.
    BillForm f;
    f.kindCode = kind;
    f.header = QList<HeaderField>{
                   {.caption = "单位名称", .object = "edtCustom", .column = "CUSNAME", .editor = F::Partner, .span = 2},
                   {.caption = "联系地址", .object = "edtAddr", .column = "CUSADDR", .span = 2},
                   {.caption = "联系电话", .object = "edtPhone", .column = "CUSPHONE"},
                   {.caption = "联  系  人", .object = "edtMan", .column = "CUSMAN"},
                   Handler,
                   {.caption = type,
                    .object = "edtInOutType",
                    .column = "INOUTTYPE",
                    .editor = F::Dictionary,
                    .required = true,
                    .dictionary = dictionary},
                   {.caption = warehouse, .object = "cbbStock", .column = "CKNAME", .editor = F::Warehouse, .required = true},
                                  Note} +
               totals();
    f.grid = plainGrid();
    // The partner is optional in these kinds, so it has no message here and is not marked required
    // in the header, unlike in the trade kinds.
    f.checks = {{"edtInOutType", typeMissing}, {"cbbStock", "请选择仓库"}};
    f.goodsFills = PricedFills;
    // As in requisition(), BILLCODE has to stay first and CKNAME last for the renaming in forms().
    // The warehouse column has a general caption here, which the receipt keeps and the issue
    // replaces.
    f.list.main = QList<ListColumn>{{"BILLCODE", "单据编码"}, {"DDATE", "业务日期"},  {"BILLMAN", "经手人"},   {"CUSCODE", "对方单位编码"},
                                    {"CUSNAME", "单位名称"},  {"CUSPHONE", "联系电话"}, {"CUSADDR", "联系地址"}, {"CUSMAN", "联系人"},
                                    {"INOUTTYPE", type},      {"BILLMONEY", "单据金额"}, {"BILLQTY", "单据数量"}, {"BILLNOTE", "摘要说明"}} +
                  stateColumns() + QList<ListColumn>{{"CKNAME", "仓库名称"}};
    f.list.lines = plainLines();
    f.list.search = {{"CKNAME", "仓库名称"},   {"BillCode", "单据编号"}, {"BILLMan", "经手人"},        {"CUSCODE", "单位编码"},
                     {"CUSNAME", "单位名称"},  {"CUSPHONE", "联系电话"}, {"CUSADDR", "联系地址"},      {"CUSMAN", "联系人"},
                     {"INOUTTYPE", type},      {"MyBillCode", "自定义单号"}, {"BillNote", "摘要说明"}};
    f.list.viewText = "请选择一张单后点查看。";
    return f;
}

// The five kinds made from the two shared forms, in the order LR, LT, SC, RK, CK. Each is built
// first and then adjusted, so what is set here overrides what the shared function set.
QList<BillForm> forms()
{
    BillForm out = requisition("LR", "领用部门", "领用人", "领用仓库", "请选择领用部门。", "请选择领用人。");
    out.goodsPrice = "SPOUTPRICE";
    out.priceSwitch = StockPriceSwitch::OutPriceInCost;
    out.asksStock = true;
    // An RK line has a single price, while a JH line has a discounted one, hence the two different
    // sources. The issue below copies this list, so it has to be filled before that point.
    out.earlier = {{"从其它入库单中选择", "RK", earlierFills("单价")}, {"从采购进货单中选择", "JH", earlierFills("折后价")}};
    out.list.main.first().caption = "单据编码";
    out.list.copyText = "请选择一张单据后再新增。";

    BillForm back = requisition("LT", "退回部门", "退回人", "收货仓库", "请选择退回部门。", "请选择退回人。");
    back.goodsPrice = "SPOUTPRICE";
    back.priceSwitch = StockPriceSwitch::OutPriceInCost;
    // Goods handed back come at the price of the requisition that took them out; requisition lines
    // carry no discount, so the plain price is the right source.
    back.earlier = {{"从领料出库单中选择", "LR", earlierFills("单价")}};
    // Only the list's warehouse column is renamed; the header field and its caption stay as passed
    // to requisition().
    back.list.main.last().caption = "退回仓库";

    // Production sets no goodsPrice and offers no earlier bills, and its copyText stays null as
    // requisition() leaves it.
    BillForm production = requisition("SC", "生产部门", "交货人", "收货仓库", "请选择生产部门。", "请选择交货人。");
    production.priceSwitch = StockPriceSwitch::InPriceInCost;

    BillForm receipt = otherBill("RK", "入库类型", 10, "收货仓库", "请选择入库类型。");
    receipt.priceSwitch = StockPriceSwitch::InPriceInCost;
    receipt.list.copyText = "请选择一张单据后再操作。";

    BillForm issue = otherBill("CK", "出库类型", 11, "出货仓库", "请选择出库类型。");
    issue.goodsPrice = "SPOUTPRICE";
    issue.priceSwitch = StockPriceSwitch::OutPriceInCost;
    issue.asksStock = true;
    // A copy of the requisition's sources: other receipts at their price, purchase receipts at
    // their discounted price. Later changes to one of the two lists do not reach the other.
    issue.earlier = out.earlier;
    issue.list.main.first().caption = "单据编号";
    issue.list.main.last().caption = "出货仓库";
    issue.list.copyText = "请选择一张单据再操作。";
    return {out, back, production, receipt, issue};
}

// The transfer (DBBILL): out of one warehouse, into another at the line's price.
BillForm transfer()
{
    BillForm f;
    f.kindCode = "DB";
    f.captionNoun = "调货单";
    f.header = QList<HeaderField>{Handler,
                                  {.caption = "调出仓库", .object = "cbbOutStock", .column = "OUTCK", .editor = F::Warehouse, .required = true},
                                  {.caption = "调入仓库", .object = "cbbInStock", .column = "INCK", .editor = F::OtherWarehouse, .required = true},
                                  {.caption = "摘要说明", .object = "edtNote", .column = "BILLNOTE", .editor = F::Note}} +
               totals();
    f.grid = plainGrid();
    // Both warehouses need a message of their own, as this header has two warehouse fields and no
    // cbbStock. The incoming one is listed first although the header shows the outgoing one first.
    f.checks = {{"cbbInStock", "请选择调入仓库"}, {"cbbOutStock", "请选择调出仓库"}};
    f.priceSwitch = StockPriceSwitch::InPriceInCost;
    f.goodsFills = PricedFills;
    // The stock question is asked because the goods leave the first warehouse, as in the other
    // kinds that issue goods.
    f.asksStock = true;
    // The transfer alone turns this off; the other kinds, each with a single warehouse field, keep
    // BillForm's default.
    f.defaultWarehouse = false;
    f.list.main = QList<ListColumn>{{"BILLCODE", "单据编码"}, {"DDATE", "业务日期"}, {"BILLMAN", "经手人"}, {"BILLNOTE", "摘要说明"}} +
                  stateColumns() +
                  QList<ListColumn>{{"OUTCK", "调出仓库"}, {"INCK", "调入仓库"}, {"BILLMONEY", "单据金额"}, {"BILLQTY", "单据数量"}};
    f.list.lines = plainLines();
    f.list.search = {{"INCK", "调入仓库"},       {"OUTCK", "调出仓库"},     {"BillCode", "单据编号"},
                     {"BILLMan", "经手人"},       {"MyBillCode", "自定义单号"}, {"BillNote", "摘要说明"}};
    f.list.viewText = "请选择一张单后点查看。";
    return f;
}

// The stock-taking (PDBILL): book quantity, counted quantity and their difference; no money.
BillForm stockTaking()
{
    BillForm f;
    f.kindCode = "PD";
    f.captionNoun = "盘点单";
    // No totals() here: the bill has no price or amount. A plain brace list is enough because
    // nothing is appended to it.
    f.header = {Handler, {.caption = "盘点仓库", .object = "cbbStock", .column = "CKNAME", .editor = F::Warehouse, .required = true}, Note};
    // Only the count and the note can be typed. The book quantity and the difference are required
    // but not editable, so they have to be filled by the form. All three quantities use the Exact
    // format.
    f.grid = BillForms::goodsColumns() +
             QList<GridColumn>{{.name = "SPSYSQTY", .caption = "系统库存", .format = C::Exact, .required = true},
                               {.name = "SPPDQTY", .caption = "实际库存", .format = C::Exact, .editable = true, .enterStop = true, .required = true},
                               {.name = "SPQTY", .caption = "损溢数量", .format = C::Exact, .required = true},
                               {.name = "SPNOTE", .caption = "备注", .editable = true, .enterStop = true}};
    f.checks = {{"cbbStock", "请选择仓库"}};
    f.linesIncomplete = "表格中的商品资料填写不完整。如：本次盘点数量等商品信息";
    f.countsFromTerminal = true;
    // the book quantity is the warehouse's stock (the picker's SPQTY), the count is typed
    f.goodsFills = {{"SPSYSQTY", "SPQTY"}, {"SPPDQTY", "="}, {"SPQTY", "="}, {"SPNOTE", "SPNOTE"}};
    f.list.main = QList<ListColumn>{{"BILLCODE", "单据编码"}, {"DDATE", "业务日期"}, {"BILLMAN", "经手人"}, {"BILLNOTE", "摘要说明"}} +
                  stateColumns() + QList<ListColumn>{{"CKNAME", "盘点仓库"}};
    f.list.lines = QList<ListColumn>{{"SH", "序号"}} + goodsListColumns() +
                   QList<ListColumn>{{"SPSYSQTY", "系统库存"}, {"SPPDQTY", "本次实际库存"}, {"SPQTY", "损溢数量"}, {"SPNOTE", "备注说明"}};
    f.list.search = {{"CKNAME", "仓库名称"}, {"BillCode", "单据编号"}, {"BILLMan", "经手人"}, {"MyBillCode", "自定义单号"}, {"BillNote", "摘要说明"}};
    f.list.viewText = "请选择一张单后点查看。";
    return f;
}

} // namespace

namespace BillForms {

// The shared forms come first, then the transfer and the stock-taking, all built anew on each
// call. PricedFills is initialised at run time, so this must not be called from the initialiser of
// a static object in another source file, which may run before it.
QList<BillForm> warehouseForms()
{
    return forms() + QList<BillForm>{transfer(), stockTaking()};
}

} // namespace BillForms
