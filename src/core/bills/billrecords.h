#pragma once

#include "admin/operatorrights.h"
#include "bills/billkinds.h"
#include "database/dataset.h"
#include "database/decimal.h"
#include "session/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// One line of a bill (BUSBILL_2, LRBILL_2, ...): the columns its kind's lines table holds are
// stored, the others ignored.
struct BillLine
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
    Decimal bookQty;          // SPSYSQTY: stock-taking, the warehouse's quantity when counted
    Decimal countedQty;       // SPPDQTY: stock-taking, the quantity counted
};

// A bill of any kind with its lines. The header table of the kind says which of these are
// stored: a trade bill (BUSBILL) has a partner, money and settlement; a requisition (LRBILL) a
// department and a person; an other receipt or issue (RKBILL) a partner and a type; a transfer
// (DBBILL) two warehouses; a stock-taking (PDBILL) neither totals nor a kind column.
struct BillRecord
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
    QString departmentId;   // DEPTID: the department's class id, empty for none
    QString departmentName; // shown beside it (not stored)
    QString person;         // LRMAN: who takes, returns or delivers the goods
    QString inOutType;      // INOUTTYPE: the receipt or issue type
    QString outWarehouse;   // OUTCK
    QString inWarehouse;    // INCK
    bool audited = false;
    QList<BillLine> lines;
};

// How a save or a delete ended: the outcome the window shows, and why it was not done. A
// refusal that the window reports in its own words (no lines, a line count that did not
// match) carries no message.
struct BillWriteResult : Outcome
{
    enum class Status { Done, Audited, Missing, NoLines, Refused, NotAllowed, Failed };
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

namespace BillRecords {

// What a kind's tables store: the header columns a window writes (besides BILLCODE, the kind,
// the states and the stamps) and the line columns (besides BILLCODE).
QStringList headerColumns(const BillKind &kind);
QStringList lineColumns(const BillKind &kind);
// Why a bill cannot be stored as it is, in the words the window shows, or empty: a transfer
// into its own warehouse, a stock-taking that counts one goods item on two lines.
// The part of it the header alone decides (a transfer between one warehouse and itself), which
// a window checks before the lines.
QString headerRefusal(const BillKind &kind, const BillRecord &bill);
QString refusal(const BillKind &kind, const BillRecord &bill);

// Each write is refused (NotAllowed, with the rights' message) unless `by` has the kind's right
// of it: "btnAdd" for a new bill, "btnMod" for an edit, "btnDel" for a delete.
//
// A new bill: its number taken inside the saving transaction (a number taken meanwhile by
// another workstation makes the save run again with the next one), the header and every line
// in one transaction. On success `bill.code` holds the number.
BillWriteResult saveNew(Connection &db, const BillKind &kind, BillRecord &bill, const Actor &by, const QDateTime &now);
// An unaudited bill rewritten: the header is claimed only while it is still unaudited ("已审核
// 的单据不能修改，请点击去审后再修改。" otherwise), its lines replaced, in one transaction.
BillWriteResult saveEdit(Connection &db, const BillKind &kind, const BillRecord &bill, const Actor &by, const QDateTime &now);
// Deletes an unaudited bill and its lines, claimed the same way ("单据已审核不能删除，请点击去审后再删除。").
BillWriteResult remove(Connection &db, const BillKind &kind, const QString &code, const Actor &by);
// The stored bill (lines by SH); throws DbError when there is none.
BillRecord load(Connection &db, const BillKind &kind, const QString &code);
// The stored lines of a bill as the lists and slips show them (every line column), by SH;
// none for a number that has no bill. Throws DbError.
DataSet lines(Connection &db, const BillKind &kind, const QString &code);
// Whether a bill of the kind's header table has the number. Throws DbError.
bool exists(Connection &db, const BillKind &kind, const QString &code);

// The bill's value of a header column (BILLCODE, CUSNAME, WLMONEY, ...): text, or a Decimal
// for the amounts; invalid for a column a trade bill does not hold. The windows read and
// write their fields through these, by the columns their description names.
QVariant headerValue(const BillRecord &bill, const QString &column);
// Sets a header column from a field's text (amounts read as numbers, unreadable text as 0).
void setHeaderValue(BillRecord &bill, const QString &column, const QString &text);
// The same for the columns of a line (SH, SPCODE, SPQTY, JK, SPINPRICE, ...).
QVariant lineValue(const BillLine &line, const QString &column);
void setLineValue(BillLine &line, const QString &column, const QString &text);

} // namespace BillRecords
