#pragma once

// Bills written straight into an account set's tables, and read back row by row: what the
// backup tests compare before and after a copy.

#include "database/connection.h"
#include "database/decimal.h"

#include <QStringList>

namespace TestSupport {

// Every row of the bill tables, in key order, as text.
inline QStringList billRows(Connection &db)
{
    QStringList rows;
    for (const char *sql : {"SELECT * FROM BUSBILL ORDER BY BILLCODE", "SELECT * FROM BUSBILL_2 ORDER BY BILLCODE, SH"}) {
        const DataSet d = db.query(QString::fromLatin1(sql));
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < d.columnCount(); ++c)
                cells << d.value(r, c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

inline void addBills(Connection &db, int count, const QString &prefix = QStringLiteral("XS"))
{
    QList<Params> heads, lines;
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("%1-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
        heads << Params{{"c", code}, {"n", QStringLiteral("客户%1").arg(i)}, {"m", QVariant::fromValue(Decimal::fromInt(i * 3))}};
        for (int sh = 1; sh <= 3; ++sh)
            lines << Params{{"c", code}, {"sh", sh}, {"n", QStringLiteral("商品%1").arg(sh)},
                            {"q", QVariant::fromValue(Decimal::fromInt(sh))}};
    }
    db.executeArray(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, CUSNAME, BILLMONEY) VALUES (:c, '2026-12-01', 'XS', :n, :m)"), heads);
    db.executeArray(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPNAME, SPQTY) VALUES (:c, :sh, :n, :q)"), lines);
}

} // namespace TestSupport
