/*
 * Builds the window descriptions of the four trade kinds: XS, XT, JH and TH. Helpers each return
 * one part (header fields, line grid, list columns), taking as arguments the captions that differ
 * between kinds. One function per kind then joins the parts in a fresh BillForm and sets what is
 * particular to that kind. XS and JH use the discount parts and XT and TH the plain ones, so a
 * kind's grid, money fields, list columns and fills have to agree with each other. tradeForms()
 * returns the four by value, and no state is kept between calls.
 */
#include "bills/tradeforms.h"

#include <array>

namespace {

using F = FieldEditor;
using C = CellFormat;
using BillForms::goodsColumns;
using BillForms::goodsListColumns;
using BillForms::plainGrid;


// The discount grid (deliveries and receipts); returns have the plain grid.
QList<GridColumn> discountGrid()
{
    // JK is a factor, not a percentage: a price of 100 with JK 0.8 gives a JKPRICE of 80, and two
    // pieces give an SPMONEY of 160. The names are the column names TradeBills::lineValue and
    // setLineValue go by, so a new column here also needs a member in TradeLine.
    return goodsColumns() +
           QList<GridColumn>{
               {.name = "SPQTY", .caption = "数量", .format = C::Count, .editable = true, .enterStop = true, .required = true},
               {.name = "SPPRICE", .caption = "单价", .format = C::Price, .editable = true, .enterStop = true, .required = true},
               {.name = "JK", .caption = "折扣", .format = C::Discount, .editable = true, .enterStop = true, .required = true},
               {.name = "JKPRICE", .caption = "折后价", .format = C::Price, .editable = true, .enterStop = true, .required = true},
               // the amount follows from the others; Enter goes on to the note
               {.name = "SPMONEY", .caption = "金额", .format = C::Money, .editable = true, .required = true},
               {.name = "SPNOTE", .caption = "备注", .editable = true, .enterStop = true},
               // the goods' cost price, kept with the line
               {.name = "SPINPRICE", .caption = "", .format = C::Cost, .hidden = true}};
}

// The partner and the header fields of every trade bill, with the kind's captions.
QList<HeaderField> partyFields(const char *partner, const char *warehouse)
{
    // Each column must be one that TradeBills::headerValue knows, or the field has no value to
    // show and nowhere to store its text. The object names are repeated in the checks of the kinds
    // below, so renaming edtCustom or cbbStock means changing both places. Designators have to
    // follow the order in which the struct declares its members; those left out keep their
    // defaults.
    return {{.caption = partner, .object = "edtCustom", .column = "CUSNAME", .editor = F::Partner, .span = 2, .required = true},
            {.caption = "联系地址", .object = "edtAddr", .column = "CUSADDR", .span = 2},
            {.caption = "联系电话", .object = "edtPhone", .column = "CUSPHONE"},
            {.caption = "联  系  人", .object = "edtMan", .column = "CUSMAN"},
            {.caption = "经  手  人", .object = "edtEmp", .column = "BILLMAN", .editor = F::Employee, .required = true},
            {.caption = warehouse, .object = "cbbStock", .column = "CKNAME", .editor = F::Warehouse, .required = true},
            {.caption = "送货方式", .object = "edtShType", .column = "SHTYPE", .editor = F::Dictionary, .dictionary = 8},
            {.caption = "结算方式", .object = "edtMoneyType", .column = "MONEYTYPE", .editor = F::Dictionary, .dictionary = 7},
            {.caption = "送货车号", .object = "edtCarNo", .column = "CARNO", .editor = F::Dictionary, .dictionary = 9},
            {.caption = "订单号码", .object = "edtDBillCode", .column = "DBILLCODE"},
            {.caption = "发票号码", .object = "edtFPCode", .column = "FPCODE"},
            {.caption = "运输费用", .object = "edtWLMoney", .column = "WLMONEY", .editor = F::Money},
            {.caption = "摘要说明", .object = "edtNote", .column = "BILLNOTE", .editor = F::Note, .span = 2}};
}

// The money fields of the returns. Unlike discountMoney() there is no one-key discount, no YHMONEY
// and no YSMONEY. The two totals are computed, and only GETEDMONEY is typed; it is the column that
// holds the received or paid amount of the discount kinds, here captioned as the amount refunded.
QList<HeaderField> returnMoney()
{
    return {{.caption = "合计数量", .object = "edtSumQty", .column = "BILLQTY", .editor = F::Computed},
            {.caption = "合计金额", .object = "edtSumMoney", .column = "BILLMONEY", .editor = F::Computed},
            {.caption = "已退金额", .object = "edtGetedMoney", .column = "GETEDMONEY", .editor = F::Money}};
}

// The search fields of the trade lists, with the partner's captions.
QList<ListColumn> tradeSearch(const char *partnerName, const char *partnerCode)
{
    return {{"CKNAME", "仓库名称"},   {"BillCode", "单据编号"},     {"BILLMan", "经手人"},   {"CusName", partnerName},
            {"CusCode", partnerCode}, {"CusMan", "联系人"},         {"CusPhone", "联系电话"}, {"CusAddr", "联系地址"},
            {"DBillCode", "订单号码"}, {"MyBillCode", "自定义单号"}, {"SHTYPE", "送货方式"}, {"CarNo", "送货车号"},
            {"BillNote", "摘要说明"}, {"MoneyType", "结算方式"}};
}

// The line grid of the trade lists. The discount pair goes between price and amount, so with it
// the columns after the goods run SPQTY, SPPRICE, JK, JKPRICE, SPMONEY, SPNOTE. The flag should
// match the kind's editing grid: true beside discountGrid(), false beside plainGrid().
QList<ListColumn> tradeLines(bool withDiscount)
{
    QList<ListColumn> c = goodsListColumns() + QList<ListColumn>{{"SPQTY", "数量"}, {"SPPRICE", "单价"}};
    if (withDiscount)
        c += QList<ListColumn>{{"JK", "折扣"}, {"JKPRICE", "折后价"}};
    return c + QList<ListColumn>{{"SPMONEY", "金额"}, {"SPNOTE", "备注说明"}};
}

// The main grid of the return lists, with the partner's and the warehouse's captions.
QList<ListColumn> returnList(const char *partnerCode, const char *partnerName, const char *warehouse)
{
    // The same columns as settledList() without YHMONEY, YSMONEY and ISOVER, since the returns
    // have no bill discount or separate amount due. NOGET appears only in the list; no header
    // field edits it.
    return {{"BILLCODE", "单据编号"}, {"DDATE", "业务日期"},     {"BILLMAN", "经手人"},       {"CUSCODE", partnerCode},
            {"CUSNAME", partnerName}, {"CUSADDR", "联系地址"},   {"CUSPHONE", "联系电话"},    {"CUSMAN", "联系人"},
            {"DBILLCODE", "订单号"},  {"BILLMONEY", "单据金额"}, {"BILLQTY", "单据数量"},     {"BILLNOTE", "摘要说明"},
            {"ISSH", "审核状态"},     {"ISPRINT", "打印状态"},   {"OPERMAN", "操作员"},       {"INPUTDATE", "录入时间"},
            {"LASTDATE", "最后修改时间"}, {"FPCODE", "发票号码"}, {"SHMAN", "审核人"},        {"MONEYTYPE", "结算方式"},
            {"SHTYPE", "送货方式"},   {"WLMONEY", "物流费用"},   {"MYBILLCODE", "自定义单号"}, {"CARNO", "送货车号"},
            {"CKNAME", warehouse},    {"GETEDMONEY", "已退金额"}, {"NOGET", "未退金额"}};
}

// The money fields of the discount kinds (deliveries and receipts), with their captions of the
// amount due and the amount received or paid.
QList<HeaderField> discountMoney(const char *due, const char *received)
{
    // The one-key discount names no column, so it is not a stored value of the bill. What it leads
    // to is kept in the lines and totals.
    return {{.caption = "一键打折",
             .object = "edtJK",
             .editor = F::OneKeyDiscount,
             .captioned = false,
             .hint = "（如：0.8即整单商品打8折）"},
            {.caption = "合计数量", .object = "edtSumQty", .column = "BILLQTY", .editor = F::Computed},
            {.caption = "合计金额", .object = "edtSumMoney", .column = "BILLMONEY", .editor = F::Computed},
            {.caption = "优惠金额", .object = "edtYhMoney", .column = "YHMONEY", .editor = F::Money},
            {.caption = due, .object = "edtYsMoney", .column = "YSMONEY", .editor = F::Computed},
            {.caption = received, .object = "edtGetedMoney", .column = "GETEDMONEY", .editor = F::Money, .captioned = false, .bold = true}};
}

// The main grid of the lists of the kinds that settle (deliveries and receipts); `c` are the
// captions of CUSCODE, CUSNAME, YSMONEY, GETEDMONEY, FPCODE, WLMONEY, CKNAME and NOGET.
QList<ListColumn> settledList(const std::array<const char *, 8> &c)
{
    // The captions are matched by position alone. An array initialised with fewer than eight
    // strings still compiles and leaves null pointers at the end, while a ninth is a compile
    // error.
    return {{"BILLCODE", "单据编号"},     {"DDATE", "业务日期"},      {"BILLMAN", "经手人"},   {"CUSCODE", c[0]},
            {"CUSNAME", c[1]},            {"CUSADDR", "联系地址"},    {"CUSPHONE", "联系电话"}, {"CUSMAN", "联系人"},
            {"DBILLCODE", "订单号"},      {"BILLMONEY", "单据金额"},  {"BILLQTY", "单据数量"}, {"YHMONEY", "优惠金额"},
            {"YSMONEY", c[2]},            {"GETEDMONEY", c[3]},       {"BILLNOTE", "摘要说明"}, {"ISSH", "审核状态"},
            {"ISPRINT", "打印状态"},      {"OPERMAN", "操作员"},      {"INPUTDATE", "录入时间"}, {"LASTDATE", "最后修改时间"},
            {"FPCODE", c[4]},             {"SHMAN", "审核人"},        {"MONEYTYPE", "结算方式"}, {"SHTYPE", "送货方式"},
            {"WLMONEY", c[5]},            {"ISOVER", "结算状态"},     {"MYBILLCODE", "自定义单号"}, {"CARNO", "送货车号"},
            {"CKNAME", c[6]},             {"NOGET", c[7]}};
}

// The sales delivery: the discount grid at the goods' sale price, with the stock question, and
// lines that can be taken over from purchase receipts or other receipts.
BillForm salesDelivery()
{
    BillForm f;
    f.kindCode = "XS";
    f.header = partyFields("客户名称", "发货仓库") + discountMoney("应收金额", "收款金额");
    f.grid = discountGrid();
    f.checks = {{"edtCustom", "请选择客户。"}, {"cbbStock", "请选择仓库"}};
    f.priceLookupMissing = "请选择客户。";
    f.goodsPrice = "SPOUTPRICE";
    f.priceSwitch = StockPriceSwitch::OutPriceInCost;
    // Each pair is the line's column and its source: "=1" writes the constant 1, "@price" the
    // price found for the kind, and a bare name is a column of the chosen goods. SPINPRICE is
    // filled although its grid column is hidden, so the cost stays with the line.
    f.goodsFills = {{"SPQTY", "=1"}, {"SPPRICE", "@price"}, {"JK", "=1"}, {"JKPRICE", "SPOUTPRICE"}, {"SPNOTE", "SPNOTE"},
                    {"SPINPRICE", "SPPRICE"}};
    f.asksStock = true;
    // A JH line brings its own discount and cost along. An RK line has neither, so JK is set to 1
    // and its one price serves as SPPRICE, JKPRICE and SPINPRICE: a receipt at 50 gives 50 in all
    // three.
    f.earlier = {{"从采购进货单中选择", "JH",
                  {{"SPQTY", "数量"}, {"SPPRICE", "单价"}, {"JK", "折扣"}, {"JKPRICE", "折后价"}, {"SPMONEY", "金额"}, {"SPNOTE", "备注"},
                   {"SPINPRICE", "SPINPRICE"}}},
                 {"从其它入库单中选择", "RK",
                  {{"SPQTY", "数量"}, {"SPPRICE", "单价"}, {"JK", "=1"}, {"JKPRICE", "单价"}, {"SPMONEY", "金额"}, {"SPNOTE", "备注"},
                   {"SPINPRICE", "单价"}}}};
    f.list.main = settledList({"客户编码", "客户名称", "应收金额", "已收金额", "发票编码", "运输费用", "发货仓库", "未收金额"});
    // Index 25 puts the bill type between WLMONEY (24) and ISOVER, which moves up to 26. The
    // position is counted by hand from settledList(), so adding or removing a column before it
    // there means adjusting the number.
    f.list.main.insert(25, {"BILLTYPE", "单据类型"});
    f.list.lines = tradeLines(true);
    f.list.search = tradeSearch("客户名称", "客户编码");
    f.list.viewText = "请选择一张销售送货单后点查看。";
    f.list.copyText = "请选择一张单据再操作。";
    return f;
}

// The sales return: the plain grid at the goods' sale price, taken back into a warehouse. It sets
// neither priceSwitch nor asksStock, so both keep BillForm's defaults.
BillForm salesReturn()
{
    BillForm f;
    f.kindCode = "XT";
    f.header = partyFields("客户名称", "收货仓库") + returnMoney();
    f.grid = plainGrid();
    f.checks = {{"edtCustom", "请选择客户。"}, {"cbbStock", "请选择仓库"}};
    f.priceLookupMissing = "请选择退货客户。";
    f.goodsPrice = "SPOUTPRICE";
    f.goodsFills = {{"SPQTY", "=1"}, {"SPPRICE", "@price"}, {"SPNOTE", "SPNOTE"}};
    // The plain grid has no discount columns, so the discounted price of the sale becomes the unit
    // price. Two pieces at 100 with JK 0.8 come back as 2 at 80 with amount 160; taking the
    // undiscounted 100 would not agree with that amount.
    f.earlier = {{"从销售单中选择", "XS", {{"SPQTY", "数量"}, {"SPPRICE", "折后价"}, {"SPMONEY", "金额"}, {"SPNOTE", "备注"}}}};
    f.list.main = returnList("客户编码", "客户名称", "收货仓库");
    f.list.lines = tradeLines(false);
    f.list.search = tradeSearch("客户名称", "客户编码");
    f.list.viewText = "请选择一张退货单后点查看。";
    f.list.copyText = nullptr;
    return f;
}

// The purchase receipt: the sales delivery with a supplier, the goods' purchase price and no
// stock question.
BillForm purchaseReceipt()
{
    BillForm f;
    f.kindCode = "JH";
    f.header = partyFields("供应商", "收货仓库") + discountMoney("应付金额", "付款金额");
    f.grid = discountGrid();
    f.checks = {{"edtCustom", "请选择供应商。"}, {"cbbStock", "请选择仓库"}};
    f.priceLookupMissing = "请选择供应商。";
    f.priceSwitch = StockPriceSwitch::InPriceInCost;
    // With JK at 1 the discounted price equals the price, so both are filled from "@price". The
    // cost comes from the goods' own SPINPRICE and does not follow a price typed later in the
    // line.
    f.goodsFills = {{"SPQTY", "=1"}, {"SPPRICE", "@price"}, {"JK", "=1"}, {"JKPRICE", "@price"}, {"SPNOTE", "SPNOTE"},
                    {"SPINPRICE", "SPINPRICE"}};
    f.list.main = settledList({"供应商编码", "供应商", "应付金额", "已付金额", "发票号码", "物流运费", "收货仓库", "未付金额"});
    // Of the trade kinds only this list shows the line number, so SH is added here and not in
    // tradeLines().
    f.list.lines = QList<ListColumn>{{"SH", "序号"}} + tradeLines(true);
    f.list.search = tradeSearch("供应商名称", "供应商编码");
    f.list.viewText = "请选择一单后点查看。";
    f.list.copyText = "请选择一张单据后点复制新增。";
    return f;
}

// The purchase return: the plain grid, sent back out of a warehouse, filled from a receipt.
BillForm purchaseReturn()
{
    BillForm f;
    f.kindCode = "TH";
    f.header = partyFields("供  应  商", "退货仓库") + returnMoney();
    f.grid = plainGrid();
    f.checks = {{"edtCustom", "请选择供应商。"}, {"cbbStock", "请选择仓库"}};
    f.priceLookupMissing = "请选择供应商。";
    f.priceSwitch = StockPriceSwitch::InPriceInCost;
    f.goodsFills = {{"SPQTY", "=1"}, {"SPPRICE", "@price"}, {"SPNOTE", "SPNOTE"}};
    // Goods leave the warehouse here as they do in a sales delivery, so these two trade kinds ask
    // about stock and the two that bring goods in do not.
    f.asksStock = true;
    // As in the sales return, the receipt's discounted price becomes the unit price, because the
    // plain grid cannot hold a discount.
    f.earlier = {{"从采购进货单中选择", "JH", {{"SPQTY", "数量"}, {"SPPRICE", "折后价"}, {"SPMONEY", "金额"}, {"SPNOTE", "备注"}}}};
    f.list.main = returnList("供应商编码", "供应商", "退货仓库");
    f.list.lines = tradeLines(false);
    f.list.search = tradeSearch("供应商名称", "供应商编码");
    f.list.viewText = "请选择一张退货单后点查看。";
    f.list.copyText = nullptr;
    return f;
}

} // namespace

namespace BillForms {

// The four trade kinds, built anew on each call, so a caller may change its copies freely.
QList<BillForm> tradeForms()
{
    return {salesDelivery(), salesReturn(), purchaseReceipt(), purchaseReturn()};
}

} // namespace BillForms
