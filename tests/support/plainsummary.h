#pragma once

// The movement summary written the plain way, one grouped select per kind of movement, with
// the report's descriptive columns and grouping: what the report's own statement is compared
// with, row for row in the tests and for time in the benchmark. Binds :d1 and :d2.

#include <QString>
#include <QStringList>

#include <cstring>

namespace TestSupport {

// The summary as one grouped select per kind (the plain way to write it), with the same
// descriptive columns and grouping.
inline QString plainSummary()
{
    struct K { const char *name, *table, *test, *warehouse; bool money; };
    const K kinds[] = {{"CKJH", "BUSBILL", "a.BILLTYPE = 'JH'", "a.CKNAME", true}, {"CKTH", "BUSBILL", "a.BILLTYPE = 'TH'", "a.CKNAME", true},
                       {"SXCH", "BUSBILL", "a.BILLTYPE = 'XS'", "a.CKNAME", true}, {"SXTH", "BUSBILL", "a.BILLTYPE = 'XT'", "a.CKNAME", true},
                       {"SPRK", "RKBILL", "a.BILLTYPE = 'RK'", "a.CKNAME", true},  {"SPCK", "RKBILL", "a.BILLTYPE = 'CK'", "a.CKNAME", true},
                       {"LRCH", "LRBILL", "a.BILLTYPE = 'LR'", "a.CKNAME", true},  {"LRTH", "LRBILL", "a.BILLTYPE = 'LT'", "a.CKNAME", true},
                       {"SCRK", "LRBILL", "a.BILLTYPE = 'SC'", "a.CKNAME", true},  {"KCPD", "PDBILL", "1 = 1", "a.CKNAME", false},
                       {"CKDBIN", "DBBILL", "1 = 1", "a.INCK", true},              {"CKDBOUT", "DBBILL", "1 = 1", "a.OUTCK", true}};
    QStringList all;
    for (const K &k : kinds) {
        all << QString::fromLatin1(k.name) + "QTY";
        if (k.money)
            all << QString::fromLatin1(k.name) + "MONEY";
    }
    QStringList selects;
    for (const K &k : kinds) {
        QStringList items{"b.SPCODE", QString::fromLatin1(k.warehouse) + " AS CKNAME"};
        for (const QString &c : all) {
            const bool own = c.startsWith(QString::fromLatin1(k.name)) && (c.size() - int(strlen(k.name)) <= 5);
            items << (own ? QStringLiteral("SUM(b.SP%1)").arg(c.mid(int(strlen(k.name)))) : QStringLiteral("CAST(0 AS NUMERIC(18, 4))")) +
                         " AS " + c;
        }
        selects << QStringLiteral("SELECT %1 FROM %2 a, %2_2 b WHERE a.BILLCODE = b.BILLCODE AND a.ISSH = TRUE AND %3 AND a.DDATE BETWEEN :d1 AND "
                                  ":d2 GROUP BY b.SPCODE, %4")
                       .arg(items.join(", "), QString::fromLatin1(k.table), QString::fromLatin1(k.test), QString::fromLatin1(k.warehouse));
    }
    QStringList outer;
    for (const QString &c : all)
        outer << QStringLiteral("SUM(T.%1) AS %1").arg(c);
    const QString in = "SUM(T.LRTHQTY) + SUM(T.SCRKQTY) + SUM(T.CKJHQTY) + SUM(T.SXTHQTY) + SUM(T.SPRKQTY) + SUM(T.CKDBINQTY) + SUM(T.KCPDQTY)";
    const QString out = "SUM(T.LRCHQTY) + SUM(T.CKTHQTY) + SUM(T.SXCHQTY) + SUM(T.SPCKQTY) + SUM(T.CKDBOUTQTY)";
    outer << in + " AS RKQTY"
          << "SUM(T.LRTHMONEY) + SUM(T.SCRKMONEY) + SUM(T.CKJHMONEY) + SUM(T.SXTHMONEY) + SUM(T.SPRKMONEY) + SUM(T.CKDBINMONEY) AS RKMONEY"
          << out + " AS CKQTY" << "SUM(T.LRCHMONEY) + SUM(T.CKTHMONEY) + SUM(T.SXCHMONEY) + SUM(T.SPCKMONEY) + SUM(T.CKDBOUTMONEY) AS CKMONEY"
          << QStringLiteral("(%1) - (%2) AS THISQTY").arg(in, out) << "MAX(S.SPQTY) AS NOWQTY";
    return QStringLiteral("SELECT S.SPCODE, S.SPNAME, S.SPKG, S.SPDW, S.SPCOLOR, S.SPPINPAI, S.SPSN, T.CKNAME, %1 FROM (%2) T, STOCKINFO S "
                          "WHERE S.CKNAME = T.CKNAME AND S.SPCODE = T.SPCODE GROUP BY S.SPCODE, S.SPNAME, S.SPKG, S.SPDW, S.SPCOLOR, "
                          "S.SPPINPAI, S.SPSN, T.CKNAME ORDER BY S.SPCODE, T.CKNAME")
        .arg(outer.join(", "), selects.join(" UNION ALL "));
}

} // namespace TestSupport
