/*
 * Holds the fixed table of bill kinds and the lookups into it. A caller gets a kind by its code or
 * print kind, or walks the whole table, and receives pointers or a span into the static array,
 * never a copy, so kinds may be kept and passed by address for the whole run. The member functions
 * derive further facts from a row: whether it is a trade kind, and the statement that reads a
 * bill's lines. Saving and loading choose their columns by the header table, partner and effect
 * given here, so a change to a row reaches the SQL as well.
 */
#include "bills/billkinds.h"

namespace {

using E = StockEffect;
using C = CostRule;
using P = BillPartner;
using T = TBillType;

// The fields of a row must agree with each other. A row names firstPriceColumn exactly when its
// cost rule is not Unchanged (JH, TH, SC, RK and DB). The kinds that share a header table filter
// listSql by BILLTYPE, while DB and PD have tables of their own and no filter, which is also what
// hasKindColumn() reports from the effect. Names cannot be derived from the letters: XS uses the
// statement fdSXCH1, and PD has the letters KCPD but the rights module mmCKPD. The initializers
// have to keep the member order of BillKind, or the table does not compile.
const BillKind kKinds[] = {
    {
        .code = "XS",
        .letters = "SXCH",
        .listWindow = "frmSXCH",
        .entryWindow = "frmSXCHBill",
        .title = "销售送货单",
        .listTitle = "销售送货单管理",
        .headerTable = "BUSBILL",
        .linesTable = "BUSBILL_2",
        .prefix = "XS.",
        .effect = E::Out,
        .cost = C::Unchanged,
        .partner = P::Customer,
        .rightsModule = "mmSXCH",
        .printKind = T::btSXCH,
        .headerStatement = "fdSXCH1",
        .listSql = "SELECT * FROM BUSBILL WHERE BILLTYPE='XS'",
        .settles = true,
        .pickerPrice = "SPOUTPRICE",
        .movementCaption = "销售出货",
    },
    {
        .code = "XT",
        .letters = "SXTH",
        .listWindow = "frmSXTH",
        .entryWindow = "frmSXTHBill",
        .title = "销售退货单",
        .listTitle = "销售退货单管理",
        .headerTable = "BUSBILL",
        .linesTable = "BUSBILL_2",
        .prefix = "XT.",
        .effect = E::In,
        .cost = C::Unchanged,
        .partner = P::Customer,
        .rightsModule = "mmSXTH",
        .printKind = T::btSXTH,
        .headerStatement = "fdSXTH",
        .listSql = "SELECT * FROM BUSBILL WHERE BILLTYPE='XT'",
        .pickerPrice = "SPOUTPRICE",
        .movementCaption = "销售退货",
    },
    {
        .code = "JH",
        .letters = "CKJH",
        .listWindow = "frmCKJH",
        .entryWindow = "frmCKJHBill",
        .title = "采购进货单",
        .listTitle = "采购进货管理",
        .headerTable = "BUSBILL",
        .linesTable = "BUSBILL_2",
        .prefix = "JH.",
        .effect = E::In,
        .cost = C::AverageIn,
        .partner = P::Supplier,
        .rightsModule = "mmCKJH",
        .printKind = T::btCKJH,
        .headerStatement = "fdCKJH",
        .listSql = "SELECT * FROM BUSBILL WHERE BILLTYPE='JH'",
        .firstPriceColumn = "JKPRICE",
        .settles = true,
        .movementText = "采购入库单",
        .movementCaption = "采购进货",
    },
    {
        .code = "TH",
        .letters = "CKTH",
        .listWindow = "frmCKTH",
        .entryWindow = "frmCKTHBill",
        .title = "采购退货单",
        .listTitle = "采购退货管理",
        .headerTable = "BUSBILL",
        .linesTable = "BUSBILL_2",
        .prefix = "TH.",
        .effect = E::Out,
        .cost = C::AverageOut,
        .partner = P::Supplier,
        .rightsModule = "mmCKTH",
        .printKind = T::btCKTH,
        .headerStatement = "fdCKTH",
        .listSql = "SELECT * FROM BUSBILL WHERE BILLTYPE='TH'",
        .firstPriceColumn = "SPPRICE",
        .movementCaption = "采购退货",
    },
    {
        .code = "LR",
        .letters = "LRCH",
        .listWindow = "frmLRCH",
        .entryWindow = "frmLRCHBill",
        .title = "领用出库单",
        .listTitle = "领用出库管理",
        .headerTable = "LRBILL",
        .linesTable = "LRBILL_2",
        .prefix = "LR.",
        .effect = E::Out,
        .cost = C::Unchanged,
        .partner = P::Requisitioner,
        .rightsModule = "mmLRCH",
        .printKind = T::btLRCH,
        .headerStatement = "fdLRCH",
        .listSql = "SELECT * FROM LRBILL WHERE BILLTYPE='LR'",
        .movementCaption = "领用出库",
    },
    {
        .code = "LT",
        .letters = "LRTH",
        .listWindow = "frmLRTH",
        .entryWindow = "frmLRTHBill",
        .title = "领用退回单",
        .listTitle = "领用退回管理",
        .headerTable = "LRBILL",
        .linesTable = "LRBILL_2",
        .prefix = "LT.",
        .effect = E::In,
        .cost = C::Unchanged,
        .partner = P::Requisitioner,
        .rightsModule = "mmLRTH",
        .printKind = T::btLRTH,
        .headerStatement = "fdLRTH",
        .listSql = "SELECT * FROM LRBILL WHERE BILLTYPE='LT'",
        .movementCaption = "领用退回",
    },
    {
        .code = "SC",
        .letters = "SCRK",
        .listWindow = "frmSCRK",
        .entryWindow = "frmSCRKBill",
        .title = "生产入库单",
        .listTitle = "生产入库管理",
        .headerTable = "LRBILL",
        .linesTable = "LRBILL_2",
        .prefix = "SC.",
        .effect = E::In,
        .cost = C::AverageIn,
        .partner = P::Department,
        .rightsModule = "mmSCRK",
        .printKind = T::btSCRK,
        .headerStatement = "fdSCRK",
        .listSql = "SELECT * FROM LRBILL WHERE BILLTYPE='SC'",
        .firstPriceColumn = "SPPRICE",
        .movementCaption = "生产入库",
    },
    {
        .code = "RK",
        .letters = "SPRK",
        .listWindow = "frmSPRK",
        .entryWindow = "frmSPRKBill",
        .title = "其它入库单",
        .listTitle = "其它入库管理",
        .headerTable = "RKBILL",
        .linesTable = "RKBILL_2",
        .prefix = "RK.",
        .effect = E::In,
        .cost = C::AverageIn,
        .partner = P::Unit,
        .rightsModule = "mmSPRK",
        .printKind = T::btSPRK,
        .headerStatement = "fdSPRK",
        .listSql = "SELECT * FROM RKBILL WHERE BILLTYPE='RK'",
        .firstPriceColumn = "SPPRICE",
        .movementCaption = "其它入库",
    },
    {
        .code = "CK",
        .letters = "SPCK",
        .listWindow = "frmSPCK",
        .entryWindow = "frmSPCKBill",
        .title = "其它出库单",
        .listTitle = "其它出库管理",
        .headerTable = "RKBILL",
        .linesTable = "RKBILL_2",
        .prefix = "CK.",
        .effect = E::Out,
        .cost = C::Unchanged,
        .partner = P::Unit,
        .rightsModule = "mmSPCK",
        .printKind = T::btSPCK,
        .headerStatement = "fdSPCK",
        .listSql = "SELECT * FROM RKBILL WHERE BILLTYPE='CK'",
        .pickerPrice = "SPOUTPRICE",
        .movementCaption = "其它出库",
    },
    {
        .code = "DB",
        .letters = "CKDB",
        .listWindow = "frmCKDB",
        .entryWindow = "frmCKDBBill",
        .title = "仓库调货单",
        .listTitle = "仓库调货管理",
        .headerTable = "DBBILL",
        .linesTable = "DBBILL_2",
        .prefix = "DB.",
        .effect = E::Transfer,
        .cost = C::TransferIn,
        .partner = P::None,
        .rightsModule = "mmCKDB",
        .printKind = T::btCKDB,
        .headerStatement = "fdCKDB",
        .listSql = "SELECT * FROM DBBILL",
        .firstPriceColumn = "SPPRICE",
        .movementCaption = "调货",
    },
    {
        .code = "PD",
        .letters = "KCPD",
        .listWindow = "frmKCPD",
        .entryWindow = "frmKCPDBill",
        .title = "仓库盘点单",
        .listTitle = "仓库盘点管理",
        .headerTable = "PDBILL",
        .linesTable = "PDBILL_2",
        .prefix = "PD.",
        .effect = E::Count,
        .cost = C::Unchanged,
        .partner = P::None,
        .rightsModule = "mmCKPD",
        .printKind = T::btKCPD,
        .headerStatement = "fdKCPD",
        .listSql = "SELECT * FROM PDBILL",
        .movementCaption = "盘点损溢",
    },
};

} // namespace

// Decided by the partner alone, which gives true for XS, XT, JH and TH. Saving relies on it to
// write ISOVER and the discount and cost columns, so a new kind with a customer or supplier needs
// tables that have them. It is not the same as `settles`, which is set for XS and JH but not for
// the two return kinds.
bool BillKind::isTrade() const
{
    return partner == BillPartner::Customer || partner == BillPartner::Supplier;
}

QString BillKind::linesSql() const
{
    // A table name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed table above and not from input. The bill code stays a parameter that the caller binds.
    // For XS this gives SELECT * FROM BUSBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC.
    return QStringLiteral("SELECT * FROM %1 WHERE BILLCODE=:sCode ORDER BY SH ASC").arg(lines());
}

namespace BillKinds {

// The span views the static array itself, in the order in which the rows are written above.
std::span<const BillKind> all()
{
    return kKinds;
}

// Blanks around the code are dropped and letter case is ignored, so " xs " finds the XS row. An
// empty code equals no row and gives null, so a caller with a code from outside must test the
// result before using it.
const BillKind *byCode(const QString &code)
{
    for (const BillKind &k : kKinds)
        if (code.trimmed().compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// No two rows share a print kind, so the first match is the only one. A new row has to keep it
// that way, or the later of the two could not be found here.
const BillKind *byPrintKind(TBillType kind)
{
    for (const BillKind &k : kKinds)
        if (k.printKind == kind)
            return &k;
    return nullptr;
}

} // namespace BillKinds
