// (i) The reports over a generated account set: `lines` bill lines (10 a bill) of every kind
// over three years, 10,000 goods in 5 warehouses. For the movement summary, sales by month,
// the stock report, the profit per delivery and the delivery detail report: the time to the
// first page of one month (the page and its footer sums, as the report window fetches them),
// and the whole three years against a hand-written statement for the same rows (for the
// summary: the plain form with one grouped select per kind; for the delivery detail: the plain
// statement that sorts the whole rows).

#include "reportbench.h"

#include "database/connection.h"
#include "database/transaction.h"
#include "reports/billdetails.h"
#include "reports/periodreports.h"
#include "reports/stockreport.h"
#include "schema/schemabuilder.h"

#include "../tests/support/plainsummary.h"

#include <QDir>
#include <QElapsedTimer>

#include <functional>

namespace {

// Bills of one table with ten lines each, made inside the database (one statement).
void generate(Connection &db, const QString &table, const QStringList &kinds, int bills, int offset, bool trade)
{
    // PDBILL lines carry only the goods and the quantity; the price and money fragments further
    // down stay empty for them.
    const bool counting = table == QLatin1String("PDBILL");
    // Each fragment is either empty or ends in a comma and a space, so the pieces join in front of
    // the last column without a stray comma. The names here and the values in headerValues must
    // keep the same order.
    const QString header = trade ? QStringLiteral("CUSCODE, CUSNAME, BILLMONEY, YHMONEY, YSMONEY, GETEDMONEY, ")
                                 : (table == QLatin1String("DBBILL") ? QStringLiteral("OUTCK, INCK, ") : QString());
    // The amounts are constants, whatever the ten lines add up to. The two DBBILL warehouses are
    // neighbours in a ring of five and so always differ: bill 4 gets OUTCK W4 and INCK W0.
    const QString headerValues = trade ? QStringLiteral("'K' || MOD(:i, 300), '客户' || MOD(:i, 300), 1000, 0, 1000, 500, ")
                                       : (table == QLatin1String("DBBILL") ? QStringLiteral("'W' || MOD(:i, 5), 'W' || MOD(:i + 1, 5), ") : QString());
    const bool hasKind = table != QLatin1String("DBBILL") && table != QLatin1String("PDBILL");
    // DBBILL has its two warehouses in the header fragment, so BILLQTY takes the place of CKNAME
    // as the closing column, the one with no comma after it.
    const bool hasWarehouse = table != QLatin1String("DBBILL");
    QStringList kindCases;
    // Bill i takes the kind at position i modulo the list size, so repeating a code raises its
    // share. With RK and CK, bill 5 has remainder 1 and becomes CK.
    for (int k = 0; k < kinds.size(); ++k)
        kindCases << QStringLiteral("WHEN %1 THEN '%2'").arg(k).arg(kinds[k]);
    // 7919 and 1096 share no factor, so 1096 consecutive bills fall on 1096 different days,
    // 2024-01-01 to 2026-12-31 (366 + 365 + 365); bill 1 lands 247 days in, on 2024-09-04. Goods
    // numbers step by 101 within a bill, so its ten lines name ten different goods. Each arg call
    // fills the lowest placeholders still left, so the calls must follow the order of the numbers.
    const QString sql = QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE j INTEGER; DECLARE c VARCHAR(40); DECLARE k VARCHAR(2); DECLARE d DATE; "
        "BEGIN WHILE (i < %1) DO BEGIN "
        "  k = CASE MOD(i, %2) %3 END; c = '%4' || k || '-' || (i + %5); d = DATEADD(MOD(i * 7919, 1096) DAY TO DATE '2024-01-01'); "
        "  INSERT INTO %4 (BILLCODE, DDATE, ISSH, BILLMAN, %6%7%8) VALUES (:c, :d, TRUE, '经手人' || MOD(:i, 7), %9%10%11); "
        "  j = 0; WHILE (j < 10) DO BEGIN "
        "    INSERT INTO %4_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY%12) VALUES (:c, :j, "
        "      'G' || MOD(:i * 13 + :j * 101, 10000), '商品' || MOD(:i * 13 + :j * 101, 10000), 1 + MOD(:i + :j, 9)%13); "
        "    j = j + 1; END "
        "  i = i + 1; END END")
                            .arg(bills)
                            .arg(kinds.size())
                            .arg(kindCases.join(u' '))
                            .arg(table)
                            .arg(offset)
                            .arg(header, hasKind ? QStringLiteral("BILLTYPE, ") : QString(), hasWarehouse ? QStringLiteral("CKNAME") : QStringLiteral("BILLQTY"))
                            .arg(headerValues, hasKind ? QStringLiteral(":k, ") : QString(), hasWarehouse ? QStringLiteral("'W' || MOD(:i, 5)") : QStringLiteral("10"))
                            .arg(counting ? QString() : trade ? QStringLiteral(", SPPRICE, SPMONEY, JK, JKPRICE, SPINPRICE, SPINMONEY")
                                                              : QStringLiteral(", SPPRICE, SPMONEY"),
                                 counting ? QString()
                                 : trade  ? QStringLiteral(", 10, 10 * (1 + MOD(:i + :j, 9)), 1, 10, 7, 7 * (1 + MOD(:i + :j, 9))")
                                          : QStringLiteral(", 10, 10 * (1 + MOD(:i + :j, 9))"));
    // The bills of a table and their lines are committed together, once, after the whole block has
    // run.
    Transaction tr(db);
    db.execute(sql);
    tr.commit();
}

// Expects a fresh account set, since goods, warehouses and bill codes all count from 0 on every
// call. The stock rows are fixed figures and are not worked out from the bills.
void makeAccountSet(Connection &db, int lines)
{
    // RDB$DATABASE has exactly one row, so the union yields the numbers 0 to 4 and each goods item
    // gets five stock rows, 50,000 in all. The names W0 to W4 must match the warehouses below and
    // those in generate.
    db.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 10000) DO BEGIN "
                              "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW) VALUES ('G' || :i, '商品' || :i, TRUE, 5); "
                              "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY, SPPRICE) SELECT 'W' || w.n, 'G' || :i, '商品' || :i, 100, 7 "
                              "FROM (SELECT 0 AS n FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                              "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) w; "
                              "i = i + 1; END END"));
    for (int w = 0; w < 5; ++w)
        db.execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('W%1', TRUE)").arg(w));
    // The shares below add up to 100 percent, but each division rounds down. 1,000,000 lines make
    // 100,000 bills, 70,000 of them in BUSBILL; 190 lines make 19 bills, of which only 13 + 1 + 1
    // are written.
    const int bills = lines / 10;
    // Four of the eight entries are XS, so half of these bills are the ones that the sales, profit
    // and delivery statements select.
    generate(db, QStringLiteral("BUSBILL"), {"XS", "XS", "XS", "XS", "JH", "JH", "XT", "TH"}, bills * 70 / 100, 0, true);
    generate(db, QStringLiteral("LRBILL"), {"LR", "LT", "SC"}, bills * 10 / 100, 0, false);
    generate(db, QStringLiteral("RKBILL"), {"RK", "CK"}, bills * 10 / 100, 0, false);
    generate(db, QStringLiteral("DBBILL"), {"DB"}, bills * 5 / 100, 0, false);
    generate(db, QStringLiteral("PDBILL"), {"PD"}, bills * 5 / 100, 0, false);
}

// Returns the fastest round in milliseconds, which drops rounds slowed by a cold cache or other
// load. With no rounds the work never runs and the result stays 1e300.
double bestOf(int rounds, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

struct Case
{
    const char *name;
    std::function<ReportStatement(const QDate &from, const QDate &to)> statement;
    QString handWritten;   // the same rows for a period (:d1, :d2)
};

} // namespace

void reportCases(QTextStream &out, const QString &dir, int lines, int rounds, const QString &keep, const QString &only)
{
    const QString path = keep.isEmpty() ? QDir(dir).filePath(QStringLiteral("reports.FDB")) : keep;
    // With a reused file `lines` has no effect; the count printed below is read from the tables
    // and so still tells the real size.
    const bool reuse = !keep.isEmpty() && QFile::exists(keep);
    if (!reuse) {
        // Clears a reports.FDB left in `dir` by an earlier run. A kept file never gets here,
        // because its existence sets reuse.
        QFile::remove(path);
        SchemaBuilder::createAccountSet(path);
    }
    Connection db;
    db.open(ConnectionParams::local(path));
    QElapsedTimer made;
    // Started after the schema is built, so creating the empty account set is not part of the
    // time.
    made.start();
    if (!reuse)
        makeAccountSet(db, lines);
    out << "(i) account set of " << db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM BUSBILL_2) + (SELECT COUNT(*) FROM LRBILL_2) + "
                                                            "(SELECT COUNT(*) FROM RKBILL_2) + (SELECT COUNT(*) FROM DBBILL_2) + "
                                                            "(SELECT COUNT(*) FROM PDBILL_2) FROM RDB$DATABASE"))
                                            .toLongLong()
        << " bill lines made in " << made.elapsed() / 1000 << " s\n";
    out.flush();

    // Turns a menu name into a statement builder for a Case. The lambda keeps only the pointer, so
    // the name must outlive it, as a string literal does. Audited has to match the ISSH condition
    // in the hand-written statements, or the two sides would read different rows.
    auto period = [](const char *menu) {
        return [menu](const QDate &from, const QDate &to) {
            const PeriodReport &r = *PeriodReport::byMenu(QString::fromLatin1(menu));
            QStringList values;
            for (int i = 0; i < r.filters.size(); ++i)
                values << QString();
            ReportStatement s;
            r.statement(from, to, values, AuditChoice::Audited, s, nullptr);
            return s;
        };
    };
    const QList<Case> cases = {
        {"movement summary", period("mmJXCSUM"),
         // the same rows written the plain way, one grouped select per kind
         TestSupport::plainSummary()},
        {"sales by month", period("mmMonthSaleByBill"),
         QStringLiteral("SELECT LEFT(DDATE, 7), SUM(BILLMONEY), SUM(YHMONEY), SUM(YSMONEY), SUM(GETEDMONEY) FROM BUSBILL "
                        "WHERE BILLTYPE = 'XS' AND DDATE BETWEEN :d1 AND :d2 AND ISSH GROUP BY 1")},
        {"stock report", [](const QDate &, const QDate &) { return StockReport::statement(StockReport::Filter()); },
         // the same columns in the same order
         QStringLiteral("SELECT a.SPNOTE, a.SPSTATE, a.IMCODE, b.CKNAME, b.SPCOLOR, b.SPPINPAI, a.SPLOW, a.SPHI, b.SPSN, b.SPCODE, b.SPNAME, "
                        "b.SPKG, b.SPDW, b.SPQTY, b.SPPRICE, b.SPPRICE * b.SPQTY FROM STOCKINFO b JOIN ZLSPINFO a ON a.SPCODE = b.SPCODE "
                        "WHERE CAST(:d1 AS DATE) <= CAST(:d2 AS DATE) ORDER BY b.CKNAME, b.SPCODE")},
        {"profit per delivery", period("mmBillLR"),
         QStringLiteral("SELECT a.BILLCODE, a.DDATE, a.CUSNAME, a.YSMONEY, a.YSMONEY - c.COST FROM BUSBILL a JOIN "
                        "(SELECT BILLCODE, SUM(COALESCE(SPINMONEY, 0)) AS COST FROM BUSBILL_2 GROUP BY BILLCODE) c ON c.BILLCODE = a.BILLCODE "
                        "WHERE a.BILLTYPE = 'XS' AND a.ISSH AND a.DDATE BETWEEN :d1 AND :d2 ORDER BY a.DDATE, a.BILLCODE")},
        {"delivery detail",
         [](const QDate &from, const QDate &to) {
             // BillDetailReport is a separate class from PeriodReport, so this case repeats the
             // steps of `period`, again with one value for each filter.
             const BillDetailReport &r = *BillDetailReport::byMenu(QStringLiteral("mmSXCHDetail"));
             QStringList values;
             for (int i = 0; i < r.filters.size(); ++i)
                 values << QString();
             ReportStatement s;
             r.statement(from, to, values, AuditChoice::Audited, s, nullptr);
             return s;
         },
         QStringLiteral("SELECT a.*, b.*, c.CLASSID FROM BUSBILL a JOIN BUSBILL_2 b ON b.BILLCODE = a.BILLCODE JOIN ZLSPINFO c ON c.SPCODE = b.SPCODE "
                        "WHERE a.BILLTYPE = 'XS' AND a.ISSH AND a.DDATE BETWEEN :d1 AND :d2 ORDER BY a.DDATE, a.BILLCODE, b.SH")},
    };
    // Both periods lie within the generated dates and include their last day. June is 30 of 1096
    // days, about 1,900 of 70,000 BUSBILL bills.
    const QDate monthFrom(2026, 6, 1), monthTo(2026, 6, 30), allFrom(2024, 1, 1), allTo(2026, 12, 31);
    for (const Case &c : cases) {
        // An empty `only` is contained in every name and so runs all cases. The match is
        // case-sensitive; "delivery" picks both the profit and the detail report.
        if (!QString::fromLatin1(c.name).contains(only))
            continue;
        // Built outside the timed work, so only running the statement is measured.
        const ReportStatement month = c.statement(monthFrom, monthTo);
        const double first = bestOf(rounds, [&] {
            DataSet page = db.query(month.sql, month.params, RowWindow{0, 50});
            // Sums that came with the page are taken from it; otherwise a separate call on the
            // connection fetches them, and its time counts towards the first page.
            if (month.sumsBeside)   // as the report window reads them
                Reports::takeTotals(page, month);
            else
                Reports::totals(db, month);
        });
        const ReportStatement all = c.statement(allFrom, allTo);
        qint64 rows = 0;
        const double ours = bestOf(rounds, [&] { rows = db.query(all.sql, all.params).rowCount(); });
        qint64 handRows = 0;
        // Both dates are bound for every case, so each hand-written statement must use :d1 and
        // :d2. That is why the stock statement, which has no period, compares them in a condition
        // that holds for these dates.
        const double hand = bestOf(rounds, [&] { handRows = db.query(c.handWritten, Params{{"d1", allFrom}, {"d2", allTo}}).rowCount(); });
        // The targets are only printed, not enforced. The ratio means something only when both row
        // counts agree; 360 ms against 300 ms gives 1.200.
        out << "(i) " << c.name << ": first page of a month " << QString::number(first, 'f', 1) << " ms (target below 1000); three years "
            << rows << " rows ratio " << QString::number(ours / hand, 'f', 3) << " (target 1.2; ours " << QString::number(ours, 'f', 1)
            << " ms, by hand " << QString::number(hand, 'f', 1) << " ms, " << handRows << " rows)\n";
        out.flush();
    }
    // Closed before the removal, so that the file is no longer in use when it is deleted.
    db.close();
    if (keep.isEmpty())
        QFile::remove(path);
}
