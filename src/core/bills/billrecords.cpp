/*
 * Numbers, saves, changes, deletes and loads bills, turning a BillRecord into one header row and
 * its line rows and back again. The column lists of headerColumns() and lineColumns() drive both
 * the SQL text and the parameters, and the tables near the end tie column names to record members,
 * so a new column normally needs an entry in both places. DDATE, SH and SPINMONEY have no entry
 * there and are handled by name. Each writing function checks the operator's right first and then
 * works inside a transaction. A refusal found in there is thrown as Refused, which carries the
 * finished result out to the caller.
 */
#include "bills/billrecords.h"

#include "bills/linecalc.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"
#include "text/texthelpers.h"

#include <QHash>
#include <QSet>

#include <exception>

namespace BillNumbers {

// Gives the next number of a prefix and day: after "XS.yyyyMMdd-00012" comes "XS.yyyyMMdd-00013".
// Nothing is reserved by asking, so two workstations can be given the same number at one moment;
// saveNew() therefore calls this inside the transaction that inserts the header, and repeats the
// whole when the number turns out to be taken.
QString next(Connection &db, const QString &table, const QString &column, const QString &prefix, const QDate &day)
{
    const QString stem = prefix.trimmed() + day.toString(QStringLiteral("yyyyMMdd"));
    // the greatest serial as a number: a longer serial is the greater one ("-100000" after
    // "-99999"), serials of one length compare as text
    const QString maxNo = db.scalar(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 LIKE %3 ORDER BY CHAR_LENGTH(TRIM(%1)) DESC, %1 DESC")
                                        .arg(column, table, SqlText::quoted(stem + u'%')))
                              .toString()
                              .trimmed();
    // No bill has this prefix and day yet, so the day's numbering starts at 1.
    if (maxNo.isEmpty())
        return stem + QStringLiteral("-00001");
    // What follows the stem is "-00012"; the dash has to go, or toInt() would read the serial as
    // minus 12 and the next one would be -11.
    QString serial = maxNo.mid(stem.size());
    if (serial.startsWith(u'-'))
        serial.remove(0, 1);
    bool ok = false;
    const int n = serial.toInt(&ok) + 1;
    // A failed toInt() gives 0, so n would be 1 here. Throwing keeps a number with an unreadable
    // tail from restarting the day at 00001.
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(serial));
    // Five digits are a minimum width, not a limit: 13 becomes "00013", and 99999 is followed by
    // "100000".
    return stem + u'-' + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace BillNumbers

namespace BillRecords {

namespace {

// Carries a result out of the transaction body, where a plain return could not end the work as
// refused. It derives from std::exception, so its handler must stand before the one for
// std::exception, which would otherwise catch it and put the general amount message in place of
// its own result.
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
    // The casts assign to the Outcome base alone, so the status has to be set separately
    // afterwards. For Done, the message and the box are ignored.
    if (status == Status::Done)
        static_cast<Outcome &>(r) = Outcome::done();
    else if (box == Outcome::Box::Error)
        static_cast<Outcome &>(r) = Outcome::failed(message);
    else
        static_cast<Outcome &>(r) = Outcome::refused(message, box);
    r.status = status;
    return r;
}

// Declared ahead because load() uses them, while their bodies need the member tables that stand
// further down.
void setHeaderAmount(BillRecord &bill, const QString &column, Decimal value);
void setLineAmount(BillLine &line, const QString &column, Decimal value);

QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

// The columns that describe the goods are common to the line tables of all kinds; lineColumns()
// puts them in front of the kind's own.
const QStringList &goodsColumns()
{
    static const QStringList c = {QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
                                  QStringLiteral("SPSN"),   QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR")};
    return c;
}

// The value a header column is stored with: dates as dates, the department as its id (none:
// NULL), amounts as decimals, texts trimmed.
QVariant storedHeaderValue(const BillRecord &b, const QString &column)
{
    if (column == QLatin1String("DDATE"))
        return b.date;
    if (column == QLatin1String("DEPTID")) {
        // The record holds the id as text: "12" is stored as the number 12, while empty or
        // non-numeric text becomes a null of type int, so that NULL and not 0 reaches the column.
        // load() does the reverse.
        bool ok = false;
        const int id = b.departmentId.trimmed().toInt(&ok);
        return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
    }
    // The type of the value tells an amount from a text. A column unknown to the member tables
    // yields an invalid QVariant, which ends up here as an empty text and not as an error.
    const QVariant v = headerValue(b, column);
    return v.metaType() == QMetaType::fromType<Decimal>() ? v : QVariant(v.toString().trimmed());
}

// One parameter set serves both the INSERT of saveNew() and the UPDATE of saveEdit(), so it can
// hold names a statement does not mention: the UPDATE has no BILLTYPE, nor has the INSERT of a
// transfer or a stock-taking.
Params headerParams(const BillKind &kind, const BillRecord &b, const QString &operatorName, const QDateTime &now)
{
    Params p;
    p.set(QStringLiteral("BILLCODE"), b.code);
    p.set(QStringLiteral("BILLTYPE"), kind.codeText());
    for (const QString &column : headerColumns(kind))
        p.set(column, storedHeaderValue(b, column));
    p.set(QStringLiteral("OPERMAN"), operatorName);
    p.set(QStringLiteral("STAMP"), StampText(now));
    return p;
}

// Writes all lines with one array statement, so each row needs the same parameters in place. It
// does not open a transaction itself; the caller's keeps header and lines together.
void insertLines(Connection &db, const BillKind &kind, const QString &code, const QList<BillLine> &lines)
{
    const QStringList columns = lineColumns(kind);
    QList<Params> rows;
    rows.reserve(lines.size());
    for (const BillLine &l : lines) {
        Params p;
        p.set(QStringLiteral("BILLCODE"), code);
        for (const QString &column : columns) {
            // The cost amount has no member in BillLine and is worked out at this point: a
            // quantity of 3 at a cost price of 2.5 gives 7.5. Just the trade kinds list this
            // column.
            if (column == QLatin1String("SPINMONEY")) {
                try {
                    p.set(column, money(l.qty * l.costPrice));
                } catch (const std::exception &) {
                    // Caught per line, because the handlers of the save functions no longer know
                    // which line overflowed and could not name it to the operator.
                    throw Refused(outcome(Status::Failed,
                                          QStringLiteral("第 %1 行（商品 %2）的金额超出范围，请检查数量和单价。").arg(l.sh).arg(l.code.trimmed())));
                }
                continue;
            }
            const QVariant v = lineValue(l, column);
            // Amounts and the line number keep their own types; whatever else there is goes in as
            // trimmed text.
            p.set(column, v.metaType() == QMetaType::fromType<Decimal>() || column == QLatin1String("SH") ? v : QVariant(v.toString().trimmed()));
        }
        rows.append(p);
    }
    // The placeholders come from the same list as the column names and in the same order, which is
    // what pairs each value with its column.
    QStringList marks;
    for (const QString &column : columns)
        marks << u':' + column;
    const qint64 n = db.executeArray(QStringLiteral("INSERT INTO %1 (BILLCODE, %2) VALUES (:BILLCODE, %3)")
                                         .arg(kind.lines(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                     rows);
    // A short count means that lines are missing, so the work is ended by an exception. The result
    // has no message; the window words it.
    if (n != lines.size())
        throw Refused(outcome(Status::Failed));
}

// Claims the header of an unaudited bill for a change; refuses an audited or missing one.
void claimUnaudited(Connection &db, const BillKind &kind, const QString &code, const QString &auditedMessage)
{
    // The UPDATE leaves the value as it is, since it matches rows that are not audited, with NULL
    // counting as not audited. Its use is twofold: the row count tells whether the bill may be
    // changed, and the written row is held by this transaction until it ends, so the bill cannot
    // be audited elsewhere in the meantime.
    if (db.execute(QStringLiteral("UPDATE %1 SET ISSH = FALSE WHERE BILLCODE = :code AND COALESCE(ISSH, FALSE) = FALSE").arg(kind.header()),
                   {{"code", code}}) == 1)
        return;
    // No row was claimed, which has two possible causes. This query separates a bill that is gone
    // from one that is audited, as the operator is told something different in each case.
    if (db.query(QStringLiteral("SELECT BILLCODE FROM %1 WHERE BILLCODE = :code").arg(kind.header()), {{"code", code}}).isEmpty())
        throw Refused(outcome(Status::Missing, QStringLiteral("单据不存在，原因：没保存或已被删除。"), Outcome::Box::Error));
    throw Refused(outcome(Status::Audited, auditedMessage));
}

} // namespace

// Tests the right, then for lines, then the kind's own rules, all before the transaction begins,
// so a refused bill uses up no number. The caller's bill receives its code after success alone;
// after a failure it is unchanged and can be saved again.
BillWriteResult saveNew(Connection &db, const BillKind &kind, BillRecord &bill, const Actor &by, const QDateTime &now)
{
    if (const Outcome may = OperatorRights::require(db, by, kind.module(), QStringLiteral("btnAdd")); !may)
        return outcome(Status::NotAllowed, may.message);
    const QString &operatorName = by.name;
    if (bill.lines.isEmpty())
        return outcome(Status::NoLines);
    if (const QString why = refusal(kind, bill); !why.isEmpty())
        return outcome(Status::Refused, why);
    try {
        const QString code = RunInTransaction(
            db,
            [&] {
                // Drawn inside the repeated body, so that each run asks afresh and sees numbers
                // committed since the last one.
                const QString number = BillNumbers::next(db, kind.header(), QStringLiteral("BILLCODE"), kind.numberPrefix(), now.date());
                // A copy takes the number, because a run may fail and its number must not stay
                // behind in the caller's bill.
                BillRecord b = bill;
                b.code = number;
                QStringList columns = {QStringLiteral("BILLCODE")};
                if (kind.hasKindColumn())
                    columns << QStringLiteral("BILLTYPE");
                columns += headerColumns(kind);
                QStringList values;
                for (const QString &column : columns)
                    values << u':' + column;
                // From here on names and values are added by hand and must stay in step: these six
                // columns are matched by the six values of the next statement, with one stamp
                // serving both INPUTDATE and LASTDATE. ISOVER follows in both lists for the trade
                // kinds.
                columns << QStringLiteral("ISPRINT") << QStringLiteral("ISSH") << QStringLiteral("SHMAN") << QStringLiteral("OPERMAN")
                        << QStringLiteral("INPUTDATE") << QStringLiteral("LASTDATE");
                values << QStringLiteral("FALSE, FALSE, '', :OPERMAN, :STAMP, :STAMP");
                if (kind.isTrade()) {
                    columns << QStringLiteral("ISOVER");
                    values << QStringLiteral("FALSE");
                }
                db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(kind.header(), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                           headerParams(kind, b, operatorName, now));
                insertLines(db, kind, number, b.lines);
                return number;
            },
            // each run that finds its number taken loses to one other workstation saving the
            // same kind at that moment: enough runs for a shop's workstations all saving at once
            RetryOptions{12, true});
        bill.code = code;
        return outcome(Status::Done);
    } catch (const Refused &r) {
        return r.result;
    } catch (const DbError &e) {
        return outcome(Status::Failed, QStringLiteral("提示：") + e.message());
    } catch (const std::exception &) {
        return outcome(Status::Failed, QStringLiteral("提示：单据的金额超出范围，请检查数量和单价。"));
    }
}

// Keeps the bill's number, so nothing is drawn and the retry settings of saveNew() are not passed.
// The header is updated in place and the lines are replaced as a whole. BILLTYPE, INPUTDATE and
// ISPRINT are left as they were, while OPERMAN becomes the operator who made the change.
BillWriteResult saveEdit(Connection &db, const BillKind &kind, const BillRecord &bill, const Actor &by, const QDateTime &now)
{
    if (const Outcome may = OperatorRights::require(db, by, kind.module(), QStringLiteral("btnMod")); !may)
        return outcome(Status::NotAllowed, may.message);
    const QString &operatorName = by.name;
    if (bill.lines.isEmpty())
        return outcome(Status::NoLines);
    if (const QString why = refusal(kind, bill); !why.isEmpty())
        return outcome(Status::Refused, why);
    try {
        RunInTransaction(db, [&] {
            // Has to come first: it refuses an audited or missing bill before any header or line
            // is touched.
            claimUnaudited(db, kind, bill.code, QStringLiteral("已审核的单据不能修改，请点击去审后再修改。"));
            QStringList sets;
            // arg() replaces both marks, so CUSCODE gives "CUSCODE = :CUSCODE".
            for (const QString &column : headerColumns(kind))
                sets << QStringLiteral("%1 = :%1").arg(column);
            // A changed trade bill counts as unsettled again, whatever it was before.
            if (kind.isTrade())
                sets << QStringLiteral("ISOVER = FALSE");
            sets << QStringLiteral("ISSH = FALSE, OPERMAN = :OPERMAN, LASTDATE = :STAMP");
            db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE BILLCODE = :BILLCODE").arg(kind.header(), sets.join(QStringLiteral(", "))),
                       headerParams(kind, bill, operatorName, now));
            // The old lines must go before the new ones are written, or the bill would hold both
            // sets. Lines need not be compared this way, and removed or reordered ones need no
            // care of their own.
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

// Claims the bill as saveEdit() does, so an audited one stays, and then deletes lines and header
// in one transaction so that no lines are left without their header. A database error is shown in
// an error box here, not as the warning that the save functions give.
BillWriteResult remove(Connection &db, const BillKind &kind, const QString &code, const Actor &by)
{
    if (const Outcome may = OperatorRights::require(db, by, kind.module(), QStringLiteral("btnDel")); !may)
        return outcome(Status::NotAllowed, may.message);
    try {
        RunInTransaction(db, [&] {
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

// Looks at the number alone, not at BILLTYPE. For kinds that share a header table, such as XS and
// JH, a number of either kind is therefore found through both.
bool exists(Connection &db, const BillKind &kind, const QString &code)
{
    return !db.query(QStringLiteral("SELECT BILLCODE FROM %1 WHERE BILLCODE = :c").arg(kind.header()), {{"c", code.trimmed()}}).isEmpty();
}

DataSet lines(Connection &db, const BillKind &kind, const QString &code)
{
    return db.query(kind.linesSql(), {{"sCode", code}});
}

// Fills a record from one header query, one line query and, where a department is set, a query for
// its name. Unlike the writing functions it has no status to return: a missing bill is thrown as a
// DbError, which the caller has to catch.
BillRecord load(Connection &db, const BillKind &kind, const QString &code)
{
    const DataSet h = db.query(QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = :code").arg(kind.header()), {{"code", code}});
    if (h.isEmpty())
        throw DbError(QStringLiteral("单据不存在，原因：没保存或已被删除。"));
    BillRecord b;
    b.code = h.text(0, QStringLiteral("BILLCODE"));
    b.date = h.date(0, QStringLiteral("DDATE"));
    b.audited = h.boolean(0, QStringLiteral("ISSH"));
    // Which setter is used depends on the type headerValue() gives for the still empty record: a
    // Decimal goes in as a number, the others as text. The member tables thus decide this for
    // loading as they do for saving.
    for (const QString &column : headerColumns(kind)) {
        if (column == QLatin1String("DDATE"))
            continue;
        // NULL becomes an empty text, not "0", so that saving the loaded bill writes NULL again.
        if (column == QLatin1String("DEPTID"))
            b.departmentId = h.isNull(0, column) ? QString() : QString::number(h.integer(0, column));
        else if (headerValue(b, column).metaType() == QMetaType::fromType<Decimal>())
            setHeaderAmount(b, column, h.decimal(0, column));
        else
            setHeaderValue(b, column, h.text(0, column));
    }
    // The header row keeps just the id, so the name is looked up; an id without a row there leaves
    // the name empty.
    if (!b.departmentId.isEmpty())
        b.departmentName = db.scalar(QStringLiteral("SELECT CLASSNAME FROM ZLEMPLOYEECLASS WHERE ID = :id"), {{"id", b.departmentId.toInt()}})
                               .toString()
                               .trimmed();
    const DataSet l = lines(db, kind, code);
    const QStringList columns = lineColumns(kind);
    for (int r = 0; r < l.rowCount(); ++r) {
        BillLine line;
        line.sh = int(l.integer(r, QStringLiteral("SH")));
        for (const QString &column : columns) {
            // SH was read above as a number. SPINMONEY has no member to go to and is worked out
            // again from quantity and cost price at the next save.
            if (column == QLatin1String("SH") || column == QLatin1String("SPINMONEY"))
                continue;
            if (lineValue(line, column).metaType() == QMetaType::fromType<Decimal>())
                setLineAmount(line, column, l.decimal(r, column));
            else
                setLineValue(line, column, l.text(r, column));
        }
        b.lines.append(line);
    }
    return b;
}

// Keyed by header table and not by kind, so XS, XT, JH and TH share one list. The names serve as
// SQL columns and as parameter names alike. BILLCODE and BILLTYPE are left out because saveNew()
// adds them itself and an edit must not change them. A header table without an entry here gives an
// empty list.
QStringList headerColumns(const BillKind &kind)
{
    static const QHash<QString, QStringList> columns = {
        {QStringLiteral("BUSBILL"),
         {"DDATE", "BILLMAN", "CUSCODE", "CUSNAME", "CUSADDR", "CUSPHONE", "CUSMAN", "CKNAME", "DBILLCODE", "FPCODE", "MONEYTYPE",
          "SHTYPE", "CARNO", "BILLNOTE", "MYBILLCODE", "WLMONEY", "BILLMONEY", "BILLQTY", "YHMONEY", "YSMONEY", "GETEDMONEY"}},
        {QStringLiteral("LRBILL"), {"DDATE", "BILLMAN", "DEPTID", "LRMAN", "CKNAME", "BILLQTY", "BILLMONEY", "BILLNOTE", "MYBILLCODE"}},
        {QStringLiteral("RKBILL"),
         {"DDATE", "BILLMAN", "CUSCODE", "CUSNAME", "CUSADDR", "CUSPHONE", "CUSMAN", "INOUTTYPE", "CKNAME", "BILLQTY", "BILLMONEY",
          "BILLNOTE", "MYBILLCODE"}},
        {QStringLiteral("DBBILL"), {"DDATE", "BILLMAN", "OUTCK", "INCK", "BILLQTY", "BILLMONEY", "BILLNOTE", "MYBILLCODE"}},
        {QStringLiteral("PDBILL"), {"DDATE", "BILLMAN", "CKNAME", "BILLNOTE", "MYBILLCODE"}}};
    return columns.value(kind.header());
}

// Trade lines add discount and cost columns, and stock-taking lines add book, counted and
// difference quantities without any price. The remaining kinds have price, quantity and amount.
// insertLines() and load() both follow this list, so what is written is also what is read back.
QStringList lineColumns(const BillKind &kind)
{
    QStringList c = goodsColumns();
    if (kind.isTrade())
        c += QStringList{"SPPRICE", "SPQTY", "JK", "JKPRICE", "SPMONEY", "SPNOTE", "SPINPRICE", "SPINMONEY", "SH"};
    else if (kind.effect == StockEffect::Count)
        c += QStringList{"SPSYSQTY", "SPPDQTY", "SPQTY", "SPNOTE", "SH"};
    else
        c += QStringList{"SPPRICE", "SPQTY", "SPMONEY", "SPNOTE", "SH"};
    return c;
}

// Names are compared without surrounding blanks, and two empty names count as equal too, so a
// transfer with neither warehouse chosen is also refused. An empty result means there is no
// objection.
QString headerRefusal(const BillKind &kind, const BillRecord &bill)
{
    if (kind.effect == StockEffect::Transfer && bill.outWarehouse.trimmed() == bill.inWarehouse.trimmed())
        return QStringLiteral("调出与调入仓库不能相同");
    return QString();
}

QString refusal(const BillKind &kind, const BillRecord &bill)
{
    if (const QString why = headerRefusal(kind, bill); !why.isEmpty())
        return why;
    if (kind.effect == StockEffect::Count) {
        // each line's difference is counted against the whole book quantity: one goods item on
        // two lines would take the book quantity off twice
        QSet<QString> seen;
        // With a book quantity of 10 counted as 4 and 6 on two lines, the differences would be -6
        // and -4, and the stock would fall by 10 although nothing is missing. Codes are compared
        // trimmed but with their letter case, and two lines without a code count as the same
        // goods.
        for (const BillLine &l : bill.lines) {
            const QString code = l.code.trimmed();
            if (seen.contains(code))
                return QStringLiteral("商品【%1】在盘点单中有多行，请把它的盘点数量合并到一行后再保存。").arg(code);
            seen.insert(code);
        }
    }
    return QString();
}

namespace {

// The header columns of a trade bill: its texts and its amounts.
const QHash<QString, QString BillRecord::*> &headerTexts()
{
    // Pointers to members let one table serve both reading and writing. It covers the other kinds'
    // columns as well, such as DEPTID, LRMAN, OUTCK and INCK. The keys must be in upper case,
    // because the lookups convert the asked name to upper case first.
    static const QHash<QString, QString BillRecord::*> columns = {
        {QStringLiteral("BILLCODE"), &BillRecord::code},        {QStringLiteral("MYBILLCODE"), &BillRecord::ownCode},
        {QStringLiteral("BILLMAN"), &BillRecord::handler},      {QStringLiteral("CUSCODE"), &BillRecord::partnerCode},
        {QStringLiteral("CUSNAME"), &BillRecord::partnerName},  {QStringLiteral("CUSADDR"), &BillRecord::address},
        {QStringLiteral("CUSPHONE"), &BillRecord::phone},       {QStringLiteral("CUSMAN"), &BillRecord::contact},
        {QStringLiteral("CKNAME"), &BillRecord::warehouse},     {QStringLiteral("DBILLCODE"), &BillRecord::orderNo},
        {QStringLiteral("FPCODE"), &BillRecord::invoiceNo},     {QStringLiteral("MONEYTYPE"), &BillRecord::settlement},
        {QStringLiteral("SHTYPE"), &BillRecord::delivery},      {QStringLiteral("CARNO"), &BillRecord::vehicle},
        {QStringLiteral("BILLNOTE"), &BillRecord::note},       {QStringLiteral("DEPTID"), &BillRecord::departmentId},
        {QStringLiteral("LRMAN"), &BillRecord::person},        {QStringLiteral("INOUTTYPE"), &BillRecord::inOutType},
        {QStringLiteral("OUTCK"), &BillRecord::outWarehouse},  {QStringLiteral("INCK"), &BillRecord::inWarehouse}};
    return columns;
}

const QHash<QString, Decimal BillRecord::*> &headerAmounts()
{
    // Standing in this table is what makes a header column an amount: it is then saved as a
    // Decimal and loaded through setHeaderAmount().
    static const QHash<QString, Decimal BillRecord::*> columns = {
        {QStringLiteral("WLMONEY"), &BillRecord::freight},     {QStringLiteral("BILLMONEY"), &BillRecord::total},
        {QStringLiteral("BILLQTY"), &BillRecord::totalQty},    {QStringLiteral("YHMONEY"), &BillRecord::billDiscount},
        {QStringLiteral("YSMONEY"), &BillRecord::due},         {QStringLiteral("GETEDMONEY"), &BillRecord::received}};
    return columns;
}

const QHash<QString, QString BillLine::*> &lineTexts()
{
    // SH and SPINMONEY are in neither line table. lineValue() and setLineValue() treat SH
    // themselves, and SPINMONEY is left to insertLines().
    static const QHash<QString, QString BillLine::*> columns = {
        {QStringLiteral("SPCODE"), &BillLine::code},      {QStringLiteral("SPNAME"), &BillLine::name},
        {QStringLiteral("SPKG"), &BillLine::specification}, {QStringLiteral("SPDW"), &BillLine::unit},
        {QStringLiteral("SPSN"), &BillLine::barcode},     {QStringLiteral("SPPINPAI"), &BillLine::brand},
        {QStringLiteral("SPCOLOR"), &BillLine::colour},   {QStringLiteral("SPNOTE"), &BillLine::note}};
    return columns;
}

const QHash<QString, Decimal BillLine::*> &lineAmounts()
{
    static const QHash<QString, Decimal BillLine::*> columns = {
        {QStringLiteral("SPQTY"), &BillLine::qty},        {QStringLiteral("SPPRICE"), &BillLine::price},
        {QStringLiteral("JK"), &BillLine::discount},      {QStringLiteral("JKPRICE"), &BillLine::discountedPrice},
        {QStringLiteral("SPMONEY"), &BillLine::amount},   {QStringLiteral("SPINPRICE"), &BillLine::costPrice},
        {QStringLiteral("SPSYSQTY"), &BillLine::bookQty}, {QStringLiteral("SPPDQTY"), &BillLine::countedQty}};
    return columns;
}

template <typename Record>
QVariant valueOf(const Record &r, const QString &column, const QHash<QString, QString Record::*> &texts,
                 const QHash<QString, Decimal Record::*> &amounts)
{
    // Texts are searched before amounts, so a name belongs in just one of the two tables. For an
    // unknown name the result is an invalid QVariant, which callers can tell from an empty text by
    // its type.
    const QString c = column.toUpper();
    if (const auto t = texts.constFind(c); t != texts.constEnd())
        return r.*(t.value());
    if (const auto a = amounts.constFind(c); a != amounts.constEnd())
        return QVariant::fromValue(r.*(a.value()));
    return QVariant();
}

template <typename Record>
void setValueOf(Record &r, const QString &column, const QString &text, const QHash<QString, QString Record::*> &texts,
                const QHash<QString, Decimal Record::*> &amounts)
{
    // Text for an amount column is parsed by LineCalc::number(). An unknown column name changes
    // nothing and raises no error.
    const QString c = column.toUpper();
    if (const auto t = texts.constFind(c); t != texts.constEnd())
        r.*(t.value()) = text;
    else if (const auto a = amounts.constFind(c); a != amounts.constEnd())
        r.*(a.value()) = LineCalc::number(text);
}

// Takes a Decimal as it is, sparing load() the way through text and back. A name that is not an
// amount column is ignored.
void setHeaderAmount(BillRecord &bill, const QString &column, Decimal value)
{
    if (const auto a = headerAmounts().constFind(column.toUpper()); a != headerAmounts().constEnd())
        bill.*(a.value()) = value;
}

void setLineAmount(BillLine &line, const QString &column, Decimal value)
{
    if (const auto a = lineAmounts().constFind(column.toUpper()); a != lineAmounts().constEnd())
        line.*(a.value()) = value;
}

} // namespace

QVariant headerValue(const BillRecord &bill, const QString &column)
{
    return valueOf(bill, column, headerTexts(), headerAmounts());
}

void setHeaderValue(BillRecord &bill, const QString &column, const QString &text)
{
    setValueOf(bill, column, text, headerTexts(), headerAmounts());
}

QVariant lineValue(const BillLine &line, const QString &column)
{
    // The line number is an int and fits neither member table, so it is answered before the
    // lookup, with the same disregard for letter case.
    if (column.compare(QLatin1String("SH"), Qt::CaseInsensitive) == 0)
        return line.sh;
    return valueOf(line, column, lineTexts(), lineAmounts());
}

void setLineValue(BillLine &line, const QString &column, const QString &text)
{
    // Text that is not a whole number sets the line number to 0.
    if (column.compare(QLatin1String("SH"), Qt::CaseInsensitive) == 0)
        line.sh = text.trimmed().toInt();
    else
        setValueOf(line, column, text, lineTexts(), lineAmounts());
}

} // namespace BillRecords
