#pragma once

#include "bills/billkinds.h"
#include "database/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// One line of a trade bill (BUSBILL_2).
struct TradeLine
{
    int sh = 0;
    QString code;
    QString name;
    QString specification;
    QString unit;
    QString barcode;
    QString brand;
    QString colour;
    QString note;
    Decimal qty;
    Decimal price;            // SPPRICE, before the line discount
    Decimal discount = Decimal::fromInt(1);   // JK
    Decimal discountedPrice;  // JKPRICE
    Decimal amount;           // SPMONEY
    Decimal costPrice;        // SPINPRICE
};

// A trade bill (BUSBILL with its lines): sales deliveries and returns, purchase receipts and
// returns.
struct TradeBill
{
    QString code;        // BILLCODE, given at the first save
    QString ownCode;     // MYBILLCODE
    QDate date;
    QString handler;     // BILLMAN
    QString partnerCode;
    QString partnerName;
    QString address;
    QString phone;
    QString contact;
    QString warehouse;
    QString orderNo;     // DBILLCODE
    QString invoiceNo;   // FPCODE
    QString settlement;  // MONEYTYPE
    QString delivery;    // SHTYPE
    QString vehicle;     // CARNO
    QString note;
    Decimal freight;     // WLMONEY
    Decimal total;       // BILLMONEY
    Decimal totalQty;    // BILLQTY
    Decimal billDiscount;   // YHMONEY
    Decimal due;            // YSMONEY
    Decimal received;       // GETEDMONEY
    bool audited = false;
    QList<TradeLine> lines;
};

// How a save or a delete ended; the message is the Part's, for the box named by `title`.
struct BillWriteResult
{
    enum class Status { Done, Audited, Missing, NoLines, Failed };
    Status status = Status::Failed;
    QString message;
    QString title;
    bool done() const { return status == Status::Done; }
};

namespace BillNumbers {
// Prefix + "yyyyMMdd" + "-" + the next five-digit serial among the numbers of `table` that
// begin with the prefix and the day ("XS.20240305-00003"). Throws DbError on a number whose
// serial is not a number.
QString next(Connection &db, const QString &table, const QString &column, const QString &prefix, const QDate &day);
} // namespace BillNumbers

namespace TradeBills {

// A new bill: its number taken inside the saving transaction (a number taken meanwhile by
// another workstation makes the save run again with the next one), the header and every line
// in one transaction. On success `bill.code` holds the number.
BillWriteResult saveNew(Connection &db, const BillKind &kind, TradeBill &bill, const QString &operatorName,
                        const QDateTime &now);
// An unaudited bill rewritten: the header is claimed only while it is still unaudited ("已审核
// 的单据不能修改，请点击去审后再修改。" otherwise), its lines replaced, in one transaction.
BillWriteResult saveEdit(Connection &db, const BillKind &kind, const TradeBill &bill, const QString &operatorName,
                         const QDateTime &now);
// Deletes an unaudited bill and its lines, claimed the same way ("单据已审核不能删除，请点击去审后再删除。").
BillWriteResult remove(Connection &db, const BillKind &kind, const QString &code);
// The stored bill (lines by SH); throws DbError when there is none.
TradeBill load(Connection &db, const BillKind &kind, const QString &code);

} // namespace TradeBills
