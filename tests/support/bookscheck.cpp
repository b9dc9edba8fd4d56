#include "bookscheck.h"

#include "database/connection.h"
#include "database/decimal.h"

#include <QHash>
#include <QStringList>

namespace TestSupport {

QString stockDifferences(Connection &db)
{
    const DataSet moved = db.query(QStringLiteral(
        "SELECT W, C, SUM(Q) AS QTY FROM ("
        " SELECT b.CKNAME AS W, l.SPCODE AS C, CASE WHEN b.BILLTYPE IN ('JH', 'XT') THEN l.SPQTY ELSE -l.SPQTY END AS Q"
        "  FROM BUSBILL b JOIN BUSBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        " UNION ALL SELECT b.CKNAME, l.SPCODE, CASE WHEN b.BILLTYPE = 'LR' THEN -l.SPQTY ELSE l.SPQTY END"
        "  FROM LRBILL b JOIN LRBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        " UNION ALL SELECT b.CKNAME, l.SPCODE, CASE WHEN b.BILLTYPE = 'CK' THEN -l.SPQTY ELSE l.SPQTY END"
        "  FROM RKBILL b JOIN RKBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        " UNION ALL SELECT b.OUTCK, l.SPCODE, -l.SPQTY FROM DBBILL b JOIN DBBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        " UNION ALL SELECT b.INCK, l.SPCODE, l.SPQTY FROM DBBILL b JOIN DBBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        " UNION ALL SELECT b.CKNAME, l.SPCODE, l.SPQTY FROM PDBILL b JOIN PDBILL_2 l ON l.BILLCODE = b.BILLCODE WHERE b.ISSH"
        ") GROUP BY W, C"));
    QHash<QString, Decimal> expected;
    for (int r = 0; r < moved.rowCount(); ++r)
        expected.insert(moved.text(r, "W").trimmed() + u'|' + moved.text(r, "C").trimmed(), moved.decimal(r, "QTY"));
    const DataSet stock = db.query(QStringLiteral("SELECT CKNAME, SPCODE, SPQTY FROM STOCKINFO"));
    QStringList differences;
    for (int r = 0; r < stock.rowCount(); ++r) {
        const QString key = stock.text(r, "CKNAME").trimmed() + u'|' + stock.text(r, "SPCODE").trimmed();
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
