#include "reports/billdetails.h"
#include "support/billmaker.h"
#include "support/plainsummary.h"
#include "support/testsupport.h"

#include "reports/periodreports.h"

#include <QRandomGenerator>

using TestSupport::MadeBill;

namespace {

const QString Main = QStringLiteral("主仓");
const QString East = QStringLiteral("东仓");
const QDate Dec1(2026, 12, 1);
const QDate Dec31(2026, 12, 31);

const PeriodReport &report(const char *menu)
{
    return *PeriodReport::byMenu(QString::fromLatin1(menu));
}

// The filter values of `report` with `caption` set to `value`.
QStringList filterValues(const PeriodReport &r, const QList<QPair<const char *, QString>> &set = {})
{
    QStringList values;
    for (const ReportFilter &f : r.filters) {
        QString v;
        for (const auto &s : set)
            if (QString::fromUtf8(f.caption) == QString::fromUtf8(s.first))
                v = s.second;
        values << v;
    }
    return values;
}

// Rows of `columns` as "a b c" texts (decimals in their shortest form).
QStringList texts(const DataSet &d, const QStringList &columns)
{
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : columns)
            cells << d.text(r, c).trimmed();
        out << cells.join(u' ');
    }
    return out;
}

} // namespace

// The stock movement reports and the movement summary over bills of every kind posted for
// real: signs and sides, filters, the summary's one row per goods item and warehouse, its
// faster statement against the straightforward one, and the invariants that tie both to the
// stock.
class TestMovementReports : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    QString make(const MadeBill &b)
    {
        const QString code = TestSupport::makeBill(db(), b);
        if (code.isEmpty())
            qWarning("a bill of kind %s was not made", qPrintable(b.kind));
        return code;
    }

    DataSet run(const PeriodReport &r, const QStringList &values, AuditChoice audit = AuditChoice::All, QDate from = Dec1, QDate to = Dec31)
    {
        ReportStatement s;
        QString error;
        if (!r.statement(from, to, values, audit, s, &error)) {
            qWarning("%s", qPrintable(error));
            return DataSet();
        }
        return db().query(s.sql, s.params);
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        TestSupport::clerkSettings(m_set.state);
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('东仓', TRUE)");
        db().execute("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '装配车间')");
        for (const char *code : {"A", "B", "C"})
            db().execute(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPCOLOR) VALUES ('%1', '商品%1', '红')").arg(QLatin1String(code)));
    }

    // Every kind's lines with their sign: in +, out −, a transfer on both sides, a stock-taking
    // as its stored difference; unaudited bills while no audit choice is made; the warehouse
    // filter finds a transfer through either side; outside the period nothing.
    void theDetailSignsEveryMovement()
    {
        make({"JH", Dec1, Main, {{"A", "10", "2"}}});
        make({"XS", QDate(2026, 12, 2), Main, {{"A", "3", "5"}}});
        make({"DB", QDate(2026, 12, 3), Main, {{"A", "2", "2"}}, East});
        make({"PD", QDate(2026, 12, 4), Main, {{"A", "4", "5"}}});
        make({"LR", QDate(2026, 12, 5), Main, {{"A", "1", "2"}}});
        make({"RK", QDate(2026, 12, 6), Main, {{"B", "6", "1"}}});
        make({"XT", QDate(2026, 12, 7), Main, {{"B", "1", "1"}}, QString(), false});   // not audited
        make({"JH", QDate(2027, 1, 1), Main, {{"A", "9", "1"}}});                     // after the period

        const PeriodReport &detail = report("mmJXCDetail");
        const QStringList columns{"STYPE", "CKNAME", "SPCODE", "SPQTY"};
        QCOMPARE(texts(run(detail, filterValues(detail)), columns),
                 (QStringList{"采购入库单 主仓 A 10", "销售送货单 主仓 A -3", "销售退货单 主仓 B 1", "领用出库单 主仓 A -1",
                              "仓库调货单 东仓 A 2", "仓库调货单 主仓 A -2", "其它入库单 主仓 B 6", "仓库盘点单 主仓 A -1"}));
        QCOMPARE(run(detail, filterValues(detail), AuditChoice::Audited).rowCount(), 7);
        QCOMPARE(texts(run(detail, filterValues(detail), AuditChoice::Unaudited), columns), QStringList{"销售退货单 主仓 B 1"});
        QCOMPARE(texts(run(detail, filterValues(detail, {{"仓库选择", East}})), columns), QStringList{"仓库调货单 东仓 A 2"});
        QCOMPARE(texts(run(detail, filterValues(detail, {{"商品编码", "B"}, {"经手人", "张三"}})), columns),
                 (QStringList{"销售退货单 主仓 B 1", "其它入库单 主仓 B 6"}));
        QCOMPARE(run(detail, filterValues(detail, {{"经手人", "王五"}})).rowCount(), 0);

        // the partner report: the trade and other kinds, amounts signed with the quantity
        const PeriodReport &byPartner = report("mmInOutDetailByUnit");
        QCOMPARE(texts(run(byPartner, filterValues(byPartner), AuditChoice::Audited), {"STYPE", "CUSNAME", "SPQTY", "SPMONEY", "JK"}),
                 (QStringList{"采购入库单 华联超市 10 20 1", "销售送货单 华联超市 -3 -15 1", "其它入库单 华联超市 6 6 1"}));
        // the department report: the requisition kinds with the department's name; the
        // department is read as a number before ")"
        const PeriodReport &byDept = report("mmInOutDetailByDept");
        QCOMPARE(texts(run(byDept, filterValues(byDept, {{"部门名称", "7)装配车间"}})), {"STYPE", "CLASSNAME", "SPQTY", "SPMONEY"}),
                 QStringList{"领用出库单 装配车间 -1 -2"});
        QCOMPARE(run(byDept, filterValues(byDept, {{"部门名称", "8)别处"}})).rowCount(), 0);
        ReportStatement s;
        QString error;
        QVERIFY(!byDept.statement(Dec1, Dec31, filterValues(byDept, {{"部门名称", "装配车间' OR 1=1 --"}}), AuditChoice::All, s, &error));
        QVERIFY(!error.isEmpty());
    }

    // The summary: one row per goods item and warehouse with the stock row's description;
    // a transfer in and out, a stock-taking loss in the incoming total but not its amount,
    // unaudited and unmoved goods absent, the present stock whatever the period, and a goods
    // item renamed between two bills counted once.
    void theSummaryHasOneRowPerGoodsAndWarehouse()
    {
        make({"JH", Dec1, Main, {{"A", "10", "2"}, {"B", "4", "1"}}});
        make({"JH", QDate(2026, 11, 30), Main, {{"C", "8", "1"}}});   // C moved before the period only
        db().execute("UPDATE ZLSPINFO SET SPNAME = '新名A' WHERE SPCODE = 'A'");
        make({"JH", QDate(2026, 12, 2), Main, {{"A", "5", "2", QStringLiteral("新名A")}}});
        make({"DB", QDate(2026, 12, 3), Main, {{"A", "5", "2"}}, East});
        make({"PD", QDate(2026, 12, 4), Main, {{"A", "7", "10"}}});    // a loss of 3
        make({"XS", QDate(2026, 12, 5), Main, {{"B", "1", "3"}}, QString(), false});
        make({"XS", QDate(2027, 1, 2), Main, {{"A", "1", "3"}}});     // after the period: today's stock only

        const PeriodReport &sum = report("mmJXCSUM");
        const DataSet d = run(sum, filterValues(sum));
        QCOMPARE(texts(d, {"SPCODE", "CKNAME", "CKJHQTY", "CKJHMONEY", "CKDBINQTY", "CKDBOUTQTY", "KCPDQTY", "RKQTY", "RKMONEY", "CKQTY",
                           "THISQTY", "NOWQTY"}),
                 (QStringList{"A 东仓 0 0 5 0 0 5 10 0 5 5", "A 主仓 15 30 0 5 -3 12 30 5 7 6", "B 主仓 4 4 0 0 0 4 4 0 4 4"}));
        // the footer sums come from the whole result: the present stock counted once per row
        ReportStatement s;
        QVERIFY(sum.statement(Dec1, Dec31, filterValues(sum), AuditChoice::All, s, nullptr));
        const QHash<QString, Decimal> totals = Reports::totals(db(), s);
        QCOMPARE(totals.value("NOWQTY").toString(), QStringLiteral("15"));
        QCOMPARE(totals.value("THISQTY").toString(), QStringLiteral("16"));
        // ... and come beside the rows: a page of one row carries the sums of all three
        DataSet page = db().query(s.sql, s.params, RowWindow{0, 1});
        QCOMPARE(Reports::takeTotals(page, s), totals);
        QCOMPARE(page.columnCount(), int(sum.columns.size()));
        // filters: the warehouse and the goods name as the stock row has it
        QCOMPARE(texts(run(sum, filterValues(sum, {{"仓库选择", East}})), {"SPCODE", "CKNAME"}), QStringList{"A 东仓"});
        QCOMPARE(run(sum, filterValues(sum, {{"商品名称", "商品B"}})).rowCount(), 1);
    }

    // The summary's statement (one pass per bill table) gives exactly the rows of the
    // straightforward form (one grouped select per kind) over a generated account set.
    void theFasterSummaryEqualsTheStraightForm()
    {
        randomBills(60, 4242);
        const PeriodReport &sum = report("mmJXCSUM");
        ReportStatement fast;
        QVERIFY(sum.statement(QDate(2026, 12, 1), QDate(2026, 12, 20), filterValues(sum), AuditChoice::All, fast, nullptr));
        const DataSet a = db().query(fast.sql, fast.params);
        const DataSet b = db().query(TestSupport::plainSummary(), fast.params);
        QVERIFY(a.rowCount() > 5);
        // every column of the straight form (a kind the straight form does not know, added to
        // the kinds table, has columns of its own only in the report's)
        QStringList columns;
        for (const auto &c : sum.columns)
            if (b.hasField(c.first))
                columns << c.first;
        QCOMPARE(columns.size(), b.columnCount());
        QCOMPARE(texts(a, columns), texts(b, columns));
    }

    // The profit per delivery (each delivery's cost summed by bill number in the period, then
    // joined to its header) gives the rows of the plain form grouped by every header column.
    void theFasterProfitPerDeliveryEqualsTheGroupedForm()
    {
        randomBills(100, 77);
        const PeriodReport &profit = report("mmBillLR");
        ReportStatement fast;
        QVERIFY(profit.statement(QDate(2026, 12, 1), QDate(2026, 12, 20), filterValues(profit), AuditChoice::All, fast, nullptr));
        const QString plain = QStringLiteral(
            "SELECT a.BILLCODE, a.DDATE, a.CUSCODE, a.CUSNAME, a.BILLMAN, a.BILLMONEY, a.YHMONEY, a.YSMONEY, SUM(COALESCE(b.SPINMONEY, 0)) AS SPINMONEY, "
            "COALESCE(a.YSMONEY, 0) - SUM(COALESCE(b.SPINMONEY, 0)) AS MYMONEY FROM BUSBILL a, BUSBILL_2 b WHERE a.BILLTYPE = 'XS' AND "
            "a.BILLCODE = b.BILLCODE AND a.ISSH = TRUE AND a.DDATE BETWEEN :d1 AND :d2 GROUP BY a.BILLCODE, a.DDATE, a.CUSCODE, a.CUSNAME, "
            "a.BILLMAN, a.BILLMONEY, a.YHMONEY, a.YSMONEY ORDER BY a.DDATE, a.BILLCODE");
        const QStringList columns{"BILLCODE", "DDATE", "CUSNAME", "YSMONEY", "SPINMONEY", "MYMONEY"};
        const QStringList rows = texts(db().query(fast.sql, fast.params), columns);
        QVERIFY2(rows.size() > 2, qPrintable(QString::number(rows.size())));
        QCOMPARE(rows, texts(db().query(plain, fast.params), columns));
    }

    // Every bill detail report reads its rows through their sorted keys: the same rows in the
    // same order as the whole rows sorted, whole and a page at a time.
    void theKeyedBillDetailsEqualTheSortedForm()
    {
        randomBills(120, 31);
        for (const BillDetailReport &r : BillDetailReport::all()) {
            QStringList values;
            for (int i = 0; i < r.filters.size(); ++i)
                values << QString();
            ReportStatement keyed;
            QVERIFY(r.statement(QDate(2026, 12, 1), QDate(2026, 12, 31), values, AuditChoice::All, keyed, nullptr));
            const bool department = keyed.sql.contains("d.CLASSNAME");
            const QString plain = QStringLiteral("SELECT a.*, b.*, c.CLASSID%1").arg(department ? ", d.CLASSNAME" : "") + keyed.sumsBody +
                                  " ORDER BY a.DDATE, a.BILLCODE, b.SH";
            const QStringList columns{"BILLCODE", "SH", "DDATE", "SPCODE", "SPQTY", "CLASSID"};
            const QStringList rows = texts(db().query(keyed.sql, keyed.params), columns);
            QVERIFY2(rows.size() > 3 || r.menu() == "mmKCPDDetail", qPrintable(r.menu()));
            QCOMPARE(rows, texts(db().query(plain, keyed.params), columns));
            QCOMPARE(texts(db().query(keyed.sql, keyed.params, RowWindow{2, 3}), columns), rows.mid(2, 3));
        }
    }

    // Over a random sequence of audited bills from empty stock: for a period covering them all
    // each summary row's net movement is its present stock, and the detail's signed
    // quantities of a goods item add up to its stock in all warehouses.
    void theReportsAddUpToTheStock()
    {
        randomBills(80, 99);
        const PeriodReport &sum = report("mmJXCSUM");
        const DataSet rows = run(sum, filterValues(sum), AuditChoice::All, QDate(2026, 1, 1), QDate(2026, 12, 31));
        QVERIFY(rows.rowCount() > 3);
        for (int r = 0; r < rows.rowCount(); ++r)
            QCOMPARE(rows.decimal(r, "THISQTY").toString(), rows.decimal(r, "NOWQTY").toString());
        const DataSet moved = db().query(QStringLiteral("SELECT COUNT(*) AS N FROM STOCKINFO WHERE SPQTY <> 0"));
        QVERIFY(moved.integer(0, "N") <= rows.rowCount());

        const PeriodReport &detail = report("mmJXCDetail");
        const DataSet lines = run(detail, filterValues(detail), AuditChoice::Audited, QDate(2026, 1, 1), QDate(2026, 12, 31));
        QHash<QString, Decimal> perGoods;
        for (int r = 0; r < lines.rowCount(); ++r)
            perGoods[lines.text(r, "SPCODE").trimmed()] += lines.decimal(r, "SPQTY");
        const DataSet stock = db().query(QStringLiteral("SELECT SPCODE, SUM(SPQTY) AS Q FROM STOCKINFO GROUP BY SPCODE"));
        QCOMPARE(stock.rowCount(), perGoods.size());
        for (int r = 0; r < stock.rowCount(); ++r)
            QCOMPARE(perGoods.value(stock.text(r, "SPCODE").trimmed()).toString(), stock.decimal(r, "Q").toString());
    }

private:
    // Bills of every kind on random days of December 2026, audited (a few not).
    void randomBills(int count, quint32 seed)
    {
        QRandomGenerator random(seed);
        // every kind of the table, and purchases twice as often
        QStringList kinds = {QStringLiteral("JH")};
        for (const BillKind &k : BillKinds::all())
            kinds << k.codeText();
        const QStringList goods = {"A", "B", "C"};
        const QStringList qtys = {"1", "2.5", "3", "10"};
        for (int i = 0; i < count; ++i) {
            MadeBill b;
            b.kind = kinds[int(random.bounded(kinds.size()))];
            b.date = QDate(2026, 12, 1 + int(random.bounded(28)));
            b.warehouse = random.bounded(2) ? Main : East;
            b.other = b.warehouse == Main ? East : Main;
            b.audit = random.bounded(8) != 0;
            const int n = 1 + int(random.bounded(2));
            for (int l = 0; l < n; ++l) {
                const QString g = goods[(i + l) % goods.size()];
                b.lines.append({g, qtys[random.bounded(qtys.size())], b.kind == "PD" ? QStringLiteral("2") : QStringLiteral("3")});
            }
            make(b);
        }
    }
};

QS_TEST_MAIN(TestMovementReports)
#include "tst_movementreports.moc"
