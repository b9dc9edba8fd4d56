/*
 * Stores goods in ZLSPINFO, answers whether codes, names or barcodes are already present, and
 * changes or deletes goods in batches. Single writes check the operator's right and the text
 * lengths, then bind one shared set of named values; an update also refreshes the copies kept in
 * STOCKINFO. Batch work on chosen codes goes through a slicing helper that bounds the length of
 * each IN list. Deletion relies on the list of referencing tables, and barcode checks combine pure
 * arithmetic with a lookup of the current owner.
 */
#include "masterdata/goods.h"

#include "database/columninfo.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"
#include "text/pinyin.h"
#include "text/texthelpers.h"

#include <functional>

namespace Goods {

namespace {
// A text longer than its column is refused by its caption before anything is written.
void requireFit(Connection &db, const GoodsRecord &r)
{
    RequireTextsFit(db, QStringLiteral("ZLSPINFO"),
                    {{QStringLiteral("SPCODE"), r.code.trimmed(), QStringLiteral("商品编码")},
                     {QStringLiteral("SPNAME"), r.name.trimmed(), QStringLiteral("商品名称")},
                     {QStringLiteral("SPKG"), r.specification.trimmed(), QStringLiteral("规格型号")},
                     {QStringLiteral("SPDW"), r.unit.trimmed(), QStringLiteral("计量单位")},
                     {QStringLiteral("SPPINPAI"), r.brand.trimmed(), QStringLiteral("品牌")},
                     {QStringLiteral("SPCOLOR"), r.colour.trimmed(), QStringLiteral("颜色")},
                     {QStringLiteral("SPSN"), r.barcode.trimmed(), QStringLiteral("商品条码")},
                     {QStringLiteral("SPNOTE"), r.note.trimmed(), QStringLiteral("备注")},
                     {QStringLiteral("IMCODE"), StoredPinyin(r.pinyin, r.name), QStringLiteral("拼音码")}});
}

// Builds the named values that the insert and the update bind; a name changed here must change in
// both statements. Prices and stock limits are rounded to separate numbers of places, passed in by
// the caller.
Params fields(const GoodsRecord &r, const QString &operatorName, const QDateTime &now, int priceDecimals, int countDecimals)
{
    const auto money = [](Decimal d, int places) { return QVariant::fromValue(d.roundedToEven(places)); };
    return {{"code", r.code.trimmed()},
            {"name", r.name.trimmed()},
            {"specification", r.specification.trimmed()},
            {"unit", r.unit.trimmed()},
            {"brand", r.brand.trimmed()},
            {"colour", r.colour.trimmed()},
            {"barcode", r.barcode.trimmed()},
            {"note", r.note.trimmed()},
            {"im", StoredPinyin(r.pinyin, r.name)},
            {"class", r.classId},
            {"cost", money(r.costPrice, priceDecimals)},
            {"sale", money(r.salePrice, priceDecimals)},
            {"hi", money(r.upperLimit, countDecimals)},
            {"low", money(r.lowerLimit, countDecimals)},
            {"state", r.inUse},
            {"oper", operatorName},
            {"stamp", StampText(now)}};
}

// Bounds the bound values of one statement: 1200 codes take at least three statements.
constexpr int CodesPerStatement = 500;

// The codes bound in IN lists of at most CodesPerStatement, after `leading` values.
void forSlices(const QStringList &codes, const std::function<void(const QString &placeholders, const Params &values)> &run,
               const Params &leading = {})
{
    // Codes are trimmed here once, so the callers that slice can pass them as they come from a
    // list.
    QStringList trimmed;
    for (const QString &code : codes)
        trimmed << code.trimmed();
    SqlText::forSlices(trimmed, CodesPerStatement, run, leading);
}

// The column name is spliced into the SQL text, because an identifier cannot be a bound value.
// Both batch setters therefore refuse a name that is not in this list.
const QStringList BatchColumns{QStringLiteral("SPSTATE"), QStringLiteral("SPHI"), QStringLiteral("SPLOW"), QStringLiteral("CLASSID")};

// Each query passed in must name its placeholder :v; one returned row is enough for true.
bool found(Connection &db, const QString &sql, const QString &value)
{
    return !db.query(sql, {{"v", value}}).isEmpty();
}
} // namespace

// Both inUse and anyInUse walk this list, so a new table that stores goods codes has to be added
// here, or its rows will not hold back a deletion. STOCKINFO is included, which means that a stock
// row alone makes goods count as in use.
QList<Reference> references()
{
    const QString column = QStringLiteral("SPCODE");
    return {{QStringLiteral("BUSBILL_2"), column}, {QStringLiteral("RKBILL_2"), column}, {QStringLiteral("LRBILL_2"), column},
            {QStringLiteral("DBBILL_2"), column},  {QStringLiteral("PDBILL_2"), column}, {QStringLiteral("STOCKINFO"), column}};
}

Reference own()
{
    return {QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE")};
}

bool inUse(Connection &db, const QString &code)
{
    return References::inUse(db, references(), code);
}

bool exists(Connection &db, const QString &code)
{
    return found(db, QStringLiteral("SELECT FIRST 1 SPCODE FROM ZLSPINFO WHERE SPCODE = :v"), code.trimmed());
}

// No code is excepted, so while editing goods whose name is unchanged this finds their own row and
// returns true.
bool nameTaken(Connection &db, const QString &name)
{
    return found(db, QStringLiteral("SELECT FIRST 1 SPCODE FROM ZLSPINFO WHERE SPNAME = :v"), name.trimmed());
}

bool specificationTaken(Connection &db, const QString &specification)
{
    return found(db, QStringLiteral("SELECT FIRST 1 SPCODE FROM ZLSPINFO WHERE SPKG = :v"), specification.trimmed());
}

GoodsRecord load(Connection &db, const QString &code)
{
    const DataSet row = db.query(QStringLiteral("SELECT * FROM ZLSPINFO WHERE SPCODE = :c"), {{"c", code}});
    if (row.isEmpty())
        throw DbError(QStringLiteral("没有这个商品：") + code);
    GoodsRecord r;
    r.code = row.text(0, "SPCODE");
    r.name = row.text(0, "SPNAME");
    r.specification = row.text(0, "SPKG");
    r.unit = row.text(0, "SPDW");
    r.brand = row.text(0, "SPPINPAI");
    r.colour = row.text(0, "SPCOLOR");
    r.barcode = row.text(0, "SPSN");
    r.note = row.text(0, "SPNOTE");
    r.pinyin = row.text(0, "IMCODE");
    r.classId = int(row.integer(0, "CLASSID"));
    // SPINPRICE holds the cost price and SPOUTPRICE the sale price; the same pairing is used when
    // writing.
    r.costPrice = row.decimal(0, "SPINPRICE");
    r.salePrice = row.decimal(0, "SPOUTPRICE");
    r.upperLimit = row.decimal(0, "SPHI");
    r.lowerLimit = row.decimal(0, "SPLOW");
    r.inUse = row.boolean(0, "SPSTATE");
    return r;
}

void add(Connection &db, const GoodsRecord &record, const Actor &by, const QDateTime &now, int priceDecimals,
         int countDecimals)
{
    RequireRight(db, by, QStringLiteral("mmSpInfo"), QStringLiteral("btnAdd"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    db.execute(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPSN, SPNAME, SPKG, SPPINPAI, SPCOLOR, CLASSID, SPDW, SPOUTPRICE, "
                              "SPINPRICE, SPHI, SPLOW, SPNOTE, SPSTATE, INPUTDATE, LASTDATE, OPERMAN, IMCODE) VALUES (:code, "
                              ":barcode, :name, :specification, :brand, :colour, :class, :unit, :sale, :cost, :hi, :low, :note, :state, "
                              ":stamp, :stamp, :oper, :im)"),
               fields(record, operatorName, now, priceDecimals, countDecimals));
}

void update(Connection &db, const GoodsRecord &record, const Actor &by, const QDateTime &now,
            int priceDecimals, int countDecimals)
{
    RequireRight(db, by, QStringLiteral("mmSpInfo"), QStringLiteral("btnMod"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    const Params p = fields(record, operatorName, now, priceDecimals, countDecimals);
    // Both updates succeed or fail together, so the stock rows cannot keep an old description
    // beside a new one. The code is the key of both and is not changed here.
    RunInTransaction(db, [&] {
        db.execute(QStringLiteral("UPDATE ZLSPINFO SET SPSN = :barcode, SPNAME = :name, SPKG = :specification, SPPINPAI = :brand, "
                                  "SPCOLOR = :colour, CLASSID = :class, SPDW = :unit, SPOUTPRICE = :sale, SPINPRICE = :cost, "
                                  "SPHI = :hi, SPLOW = :low, SPNOTE = :note, SPSTATE = :state, LASTDATE = :stamp, "
                                  "OPERMAN = :oper, IMCODE = :im WHERE SPCODE = :code"),
                   p);
        // the stock rows repeat the goods' description
        db.execute(QStringLiteral("UPDATE STOCKINFO SET SPNAME = :name, SPKG = :specification, SPDW = :unit, SPSN = :barcode, "
                                  "SPPINPAI = :brand, SPCOLOR = :colour WHERE SPCODE = :code"),
                   p);
    });
}

void setForAll(Connection &db, const QStringList &codes, const QString &column, const QVariant &value)
{
    if (!BatchColumns.contains(column.toUpper()))
        throw DbError(QStringLiteral("不能批量设置的列：") + column);
    // One set of values per code is prepared for a single-row UPDATE, unlike setForChosen, which
    // covers many codes with one IN list.
    QList<Params> rows;
    rows.reserve(codes.size());
    for (const QString &code : codes)
        rows << Params{{"v", value}, {"p2", code.trimmed()}};
    db.executeArray(QStringLiteral("UPDATE ZLSPINFO SET %1 = :v WHERE SPCODE = :p2").arg(column.toUpper()), rows);
}

void setForChosen(Connection &db, const QStringList &codes, const QString &column, const QVariant &value)
{
    if (!BatchColumns.contains(column.toUpper()))
        throw DbError(QStringLiteral("不能批量设置的列：") + column);
    // One transaction spans the slices, so a failure in a later slice also undoes the earlier
    // ones.
    RunInTransaction(db, [&] {
        forSlices(
            codes,
            [&](const QString &marks, const Params &values) {
                // The placeholders are positional: the value's mark stands before the IN list, so
                // the value has to be passed as the leading one, ahead of the codes.
                db.execute(QStringLiteral("UPDATE ZLSPINFO SET %1 = ? WHERE SPCODE IN (%2)").arg(column.toUpper(), marks), values);
            },
            Params::positional({value}));
    });
}

bool anyInUse(Connection &db, const QStringList &codes)
{
    bool used = false;
    forSlices(codes, [&](const QString &marks, const Params &values) {
        // Returning from the callback does not end the slicing, so the flag makes the remaining
        // slices skip their queries.
        if (used)
            return;
        for (const Reference &r : references())
            if (!db.query(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 IN (%3)").arg(r.column, r.table, marks), values).isEmpty()) {
                used = true;
                return;
            }
    });
    return used;
}

// All or nothing: when one code of the batch is still referenced, none of the goods is deleted and
// the result is false.
bool removeAllUnlessInUse(Connection &db, const QStringList &codes)
{
    // A private type tells the in-use case apart from database errors, which are not caught here
    // and reach the caller.
    struct Named {};
    try {
        RunInTransaction(db, [&] {
            forSlices(codes, [&](const QString &marks, const Params &values) {
                db.execute(QStringLiteral("DELETE FROM ZLSPINFO WHERE SPCODE IN (%1)").arg(marks), values);
            });
            // A plain return would let the transaction commit, so the refusal has to leave by an
            // exception.
            if (anyInUse(db, codes))
                throw Named{};   // rolls the deletes back
        });
    } catch (const Named &) {
        return false;
    }
    return true;
}

// Returns the digit that should stand last, and nothing when the barcode is right or cannot be
// judged. An empty result is therefore no proof that the barcode is valid.
std::optional<int> wrongCheckDigit(const QString &barcode)
{
    const QString digits = barcode.trimmed();
    // These are the lengths of EAN-8, UPC-A and EAN-13; counting the weights from the right lets
    // one loop serve all three.
    if (digits.size() != 8 && digits.size() != 12 && digits.size() != 13)
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // weights 3, 1, 3, ... from the digit before the check digit leftwards
    int sum = 0;
    // 4 - weight alternates between 3 and 1. For 12345678 the digits 7 down to 1 give 21 + 6 + 15
    // + 4 + 9 + 2 + 3 = 60.
    for (qsizetype i = digits.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += (digits.at(i).unicode() - u'0') * int(weight);
    // The outer remainder turns 10 into 0: a sum of 60 expects 0, so 12345678 is reported with 0
    // while 12345670 passes.
    const int expected = (10 - sum % 10) % 10;
    if (digits.back().unicode() - u'0' == expected)
        return std::nullopt;
    return expected;
}

QString checkDigitWarning(const QString &barcode)
{
    const std::optional<int> expected = wrongCheckDigit(barcode);
    // The test is whether a digit is present, not its value, so an expected 0 still produces the
    // warning.
    return expected ? QStringLiteral("条形码“%1”的校验位应为 %2").arg(barcode.trimmed()).arg(*expected) : QString();
}

QString barcodeOwner(Connection &db, const QString &barcode, const QString &exceptCode)
{
    // A blank barcode has no owner; otherwise goods without one would clash with each other.
    if (barcode.trimmed().isEmpty())
        return QString();
    // Excluding the given code lets goods keep their own barcode while being edited. Among several
    // owners the lowest code is named.
    const DataSet owner = db.query(QStringLiteral("SELECT FIRST 1 SPCODE, SPNAME FROM ZLSPINFO WHERE SPSN = :b AND SPCODE <> :c ORDER BY SPCODE"),
                                   {{"b", barcode.trimmed()}, {"c", exceptCode.trimmed()}});
    if (owner.isEmpty())
        return QString();
    // Gives the code and name in the form code)name, for example A01)Bolt.
    return owner.text(0, "SPCODE").trimmed() + u')' + owner.text(0, "SPNAME").trimmed();
}

} // namespace Goods
