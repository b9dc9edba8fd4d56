#include "bills/posting.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <vector>

namespace Posting {

Rule ruleOf(const BillKind &kind, PostAction action)
{
    Rule r;
    const bool audit = action == PostAction::Audit;
    switch (kind.effect) {
    case StockEffect::In:
    case StockEffect::Count:   // the counted difference goes in, a loss as a negative one
        r.direction = audit ? 1 : -1;
        break;
    case StockEffect::Out:
        r.direction = audit ? -1 : 1;
        break;
    case StockEffect::Transfer:
        return r;   // two warehouses: see sidesOf
    }
    switch (kind.cost) {
    case CostRule::Unchanged:
        break;
    case CostRule::AverageIn:
    case CostRule::TransferIn:
        r.price = audit ? PriceRule::AverageIn : PriceRule::AverageOut;
        break;
    case CostRule::AverageOut:
        r.price = audit ? PriceRule::AverageOut : PriceRule::AverageIn;
        break;
    }
    if (kind.firstPriceColumn)
        r.firstPriceColumn = QString::fromLatin1(kind.firstPriceColumn);
    return r;
}

QList<Side> sidesOf(const BillKind &kind, PostAction action)
{
    if (kind.effect != StockEffect::Transfer)
        return {{QStringLiteral("CKNAME"), ruleOf(kind, action)}};
    const bool audit = action == PostAction::Audit;
    Rule in;
    in.direction = audit ? 1 : -1;
    in.price = audit ? PriceRule::AverageIn : PriceRule::AverageOut;
    in.firstPriceColumn = QString::fromLatin1(kind.firstPriceColumn);
    Rule out;
    out.direction = audit ? -1 : 1;
    return {{QStringLiteral("INCK"), in}, {QStringLiteral("OUTCK"), out}};
}

Decimal newPrice(PriceRule rule, Decimal oldQty, Decimal oldPrice, Decimal newQty, Decimal amount, Decimal firstPrice)
{
    if (rule == PriceRule::None)
        return oldPrice;
    if (oldQty.isZero())
        return firstPrice.roundedToEven(4);
    if (newQty.isZero())
        return oldPrice;
    const Decimal value = rule == PriceRule::AverageIn ? oldQty * oldPrice + amount : oldQty * oldPrice - amount;
    return (value / newQty).roundedToEven(4);
}

} // namespace Posting

namespace {

using Posting::PriceRule;
using Status = PostResult::Status;

constexpr int CodesPerLock = 500;

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// The width of a VARCHAR cast for texts of at most `octets` bytes: as many characters (each
// holds three bytes, so four-byte characters fit too), at least 1 and within the largest
// UNICODE_FSS VARCHAR.
int castWidth(const QVariant &octets)
{
    return int(std::clamp<qint64>(octets.toLongLong(), 1, 10000));
}

// What begins the message of a posting whose new stock could not be worked out.
const QString NotComputedText = QStringLiteral("处理失败：");

// Ends the transaction with a refusal: thrown inside it so that it rolls back.
struct Refusal : std::exception
{
    explicit Refusal(PostResult r) : result(std::move(r)) {}
    PostResult result;
};

PostResult result(Status status, const QString &message, const QString &title, bool isError)
{
    PostResult r;
    if (isError)
        static_cast<Outcome &>(r) = Outcome::failed(message);
    else if (status == Status::Done)
        static_cast<Outcome &>(r) = Outcome::done(message);
    else
        static_cast<Outcome &>(r) = Outcome::refused(message, Outcome::Box::Info);
    r.withCaption(title);
    r.status = status;
    return r;
}

struct StockRow
{
    Decimal qty;
    Decimal price;
    bool stored = false;   // a row in the table (else it is inserted)
};

// Codes in the order the database compares them (UNICODE_FSS: bytes of UTF-8).
QStringList inLockOrder(QStringList codes)
{
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

} // namespace

namespace {

// One warehouse's share of a posting: its stock rows as read and locked, and the rows to write.
struct SideWork
{
    QString warehouse;
    Posting::Rule rule;
    QHash<QString, StockRow> buffer;
    QList<Params> inserts;
    QList<Params> updates;
};

// The stock rows of `codes` in the side's warehouse, read WITH LOCK in code order.
void lockStock(Connection &db, SideWork &side, const QStringList &codes, int codeWidth)
{
    SqlText::forSlices(
        codes, CodesPerLock,
        [&](const QString &marks, const Params &p) {
            const DataSet stock = db.query(QStringLiteral("SELECT CAST(SPCODE AS VARCHAR(%1)) AS SPCODE, SPQTY, SPPRICE FROM STOCKINFO "
                                                          "WHERE CKNAME = ? AND SPCODE IN (%2) ORDER BY SPCODE WITH LOCK")
                                               .arg(codeWidth)
                                               .arg(marks),
                                           p);
            // a code stored with trailing blanks matches the line's code; the blanks are
            // dropped here (TRIM in the statement mangles four-byte characters)
            for (int r = 0; r < stock.rowCount(); ++r)
                side.buffer.insert(withoutTrailingBlanks(stock.text(r, QStringLiteral("SPCODE"))),
                                   StockRow{stock.decimal(r, QStringLiteral("SPQTY")), stock.decimal(r, QStringLiteral("SPPRICE")), true});
        },
        Params::positional({side.warehouse}));
}

// The new quantity (and price) of line `r` through the side's buffer, queued for writing.
void postLine(SideWork &side, const DataSet &rows, int r)
{
    const Posting::Rule &rule = side.rule;
    const QString goods = rows.text(r, QStringLiteral("SPCODE"));
    const Decimal q = rows.decimal(r, QStringLiteral("SPQTY"));
    auto found = side.buffer.find(goods);
    const bool known = found != side.buffer.end();   // read, or inserted by an earlier line of this bill
    const Decimal q0 = known ? found->qty : Decimal();
    const Decimal p0 = known ? found->price : Decimal();
    const bool priced = rule.price != PriceRule::None;
    Decimal q1;
    Decimal p1 = p0;
    try {
        q1 = rule.direction > 0 ? q0 + q : q0 - q;
        if (priced)
            p1 = Posting::newPrice(rule.price, q0, p0, q1, rows.decimal(r, QStringLiteral("SPMONEY")),
                                   rows.decimal(r, rule.firstPriceColumn));
    } catch (const std::exception &) {
        throw Refusal(result(Status::NotComputed, NotComputedText + QStringLiteral("第 %1 行（商品 %2）的数量或金额超出范围。").arg(r + 1).arg(goods),
                             QStringLiteral("错误提示"), true));
    }
    Params values;
    for (const char *column : {"SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"})
        values.set(QString::fromLatin1(column), rows.value(r, QString::fromLatin1(column)));
    values.set(QStringLiteral("SPQTY"), QVariant::fromValue(q1));
    if (priced)
        values.set(QStringLiteral("SPPRICE"), QVariant::fromValue(p1));
    values.set(QStringLiteral("CKNAME"), side.warehouse);
    values.set(QStringLiteral("SPCODE"), goods);
    (known ? side.updates : side.inserts).append(values);
    StockRow &row = side.buffer[goods];
    row.qty = q1;
    row.price = p1;
}

// The side's inserts before its updates, each as one array execution, rows affected checked.
void writeSide(Connection &db, const SideWork &side, bool audit)
{
    const bool priced = side.rule.price != PriceRule::None;
    if (!side.inserts.isEmpty()) {
        const qint64 n = db.executeArray(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, "
                                                        "SPCOLOR, SPQTY%1) VALUES (:CKNAME, :SPCODE, :SPNAME, :SPKG, :SPDW, :SPSN, "
                                                        ":SPPINPAI, :SPCOLOR, :SPQTY%2)")
                                             .arg(priced ? QStringLiteral(", SPPRICE") : QString(), priced ? QStringLiteral(", :SPPRICE") : QString()),
                                         side.inserts);
        if (n != side.inserts.size())
            throw Refusal(result(Status::InsertMismatch, audit ? QStringLiteral("插入审核失败") : QStringLiteral("插入去审核失败"),
                                 QStringLiteral("错误提示"), true));
    }
    if (!side.updates.isEmpty()) {
        const qint64 n = db.executeArray(QStringLiteral("UPDATE STOCKINFO SET SPNAME = :SPNAME, SPKG = :SPKG, SPDW = :SPDW, SPSN = :SPSN, "
                                                        "SPPINPAI = :SPPINPAI, SPCOLOR = :SPCOLOR, SPQTY = :SPQTY%1 "
                                                        "WHERE CKNAME = :CKNAME AND SPCODE = :SPCODE")
                                             .arg(priced ? QStringLiteral(", SPPRICE = :SPPRICE") : QString()),
                                         side.updates);
        if (n != side.updates.size())
            throw Refusal(result(Status::UpdateMismatch, audit ? QStringLiteral("更新审核失败") : QStringLiteral("更新去审核失败"),
                                 QStringLiteral("错误提示"), true));
    }
}

} // namespace

PostResult PostStock(Connection &db, const BillKind &kind, const QString &billCode, PostAction action, const Actor &by)
{
    const bool audit = action == PostAction::Audit;
    if (const Outcome may = OperatorRights::require(db, by, kind.module(), audit ? QStringLiteral("btnSh") : QStringLiteral("btnNoSh")); !may)
        return result(Status::NotAllowed, may.message, may.caption(), false);
    const QString &operatorName = by.name;
    const QList<Posting::Side> sides = Posting::sidesOf(kind, action);
    const QString failedText = audit ? QStringLiteral("单据审核失败。") : QStringLiteral("单据去审核失败。");
    const QString header = kind.header();
    const QString lines = kind.lines();
    const QString code = billCode.trimmed();

    try {
        return RunInTransaction(
            db,
            [&]() -> PostResult {
                // 1. the header, claimed (and locked) before anything else; it names the warehouses
                QStringList warehouseColumns;
                for (const Posting::Side &side : sides)
                    warehouseColumns << side.warehouseColumn;
                QString claim = QStringLiteral("UPDATE %1 SET ISSH = :new, SHMAN = :man").arg(header);
                if (kind.settles)
                    claim += QStringLiteral(", ISOVER = (COALESCE(GETEDMONEY, 0) = COALESCE(YSMONEY, 0))");
                claim += QStringLiteral(" WHERE BILLCODE = :code AND COALESCE(ISSH, FALSE) = :old RETURNING BILLCODE, %1")
                             .arg(warehouseColumns.join(u','));
                const DataSet claimed = db.query(claim, {{"new", audit}, {"man", operatorName}, {"code", code}, {"old", !audit}});
                if (claimed.isEmpty() || claimed.isNull(0, QStringLiteral("BILLCODE"))) {
                    const DataSet state = db.query(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = :code").arg(header), {{"code", code}});
                    if (state.isEmpty())
                        throw Refusal(result(Status::Missing, QStringLiteral("单据不存在，原因：没保存或已被删除。"), QStringLiteral("错误提示"), true));
                    if (audit)
                        throw Refusal(result(Status::AlreadyAudited, QStringLiteral("单据已经处于审核状态，不需执行此操作。"),
                                             QStringLiteral("系统警告"), false));
                    throw Refusal(result(Status::AlreadyUnaudited, QStringLiteral("单据已经处于去审核状态，不需执行此操作。"),
                                         QStringLiteral("系统警告"), false));
                }
                std::vector<SideWork> work;
                for (const Posting::Side &side : sides)
                    work.push_back(SideWork{claimed.text(0, side.warehouseColumn), side.rule, {}, {}, {}});
                if (work.size() == 2 && work[0].warehouse.trimmed() == work[1].warehouse.trimmed())
                    throw Refusal(result(Status::NotComputed, NotComputedText + QStringLiteral("调出与调入仓库不能相同"), QStringLiteral("错误提示"), true));

                // 2. the stored lines, by SH; only the columns posting needs, each read as wide
                // as its longest value (narrow rows travel from a server in few fetches). The
                // width is counted in bytes: a character of four bytes in UTF-8 ("𠮷") does not
                // fit the three bytes a UNICODE_FSS character is given, but its bytes always fit
                // a width of as many characters.
                QStringList texts = {QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
                                     QStringLiteral("SPSN"),   QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR")};
                QStringList longest;
                for (const QString &t : texts)
                    longest << QStringLiteral("MAX(OCTET_LENGTH(%1))").arg(t);
                const DataSet widths = db.query(QStringLiteral("SELECT COUNT(*), %1 FROM %2 WHERE BILLCODE = :code").arg(longest.join(u','), lines),
                                                {{"code", code}});
                if (widths.isEmpty() || widths.value(0, 0).toLongLong() == 0)
                    throw Refusal(result(Status::NoLines,
                                         QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入"),
                                         QStringLiteral("系统警告"), false));
                QStringList columns;
                for (int i = 0; i < texts.size(); ++i)
                    columns << QStringLiteral("CAST(%1 AS VARCHAR(%2)) AS %1").arg(texts[i]).arg(castWidth(widths.value(0, i + 1)));
                columns << QStringLiteral("SPQTY");
                if (kind.effect != StockEffect::Count)
                    columns << QStringLiteral("SPMONEY");
                for (const SideWork &side : work)
                    if (!side.rule.firstPriceColumn.isEmpty() && !columns.contains(side.rule.firstPriceColumn))
                        columns << side.rule.firstPriceColumn;
                const DataSet rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE BILLCODE = :code ORDER BY SH").arg(columns.join(u','), lines),
                                              {{"code", code}});
                const int codeWidth = castWidth(widths.value(0, 1));

                // 3. the stock rows of its goods, locked warehouse by warehouse in name order
                QStringList codes;
                for (int r = 0; r < rows.rowCount(); ++r)
                    codes << rows.text(r, QStringLiteral("SPCODE"));
                codes = inLockOrder(codes);
                std::vector<SideWork *> lockOrder;
                for (SideWork &side : work)
                    lockOrder.push_back(&side);
                std::sort(lockOrder.begin(), lockOrder.end(),
                          [](const SideWork *a, const SideWork *b) { return a->warehouse.toUtf8() < b->warehouse.toUtf8(); });
                for (SideWork *side : lockOrder)
                    lockStock(db, *side, codes, codeWidth);

                // 4. line by line through the buffers, 5. written side by side
                for (SideWork &side : work)
                    for (int r = 0; r < rows.rowCount(); ++r)
                        postLine(side, rows, r);
                for (const SideWork &side : work)
                    writeSide(db, side, audit);
                PostResult done = result(Status::Done, audit ? QStringLiteral("审核成功") : QStringLiteral("去审核成功"),
                                         QStringLiteral("友情提示"), false);
                done.lines = rows.rowCount();
                return done;
            },
            RetryOptions{5, true});
    } catch (const Refusal &r) {
        return r.result;
    } catch (const DbError &e) {
        return result(Status::Failed, failedText + e.message(), QStringLiteral("错误提示"), true);
    } catch (const std::exception &) {
        return result(Status::Failed, failedText + QStringLiteral("数量或金额超出范围。"), QStringLiteral("错误提示"), true);
    }
}
