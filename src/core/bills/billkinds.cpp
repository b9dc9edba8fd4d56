/*
 * Holds the fixed table of bill kinds and the lookups into it. Callers fetch a row by code or by
 * print kind and then ask the row for its tables, its SQL and its rules. The lookups return
 * pointers into this constant table, so they stay valid for the whole run and must not be deleted.
 */
#include "bills/billkinds.h"

namespace {

using E = StockEffect;
using C = CostRule;
using P = BillPartner;
using T = TBillType;

// Values left off the end of a row take the defaults of BillKind: JH stops after `true`, so its
// picker price is SPINPRICE. A kind has a firstPriceColumn exactly when its cost rule is not
// Unchanged. Names cannot be derived from the letters: PD has KCPD but the module mmCKPD. Kinds
// that share a header table filter on BILLTYPE in their list SQL; DB and PD own their tables and
// need no filter.
const BillKind kKinds[] = {
    {"XS", "SXCH", "销售送货单", "销售送货单管理", "BUSBILL", "BUSBILL_2", "XS.", E::Out, C::Unchanged, P::Customer, "mmSXCH",
     T::btSXCH, "fdSXCH1", "SELECT * FROM BUSBILL WHERE BILLTYPE='XS'", nullptr, true, "SPOUTPRICE"},
    {"XT", "SXTH", "销售退货单", "销售退货单管理", "BUSBILL", "BUSBILL_2", "XT.", E::In, C::Unchanged, P::Customer, "mmSXTH",
     T::btSXTH, "fdSXTH", "SELECT * FROM BUSBILL WHERE BILLTYPE='XT'", nullptr, false, "SPOUTPRICE"},
    {"JH", "CKJH", "采购进货单", "采购进货管理", "BUSBILL", "BUSBILL_2", "JH.", E::In, C::AverageIn, P::Supplier, "mmCKJH",
     T::btCKJH, "fdCKJH", "SELECT * FROM BUSBILL WHERE BILLTYPE='JH'", "JKPRICE", true},
    {"TH", "CKTH", "采购退货单", "采购退货管理", "BUSBILL", "BUSBILL_2", "TH.", E::Out, C::AverageOut, P::Supplier, "mmCKTH",
     T::btCKTH, "fdCKTH", "SELECT * FROM BUSBILL WHERE BILLTYPE='TH'", "SPPRICE", false},
    {"LR", "LRCH", "领用出库单", "领用出库管理", "LRBILL", "LRBILL_2", "LR.", E::Out, C::Unchanged, P::Requisitioner, "mmLRCH",
     T::btLRCH, "fdLRCH", "SELECT * FROM LRBILL WHERE BILLTYPE='LR'", nullptr, false},
    {"LT", "LRTH", "领用退回单", "领用退回管理", "LRBILL", "LRBILL_2", "LT.", E::In, C::Unchanged, P::Requisitioner, "mmLRTH",
     T::btLRTH, "fdLRTH", "SELECT * FROM LRBILL WHERE BILLTYPE='LT'", nullptr, false},
    {"SC", "SCRK", "生产入库单", "生产入库管理", "LRBILL", "LRBILL_2", "SC.", E::In, C::AverageIn, P::Department, "mmSCRK",
     T::btSCRK, "fdSCRK", "SELECT * FROM LRBILL WHERE BILLTYPE='SC'", "SPPRICE", false},
    {"RK", "SPRK", "其它入库单", "其它入库管理", "RKBILL", "RKBILL_2", "RK.", E::In, C::AverageIn, P::Unit, "mmSPRK",
     T::btSPRK, "fdSPRK", "SELECT * FROM RKBILL WHERE BILLTYPE='RK'", "SPPRICE", false},
    {"CK", "SPCK", "其它出库单", "其它出库管理", "RKBILL", "RKBILL_2", "CK.", E::Out, C::Unchanged, P::Unit, "mmSPCK",
     T::btSPCK, "fdSPCK", "SELECT * FROM RKBILL WHERE BILLTYPE='CK'", nullptr, false, "SPOUTPRICE"},
    {"DB", "CKDB", "仓库调货单", "仓库调货管理", "DBBILL", "DBBILL_2", "DB.", E::Transfer, C::TransferIn, P::None, "mmCKDB",
     T::btCKDB, "fdCKDB", "SELECT * FROM DBBILL", "SPPRICE", false},
    {"PD", "KCPD", "仓库盘点单", "仓库盘点管理", "PDBILL", "PDBILL_2", "PD.", E::Count, C::Unchanged, P::None, "mmCKPD",
     T::btKCPD, "fdKCPD", "SELECT * FROM PDBILL", nullptr, false},
};

} // namespace

// True for XS, XT, JH and TH, the kinds kept in BUSBILL; saving relies on this for the ISOVER
// column and the discount columns.
bool BillKind::isTrade() const
{
    return partner == BillPartner::Customer || partner == BillPartner::Supplier;
}

// The table name is inserted as text because SQL cannot bind one; the bill number stays a
// parameter.
QString BillKind::linesSql() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE BILLCODE=:sCode ORDER BY SH ASC").arg(lines());
}

namespace BillKinds {

std::span<const BillKind> all()
{
    return kKinds;
}

// Spaces around the code are ignored too, so " xs " finds XS; an empty code matches nothing.
const BillKind *byCode(const QString &code)
{
    for (const BillKind &k : kKinds)
        if (code.trimmed().compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const BillKind *byPrintKind(TBillType kind)
{
    for (const BillKind &k : kKinds)
        if (k.printKind == kind)
            return &k;
    return nullptr;
}

} // namespace BillKinds
