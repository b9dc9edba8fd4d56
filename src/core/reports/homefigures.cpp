/*
 * Computes the home page figures, each function with one query over audited bills or the stock
 * table. The functions share no state and can be called in any order. Apart from the bill list,
 * the figures are aggregates, which return a row even when nothing matches.
 */
#include "reports/homefigures.h"

#include "database/connection.h"

#include <QStringList>

namespace HomeFigures {

Sales sales(Connection &db, const QDate &from, const QDate &to)
{
    // SUM over no rows is null, which COALESCE turns into 0. Both dates are included, so passing
    // the same day twice gives that day.
    const DataSet d = db.query(QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(YSMONEY), 0) AS M FROM BUSBILL "
                                              "WHERE BILLTYPE = 'XS' AND DDATE BETWEEN :d1 AND :d2 AND ISSH = TRUE"),
                               {{"d1", from}, {"d2", to}});
    return {d.decimal(0, QStringLiteral("M")), int(d.integer(0, QStringLiteral("N")))};
}

Decimal outstanding(Connection &db, bool receivables)
{
    // as the receivables and payables reports count it: what is due less what was paid, the
    // returns taken off
    const DataSet d = db.query(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN BILLTYPE = :k THEN YSMONEY - GETEDMONEY "
                                              "ELSE 0 - (YSMONEY - GETEDMONEY) END), 0) AS M FROM BUSBILL "
                                              "WHERE BILLTYPE IN (:k, :r) AND ISSH = TRUE"),
                               {{"k", receivables ? QStringLiteral("XS") : QStringLiteral("JH")},
                                {"r", receivables ? QStringLiteral("XT") : QStringLiteral("TH")}});
    // For example, a delivery of 100 with 30 paid adds 70 and an unpaid return of 20 takes 20 off,
    // leaving 50.
    return d.decimal(0, QStringLiteral("M"));
}

int goodsBelowLowerLimit(Connection &db)
{
    // Stock is compared row by row, and DISTINCT counts a goods item once however many of its rows
    // are low. Items with no limit, or with no stock row at all, are not counted.
    return int(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT a.SPCODE) FROM ZLSPINFO a JOIN STOCKINFO b ON b.SPCODE = a.SPCODE "
                                        "WHERE a.SPSTATE = TRUE AND COALESCE(a.SPLOW, 0) <> 0 AND COALESCE(b.SPQTY, 0) < a.SPLOW"))
                   .toLongLong());
}

QList<LatestBill> latestBills(Connection &db, int count, const QStringList &kinds)
{
    // An empty list would produce "IN ()", which is not valid SQL.
    if (kinds.isEmpty())
        return {};
    Params params;
    QStringList marks;
    for (const QString &k : kinds) {
        // Marks and values are added in step, as positional parameters are matched by order.
        marks << QStringLiteral("?");
        params.add(k);
    }
    // The bill number breaks ties within a day, so which bills make the list does not vary.
    const DataSet d = db.query(QStringLiteral("SELECT FIRST %1 BILLCODE, BILLTYPE, DDATE, CUSNAME, YSMONEY FROM BUSBILL "
                                              "WHERE ISSH = TRUE AND BILLTYPE IN (%2) ORDER BY DDATE DESC, BILLCODE DESC")
                                   .arg(count)
                                   .arg(marks.join(u',')),
                               params);
    QList<LatestBill> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.append({d.text(r, QStringLiteral("BILLCODE")).trimmed(), d.text(r, QStringLiteral("BILLTYPE")).trimmed(),
                    d.date(r, QStringLiteral("DDATE")), d.text(r, QStringLiteral("CUSNAME")).trimmed(), d.decimal(r, QStringLiteral("YSMONEY"))});
    return out;
}

} // namespace HomeFigures
