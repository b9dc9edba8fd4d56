// Every kind of the kinds table, walked through what derives from it: a bill of each saved and
// audited, then the stock recompute, the movement detail and summary, the kind's detail
// report and the count report that covers it, and the menu and rights rows. Nothing here names
// a kind: a kind added to the table is walked as well, and a list that leaves one out fails.

#include "support/billmaker.h"
#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "bills/billkinds.h"
#include "bills/stockservice.h"
#include "reports/billcounts.h"
#include "reports/billdetails.h"
#include "reports/periodreports.h"
#include "shell/mainmenu.h"

#include <QSet>

using TestSupport::MadeBill;

namespace {

const QDate Day(2026, 12, 10);

// Each kind moves the goods "A" in a warehouse of its own ("仓XS"; a transfer from there into
// "仓DB入"): 5 of them, a stock-taking counts 7 where the book says 0.
QString warehouseOf(const BillKind &k)
{
    return QStringLiteral("仓") + k.codeText();
}
QString transferTarget(const BillKind &k)
{
    return warehouseOf(k) + QStringLiteral("入");
}

// What each kind's bill moves, from its effect alone: warehouse → signed quantity.
QList<QPair<QString, Decimal>> expectedMoves(const BillKind &k)
{
    const Decimal five = Decimal::fromInt(5);
    switch (k.effect) {
    case StockEffect::In: return {{warehouseOf(k), five}};
    case StockEffect::Out: return {{warehouseOf(k), Decimal() - five}};
    case StockEffect::Count: return {{warehouseOf(k), Decimal::fromInt(7)}};
    case StockEffect::Transfer: return {{warehouseOf(k), Decimal() - five}, {transferTarget(k), five}};
    }
    return {};
}

} // namespace

class TestEveryKind : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    QHash<QString, QString> m_codes;   // kind → its bill

    Connection &db() { return m_set.db(); }

    DataSet run(const PeriodReport &r)
    {
        ReportStatement s;
        QString error;
        if (!r.statement(Day, Day, QStringList(r.filters.size(), QString()), AuditChoice::All, s, &error)) {
            qWarning("%s", qPrintable(error));
            return DataSet();
        }
        return db().query(s.sql, s.params);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_set.open());
        TestSupport::clerkSettings(m_set.state);
        db().execute("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '装配车间')");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('A', '商品A')");
        for (const BillKind &k : BillKinds::all()) {
            for (const QString &w : {warehouseOf(k), transferTarget(k)})
                db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:w, TRUE)", {{"w", w}});
            MadeBill b{k.codeText(), Day, warehouseOf(k), {{"A", k.effect == StockEffect::Count ? "7" : "5", k.effect == StockEffect::Count ? "0" : "2"}}};
            if (k.effect == StockEffect::Transfer)
                b.other = transferTarget(k);
            const QString code = TestSupport::makeBill(db(), b);
            QVERIFY2(!code.isEmpty(), k.code);
            m_codes.insert(k.codeText(), code);
        }
        QVERIFY(m_codes.size() >= 11);
    }

    // The postings moved each kind's goods where its effect says, and the recompute, run over
    // stock rows that were spoiled, gives them back exactly.
    void theRecomputeCountsEveryKind()
    {
        for (const BillKind &k : BillKinds::all())
            for (const auto &[warehouse, qty] : expectedMoves(k))
                QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = 'A'", {{"w", warehouse}}).value<Decimal>(), qty);
        QCOMPARE(TestSupport::stockDifferences(db()), QString());

        db().execute("UPDATE STOCKINFO SET SPQTY = 999");
        QList<StockService::Key> keys;
        const DataSet rows = db().query("SELECT CKNAME, SPCODE FROM STOCKINFO");
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << StockService::Key{rows.text(r, "CKNAME"), rows.text(r, "SPCODE")};
        const Outcome done = StockService::recompute(db(), Actor::administrator(QStringLiteral("x")), keys);
        QVERIFY2(done.ok(), qPrintable(done.message));
        for (const BillKind &k : BillKinds::all())
            for (const auto &[warehouse, qty] : expectedMoves(k))
                QVERIFY2(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = 'A'", {{"w", warehouse}}).value<Decimal>() == qty,
                         qPrintable(k.codeText() + u' ' + warehouse));
    }

    // The movement detail lists each kind's line with its sign in each of its warehouses, and
    // the summary counts it in its own column and on the side its effect belongs to.
    void theMovementReportsShowEveryKind()
    {
        const DataSet detail = run(*PeriodReport::byMenu(QStringLiteral("mmJXCDetail")));
        QVERIFY(detail.rowCount() > 0);
        const DataSet summary = run(*PeriodReport::byMenu(QStringLiteral("mmJXCSUM")));
        for (const BillKind &k : BillKinds::all()) {
            for (const auto &[warehouse, qty] : expectedMoves(k)) {
                bool listed = false;
                for (int r = 0; r < detail.rowCount(); ++r)
                    listed |= detail.text(r, "BILLCODE").trimmed() == m_codes.value(k.codeText()) && detail.text(r, "CKNAME").trimmed() == warehouse
                              && detail.decimal(r, "SPQTY") == qty && detail.text(r, "STYPE") == k.movementType();
                QVERIFY2(listed, qPrintable(k.codeText() + u' ' + warehouse));

                int row = -1;
                for (int r = 0; r < summary.rowCount(); ++r)
                    if (summary.text(r, "CKNAME").trimmed() == warehouse)
                        row = r;
                QVERIFY2(row >= 0, qPrintable(warehouse));
                const bool in = !qty.isNegative();
                const Decimal size = in ? qty : Decimal() - qty;
                QCOMPARE(summary.decimal(row, in ? "RKQTY" : "CKQTY"), size);
                QCOMPARE(summary.decimal(row, in ? "CKQTY" : "RKQTY"), Decimal());
                QCOMPARE(summary.decimal(row, "THISQTY"), qty);
                // in the kind's own column (a transfer's: of its side)
                const QString own = QString::fromLatin1(k.letters)
                                    + (k.effect == StockEffect::Transfer ? (in ? QStringLiteral("INQTY") : QStringLiteral("OUTQTY")) : QStringLiteral("QTY"));
                QVERIFY2(summary.hasField(own), qPrintable(own));
                QCOMPARE(summary.decimal(row, own), size);
            }
        }
    }

    // Each kind has its detail report, which lists the bill; each count report counts the bill
    // of every kind it covers, on the side of its direction; and every kind is covered by one
    // count report unless it moves stock between warehouses or counts it.
    void eachKindsReportsListItsBill()
    {
        QSet<QString> detailed;
        for (const BillDetailReport &r : BillDetailReport::all()) {
            detailed << r.kind().codeText();
            ReportStatement s;
            QString error;
            QVERIFY2(r.statement(Day, Day, QStringList(r.filters.size(), QString()), AuditChoice::All, s, &error), qPrintable(error));
            const DataSet rows = db().query(s.sql, s.params);
            bool listed = false;
            for (int i = 0; i < rows.rowCount(); ++i)
                listed |= rows.text(i, "BILLCODE").trimmed() == m_codes.value(r.kind().codeText());
            QVERIFY2(listed, r.kindCode);
        }
        QSet<QString> counted;
        for (const BillCountReport &r : BillCountReport::all()) {
            const QList<QList<const BillKind *>> sides = r.sides();
            ReportStatement s;
            QString error;
            const int byGoods = int(std::find_if(r.groupings.cbegin(), r.groupings.cend(),
                                                 [](const BillCountReport::Grouping &g) { return g.leading.isEmpty(); })
                                    - r.groupings.cbegin());
            QVERIFY2(r.statement(Day, Day, QStringList(r.filters.size(), QString()), AuditChoice::All, byGoods, s, &error), qPrintable(error));
            const DataSet rows = db().query(s.sql, s.params);
            QCOMPARE(rows.rowCount(), 1);   // the goods "A"
            for (int side = 0; side < sides.size(); ++side) {
                Decimal expected;
                for (const BillKind *k : sides[side]) {
                    counted << k->codeText();
                    expected = expected + Decimal::fromInt(5);
                }
                QCOMPARE(rows.decimal(0, r.measures.value(2 * side)), expected);
            }
        }
        for (const BillKind &k : BillKinds::all()) {
            QVERIFY2(detailed.contains(k.codeText()), k.code);
            if (k.effect != StockEffect::Transfer && k.effect != StockEffect::Count)
                QVERIFY2(counted.contains(k.codeText()), k.code);
        }
    }

    // Every kind's list and detail report are menu items with a rights row of a new account set.
    void theMenuAndTheRightsRowsNameEveryKind()
    {
        QSet<QString> items;
        std::function<void(const QList<MenuItemSpec> &)> collect = [&](const QList<MenuItemSpec> &list) {
            for (const MenuItemSpec &i : list) {
                items << QString::fromLatin1(i.name);
                collect(i.children);
            }
        };
        for (const TopMenuSpec &top : mainMenu())
            collect(top.items);
        QSet<QString> rows;
        const DataSet modules = db().query("SELECT MODULEENNAME FROM ZLFUNMODULE");
        for (int r = 0; r < modules.rowCount(); ++r)
            rows << modules.text(r, "MODULEENNAME").trimmed();
        for (const BillKind &k : BillKinds::all()) {
            const BillDetailReport *detail = nullptr;
            for (const BillDetailReport &r : BillDetailReport::all())
                if (&r.kind() == &k)
                    detail = &r;
            QVERIFY2(detail, k.code);
            for (const QString &name : {k.module(), detail->menu()}) {
                QVERIFY2(items.contains(name), qPrintable(name));
                QVERIFY2(rows.contains(name), qPrintable(name));
            }
        }
    }
};

QS_TEST_GUI_MAIN(TestEveryKind)
#include "tst_everykind.moc"
