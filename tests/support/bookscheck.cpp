/*
 * Works out the stock a second time from the audited bills and compares it with the stored rows.
 * movedLines() builds one SQL text with a select for each movement of each bill kind;
 * stockDifferences() sums it by warehouse and goods and matches the sums to STOCKINFO by a joined
 * key. Both reads share one snapshot, and the comparison then runs in memory.
 */
#include "bookscheck.h"

#include "bills/billkinds.h"
#include "database/connection.h"
#include "database/decimal.h"
#include "database/transaction.h"

#include <QHash>
#include <QStringList>

namespace TestSupport {

QString movedLines(const QString &condition)
{
    QStringList selects;
    for (const BillKind &kind : BillKinds::all()) {
        // `condition` is appended as it stands after the other terms, so it has to bring its own
        // leading " AND ".
        const QString from = QStringLiteral("FROM %1 b JOIN %2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH%3%4")
                                 .arg(kind.header(), kind.lines(),
                                      kind.hasKindColumn() ? QStringLiteral(" AND b.BILLTYPE = '%1'").arg(kind.codeText()) : QString(),
                                      condition);
        const auto side = [&](const char *warehouse, bool in) {
            selects << QStringLiteral("SELECT b.%1 AS W, l.SPCODE AS C, %2l.SPQTY AS Q %3").arg(QString::fromLatin1(warehouse), in ? QString() : QStringLiteral("-"), from);
        };
        switch (kind.effect) {
        case StockEffect::In:
        case StockEffect::Count:   // the stored difference, signed
            side("CKNAME", true);
            break;
        case StockEffect::Out:
            side("CKNAME", false);
            break;
        // One line gives two rows: moving 5 yields +5 for INCK and -5 for OUTCK.
        case StockEffect::Transfer:
            side("INCK", true);
            side("OUTCK", false);
            break;
        }
    }
    // UNION ALL keeps equal rows: two identical lines of 5 must add up to 10, where a plain UNION
    // would leave 5.
    return selects.join(QStringLiteral(" UNION ALL "));
}

QString stockDifferences(Connection &db)
{
    // the bills and the stock rows read in one snapshot: a commit that lands between the two
    // reads (a posting of another process) cannot make them disagree
    Transaction snapshot(db, Transaction::Isolation::Snapshot);
    const DataSet moved = db.query(QStringLiteral("SELECT W, C, SUM(Q) AS QTY FROM (%1) GROUP BY W, C").arg(movedLines()));
    QHash<QString, Decimal> expected;
    for (int r = 0; r < moved.rowCount(); ++r)
        expected.insert(moved.text(r, "W").trimmed() + u'|' + moved.text(r, "C").trimmed(), moved.decimal(r, "QTY"));
    const DataSet stock = db.query(QStringLiteral("SELECT CKNAME, SPCODE, SPQTY FROM STOCKINFO"));
    snapshot.commit();
    QStringList differences;
    for (int r = 0; r < stock.rowCount(); ++r) {
        const QString key = stock.text(r, "CKNAME").trimmed() + u'|' + stock.text(r, "SPCODE").trimmed();
        // take() also removes the key, so what remains afterwards is movement without a stock row.
        // That is reported only when its sum is not zero: +5 and -5 need no row.
        const Decimal want = expected.take(key);
        if (stock.decimal(r, "SPQTY") != want)
            differences << QStringLiteral("%1: %2 stored, %3 moved").arg(key, stock.decimal(r, "SPQTY").toString(), want.toString());
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (!it.value().isZero())
            differences << QStringLiteral("%1: no row, %2 moved").arg(it.key(), it.value().toString());
    return differences.join(u'\n');
}

} // namespace TestSupport
