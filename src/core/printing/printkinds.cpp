#include "printing/printkinds.h"

#include "database/connection.h"
#include "database/transaction.h"

namespace {

const char *kBusLines = "SELECT * FROM BUSBILL_2  WHERE BILLCODE=:sCode  ORDER BY SH ASC";
const char *kLrLines = "SELECT * FROM LRBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC";
const char *kRkLines = "SELECT * FROM RKBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC";

const BillPrintKind kBillKinds[] = {
    {TBillType::btSXCH, "XS", "BUSBILL", "BUSBILL_2", kBusLines},
    {TBillType::btSXTH, "XT", "BUSBILL", "BUSBILL_2", kBusLines},
    {TBillType::btCKJH, "JH", "BUSBILL", "BUSBILL_2", kBusLines},
    {TBillType::btCKTH, "TH", "BUSBILL", "BUSBILL_2", kBusLines},
    {TBillType::btLRCH, "LR", "LRBILL", "LRBILL_2", kLrLines},
    {TBillType::btLRTH, "LT", "LRBILL", "LRBILL_2", kLrLines},
    {TBillType::btSCRK, "SC", "LRBILL", "LRBILL_2", kLrLines},
    {TBillType::btSPRK, "RK", "RKBILL", "RKBILL_2", kRkLines},
    {TBillType::btSPCK, "CK", "RKBILL", "RKBILL_2", kRkLines},
    {TBillType::btKCPD, "PD", "PDBILL", "PDBILL_2", "SELECT * FROM PDBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC"},
    {TBillType::btCKDB, "DB", "DBBILL", "DBBILL_2", "SELECT * FROM DBBILL_2 WHERE BILLCODE=:sCode ORDER BY SH ASC"},
};
} // namespace

const BillPrintKind *billPrintKind(TBillType kind)
{
    for (const BillPrintKind &k : kBillKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode)
{
    const BillPrintKind *k = billPrintKind(kind);
    if (!k)
        return false;
    Transaction tx(db);
    db.execute(QStringLiteral("UPDATE %1 SET ISPRINT=TRUE WHERE BILLCODE=:sCode").arg(QLatin1String(k->headerTable)),
               {{"sCode", billCode.trimmed()}});
    tx.commit();
    return true;
}
