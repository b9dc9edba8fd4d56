/*
 * Links print kinds to the bill tables: it marks a bill printed, reads its data and collects field
 * captions. BillKinds::byPrintKind decides which tables apply, and a kind without a bill is
 * answered without touching bill data.
 */
#include "printing/printkinds.h"

#include "bills/billkinds.h"
#include "bills/billrecords.h"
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

BillPrintData readBillForPrint(Connection &db, const BillKind &kind, const QString &billCode, bool withHeader)
{
    // Snapshot isolation lets both queries see the same committed state, so a bill saved between
    // them can't pair an old header with new lines.
    Transaction tx(db, Transaction::Isolation::Snapshot);
    const Params code{{"sCode", billCode.trimmed()}};
    BillPrintData data;
    if (withHeader)
        data.header = db.query(QStringLiteral("SELECT * FROM %1 WHERE BILLCODE=:sCode").arg(kind.header()), code);
    data.lines = BillRecords::lines(db, kind, billCode.trimmed());
    tx.commit();
    return data;
}

QHash<QString, QString> printFieldCaptions(Connection &db, TBillType kind)
{
    // Stays empty for a kind that is neither a bill nor btBarCodeBySn, and the result is then an
    // empty map.
    QStringList tables;
    if (const BillKind *bill = BillKinds::byPrintKind(kind))
        tables = {bill->header(), bill->lines()};
    else if (kind == TBillType::btBarCodeBySn)
        tables = {QStringLiteral("ZLSPINFO")};
    QHash<QString, QString> captions;
    for (const QString &table : tables) {
        const DataSet rows = db.query(QStringLiteral("SELECT FFIELDNAME, SHOWNAME FROM SYSFIELDINFO WHERE FTABLENAME=:t"), {{"t", table}});
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString field = rows.text(r, QStringLiteral("FFIELDNAME")).trimmed().toUpper();
            // The header table is read first, so for a field such as BILLCODE captioned in both
            // tables the header's caption stays.
            if (!captions.contains(field))
                captions.insert(field, rows.text(r, QStringLiteral("SHOWNAME")).trimmed());
        }
    }
    return captions;
}
