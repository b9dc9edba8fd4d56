/*
 * Computes the home page's figures from audited bills and from the stock rows, keeping nothing
 * between calls. The two money totals first ask tradeKinds which bill kinds count, then run one
 * query per header table and add the results up here. The goods count and the latest bills take a
 * single query each. Database errors are not caught here, so they reach the caller.
 */
#include "reports/homefigures.h"

#include "bills/billkinds.h"
#include "database/connection.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace HomeFigures {

namespace {

// The trade kinds of one partner side, by header table: "BILLTYPE IN ('XS')" per table.
QMap<QString, QStringList> tradeKinds(BillPartner partner, std::optional<StockEffect> effect = std::nullopt)
{
    // Maps a header table to the quoted codes to look for in it. A table without a matching kind
    // gets no key, so the callers' loops skip it. Without an effect both directions are taken.
    QMap<QString, QStringList> out;
    for (const BillKind &k : BillKinds::all())
        if (k.partner == partner && (!effect || k.effect == *effect))
            out[k.header()] << QStringLiteral("'%1'").arg(k.codeText());
    return out;
}

} // namespace

Sales sales(Connection &db, const QDate &from, const QDate &to)
{
    // the deliveries: what goes out to customers
    Sales total;
    const QMap<QString, QStringList> kinds = tradeKinds(BillPartner::Customer, StockEffect::Out);
    for (auto t = kinds.cbegin(); t != kinds.cend(); ++t) {
        // BETWEEN takes in both ends, so one day's sales are asked for with the same date twice.
        // Without matching bills SUM is NULL, which COALESCE turns into 0.
        const DataSet d = db.query(QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(YSMONEY), 0) AS M FROM %1 "
                                                  "WHERE BILLTYPE IN (%2) AND DDATE BETWEEN :d1 AND :d2 AND ISSH = TRUE")
                                       .arg(t.key(), t.value().join(u',')),
                                   {{"d1", from}, {"d2", to}});
        total.amount = total.amount + d.decimal(0, QStringLiteral("M"));
        total.bills += int(d.integer(0, QStringLiteral("N")));
    }
    return total;
}

Decimal outstanding(Connection &db, bool receivables)
{
    // as the receivables and payables reports count it: what is due less what was paid, the
    // returns taken off (what moves goods the other way)
    const BillPartner partner = receivables ? BillPartner::Customer : BillPartner::Supplier;
    const StockEffect due = receivables ? StockEffect::Out : StockEffect::In;
    const QMap<QString, QStringList> owed = tradeKinds(partner, due);
    const QMap<QString, QStringList> all = tradeKinds(partner);
    Decimal total;
    for (auto t = all.cbegin(); t != all.cend(); ++t) {
        // A table can hold kinds of this partner but none that is due; SQL does not accept an
        // empty IN list, so one literal stands in it then.
        const QString dueKinds = owed.value(t.key()).isEmpty() ? QStringLiteral("''") : owed.value(t.key()).join(u',');
        // A delivery of 100 with 30 paid adds 70, and a return of 20 with 5 paid takes off 15,
        // which leaves 55.
        const DataSet d = db.query(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN BILLTYPE IN (%2) THEN YSMONEY - GETEDMONEY "
                                                  "ELSE 0 - (YSMONEY - GETEDMONEY) END), 0) AS M FROM %1 "
                                                  "WHERE BILLTYPE IN (%3) AND ISSH = TRUE")
                                       .arg(t.key(), dueKinds, t.value().join(u',')));
        total = total + d.decimal(0, QStringLiteral("M"));
    }
    return total;
}

int goodsBelowLowerLimit(Connection &db)
{
    // The limit is compared with each stock row, not with the item's total: with a limit of 10 and
    // rows of 4 and 50 the item counts, and DISTINCT counts it once. A limit of 0 or NULL means
    // none is set, and the join leaves out goods without a stock row.
    return int(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT a.SPCODE) FROM ZLSPINFO a JOIN STOCKINFO b ON b.SPCODE = a.SPCODE "
                                        "WHERE a.SPSTATE = TRUE AND COALESCE(a.SPLOW, 0) <> 0 AND COALESCE(b.SPQTY, 0) < a.SPLOW"))
                   .toLongLong());
}

QList<LatestBill> latestBills(Connection &db, int count, const QStringList &kinds)
{
    if (kinds.isEmpty())
        return {};
    // the trade kinds share one header table
    const QString header = BillKinds::byCode(kinds.first())->header();
    Params params;
    QStringList marks;
    for (const QString &k : kinds) {
        // One positional mark per kind, added in step with its parameter.
        marks << QStringLiteral("?");
        params.add(k);
    }
    // The first arg fills %1 with the count, the second fills %2 and %3 together. The bill number
    // settles the order within a day.
    const DataSet d = db.query(QStringLiteral("SELECT FIRST %1 BILLCODE, BILLTYPE, DDATE, CUSNAME, YSMONEY FROM %3 "
                                              "WHERE ISSH = TRUE AND BILLTYPE IN (%2) ORDER BY DDATE DESC, BILLCODE DESC")
                                   .arg(count)
                                   .arg(marks.join(u','), header),
                               params);
    QList<LatestBill> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.append({d.text(r, QStringLiteral("BILLCODE")).trimmed(), d.text(r, QStringLiteral("BILLTYPE")).trimmed(),
                    d.date(r, QStringLiteral("DDATE")), d.text(r, QStringLiteral("CUSNAME")).trimmed(), d.decimal(r, QStringLiteral("YSMONEY"))});
    return out;
}

} // namespace HomeFigures
