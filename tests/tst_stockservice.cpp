#include "support/testsupport.h"

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "bills/stockservice.h"
#include "database/connection.h"
#include "database/decimal.h"

#include <atomic>
#include <thread>

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

const QString Main = QStringLiteral("主仓");
const QString East = QStringLiteral("东仓");

// An audited bill of `kind` moving `qty` of each of `codes` (a transfer: out of 主仓 into 东仓).
QString posted(Connection &db, const char *kind, const QStringList &codes, const char *qty, const char *price = "2", bool audit = true)
{
    const BillKind &k = *BillKinds::byCode(QString::fromLatin1(kind));
    BillRecord b;
    b.date = QDate(2026, 12, 14);
    b.handler = QStringLiteral("张三");
    b.partnerCode = QStringLiteral("P1");
    b.warehouse = b.outWarehouse = Main;
    b.inWarehouse = East;
    int sh = 0;
    for (const QString &code : codes) {
        BillLine l;
        l.sh = ++sh;
        l.code = code;
        l.qty = l.countedQty = d(qty);
        l.price = l.discountedPrice = d(price);
        l.amount = l.qty * l.price;
        b.lines << l;
    }
    if (!BillRecords::saveNew(db, k, b, Actor::administrator("x"), QDateTime::currentDateTime()).done())
        return QString();
    if (audit && !PostStock(db, k, b.code, PostAction::Audit, Actor::administrator("x")).done())
        return QString();
    return b.code;
}

Decimal qty(Connection &db, const QString &warehouse, const char *code)
{
    return db.scalar("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c", {{"w", warehouse}, {"c", QString::fromLatin1(code)}})
        .value<Decimal>();
}

Decimal cost(Connection &db, const QString &warehouse, const char *code)
{
    return db.scalar("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c", {{"w", warehouse}, {"c", QString::fromLatin1(code)}})
        .value<Decimal>();
}

QList<StockService::Key> everyRow(Connection &db)
{
    QList<StockService::Key> keys;
    const DataSet rows = db.query("SELECT CKNAME, SPCODE FROM STOCKINFO");
    for (int r = 0; r < rows.rowCount(); ++r)
        keys.append({rows.text(r, "CKNAME"), rows.text(r, "SPCODE")});
    return keys;
}

} // namespace

// The stock corrections on real account sets: quantities recomputed from the audited bills of
// every kind, costs set, stock rows deleted; each all or nothing, and none losing a posting
// that runs at the same time.
class TestStockService : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    Connection &db() { return m_set.db(); }

private slots:
    void init() { QVERIFY(m_set.open()); }
    void cleanup() { QCOMPARE(m_set.closeAndValidate(), QString()); }

    // Bills of every kind, then quantities spoilt: recomputing gives each row back what the
    // audited bills add up to (a transfer on both sides); a row no audited bill moves, and an
    // unaudited bill, change nothing.
    void quantitiesComeBackFromTheAuditedBills()
    {
        for (const char *kind : {"JH", "XS", "XT", "TH", "LR", "LT", "SC", "RK", "CK", "DB"})
            QVERIFY(!posted(db(), kind, {"A"}, "2").isEmpty());
        QVERIFY(!posted(db(), "PD", {"A"}, "5").isEmpty());   // counted 5, book 0: +5
        QVERIFY(!posted(db(), "JH", {"A"}, "100", "2", false).isEmpty());
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'LONE', 7)");
        const Decimal before = qty(db(), Main, "A");
        QCOMPARE(before, d("5"));   // in: JH XT LT SC RK 2 each and the count 5; out: XS TH LR CK DB 2 each
        db().execute("UPDATE STOCKINFO SET SPQTY = 999");
        int changed = 0;
        const Outcome o = StockService::recompute(db(), Actor::administrator(), everyRow(db()), &changed);
        QVERIFY2(o.ok(), qPrintable(o.message));
        QCOMPARE(changed, 2);
        QCOMPARE(qty(db(), Main, "A"), before);
        QCOMPARE(qty(db(), East, "A"), d("2"));
        QCOMPARE(qty(db(), Main, "LONE"), d("999"));   // no audited bill moves it
    }

    // Requisitions out and back of different quantities: a sign wrong within the table would
    // not cancel out here (5 out, 2 back: 3 fewer).
    void aRequisitionOutAndBackRecomputeToTheirDifference()
    {
        QVERIFY(!posted(db(), "LR", {"A"}, "5").isEmpty());
        QVERIFY(!posted(db(), "LT", {"A"}, "2").isEmpty());
        QCOMPARE(qty(db(), Main, "A"), d("-3"));
        db().execute("UPDATE STOCKINFO SET SPQTY = 0");
        QVERIFY(StockService::recompute(db(), Actor::administrator(), everyRow(db())).ok());
        QCOMPARE(qty(db(), Main, "A"), d("-3"));
    }

    // A failure in the middle of a recompute (a trigger refuses one row) writes nothing.
    void aFailedCorrectionWritesNothing()
    {
        QVERIFY(!posted(db(), "JH", {"A", "BAD", "C"}, "3").isEmpty());
        db().execute("UPDATE STOCKINFO SET SPQTY = 50");
        db().execute("CREATE EXCEPTION E_REFUSED 'refused'");
        db().execute("CREATE TRIGGER T_REFUSE FOR STOCKINFO BEFORE UPDATE AS BEGIN IF (NEW.SPCODE = 'BAD') THEN EXCEPTION E_REFUSED; END");
        const Outcome o = StockService::recompute(db(), Actor::administrator(), everyRow(db()));
        QVERIFY(!o.ok());
        QVERIFY2(o.message.startsWith(QStringLiteral("计算库存失败。")), qPrintable(o.message));
        for (const char *code : {"A", "BAD", "C"})
            QCOMPARE(qty(db(), Main, code), d("50"));
        QVERIFY(!StockService::setCost(db(), Actor::administrator(), everyRow(db()), d("9")).ok());
        QCOMPARE(cost(db(), Main, "A"), d("2"));
    }

    // 2,000 rows in one recompute (statements split below Firebird's IN-list limit), and
    // the costs of all of them at once.
    void twoThousandRowsAreOneCorrection()
    {
        QStringList codes;
        for (int i = 0; i < 2000; ++i)
            codes << QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(!posted(db(), "JH", codes, "4", "3").isEmpty());
        db().execute("UPDATE STOCKINFO SET SPQTY = 0");
        QList<StockService::Key> keys = everyRow(db());
        keys += keys.mid(0, 10);   // duplicates are taken once
        int changed = 0;
        QVERIFY(StockService::recompute(db(), Actor::administrator(), keys, &changed).ok());
        QCOMPARE(changed, 2000);
        QCOMPARE(db().scalar("SELECT SUM(SPQTY) FROM STOCKINFO").value<Decimal>(), d("8000"));
        db().execute("UPDATE ZLSPINFO SET SPINPRICE = 1");   // no goods rows: the preset is NULL
        QVERIFY(StockService::setCostToPreset(db(), Actor::administrator(), keys).ok());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM STOCKINFO WHERE SPPRICE IS NULL").toInt(), 2000);
    }

    // Cost by hand, from the preset price, from the last audited purchase (an unaudited one and
    // another warehouse's do not count; a row without a purchase keeps its cost).
    void costsAreSetByTheirRules()
    {
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPINPRICE) VALUES ('A', '商品A', 6.5)");
        QVERIFY(!posted(db(), "JH", {"A"}, "1", "4").isEmpty());
        QVERIFY(!posted(db(), "JH", {"A"}, "1", "5").isEmpty());
        QVERIFY(!posted(db(), "JH", {"A"}, "1", "9", false).isEmpty());
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'NOBUY', 1, 3)");
        const StockService::Key a{Main, QStringLiteral("A")};
        QVERIFY(StockService::setCost(db(), Actor::administrator(), {a}, d("7.25")).ok());
        QCOMPARE(cost(db(), Main, "A"), d("7.25"));
        QVERIFY(StockService::setCostToPreset(db(), Actor::administrator(), {a}).ok());
        QCOMPARE(cost(db(), Main, "A"), d("6.5"));
        int changed = -1;
        QVERIFY(StockService::setCostToLastPurchase(db(), Actor::administrator(), {a, {Main, QStringLiteral("NOBUY")}}, &changed).ok());
        QCOMPARE(changed, 1);
        QCOMPARE(cost(db(), Main, "A"), d("5"));
        QCOMPARE(cost(db(), Main, "NOBUY"), d("3"));
    }

    // A stock row that a bill names (audited or not, either side of a transfer) stays.
    void onlyAStockRowNoBillNamesIsDeleted()
    {
        QVERIFY(!posted(db(), "DB", {"T"}, "1").isEmpty());
        QVERIFY(!posted(db(), "XS", {"U"}, "1", "2", false).isEmpty());
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'U', 1)");
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'FREE', 1)");
        for (const StockService::Key &k : QList<StockService::Key>{{Main, "T"}, {East, "T"}, {Main, "U"}}) {
            const Outcome o = StockService::removeRow(db(), Actor::administrator(), k);
            QVERIFY(!o.ok());
            QCOMPARE(o.message, QStringLiteral("已有单据在引用了此件商品，不能删除。"));
        }
        QVERIFY(StockService::removeRow(db(), Actor::administrator(), {Main, QStringLiteral("FREE")}).ok());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM STOCKINFO").toInt(), 3);
    }

    // Server: one workstation recomputes over and over while another audits deliveries of
    // the same goods; every delivery ends up in the stock.
    void aRecomputeRacingPostingsLosesNothing()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("recompute.FDB");
        QVERIFY(TestSupport::copyTemplateToServer(server, name));
        Connection first, second;
        first.open(server.params(name));
        second.open(server.params(name));
        QVERIFY(!posted(first, "JH", {"X", "Y"}, "1000").isEmpty());
        QStringList sales;
        for (int i = 0; i < 60; ++i)
            sales << posted(first, "XS", {"X", "Y"}, "1", "2", false);
        std::atomic<bool> done = false;
        std::atomic<int> failures = 0;
        std::thread poster([&] {
            for (const QString &code : sales)
                if (!PostStock(second, *BillKinds::byCode("XS"), code, PostAction::Audit, Actor::administrator("x")).done())
                    ++failures;
            done = true;
        });
        int runs = 0;
        while (!done || runs < 5) {
            if (!StockService::recompute(first, Actor::administrator(), {{Main, "X"}, {Main, "Y"}}).ok())
                ++failures;
            ++runs;
        }
        poster.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(qty(first, Main, "X"), d("940"));
        QCOMPARE(qty(first, Main, "Y"), d("940"));
        first.close();
        second.close();
        QCOMPARE(TestSupport::validationErrors(server.params(name)), QString());
    }
};

QS_TEST_MAIN(TestStockService)
#include "tst_stockservice.moc"
