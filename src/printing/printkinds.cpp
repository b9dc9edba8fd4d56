/*
 * Finds what the printing of a bill needs by its kind and sets the bill's printed flag. Two fixed
 * tables hold the data: bill rows are searched by their kind value, captions are picked by
 * position. Marking a bill looks up its row first, so a kind without a row changes nothing in the
 * database.
 */
#include "printkinds.h"

#include "db/connection.h"
#include "db/transaction.h"

namespace {

const char *kBusLines = "SELECT * FROM BUSBILL_2  WHERE BILLCODE=:sCode  ORDER BY SH ASC";
const char *kLrLines = "SELECT * FROM LRBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC";
const char *kRkLines = "SELECT * FROM RKBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC";

const BillPrintKind kBillKinds[] = {
    {TBillType::btSXCH, "XS", "BUSBILL", "BUSBILL_2", kBusLines, "销售出货单"},
    {TBillType::btSXTH, "XT", "BUSBILL", "BUSBILL_2", kBusLines, "销售退货单"},
    {TBillType::btCKJH, "JH", "BUSBILL", "BUSBILL_2", kBusLines, "采购进货单"},
    {TBillType::btCKTH, "TH", "BUSBILL", "BUSBILL_2", kBusLines, "采购退货单"},
    {TBillType::btLRCH, "LR", "LRBILL", "LRBILL_2", kLrLines, "领料出库单"},
    {TBillType::btLRTH, "LT", "LRBILL", "LRBILL_2", kLrLines, "领料退库单"},
    {TBillType::btSCRK, "SC", "LRBILL", "LRBILL_2", kLrLines, "生产入库单"},
    {TBillType::btSPRK, "RK", "RKBILL", "RKBILL_2", kRkLines, "其他入库单"},
    {TBillType::btSPCK, "CK", "RKBILL", "RKBILL_2", kRkLines, "其他出库单"},
    {TBillType::btKCPD, "PD", "PDBILL", "PDBILL_2", "SELECT * FROM PDBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC", "库存盘点单"},
    {TBillType::btCKDB, "DB", "DBBILL", "DBBILL_2", "SELECT * FROM DBBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC", "仓库调拨单"},
};

// The index is the integer value of the print kind, so the order matters: entry 0 is 销售出货单 and
// entry 11 is 销售退货单. A caption inserted in the middle would shift all that follow it.
const char *kCaptions[] = {
    "销售出货单", "销售收款单", "应收款汇总", "日销售报表", "月销售报表", "年销售报表", "按经手人统计报表",
    "按客户统计送货", "按单据统计利润", "按商品统计利润", "条码标签", "销售退货单", "采购进货单", "采购退货单",
    "领料出库单", "领料退库单", "生产入库单", "其他入库单", "其他出库单", "库存盘点单", "仓库调拨单", "库存查询",
    "库存出入明细报表", "往来单位出入库明细", "部门出入明细表", "应付款汇总",
};

} // namespace

const BillPrintKind *billPrintKind(TBillType kind)
{
    for (const BillPrintKind &k : kBillKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

QString printKindCaption(TBillType kind)
{
    const int i = int(kind);
    return i >= 0 && i < printKindCount() ? QString::fromUtf8(kCaptions[i]) : QString();
}

int printKindCount()
{
    return int(sizeof kCaptions / sizeof kCaptions[0]);
}

bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode)
{
    const BillPrintKind *k = billPrintKind(kind);
    if (!k)
        return false;
    Transaction tx(db);
    // SQL cannot bind a table name, so it is put into the text from the fixed table above; the
    // bill code comes from the caller and is bound.
    db.execute(QStringLiteral("UPDATE %1 SET ISPRINT=TRUE WHERE BILLCODE=:sCode").arg(QLatin1String(k->headerTable)),
               {{"sCode", billCode.trimmed()}});
    tx.commit();
    return true;
}
