/*
 * Finds the bill's header table by print kind and sets ISPRINT there; a kind without a bill
 * returns before any transaction is opened.
 */
#include "printing/printkinds.h"

#include "bills/billkinds.h"
#include "database/connection.h"
#include "database/transaction.h"

bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode)
{
    const BillKind *k = BillKinds::byPrintKind(kind);
    if (!k)
        return false;
    Transaction tx(db);
    db.execute(QStringLiteral("UPDATE %1 SET ISPRINT=TRUE WHERE BILLCODE=:sCode").arg(k->header()), {{"sCode", billCode.trimmed()}});
    tx.commit();
    return true;
}
