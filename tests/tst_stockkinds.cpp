#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/decimal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <thread>

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid number; use it for
// constants in the tests alone.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The lookup result is dereferenced unchecked, so the code must be one that BillKinds knows.
const BillKind &kind(const QString &code)
{
    return *BillKinds::byCode(code);
}

// A line: goods, quantity, price and amount (empty: quantity × price), or for a stock-taking
// the book quantity in `price` and the counted one in `qty`.
struct Line
{
    QString code;
    const char *qty;
    const char *price;
    // Null means the amount is worked out from quantity and discounted price. Give it where
    // rounding would miss the intended money: 3 × 3.3333 is 9.9999, while the bill should say 10.
    const char *amount = nullptr;
    // A factor on the price, not a percentage taken off: "0.9" turns a price of 10 into 9.
    const char *discount = "1";
};

// A bill of any kind into `warehouse` (a transfer: out of `warehouse`, into `other`).
BillRecord bill(const QString &kindCode, const QString &warehouse, const QList<Line> &lines, const QString &other = QString())
{
    const BillKind &k = kind(kindCode);
    BillRecord b;
    b.date = QDate(2026, 12, 14);
    b.handler = QStringLiteral("张三");
    // Other kinds keep an empty partner, so a test that needs a partner there has to set it
    // itself.
    if (k.isTrade() || k.partner == BillPartner::Unit) {
        b.partnerCode = QStringLiteral("K1");
        b.partnerName = QStringLiteral("华联超市");
    }
    // The warehouse goes into both the single-warehouse field and the outgoing one, so the same
    // call serves every kind; `other` matters to transfers.
    b.warehouse = warehouse;
    b.outWarehouse = warehouse;
    b.inWarehouse = other;
    b.departmentId = QStringLiteral("1");
    b.person = QStringLiteral("李四");
    b.inOutType = QStringLiteral("赠品");
    // Line numbers start at 1 and follow the order of the list.
    int sh = 0;
    for (const Line &s : lines) {
        BillLine l;
        l.sh = ++sh;
        l.code = s.code;
        l.name = QStringLiteral("商品") + s.code;
        // A stock-taking moves the difference and not the count: counted 3 against a book quantity
        // of 2.6 gives 0.4, and counted 7 of 10 gives -3. Price and amount are left unset on such
        // a line.
        if (k.effect == StockEffect::Count) {
            l.bookQty = d(s.price);
            l.countedQty = d(s.qty);
            l.qty = l.countedQty - l.bookQty;
        } else {
            l.qty = d(s.qty);
            l.price = d(s.price);
            l.discount = d(s.discount);
            // Rounded to four places before it is multiplied, so the amount follows from the price
            // as stored: 10 × 0.9 = 9, and 10 pieces make 90.
            l.discountedPrice = (l.price * l.discount).roundedToEven(4);
            l.amount = s.amount ? d(s.amount) : (l.qty * l.discountedPrice).roundedToEven(4);
        }
        b.total = b.total + l.amount;
        b.totalQty = b.totalQty + l.qty;
        b.lines.append(l);
    }
    // Nothing is paid on these bills, so the whole total is due.
    b.due = b.total;
    return b;
}

struct Stock
{
    Decimal qty;
    Decimal price;
    // Both values must match exactly, with no tolerance, so a cost that is off in the fourth
    // decimal place fails a test.
    bool operator==(const Stock &o) const { return qty == o.qty && price == o.price; }
};

QString text(const Stock &s)
{
    return s.qty.toString() + u'@' + s.price.toString();
}

// Warehouse and goods code together pick the row. A missing row comes back as the quantity
// -999999, a value no test here reaches, so that "no row" can be told apart from a row holding 0.
Stock stockOf(Connection &db, const QString &warehouse, const QString &code)
{
    const DataSet r = db.query(QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c"), {{"w", warehouse}, {"c", code}});
    if (r.isEmpty())
        return {Decimal::fromInt(-999999), Decimal()};   // no row
    return {r.decimal(0, QStringLiteral("SPQTY")), r.decimal(0, QStringLiteral("SPPRICE"))};
}

// Writes the opening stock straight into the table, replacing the row if warehouse and goods
// already have one. No bill stands behind this quantity, so recomputeDifferences would report it;
// tests that call that function build their stock from bills alone.
void setStock(Connection &db, const QString &warehouse, const QString &code, const char *qty, const char *price)
{
    db.execute(QStringLiteral("UPDATE OR INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY, SPPRICE) VALUES (:w, :c, :n, :q, :p) MATCHING (CKNAME, SPCODE)"),
               {{"w", warehouse}, {"c", code}, {"n", QStringLiteral("商品") + code}, {"q", QVariant::fromValue(d(qty))}, {"p", QVariant::fromValue(d(price))}});
}

const QString Main = QStringLiteral("主仓");
const QString East = QStringLiteral("东仓");

} // namespace

// The warehouse kinds and the purchase kinds on real account sets: storing each kind's header
// and lines, posting them (quantities and the moving average cost, transfers on two warehouses,
// stock-taking differences), their refusals, and workstations posting them at once.
class TestStockKinds : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    // Server databases a test has copied; cleanup validates them and empties the list.
    QStringList m_serverFiles;

    Connection &db() { return m_set.db(); }

    QString save(Connection &c, const QString &kindCode, BillRecord b)
    {
        const BillWriteResult r = BillRecords::saveNew(c, kind(kindCode), b, Actor::administrator(QStringLiteral("管理员")), QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        if (!r.done())
            QTest::qFail(qPrintable(QStringLiteral("the bill was not saved: ") + r.message), __FILE__, __LINE__);
        return b.code;
    }

    bool post(Connection &c, const QString &kindCode, const QString &code, PostAction action)
    {
        const PostResult r = PostStock(c, kind(kindCode), code, action, Actor::administrator(QStringLiteral("管理员")));
        if (!r.done())
            qWarning("%s", qPrintable(r.message));
        return r.done();
    }

private slots:
    // QtTest calls this before each test and cleanup after each, so no test sees another's bills
    // or stock.
    void init() { QVERIFY(m_set.open()); }

    void cleanup()
    {
        QCOMPARE(m_set.closeAndValidate(), QString());
        const TestSupport::Server server = TestSupport::server();
        // The list is emptied before the first check, because a failing QCOMPARE returns at once
        // and the names would otherwise carry over to the next test.
        for (const QString &name : std::exchange(m_serverFiles, {}))
            QCOMPARE(TestSupport::validationErrors(server.params(name)), QString());
    }

    // Each kind's own header columns and lines are stored and read back as written: the
    // department, person, type and warehouses, a partnerless other receipt (empty code and
    // name, saved again the same), a stock-taking's exact book quantity.
    void eachKindStoresItsOwnColumns()
    {
        db().execute("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '装配车间')");
        BillRecord lr = bill("SC", Main, {{"A", "10", "7"}});
        lr.departmentId = QStringLiteral("7");
        const BillRecord sc = BillRecords::load(db(), kind("SC"), save(db(), "SC", lr));
        QCOMPARE(sc.departmentId, QStringLiteral("7"));
        QCOMPARE(sc.departmentName, QStringLiteral("装配车间"));
        QCOMPARE(sc.person, QStringLiteral("李四"));
        QCOMPARE(sc.warehouse, Main);
        QCOMPARE(sc.lines.value(0).amount, d("70"));
        QCOMPARE(db().scalar("SELECT BILLTYPE FROM LRBILL WHERE BILLCODE = :c", {{"c", sc.code}}).toString(), QStringLiteral("SC"));
        QVERIFY(sc.code.startsWith(QStringLiteral("SC.20261214-")));

        BillRecord rk = bill("RK", Main, {{"A", "1", "2"}});
        rk.partnerCode.clear();
        rk.partnerName.clear();
        rk.address = QStringLiteral("文一路 8 号");
        BillRecord stored = BillRecords::load(db(), kind("RK"), save(db(), "RK", rk));
        QCOMPARE(stored.inOutType, QStringLiteral("赠品"));
        QCOMPARE(stored.address, QStringLiteral("文一路 8 号"));
        QVERIFY(BillRecords::saveEdit(db(), kind("RK"), stored, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        const DataSet partner = db().query("SELECT CUSCODE, CUSNAME FROM RKBILL WHERE BILLCODE = :c", {{"c", stored.code}});
        QCOMPARE(partner.text(0, "CUSCODE"), QString());
        QCOMPARE(partner.text(0, "CUSNAME"), QString());

        const BillRecord db1 = BillRecords::load(db(), kind("DB"), save(db(), "DB", bill("DB", Main, {{"A", "5", "12"}}, East)));
        QCOMPARE(db1.outWarehouse, Main);
        QCOMPARE(db1.inWarehouse, East);
        QCOMPARE(db1.lines.value(0).price, d("12"));

        const BillRecord pd = BillRecords::load(db(), kind("PD"), save(db(), "PD", bill("PD", Main, {{"A", "3", "2.6"}})));
        QCOMPARE(pd.lines.value(0).bookQty, d("2.6"));
        QCOMPARE(pd.lines.value(0).countedQty, d("3"));
        QCOMPARE(pd.lines.value(0).qty, d("0.4"));
    }

    // The moving average through every kind that moves it, and back: each step's stock of the
    // two warehouses, exact to four places.
    void theAverageCostChainsAcrossKindsAndUnwinds()
    {
        struct Step
        {
            QString kind;
            QList<Line> lines;
            QString main;   // 主仓 after the audit, "qty@price"
            QString east;   // 东仓
        };
        const QList<Step> steps = {
            {"JH", {{"A", "10", "10", nullptr, "0.9"}}, "10@9", "none"},
            {"TH", {{"A", "4", "9", "36"}}, "6@9", "none"},
            {"SC", {{"A", "4", "12.5", "50"}}, "10@10.4", "none"},
            {"RK", {{"A", "3", "3.3333", "10"}}, "13@8.7692", "none"},
            {"DB", {{"A", "5", "7", "35"}}, "8@8.7692", "5@7"},
            {"XT", {{"A", "2", "20"}}, "10@8.7692", "5@7"},
            {"LR", {{"A", "1", "1"}}, "9@8.7692", "5@7"},
            {"PD", {{"A", "8", "9"}}, "8@8.7692", "5@7"},
        };
        auto state = [&](const QString &w) {
            const Stock s = stockOf(db(), w, "A");
            return s.qty == Decimal::fromInt(-999999) ? QStringLiteral("none") : text(s);
        };
        QStringList codes;
        for (const Step &s : steps) {
            codes << save(db(), s.kind, bill(s.kind, Main, s.lines, East));
            QVERIFY(post(db(), s.kind, codes.last(), PostAction::Audit));
            QCOMPARE(state(Main), s.main);
            QCOMPARE(state(East), s.east);
        }
        // back in reverse order to where each step started
        const QStringList before = {"none", "10@9", "6@9", "10@10.4", "13@8.7692", "8@8.7692", "10@8.7692", "9@8.7692"};
        const QStringList eastBefore = {"none", "none", "none", "none", "none", "5@7", "5@7", "5@7"};
        for (int i = int(steps.size()) - 1; i >= 0; --i) {
            QVERIFY(post(db(), steps[i].kind, codes[i], PostAction::Unaudit));
            if (before[i] == QLatin1String("none"))
                QCOMPARE(state(Main), QStringLiteral("0@9"));   // the row stays, its last cost kept
            else if (steps[i].kind == QLatin1String("RK"))
                QCOMPARE(state(Main), QStringLiteral("10@10.4"));   // (13 × 8.7692 − 10) ÷ 10 = 10.39996
            else
                QCOMPARE(state(Main), before[i]);
            if (eastBefore[i] == QLatin1String("none") && steps[i].kind == QLatin1String("DB"))
                QCOMPARE(state(East), QStringLiteral("0@7"));
        }
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
    }

    // The edge cases of the warehouse kinds, each on its own goods.
    void warehouseKindsPostTheirEdgeCases()
    {
        // two lines of one goods out of 10; with no row at all −7
        setStock(db(), Main, "R1", "10", "4");
        // Both lines have to count against the same row: 10 − 3 − 4 = 3. If the second line
        // started from the quantity read before the first, the result would be 6.
        QVERIFY(post(db(), "LR", save(db(), "LR", bill("LR", Main, {{"R1", "3", "4"}, {"R1", "4", "4"}})), PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "R1"), (Stock{d("3"), d("4")}));
        const QString minus = save(db(), "LR", bill("LR", Main, {{"R2", "3", "4"}, {"R2", "4", "4"}}));
        QVERIFY(post(db(), "LR", minus, PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "R2").qty, d("-7"));
        QVERIFY(post(db(), "LR", minus, PostAction::Unaudit));
        QCOMPARE(stockOf(db(), Main, "R2").qty, d("0"));   // the row stays

        // production of 10 (money 70) into 10 at 5: 20 at 6; back: 10 at 5; into −10: 0, price kept
        setStock(db(), Main, "P1", "10", "5");
        // (10 × 5 + 70) ÷ 20 = 6, and on the way back (20 × 6 − 70) ÷ 10 = 5.
        const QString made = save(db(), "SC", bill("SC", Main, {{"P1", "10", "7", "70"}}));
        QVERIFY(post(db(), "SC", made, PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "P1"), (Stock{d("20"), d("6")}));
        QVERIFY(post(db(), "SC", made, PostAction::Unaudit));
        QCOMPARE(stockOf(db(), Main, "P1"), (Stock{d("10"), d("5")}));
        // The quantity ends at exactly zero, which leaves nothing to divide the money by; the old
        // cost has to stay.
        setStock(db(), Main, "P2", "-10", "5");
        QVERIFY(post(db(), "SC", save(db(), "SC", bill("SC", Main, {{"P2", "10", "8"}})), PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "P2"), (Stock{d("0"), d("5")}));

        // other receipt 4 (money 40) into 6 at 15: 10 at 13; back 6 at 15
        setStock(db(), Main, "O1", "6", "15");
        // (6 × 15 + 40) ÷ 10 = 13, and back (130 − 40) ÷ 6 = 15.
        const QString other = save(db(), "RK", bill("RK", Main, {{"O1", "4", "10", "40"}}));
        QVERIFY(post(db(), "RK", other, PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "O1"), (Stock{d("10"), d("13")}));
        QVERIFY(post(db(), "RK", other, PostAction::Unaudit));
        QCOMPARE(stockOf(db(), Main, "O1"), (Stock{d("6"), d("15")}));

        // transfer 5 at 12 from 8 into 5 at 10: out 3 (cost kept), in 10 at 11; back 8 and 5 at 10
        setStock(db(), Main, "T1", "8", "9");
        setStock(db(), East, "T1", "5", "10");
        // The transfer's own price of 12 counts on the receiving side alone: (5 × 10 + 60) ÷ 10 =
        // 11. Undoing it gives (110 − 60) ÷ 5 = 10, while the source keeps its cost of 9
        // throughout.
        const QString moved = save(db(), "DB", bill("DB", Main, {{"T1", "5", "12", "60"}}, East));
        QVERIFY(post(db(), "DB", moved, PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "T1"), (Stock{d("3"), d("9")}));
        QCOMPARE(stockOf(db(), East, "T1"), (Stock{d("10"), d("11")}));
        QVERIFY(post(db(), "DB", moved, PostAction::Unaudit));
        QCOMPARE(stockOf(db(), Main, "T1"), (Stock{d("8"), d("9")}));
        QCOMPARE(stockOf(db(), East, "T1"), (Stock{d("5"), d("10")}));
        // out of a warehouse without the goods, into one without them
        QVERIFY(post(db(), "DB", save(db(), "DB", bill("DB", Main, {{"T2", "2", "3"}, {"T2", "1", "6"}}, East)), PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "T2").qty, d("-3"));
        QCOMPARE(stockOf(db(), East, "T2"), (Stock{d("3"), d("4")}));   // 2 at 3, then (6 + 6) ÷ 3

        // counted 7 of 10 with a requisition of 2 posted meanwhile: 10 − 2 − 3 = 5; back: 8
        setStock(db(), Main, "K1", "10", "2");
        // Saved before the requisition is posted, so its book quantity of 10 is out of date by the
        // time it is audited. The stored difference of −3 is applied to the current 8; setting the
        // stock to the counted 7 would wipe out the requisition.
        const QString count = save(db(), "PD", bill("PD", Main, {{"K1", "7", "10"}}));
        QVERIFY(post(db(), "LR", save(db(), "LR", bill("LR", Main, {{"K1", "2", "2"}})), PostAction::Audit));
        QVERIFY(post(db(), "PD", count, PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "K1"), (Stock{d("5"), d("2")}));
        QVERIFY(post(db(), "PD", count, PostAction::Unaudit));
        QCOMPARE(stockOf(db(), Main, "K1").qty, d("8"));
        // counted where the goods have no row: the row is created with the count
        QVERIFY(post(db(), "PD", save(db(), "PD", bill("PD", Main, {{"K2", "4", "0"}})), PostAction::Audit));
        QCOMPARE(stockOf(db(), Main, "K2").qty, d("4"));
    }

    // A transfer into its own warehouse and a stock-taking with one goods item on two lines are
    // refused when saved; a stored transfer whose warehouses are equal is refused when posted,
    // and nothing moves.
    void billsThatWouldPostWronglyAreRefused()
    {
        BillRecord same = bill("DB", Main, {{"A", "1", "1"}}, QStringLiteral(" 主仓 "));
        BillWriteResult r = BillRecords::saveNew(db(), kind("DB"), same, Actor::administrator("x"), QDateTime::currentDateTime());
        QCOMPARE(r.status, BillWriteResult::Status::Refused);
        QCOMPARE(r.message, QStringLiteral("调出与调入仓库不能相同"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM DBBILL").toInt(), 0);

        BillRecord twice = bill("PD", Main, {{"A", "3", "10"}, {"B", "1", "1"}, {"A", "4", "10"}});
        r = BillRecords::saveNew(db(), kind("PD"), twice, Actor::administrator("x"), QDateTime::currentDateTime());
        QCOMPARE(r.status, BillWriteResult::Status::Refused);
        QVERIFY2(r.message.contains(QStringLiteral("【A】")), qPrintable(r.message));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM PDBILL").toInt(), 0);

        const QString code = save(db(), "DB", bill("DB", Main, {{"A", "1", "1"}}, East));
        db().execute("UPDATE DBBILL SET INCK = OUTCK WHERE BILLCODE = :c", {{"c", code}});
        const PostResult p = PostStock(db(), kind("DB"), code, PostAction::Audit, Actor::administrator("x"));
        QCOMPARE(p.status, PostResult::Status::NotComputed);
        QCOMPARE(p.message, QStringLiteral("处理失败：调出与调入仓库不能相同"));
        QCOMPARE(db().scalar("SELECT ISSH FROM DBBILL WHERE BILLCODE = :c", {{"c", code}}).toBool(), false);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM STOCKINFO").toInt(), 0);
    }

    // A fixed seed drives bills of all eleven kinds through create, audit, un-audit, edit and
    // delete; every stock row equals the movements of the audited bills, and every bill's
    // stored state is the one its postings left.
    void randomSequencesOfEveryKindKeepTheBooks()
    {
        const QStringList kinds = {"XS", "XT", "JH", "TH", "LR", "LT", "SC", "RK", "CK", "DB", "PD"};
        const QStringList goods = {"G1", "G2", "G3"};
        QRandomGenerator random(20261214);
        struct Made
        {
            QString kind;
            QString code;
            bool audited = false;
        };
        QList<Made> bills;
        for (int step = 0; step < 500; ++step) {
            const int what = int(random.bounded(10));
            if (what < 3 || bills.isEmpty()) {
                const QString k = kinds[int(random.bounded(kinds.size()))];
                const QString from = random.bounded(2) ? Main : East;
                QList<Line> lines;
                QStringList used;
                const int n = 1 + int(random.bounded(3));
                static const char *const qtys[] = {"1", "2", "3.5", "7", "0.25"};
                static const char *const prices[] = {"1", "2.5", "3.3", "10"};
                for (int i = 0; i < n; ++i) {
                    const QString g = goods[int(random.bounded(goods.size()))];
                    if (k == QLatin1String("PD") && used.contains(g))
                        continue;   // a stock-taking counts each goods item on one line
                    used << g;
                    lines.append({g, qtys[random.bounded(5)], prices[random.bounded(4)]});
                }
                bills.append({k, save(db(), k, bill(k, from, lines, from == Main ? East : Main))});
                continue;
            }
            const int at = int(random.bounded(bills.size()));
            Made &m = bills[at];
            if (what == 8 && !m.audited) {
                BillRecord b = BillRecords::load(db(), kind(m.kind), m.code);
                b.lines[0].qty = b.lines[0].qty + d("1");
                b.lines[0].countedQty = b.lines[0].countedQty + d("1");
                QVERIFY(BillRecords::saveEdit(db(), kind(m.kind), b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
            } else if (what == 9) {
                const BillWriteResult r = BillRecords::remove(db(), kind(m.kind), m.code, Actor::administrator());
                QCOMPARE(r.done(), !m.audited);
                if (r.done())
                    bills.removeAt(at);
            } else {
                QVERIFY(post(db(), m.kind, m.code, m.audited ? PostAction::Unaudit : PostAction::Audit));
                m.audited = !m.audited;
            }
            if (step % 100 == 99)
                QCOMPARE(TestSupport::stockDifferences(db()), QString());
        }
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
        for (const Made &m : bills)
            QCOMPARE(db().scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = :c").arg(kind(m.kind).header()), {{"c", m.code}}).toBool(),
                     m.audited);
    }

    // Server: two workstations audit opposite transfers of the same goods at once (they queue,
    // none fails), and a transfer races a sales delivery on its source warehouse; nothing is lost.
    void workstationsTransferingAtOnceLoseNothing()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("transfers.FDB");
        m_serverFiles << name;
        QVERIFY(TestSupport::copyTemplateToServer(server, name));
        Connection first, second;
        first.open(server.params(name));
        second.open(server.params(name));
        setStock(first, Main, "X", "100", "10");
        setStock(first, East, "X", "100", "10");

        const int rounds = 60;
        QStringList there, back, sales;
        for (int i = 0; i < rounds; ++i) {
            there << save(first, "DB", bill("DB", Main, {{"X", "2", "10"}, {"Y", "1", "5"}}, East));
            back << save(first, "DB", bill("DB", East, {{"Y", "1", "5"}, {"X", "3", "10"}}, Main));
            sales << save(first, "XS", bill("XS", Main, {{"X", "1", "20"}}));
        }
        std::atomic<int> failures = 0;
        auto run = [&](Connection &c, const QStringList &kindsAndCodes) {
            for (const QString &entry : kindsAndCodes)
                if (!PostStock(c, kind(entry.left(2)), entry.mid(3), PostAction::Audit, Actor::administrator("x")).done())
                    ++failures;
        };
        QStringList mine, theirs;
        for (int i = 0; i < rounds; ++i) {
            mine << "DB|" + there[i] << "XS|" + sales[i];
            theirs << "DB|" + back[i];
        }
        std::thread other([&] { run(second, theirs); });
        run(first, mine);
        other.join();
        QCOMPARE(failures.load(), 0);
        // 主仓: 100 − 60 × 2 + 60 × 3 − 60 × 1; 东仓: 100 + 60 × 2 − 60 × 3
        QCOMPARE(stockOf(first, Main, "X").qty, d("100"));
        QCOMPARE(stockOf(first, East, "X").qty, d("40"));
        QCOMPARE(stockOf(first, Main, "Y").qty, d("0"));
        QCOMPARE(stockOf(first, East, "Y").qty, d("0"));
    }
};

QS_TEST_MAIN(TestStockKinds)
#include "tst_stockkinds.moc"
