#pragma once

#include "bills/billkinds.h"
#include "database/decimal.h"
#include "session/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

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

// How a save or a delete ended: the outcome the window shows, and why it was not done. A
// refusal that the window reports in its own words (no lines, a line count that did not
// match) carries no message.
struct BillWriteResult : Outcome
{
    enum class Status { Done, Audited, Missing, NoLines, Failed };
    Status status = Status::Failed;
    bool done() const { return status == Status::Done; }
};

namespace BillNumbers {
// Prefix + "yyyyMMdd" + "-" + the next serial, at least five digits, after the greatest serial
// (as a number) among the numbers of `table` that begin with the prefix and the day
// ("XS.20240305-00003", "XS.20240305-100000" after "-99999"). Throws DbError on a number whose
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

// The bill's value of a header column (BILLCODE, CUSNAME, WLMONEY, ...): text, or a Decimal
// for the amounts; invalid for a column a trade bill does not hold. The windows read and
// write their fields through these, by the columns their description names.
QVariant headerValue(const TradeBill &bill, const QString &column);
// Sets a header column from a field's text (amounts read as numbers, unreadable text as 0).
void setHeaderValue(TradeBill &bill, const QString &column, const QString &text);
// The same for the columns of a line (SH, SPCODE, SPQTY, JK, SPINPRICE, ...).
QVariant lineValue(const TradeLine &line, const QString &column);
void setLineValue(TradeLine &line, const QString &column, const QString &text);

} // namespace TradeBills
