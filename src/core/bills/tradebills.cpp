/*
 * Stores, changes, deletes and loads trade bills, each a header row and its line rows in the two
 * tables its BillKind names. The writing functions run in one transaction each: a new bill gets
 * its number from BillNumbers::next, while an edit or a deletion must first win the header through
 * claimUnaudited. Refusals are thrown as Refused, so that the transaction is undone, and return as
 * a BillWriteResult; loading reports by DbError instead. The last part maps database column names
 * to members, so that a caller can read and set a field knowing only its column.
 */
#include "bills/tradebills.h"

#include "bills/linecalc.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"
#include "text/texthelpers.h"

#include <QHash>

#include <exception>

namespace BillNumbers {

// Numbers consist of prefix, day and serial, so the serial starts again at 1 for each day and
// prefix. The number is only read here, not reserved: call it in the transaction that inserts the
// row.
QString next(Connection &db, const QString &table, const QString &column, const QString &prefix, const QDate &day)
{
    const QString stem = prefix.trimmed() + day.toString(QStringLiteral("yyyyMMdd"));
    // the greatest serial as a number: a longer serial is the greater one ("-100000" after
    // "-99999"), serials of one length compare as text
    const QString maxNo = db.scalar(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 LIKE %3 ORDER BY CHAR_LENGTH(TRIM(%1)) DESC, %1 DESC")
                                        .arg(column, table, SqlText::quoted(stem + u'%')))
                              .toString()
                              .trimmed();
    // No number with this stem yet, so this is the first of the day.
    if (maxNo.isEmpty())
        return stem + QStringLiteral("-00001");
    // The hyphen is removed because toInt would take it as a minus sign: "-00041" would become -41
    // and the next number -40. A serial stored without a hyphen is read just the same.
    QString serial = maxNo.mid(stem.size());
    if (serial.startsWith(u'-'))
        serial.remove(0, 1);
    bool ok = false;
    // A serial that is no number, or an empty one, clears `ok`; n is then meaningless and the
    // throw below keeps it from being used. DbError is chosen so that saveNew shows this text like
    // a database error.
    const int n = serial.toInt(&ok) + 1;
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(serial));
    // Five digits are the least width, not a limit: 41 is followed by "-00042" and 99999 by
    // "-100000", which the ordering by length above then finds as the greatest.
    return stem + u'-' + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace BillNumbers

namespace TradeBills {

namespace {

// Takes a ready result out of the transaction by exception, since returning normally would commit.
// The handlers must catch it before std::exception, its base, or its status and message would be
// lost.
struct Refused : std::exception
{
    explicit Refused(BillWriteResult r) : result(std::move(r)) {}
    BillWriteResult result;
};

using Status = BillWriteResult::Status;

// Done; a refusal the window words itself (no message); a refusal or an error with its box.
BillWriteResult outcome(Status status, const QString &message = QString(), Outcome::Box box = Outcome::Box::Warning)
{
    BillWriteResult r;
    // Each cast assigns only the Outcome part of the result, leaving the members BillWriteResult
    // adds to be set on their own, as the status is below.
    if (status == Status::Done)
        static_cast<Outcome &>(r) = Outcome::done();
    else if (box == Outcome::Box::Error)
        static_cast<Outcome &>(r) = Outcome::failed(message);
    else
        static_cast<Outcome &>(r) = Outcome::refused(message, box);
    r.status = status;
    return r;
}

// Keeps the value a Decimal inside the QVariant, so an amount is not turned into a binary
// floating-point number on its way to the database.
QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

// The one parameter set for both the INSERT of saveNew and the UPDATE of saveEdit, so a new header
// column needs its name here and in both statements. The UPDATE leaves "type" out: an edit does
// not change a bill's kind. Texts are trimmed here, at the last step before storing, and not while
// they are typed.
Params headerValues(const BillKind &kind, const TradeBill &b, const QString &operatorName, const QDateTime &now)
{
    return {{"code", b.code},
            {"type", kind.codeText()},
            {"ddate", b.date},
            {"man", b.handler.trimmed()},
            {"cuscode", b.partnerCode.trimmed()},
            {"cusname", b.partnerName.trimmed()},
            {"addr", b.address.trimmed()},
            {"phone", b.phone.trimmed()},
            {"contact", b.contact.trimmed()},
            {"ck", b.warehouse.trimmed()},
            {"order", b.orderNo.trimmed()},
            {"invoice", b.invoiceNo.trimmed()},
            {"moneytype", b.settlement.trimmed()},
            {"shtype", b.delivery.trimmed()},
            {"carno", b.vehicle.trimmed()},
            {"note", b.note.trimmed()},
            {"my", b.ownCode.trimmed()},
            {"wl", money(b.freight)},
            {"total", money(b.total)},
            {"qty", money(b.totalQty)},
            {"yh", money(b.billDiscount)},
            {"ys", money(b.due)},
            {"geted", money(b.received)},
            {"oper", operatorName},
            {"stamp", StampText(now)}};
}

// Builds all rows first and sends them in one array execution. It must run inside the caller's
// transaction, because a refusal here relies on the header's change being undone too.
void insertLines(Connection &db, const BillKind &kind, const QString &code, const QList<TradeLine> &lines)
{
    QList<Params> rows;
    rows.reserve(lines.size());
    for (const TradeLine &l : lines) {
        Decimal costAmount;
        // The product is caught for each line so that the message can name the line and its goods;
        // the handler in the save functions could only say that some amount is out of range.
        try {
            // The cost amount is derived here from quantity and cost price, 3 at 12.50 giving
            // 37.50, whereas the sales amount is stored as the line holds it.
            costAmount = l.qty * l.costPrice;
        } catch (const std::exception &) {
            throw Refused(outcome(Status::Failed, QStringLiteral("第 %1 行（商品 %2）的金额超出范围，请检查数量和单价。").arg(l.sh).arg(l.code.trimmed())));
        }
        rows.append({{"code", code},
                     {"spcode", l.code.trimmed()},
                     {"spname", l.name.trimmed()},
                     {"spkg", l.specification.trimmed()},
                     {"spdw", l.unit.trimmed()},
                     {"spsn", l.barcode.trimmed()},
                     {"pinpai", l.brand.trimmed()},
                     {"color", l.colour.trimmed()},
                     {"price", money(l.price)},
                     {"qty", money(l.qty)},
                     {"jk", money(l.discount)},
                     {"jkprice", money(l.discountedPrice)},
                     {"amount", money(l.amount)},
                     {"note", l.note.trimmed()},
                     {"inprice", money(l.costPrice)},
                     {"inmoney", money(costAmount)},
                     {"sh", l.sh}});
    }
    const qint64 n = db.executeArray(
        QStringLiteral("INSERT INTO %1 (BILLCODE, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPPRICE, SPQTY, JK, JKPRICE, "
                       "SPMONEY, SPNOTE, SPINPRICE, SPINMONEY, SH) VALUES (:code, :spcode, :spname, :spkg, :spdw, :spsn, :pinpai, "
                       ":color, :price, :qty, :jk, :jkprice, :amount, :note, :inprice, :inmoney, :sh)")
            .arg(kind.lines()),
        rows);
    // A bill with only some of its lines must not stay, so a short count undoes everything. The
    // result has no message; the window words it from the status.
    if (n != lines.size())
        throw Refused(outcome(Status::Failed));
}

// Claims the header of an unaudited bill for a change; refuses an audited or missing one.
void claimUnaudited(Connection &db, const BillKind &kind, const QString &code, const QString &auditedMessage)
{
    // The condition and the change are one statement, so there is no gap between testing and
    // claiming. A NULL flag counts as unaudited. The updated row stays held until the transaction
    // ends, which keeps a posting from auditing the bill while its lines are being replaced or
    // deleted.
    if (db.execute(QStringLiteral("UPDATE %1 SET ISSH = FALSE WHERE BILLCODE = :code AND COALESCE(ISSH, FALSE) = FALSE").arg(kind.header()),
                   {{"code", code}}) == 1)
        return;
    // No row updated can mean two things, so the header is looked up to tell a missing bill from
    // an audited one.
    if (db.query(QStringLiteral("SELECT BILLCODE FROM %1 WHERE BILLCODE = :code").arg(kind.header()), {{"code", code}}).isEmpty())
        throw Refused(outcome(Status::Missing, QStringLiteral("单据不存在，原因：没保存或已被删除。"), Outcome::Box::Error));
    throw Refused(outcome(Status::Audited, auditedMessage));
}

} // namespace

// On success `bill` receives its new number; on any failure it is left as it was.
BillWriteResult saveNew(Connection &db, const BillKind &kind, TradeBill &bill, const QString &operatorName,
                        const QDateTime &now)
{
    // Checked before the transaction, so that an empty bill takes no number.
    if (bill.lines.isEmpty())
        return outcome(Status::NoLines);
    try {
        const QString code = RunInTransaction(
            db,
            [&] {
                // Read inside the lambda, so every new run looks again and sees numbers committed
                // meanwhile by other workstations.
                const QString number = BillNumbers::next(db, kind.header(), QStringLiteral("BILLCODE"), kind.numberPrefix(), now.date());
                // The number goes into a copy, since this run may still fail or be repeated.
                TradeBill b = bill;
                b.code = number;
                // A new bill starts unaudited with an empty SHMAN, and INPUTDATE and LASTDATE get
                // the same stamp.
                db.execute(QStringLiteral("INSERT INTO %1 (BILLCODE, BILLTYPE, DDATE, BILLMAN, CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, "
                                          "CKNAME, DBILLCODE, FPCODE, MONEYTYPE, SHTYPE, CARNO, BILLNOTE, MYBILLCODE, WLMONEY, BILLMONEY, "
                                          "BILLQTY, YHMONEY, YSMONEY, GETEDMONEY, ISOVER, ISPRINT, ISSH, SHMAN, OPERMAN, INPUTDATE, LASTDATE) "
                                          "VALUES (:code, :type, :ddate, :man, :cuscode, :cusname, :addr, :phone, :contact, :ck, :order, "
                                          ":invoice, :moneytype, :shtype, :carno, :note, :my, :wl, :total, :qty, :yh, :ys, :geted, FALSE, "
                                          "FALSE, FALSE, '', :oper, :stamp, :stamp)")
                               .arg(kind.header()),
                           headerValues(kind, b, operatorName, now));
                insertLines(db, kind, number, b.lines);
                return number;
            },
            RetryOptions{5, true});
        // Only reached once the transaction has succeeded, so the caller never holds a number that
        // was rolled back.
        bill.code = code;
        return outcome(Status::Done);
    } catch (const Refused &r) {
        return r.result;
    } catch (const DbError &e) {
        return outcome(Status::Failed, QStringLiteral("提示：") + e.message());
    } catch (const std::exception &) {
        // What is left here is neither a refusal nor a database error, and is reported as an
        // amount out of range.
        return outcome(Status::Failed, QStringLiteral("提示：单据的金额超出范围，请检查数量和单价。"));
    }
}

// Overwrites the stored bill with `bill`, which must therefore hold all of its lines and the code
// it was stored under.
BillWriteResult saveEdit(Connection &db, const BillKind &kind, const TradeBill &bill, const QString &operatorName,
                         const QDateTime &now)
{
    if (bill.lines.isEmpty())
        return outcome(Status::NoLines);
    try {
        RunInTransaction(db, [&] {
            // Must come first: the statements after it match on BILLCODE alone and would change an
            // audited bill as well.
            claimUnaudited(db, kind, bill.code, QStringLiteral("已审核的单据不能修改，请点击去审后再修改。"));
            // INPUTDATE is left alone and only LASTDATE moves, so an edited purchase keeps its
            // place when StockService looks for the latest one. ISPRINT also stays, while ISOVER
            // goes back to FALSE.
            db.execute(QStringLiteral("UPDATE %1 SET DDATE = :ddate, BILLMAN = :man, CUSCODE = :cuscode, CUSNAME = :cusname, "
                                      "CUSADDR = :addr, CUSPHONE = :phone, CUSMAN = :contact, CKNAME = :ck, DBILLCODE = :order, "
                                      "FPCODE = :invoice, MONEYTYPE = :moneytype, SHTYPE = :shtype, CARNO = :carno, BILLNOTE = :note, "
                                      "MYBILLCODE = :my, WLMONEY = :wl, BILLMONEY = :total, BILLQTY = :qty, YHMONEY = :yh, YSMONEY = :ys, "
                                      "GETEDMONEY = :geted, ISOVER = FALSE, ISSH = FALSE, OPERMAN = :oper, LASTDATE = :stamp "
                                      "WHERE BILLCODE = :code")
                           .arg(kind.header()),
                       headerValues(kind, bill, operatorName, now));
            // The lines are replaced as a whole, so added, dropped and renumbered ones need no
            // comparing with the stored ones.
            db.execute(QStringLiteral("DELETE FROM %1 WHERE BILLCODE = :code").arg(kind.lines()), {{"code", bill.code}});
            insertLines(db, kind, bill.code, bill.lines);
        });
        return outcome(Status::Done);
    } catch (const Refused &r) {
        return r.result;
    } catch (const DbError &e) {
        return outcome(Status::Failed, QStringLiteral("提示：") + e.message());
    } catch (const std::exception &) {
        return outcome(Status::Failed, QStringLiteral("提示：单据的金额超出范围，请检查数量和单价。"));
    }
}

// Unlike the saves, it shows a database error in the error box, and it has no handler for other
// exceptions: those go on to the caller.
BillWriteResult remove(Connection &db, const BillKind &kind, const QString &code)
{
    try {
        RunInTransaction(db, [&] {
            // Without the claim an audited bill could vanish while the stock it moved stays
            // posted.
            claimUnaudited(db, kind, code, QStringLiteral("单据已审核不能删除，请点击去审后再删除。"));
            db.execute(QStringLiteral("DELETE FROM %1 WHERE BILLCODE = :code").arg(kind.lines()), {{"code", code}});
            db.execute(QStringLiteral("DELETE FROM %1 WHERE BILLCODE = :code").arg(kind.header()), {{"code", code}});
        });
        return outcome(Status::Done);
    } catch (const Refused &r) {
        return r.result;
    } catch (const DbError &e) {
        return outcome(Status::Failed, QStringLiteral("单据删除失败。错误信息：") + e.message(), Outcome::Box::Error);
    }
}

// Opens no transaction of its own and reads header and lines by separate queries. Totals and
// amounts are taken as stored, not worked out again from the lines.
TradeBill load(Connection &db, const BillKind &kind, const QString &code)
{
    const DataSet h = db.query(QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = :code").arg(kind.header()), {{"code", code}});
    if (h.isEmpty())
        throw DbError(QStringLiteral("单据不存在，原因：没保存或已被删除。"));
    TradeBill b;
    b.code = h.text(0, QStringLiteral("BILLCODE"));
    b.ownCode = h.text(0, QStringLiteral("MYBILLCODE"));
    b.date = h.date(0, QStringLiteral("DDATE"));
    b.handler = h.text(0, QStringLiteral("BILLMAN"));
    b.partnerCode = h.text(0, QStringLiteral("CUSCODE"));
    b.partnerName = h.text(0, QStringLiteral("CUSNAME"));
    b.address = h.text(0, QStringLiteral("CUSADDR"));
    b.phone = h.text(0, QStringLiteral("CUSPHONE"));
    b.contact = h.text(0, QStringLiteral("CUSMAN"));
    b.warehouse = h.text(0, QStringLiteral("CKNAME"));
    b.orderNo = h.text(0, QStringLiteral("DBILLCODE"));
    b.invoiceNo = h.text(0, QStringLiteral("FPCODE"));
    b.settlement = h.text(0, QStringLiteral("MONEYTYPE"));
    b.delivery = h.text(0, QStringLiteral("SHTYPE"));
    b.vehicle = h.text(0, QStringLiteral("CARNO"));
    b.note = h.text(0, QStringLiteral("BILLNOTE"));
    b.freight = h.decimal(0, QStringLiteral("WLMONEY"));
    b.total = h.decimal(0, QStringLiteral("BILLMONEY"));
    b.totalQty = h.decimal(0, QStringLiteral("BILLQTY"));
    b.billDiscount = h.decimal(0, QStringLiteral("YHMONEY"));
    b.due = h.decimal(0, QStringLiteral("YSMONEY"));
    b.received = h.decimal(0, QStringLiteral("GETEDMONEY"));
    // Information for the caller only: headerValues does not pass it on, so changing it in memory
    // audits nothing.
    b.audited = h.boolean(0, QStringLiteral("ISSH"));
    // The lines statement comes from the kind and has its own parameter name, "sCode", not the
    // "code" used elsewhere here.
    const DataSet l = db.query(kind.linesSql(), {{"sCode", code}});
    for (int r = 0; r < l.rowCount(); ++r) {
        TradeLine line;
        line.sh = int(l.integer(r, QStringLiteral("SH")));
        line.code = l.text(r, QStringLiteral("SPCODE"));
        line.name = l.text(r, QStringLiteral("SPNAME"));
        line.specification = l.text(r, QStringLiteral("SPKG"));
        line.unit = l.text(r, QStringLiteral("SPDW"));
        line.barcode = l.text(r, QStringLiteral("SPSN"));
        line.brand = l.text(r, QStringLiteral("SPPINPAI"));
        line.colour = l.text(r, QStringLiteral("SPCOLOR"));
        line.note = l.text(r, QStringLiteral("SPNOTE"));
        line.qty = l.decimal(r, QStringLiteral("SPQTY"));
        line.price = l.decimal(r, QStringLiteral("SPPRICE"));
        line.discount = l.decimal(r, QStringLiteral("JK"));
        line.discountedPrice = l.decimal(r, QStringLiteral("JKPRICE"));
        line.amount = l.decimal(r, QStringLiteral("SPMONEY"));
        line.costPrice = l.decimal(r, QStringLiteral("SPINPRICE"));
        b.lines.append(line);
    }
    return b;
}

namespace {

// The header columns of a trade bill: its texts and its amounts.
const QHash<QString, QString TradeBill::*> &headerTexts()
{
    // Pointers to members let one table serve both reading and writing. The keys must be upper
    // case, because the lookups convert the column name before searching.
    static const QHash<QString, QString TradeBill::*> columns = {
        {QStringLiteral("BILLCODE"), &TradeBill::code},        {QStringLiteral("MYBILLCODE"), &TradeBill::ownCode},
        {QStringLiteral("BILLMAN"), &TradeBill::handler},      {QStringLiteral("CUSCODE"), &TradeBill::partnerCode},
        {QStringLiteral("CUSNAME"), &TradeBill::partnerName},  {QStringLiteral("CUSADDR"), &TradeBill::address},
        {QStringLiteral("CUSPHONE"), &TradeBill::phone},       {QStringLiteral("CUSMAN"), &TradeBill::contact},
        {QStringLiteral("CKNAME"), &TradeBill::warehouse},     {QStringLiteral("DBILLCODE"), &TradeBill::orderNo},
        {QStringLiteral("FPCODE"), &TradeBill::invoiceNo},     {QStringLiteral("MONEYTYPE"), &TradeBill::settlement},
        {QStringLiteral("SHTYPE"), &TradeBill::delivery},      {QStringLiteral("CARNO"), &TradeBill::vehicle},
        {QStringLiteral("BILLNOTE"), &TradeBill::note}};
    return columns;
}

const QHash<QString, Decimal TradeBill::*> &headerAmounts()
{
    // DDATE and ISSH are in neither header table, as they are no text and no amount; by column
    // name they read as an invalid QVariant and cannot be set.
    static const QHash<QString, Decimal TradeBill::*> columns = {
        {QStringLiteral("WLMONEY"), &TradeBill::freight},     {QStringLiteral("BILLMONEY"), &TradeBill::total},
        {QStringLiteral("BILLQTY"), &TradeBill::totalQty},    {QStringLiteral("YHMONEY"), &TradeBill::billDiscount},
        {QStringLiteral("YSMONEY"), &TradeBill::due},         {QStringLiteral("GETEDMONEY"), &TradeBill::received}};
    return columns;
}

const QHash<QString, QString TradeLine::*> &lineTexts()
{
    static const QHash<QString, QString TradeLine::*> columns = {
        {QStringLiteral("SPCODE"), &TradeLine::code},      {QStringLiteral("SPNAME"), &TradeLine::name},
        {QStringLiteral("SPKG"), &TradeLine::specification}, {QStringLiteral("SPDW"), &TradeLine::unit},
        {QStringLiteral("SPSN"), &TradeLine::barcode},     {QStringLiteral("SPPINPAI"), &TradeLine::brand},
        {QStringLiteral("SPCOLOR"), &TradeLine::colour},   {QStringLiteral("SPNOTE"), &TradeLine::note}};
    return columns;
}

const QHash<QString, Decimal TradeLine::*> &lineAmounts()
{
    // SPINMONEY is missing because a line does not hold it; insertLines computes it when storing.
    static const QHash<QString, Decimal TradeLine::*> columns = {
        {QStringLiteral("SPQTY"), &TradeLine::qty},        {QStringLiteral("SPPRICE"), &TradeLine::price},
        {QStringLiteral("JK"), &TradeLine::discount},      {QStringLiteral("JKPRICE"), &TradeLine::discountedPrice},
        {QStringLiteral("SPMONEY"), &TradeLine::amount},   {QStringLiteral("SPINPRICE"), &TradeLine::costPrice}};
    return columns;
}

// Looks among the texts first, then the amounts: "spqty" becomes "SPQTY" and yields the line's
// quantity as a Decimal. An unknown column gives an invalid QVariant, not an error.
template <typename Record>
QVariant valueOf(const Record &r, const QString &column, const QHash<QString, QString Record::*> &texts,
                 const QHash<QString, Decimal Record::*> &amounts)
{
    const QString c = column.toUpper();
    if (const auto t = texts.constFind(c); t != texts.constEnd())
        return r.*(t.value());
    if (const auto a = amounts.constFind(c); a != amounts.constEnd())
        return QVariant::fromValue(r.*(a.value()));
    return QVariant();
}

// The writing counterpart of valueOf. Text is kept exactly as given, amounts go through
// LineCalc::number, and an unknown column changes nothing. Only the one member is set: a new SPQTY
// leaves SPMONEY and the bill's totals as they were, so the caller has to recalculate.
template <typename Record>
void setValueOf(Record &r, const QString &column, const QString &text, const QHash<QString, QString Record::*> &texts,
                const QHash<QString, Decimal Record::*> &amounts)
{
    const QString c = column.toUpper();
    if (const auto t = texts.constFind(c); t != texts.constEnd())
        r.*(t.value()) = text;
    else if (const auto a = amounts.constFind(c); a != amounts.constEnd())
        r.*(a.value()) = LineCalc::number(text);
}

} // namespace

QVariant headerValue(const TradeBill &bill, const QString &column)
{
    return valueOf(bill, column, headerTexts(), headerAmounts());
}

void setHeaderValue(TradeBill &bill, const QString &column, const QString &text)
{
    setValueOf(bill, column, text, headerTexts(), headerAmounts());
}

QVariant lineValue(const TradeLine &line, const QString &column)
{
    // SH is an int and fits neither table, so it is handled ahead of them, here and in
    // setLineValue.
    if (column.compare(QLatin1String("SH"), Qt::CaseInsensitive) == 0)
        return line.sh;
    return valueOf(line, column, lineTexts(), lineAmounts());
}

void setLineValue(TradeLine &line, const QString &column, const QString &text)
{
    if (column.compare(QLatin1String("SH"), Qt::CaseInsensitive) == 0)
        line.sh = text.trimmed().toInt();
    else
        setValueOf(line, column, text, lineTexts(), lineAmounts());
}

} // namespace TradeBills
