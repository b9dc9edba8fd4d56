#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "app/appinfo.h"
#include "bills/posting.h"
#include "bills/billrecords.h"
#include "database/connection.h"
#include "database/decimal.h"
#include "database/transaction.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

struct LineSpec
{
    QString code;
    const char *qty;
    const char *price;
    const char *discount = "1";
};

const BillKind &kind(const char *code)
{
    return *BillKinds::byCode(QString::fromLatin1(code));
}

BillRecord makeBill(const QString &warehouse, const QList<LineSpec> &lines, const char *received = "0")
{
    BillRecord b;
    b.date = QDate(2026, 12, 14);
    b.handler = QStringLiteral("张三");
    b.partnerCode = QStringLiteral("K1");
    b.partnerName = QStringLiteral("华联超市");
    b.warehouse = warehouse;
    int sh = 0;
    for (const LineSpec &s : lines) {
        BillLine l;
        l.sh = ++sh;
        l.code = s.code;
        l.name = QStringLiteral("商品") + s.code;
        l.qty = d(s.qty);
        l.price = d(s.price);
        l.discount = d(s.discount);
        l.discountedPrice = (l.price * l.discount).roundedToEven(4);
        l.amount = (l.qty * l.discountedPrice).roundedToEven(4);
        b.total = b.total + l.amount;
        b.totalQty = b.totalQty + l.qty;
        b.lines.append(l);
    }
    b.due = b.total;
    b.received = d(received);
    return b;
}

struct Stock
{
    bool exists = false;
    Decimal qty;
    QVariant price;
};

Stock stockOf(Connection &db, const QString &warehouse, const QString &code)
{
    const DataSet r = db.query(QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c"),
                               {{"w", warehouse}, {"c", code}});
    Stock s;
    if (r.isEmpty())
        return s;
    s.exists = true;
    s.qty = r.decimal(0, QStringLiteral("SPQTY"));
    s.price = r.value(0, QStringLiteral("SPPRICE"));
    return s;
}

} // namespace

// Posting bills to stock on real account sets: the computations and messages, the claims that
// keep a bill from being posted twice or changed while posted, and several workstations
// posting at once, on the test server and on one local file.
class TestPosting : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    QTemporaryDir m_dir;
    QStringList m_serverFiles;   // the account sets of a test on the test server

    Connection &db() { return m_set.db(); }

    QString save(Connection &c, const char *kindCode, BillRecord b)
    {
        const BillWriteResult r = BillRecords::saveNew(c, kind(kindCode), b, Actor::administrator(QStringLiteral("管理员")), QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        if (!r.done())
            QTest::qFail(qPrintable(QStringLiteral("the bill was not saved: ") + r.message), __FILE__, __LINE__);   // the test fails here
        return b.code;
    }

    PostResult post(Connection &c, const char *kindCode, const QString &code, PostAction action = PostAction::Audit)
    {
        return PostStock(c, kind(kindCode), code, action, Actor::administrator(QStringLiteral("管理员")));
    }

    // A copy of the template on the test server, opened by `count` connections.
    bool openOnServer(const TestSupport::Server &server, const QString &name, std::vector<std::unique_ptr<Connection>> &out, int count)
    {
        m_serverFiles << name;   // validated when the test ends
        if (!TestSupport::copyTemplateToServer(server, name))
            return false;
        for (int i = 0; i < count; ++i) {
            out.push_back(std::make_unique<Connection>());
            out.back()->open(server.params(name));
        }
        return true;
    }

private slots:
    void init() { QVERIFY(m_set.open()); }

    // Whatever a test posted, the account sets it used pass Firebird's validation.
    void cleanup()
    {
        QCOMPARE(m_set.closeAndValidate(), QString());
        const TestSupport::Server server = TestSupport::server();
        for (const QString &name : std::exchange(m_serverFiles, {}))
            QCOMPARE(TestSupport::validationErrors(server.params(name)), QString());
        for (const QString &file : QDir(m_dir.path()).entryList({QStringLiteral("*.FDB")}, QDir::Files))
            QCOMPARE(TestSupport::validationErrors(ConnectionParams::local(m_dir.filePath(file))), QString());
    }

    // A goods name with a character outside the Basic Multilingual Plane (four bytes in UTF-8)
    // as the longest text of its column: the bill audits and un-audits, embedded and on the
    // server, and the name reads back unchanged.
    void aFourByteCharacterInTheLongestNameStillPosts_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void aFourByteCharacterInTheLongestNameStillPosts()
    {
        QFETCH(bool, onServer);
        std::vector<std::unique_ptr<Connection>> remote;
        Connection *c = &db();
        if (onServer) {
            QS_REQUIRE_TEST_SERVER(server);
            QVERIFY(openOnServer(server, QStringLiteral("fourbytes.FDB"), remote, 1));
            c = remote.front().get();
        }
        const QString name = QStringLiteral("𠮷野家牛丼");
        BillRecord bill = makeBill("主仓", {{"𠮷1", "2", "10"}, {"B", "1", "5"}});
        bill.lines[0].name = name;
        bill.lines[1].name = QStringLiteral("牛丼");
        bill.lines[0].colour = QStringLiteral("𠮷");
        const QString code = save(*c, "XS", bill);
        const PostResult audited = post(*c, "XS", code);
        QVERIFY2(audited.done(), qPrintable(audited.message));
        QCOMPARE(stockOf(*c, "主仓", QStringLiteral("𠮷1")).qty, d("-2"));
        const PostResult back = post(*c, "XS", code, PostAction::Unaudit);
        QVERIFY2(back.done(), qPrintable(back.message));
        QCOMPARE(stockOf(*c, "主仓", QStringLiteral("𠮷1")).qty, d("0"));
        QCOMPARE(BillRecords::load(*c, kind("XS"), code).lines[0].name, name);
    }

    // Amounts beyond the four-place range end a save or a posting with a message naming the
    // line, write nothing, and throw nothing.
    void amountsOutOfRangeAreRefusedWithTheLine()
    {
        BillRecord bill = makeBill("主仓", {{"A", "1", "10"}, {"B", "1", "10"}});
        bill.lines[1].qty = d("6901234567890");
        bill.lines[1].costPrice = d("200");
        const BillWriteResult saved = BillRecords::saveNew(db(), kind("XS"), bill, Actor::administrator(QStringLiteral("管理员")), QDateTime::currentDateTime());
        QVERIFY(!saved.done());
        QCOMPARE(saved.message, QStringLiteral("第 2 行（商品 B）的金额超出范围，请检查数量和单价。"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL").toInt(), 0);

        // a stock near the top of the range: a receipt that would pass it is refused whole
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'B', 900000000000000, 1)");
        const QString code = save(db(), "XT", makeBill("主仓", {{"A", "1", "10"}, {"B", "90000000000000", "1"}}));
        const PostResult r = post(db(), "XT", code);
        QVERIFY(!r.done());
        // computing the postings failed: the list shows it as an error, the entry window as a
        // warning, both in the same words
        QCOMPARE(r.status, PostResult::Status::NotComputed);
        QVERIFY(r.isError());
        QCOMPARE(r.caption(), QStringLiteral("错误提示"));
        QCOMPARE(r.message, QStringLiteral("处理失败：第 2 行（商品 B）的数量或金额超出范围。"));
        const PostResult shown = r.asEntryWindowShows();
        QCOMPARE(shown.box, Outcome::Box::Info);
        QCOMPARE(shown.caption(), QStringLiteral("系统警告"));
        QCOMPARE(shown.message, r.message);
        QVERIFY(!stockOf(db(), "主仓", "A").exists);   // the whole posting rolled back
        QVERIFY(!db().scalar("SELECT ISSH FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).toBool());
    }

    // Purchase returns: with no stock row the price is the line's own price (SPPRICE), not the
    // amount over the quantity; otherwise the returned amount leaves the average on audit and
    // comes back on un-audit.
    void purchaseReturnsTakeTheirAmountOutOfTheAverage()
    {
        const QString lone = save(db(), "TH", makeBill("东仓", {{"A", "2", "10", "0.8"}}));
        QVERIFY(post(db(), "TH", lone).done());
        QCOMPARE(stockOf(db(), "东仓", "A").qty, d("-2"));
        QCOMPARE(stockOf(db(), "东仓", "A").price.value<Decimal>(), d("10"));

        QVERIFY(post(db(), "JH", save(db(), "JH", makeBill("主仓", {{"B", "10", "5"}}))).done());
        const QString back = save(db(), "TH", makeBill("主仓", {{"B", "4", "7"}}));
        QVERIFY(post(db(), "TH", back).done());
        QCOMPARE(stockOf(db(), "主仓", "B").qty, d("6"));
        QCOMPARE(stockOf(db(), "主仓", "B").price.value<Decimal>(), d("3.6667"));
        QVERIFY(post(db(), "TH", back, PostAction::Unaudit).done());
        QCOMPARE(stockOf(db(), "主仓", "B").qty, d("10"));
        QCOMPARE(stockOf(db(), "主仓", "B").price.value<Decimal>(), d("5"));
    }

    // Settled means received = due: an overpaid sale is not settled, at every audit and
    // un-audit; paying exactly settles it at the next audit.
    void anOverpaidSaleIsNotSettled()
    {
        const QString code = save(db(), "XS", makeBill("主仓", {{"A", "10", "10"}}, "120"));
        auto settled = [&] { return db().scalar("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).toBool(); };
        QVERIFY(post(db(), "XS", code).done());
        QVERIFY(!settled());
        QVERIFY(post(db(), "XS", code, PostAction::Unaudit).done());
        QVERIFY(!settled());
        db().execute("UPDATE BUSBILL SET GETEDMONEY = 100 WHERE BILLCODE = :c", {{"c", code}});
        QVERIFY(post(db(), "XS", code).done());
        QVERIFY(settled());
        db().execute("UPDATE BUSBILL SET GETEDMONEY = 120 WHERE BILLCODE = :c", {{"c", code}});
        QVERIFY(post(db(), "XS", code, PostAction::Unaudit).done());
        QVERIFY(!settled());
    }

    // A delivery audited as settled, un-audited and edited to a higher amount is no longer
    // settled: the edit clears the mark, which only the next audit sets again.
    void anEditedDeliveryIsNoLongerSettled()
    {
        const QString code = save(db(), "XS", makeBill("主仓", {{"A", "10", "10"}}, "100"));
        auto settled = [&] { return db().scalar("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).toBool(); };
        QVERIFY(post(db(), "XS", code).done());
        QVERIFY(settled());
        QVERIFY(post(db(), "XS", code, PostAction::Unaudit).done());
        BillRecord edited = BillRecords::load(db(), kind("XS"), code);
        edited.lines[0].qty = d("15");
        edited.lines[0].amount = d("150");
        edited.total = edited.due = d("150");
        QVERIFY(BillRecords::saveEdit(db(), kind("XS"), edited, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        QVERIFY(!settled());
        QCOMPARE(db().scalar("SELECT YSMONEY FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).value<Decimal>(), d("150"));
    }

    // The chain of the Part's edge cases: a sale without a stock row, receipts averaging the
    // cost, a receipt into negative stock, two lines of one new goods item, un-audits.
    void postingComputesQuantitiesAndAverageCost()
    {
        // selling 5 of goods without a stock row: the row is made with -5 and no price
        const QString sale = save(db(), "XS", makeBill("主仓", {{"A", "5", "12"}}));
        QVERIFY(post(db(), "XS", sale).done());
        Stock s = stockOf(db(), "主仓", "A");
        QVERIFY(s.exists);
        QCOMPARE(s.qty, d("-5"));
        QVERIFY(!s.price.isValid());

        // a receipt into -5 at price 0: 10 units for 100 → 5 at 20
        const QString in1 = save(db(), "JH", makeBill("主仓", {{"A", "10", "10"}}));
        QVERIFY(post(db(), "JH", in1).done());
        s = stockOf(db(), "主仓", "A");
        QCOMPARE(s.qty, d("5"));
        QCOMPARE(s.price.value<Decimal>(), d("20"));

        // receipts into an empty warehouse: 10 at a discounted 8 → 8; then 10 for 120 → 10
        const QString r1 = save(db(), "JH", makeBill("东仓", {{"B", "10", "10", "0.8"}}));
        QVERIFY(post(db(), "JH", r1).done());
        QCOMPARE(stockOf(db(), "东仓", "B").price.value<Decimal>(), d("8"));
        const QString r2 = save(db(), "JH", makeBill("东仓", {{"B", "10", "12"}}));
        QVERIFY(post(db(), "JH", r2).done());
        s = stockOf(db(), "东仓", "B");
        QCOMPARE(s.qty, d("20"));
        QCOMPARE(s.price.value<Decimal>(), d("10"));

        // un-auditing the second receipt after 5 were sold: the price from the current quantity
        const QString sold = save(db(), "XS", makeBill("东仓", {{"B", "5", "15"}}));
        QVERIFY(post(db(), "XS", sold).done());
        QVERIFY(post(db(), "JH", r2, PostAction::Unaudit).done());
        s = stockOf(db(), "东仓", "B");
        QCOMPARE(s.qty, d("5"));
        QCOMPARE(s.price.value<Decimal>(), d("6"));   // (15 × 10 − 120) ÷ 5
        // un-auditing the sale and the first receipt brings the quantity to 0: the price stays
        QVERIFY(post(db(), "XS", sold, PostAction::Unaudit).done());
        QVERIFY(post(db(), "JH", r1, PostAction::Unaudit).done());
        s = stockOf(db(), "东仓", "B");
        QVERIFY(s.exists);   // un-auditing never deletes a stock row
        QCOMPARE(s.qty, Decimal());
        QCOMPARE(s.price.value<Decimal>(), d("6"));

        // one goods item on two lines, no stock row yet: one row with both lines
        const QString two = save(db(), "JH", makeBill("西仓", {{"C", "3", "2"}, {"C", "4", "3"}}));
        const PostResult r = post(db(), "JH", two);
        QVERIFY(r.done());
        QCOMPARE(r.lines, 2);
        s = stockOf(db(), "西仓", "C");
        QCOMPARE(s.qty, d("7"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM STOCKINFO WHERE CKNAME = '西仓'").toInt(), 1);
        QCOMPARE(s.price.value<Decimal>(), d("2.5714"));   // first line prices it at 2, then (3 × 2 + 12) ÷ 7

        // "a1" and "A1" are two goods: two stock rows
        const QString cased = save(db(), "XS", makeBill("主仓", {{"a1", "1", "1"}, {"A1", "2", "1"}}));
        QVERIFY(post(db(), "XS", cased).done());
        QCOMPARE(stockOf(db(), "主仓", "a1").qty, d("-1"));
        QCOMPARE(stockOf(db(), "主仓", "A1").qty, d("-2"));
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
    }

    // The header: audited state, who audited, settled when the amounts agree; every refusal
    // with its message and nothing posted.
    void theHeaderIsClaimedAndEachRefusalTouchesNothing()
    {
        const QString paid = save(db(), "XS", makeBill("主仓", {{"A", "10", "10"}}, "100"));
        const QString owing = save(db(), "XS", makeBill("主仓", {{"A", "1", "100"}}, "99.99"));
        QVERIFY(post(db(), "XS", paid).done());
        QVERIFY(post(db(), "XS", owing).done());
        const DataSet h = db().query("SELECT BILLCODE, ISSH, ISOVER, SHMAN FROM BUSBILL ORDER BY BILLCODE");
        QCOMPARE(h.boolean(0, "ISSH"), true);
        QCOMPARE(h.boolean(0, "ISOVER"), true);
        QCOMPARE(h.text(0, "SHMAN"), QStringLiteral("管理员"));
        QCOMPARE(h.boolean(1, "ISOVER"), false);
        QCOMPARE(stockOf(db(), "主仓", "A").qty, d("-11"));

        struct Case { const char *what; QString code; PostAction action; PostResult::Status status; QString message; };
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CKNAME, ISSH) VALUES ('XS.EMPTY', 'XS', '主仓', FALSE)");
        const QList<Case> cases = {
            {"audited again", paid, PostAction::Audit, PostResult::Status::AlreadyAudited, QStringLiteral("单据已经处于审核状态，不需执行此操作。")},
            {"missing", QStringLiteral("XS.NONE"), PostAction::Audit, PostResult::Status::Missing, QStringLiteral("单据不存在，原因：没保存或已被删除。")},
            {"no lines", QStringLiteral("XS.EMPTY"), PostAction::Audit, PostResult::Status::NoLines,
             QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入")},
            {"un-audit of an unaudited", QStringLiteral("XS.EMPTY"), PostAction::Unaudit, PostResult::Status::AlreadyUnaudited,
             QStringLiteral("单据已经处于去审核状态，不需执行此操作。")},
        };
        for (const Case &c : cases) {
            const PostResult r = post(db(), "XS", c.code, c.action);
            QVERIFY2(r.status == c.status, c.what);
            QCOMPARE(r.message, c.message);
        }
        QVERIFY(!db().scalar("SELECT ISSH FROM BUSBILL WHERE BILLCODE = 'XS.EMPTY'").toBool());   // the claim was rolled back
        QCOMPARE(stockOf(db(), "主仓", "A").qty, d("-11"));

        // un-audit: the header back, the settled flag recomputed from the stored amounts (no
        // longer equal), the operator who un-audited recorded
        db().execute("UPDATE BUSBILL SET GETEDMONEY = 50 WHERE BILLCODE = :c", {{"c", paid}});
        QVERIFY(PostStock(db(), kind("XS"), paid, PostAction::Unaudit, Actor::administrator(QStringLiteral("李四"))).done());
        const DataSet back = db().query("SELECT ISSH, ISOVER, SHMAN FROM BUSBILL WHERE BILLCODE = :c", {{"c", paid}});
        QCOMPARE(back.boolean(0, "ISSH"), false);
        QCOMPARE(back.boolean(0, "ISOVER"), false);
        QCOMPARE(back.text(0, "SHMAN"), QStringLiteral("李四"));
        QCOMPARE(stockOf(db(), "主仓", "A").qty, d("-1"));
    }

    // The stored bill is posted, not what a list showed; a bill audited elsewhere can be
    // neither rewritten nor deleted; numbers by kind and day.
    void theStoredBillIsPostedAndAuditedBillsStayAsTheyAre()
    {
        Connection other;
        other.open(m_set.db().params());
        const QString code = save(db(), "XS", makeBill("主仓", {{"A", "5", "10"}}));
        QCOMPARE(code, QStringLiteral("XS.20261214-00001"));
        QCOMPARE(save(db(), "XT", makeBill("主仓", {{"A", "1", "10"}})), QStringLiteral("XT.20261214-00001"));
        QCOMPARE(save(db(), "XS", makeBill("主仓", {{"A", "1", "10"}})), QStringLiteral("XS.20261214-00002"));

        // the other workstation changes warehouse and quantity; this one audits from its list
        BillRecord changed = BillRecords::load(other, kind("XS"), code);
        changed.warehouse = QStringLiteral("东仓");
        changed.lines[0].qty = d("7");
        QVERIFY(BillRecords::saveEdit(other, kind("XS"), changed, Actor::administrator(QStringLiteral("李四")), QDateTime::currentDateTime()).done());
        QVERIFY(post(db(), "XS", code).done());
        QCOMPARE(stockOf(db(), "东仓", "A").qty, d("-7"));
        QVERIFY(!stockOf(db(), "主仓", "A").exists);

        // the other workstation, with its old view of the bill, tries to rewrite and delete it
        changed.lines[0].qty = d("1");
        BillWriteResult r = BillRecords::saveEdit(other, kind("XS"), changed, Actor::administrator(QStringLiteral("李四")), QDateTime::currentDateTime());
        QCOMPARE(r.status, BillWriteResult::Status::Audited);
        QCOMPARE(r.message, QStringLiteral("已审核的单据不能修改，请点击去审后再修改。"));
        r = BillRecords::remove(other, kind("XS"), code, Actor::administrator());
        QCOMPARE(r.status, BillWriteResult::Status::Audited);
        QCOMPARE(r.message, QStringLiteral("单据已审核不能删除，请点击去审后再删除。"));
        QCOMPARE(BillRecords::load(db(), kind("XS"), code).lines[0].qty, d("7"));
        QCOMPARE(stockOf(db(), "东仓", "A").qty, d("-7"));

        // after un-audit both work
        QVERIFY(post(db(), "XS", code, PostAction::Unaudit).done());
        QVERIFY(BillRecords::remove(other, kind("XS"), code, Actor::administrator()).done());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL_2 WHERE BILLCODE = :c", {{"c", code}}).toInt(), 0);
        QCOMPARE(post(db(), "XS", code).status, PostResult::Status::Missing);
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
    }

    // A fixed seed drives deliveries, receipts, edits, audits and un-audits; the stock always
    // equals what the audited bills add up to.
    void randomSequencesKeepStockEqualToTheBills()
    {
        QRandomGenerator random(20261214);
        QStringList bills;
        QStringList types;
        const QStringList goods = {"G1", "G2", "G3", "g1"};
        const QStringList warehouses = {QStringLiteral("主仓"), QStringLiteral("东仓")};
        for (int step = 0; step < 400; ++step) {
            const int what = int(random.bounded(10));
            if (what < 3 || bills.isEmpty()) {
                QList<LineSpec> lines;
                const int n = 1 + int(random.bounded(4));
                QList<QByteArray> qtys;
                for (int i = 0; i < n; ++i)
                    qtys << QByteArray::number(1 + random.bounded(20));
                for (int i = 0; i < n; ++i)
                    lines.append({goods[int(random.bounded(goods.size()))], qtys[i].constData(), "3.3"});
                const char *type = random.bounded(2) ? "XS" : "JH";
                bills << save(db(), type, makeBill(warehouses[int(random.bounded(2))], lines));
                types << QString::fromLatin1(type);
            } else {
                const int i = int(random.bounded(bills.size()));
                const QByteArray type = types[i].toLatin1();
                const bool audited = db().scalar("SELECT ISSH FROM BUSBILL WHERE BILLCODE = :c", {{"c", bills[i]}}).toBool();
                if (what == 9 && !audited) {
                    BillRecord b = BillRecords::load(db(), kind(type.constData()), bills[i]);
                    b.lines[0].qty = b.lines[0].qty + d("1");
                    QVERIFY(BillRecords::saveEdit(db(), kind(type.constData()), b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
                } else {
                    QVERIFY(post(db(), type.constData(), bills[i], audited ? PostAction::Unaudit : PostAction::Audit).done());
                }
            }
            if (step % 50 == 49)
                QCOMPARE(TestSupport::stockDifferences(db()), QString());
        }
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
    }

    // Server: (a) two workstations issue the same goods from one warehouse through different
    // bills, 200 rounds; (b) both audit the same bill at once; (c) an audit races a delete and
    // an edit-save of the same bill.
    void workstationsPostingAtOnceLoseNothing()
    {
        QS_REQUIRE_TEST_SERVER(server);
        std::vector<std::unique_ptr<Connection>> c;
        QVERIFY(openOnServer(server, QStringLiteral("posting.FDB"), c, 2));
        Connection &first = *c[0];
        Connection &second = *c[1];

        // (a)
        const int rounds = 200;
        QStringList mine, theirs;
        for (int i = 0; i < rounds; ++i) {
            mine << save(first, "XS", makeBill("主仓", {{"S1", "3", "1"}}));
            theirs << save(first, "XS", makeBill("主仓", {{"S1", "5", "1"}}));
        }
        std::atomic<int> failures = 0;
        auto auditAll = [&](Connection &conn, const QStringList &codes) {
            for (const QString &code : codes)
                if (!PostStock(conn, kind("XS"), code, PostAction::Audit, Actor::administrator("x")).done())
                    ++failures;
        };
        std::thread other([&] { auditAll(second, theirs); });
        auditAll(first, mine);
        other.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(stockOf(first, "主仓", "S1").qty, Decimal::fromInt(-rounds * 8));

        // (b) the same bill from both, 30 times: one posting, one "already audited"
        for (int i = 0; i < 30; ++i) {
            const QString code = save(first, "XS", makeBill("主仓", {{"S2", "1", "1"}}));
            PostResult a, b;
            std::thread t([&] { b = PostStock(second, kind("XS"), code, PostAction::Audit, Actor::administrator("b")); });
            a = PostStock(first, kind("XS"), code, PostAction::Audit, Actor::administrator("a"));
            t.join();
            QCOMPARE(int(a.done()) + int(b.done()), 1);
            const PostResult &loser = a.done() ? b : a;
            QCOMPARE(loser.status, PostResult::Status::AlreadyAudited);
        }
        QCOMPARE(stockOf(first, "主仓", "S2").qty, d("-30"));

        // (c) audit against delete, and against an edit-save with another quantity
        for (int i = 0; i < 20; ++i) {
            const QString code = save(first, "XS", makeBill("主仓", {{"S3", "1", "1"}}));
            BillWriteResult deleted;
            PostResult audited;
            std::thread t([&] { deleted = BillRecords::remove(second, kind("XS"), code, Actor::administrator()); });
            audited = PostStock(first, kind("XS"), code, PostAction::Audit, Actor::administrator("a"));
            t.join();
            QVERIFY2(audited.done() != deleted.done(), qPrintable(audited.message + " / " + deleted.message));

            const QString edited = save(first, "XS", makeBill("主仓", {{"S4", "1", "1"}}));
            BillRecord b = BillRecords::load(second, kind("XS"), edited);
            b.lines[0].qty = d("2");
            BillWriteResult saved;
            std::thread e([&] { saved = BillRecords::saveEdit(second, kind("XS"), b, Actor::administrator("b"), QDateTime::currentDateTime()); });
            audited = PostStock(first, kind("XS"), edited, PostAction::Audit, Actor::administrator("a"));
            e.join();
            QVERIFY(audited.done());   // a claim waits for the other and then posts the stored bill
            if (!saved.done())
                QCOMPARE(saved.status, BillWriteResult::Status::Audited);
        }
        QCOMPARE(TestSupport::stockDifferences(first), QString());
    }

    // An audit, an edit and a delete that wait for another workstation's delete of the same
    // bill: once that delete commits, each is told the bill is gone (the engine's "cannot
    // update erased record" is a collision, and the action run again finds no bill).
    void anActionWaitingForADeleteFindsTheBillGone_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("audit") << 0;
        QTest::newRow("edit") << 1;
        QTest::newRow("delete") << 2;
    }
    void anActionWaitingForADeleteFindsTheBillGone()
    {
        QFETCH(int, action);
        const QString code = save(db(), "XS", makeBill("主仓", {{"E1", "1", "1"}}));
        const BillRecord stored = BillRecords::load(db(), kind("XS"), code);
        Connection other;
        other.open(db().params());
        Transaction deleting(other);
        other.execute("DELETE FROM BUSBILL_2 WHERE BILLCODE = :c", {{"c", code}});
        other.execute("DELETE FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}});
        Outcome seen;
        bool missing = false;
        std::thread t([&] {
            if (action == 0) {
                const PostResult r = post(db(), "XS", code);
                missing = r.status == PostResult::Status::Missing;
                seen = r;
            } else {
                const BillWriteResult r = action == 1 ? BillRecords::saveEdit(db(), kind("XS"), stored, Actor::administrator("x"), QDateTime::currentDateTime())
                                                      : BillRecords::remove(db(), kind("XS"), code, Actor::administrator());
                missing = r.status == BillWriteResult::Status::Missing;
                seen = r;
            }
        });
        QThread::msleep(300);   // the action now waits for the delete's lock
        deleting.commit();
        t.join();
        QVERIFY2(missing, qPrintable(seen.message));
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
        QVERIFY(db().query("SELECT 1 FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).isEmpty());
    }

    // (d) Four processes audit and un-audit 40 bills on 10 shared goods at random; afterwards
    // the stock equals the audited bills. On the test server, and two processes on one local
    // file.
    void processesPostingAtRandomKeepTheBooks_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("server") << true;
        QTest::newRow("embedded") << false;
    }
    void processesPostingAtRandomKeepTheBooks()
    {
        QFETCH(bool, onServer);
        std::vector<std::unique_ptr<Connection>> c;
        QStringList target;
        int processes = 4;
        if (onServer) {
            QS_REQUIRE_TEST_SERVER(server);
            QVERIFY(openOnServer(server, QStringLiteral("posting4.FDB"), c, 1));
            target = {QStringLiteral("server"), server.host, server.port, server.params(QStringLiteral("posting4.FDB")).database,
                      server.password};
        } else {
            const QString file = TestSupport::copyTemplate(m_dir, QStringLiteral("posting-local"));
            c.push_back(std::make_unique<Connection>());
            c.back()->open(ConnectionParams::local(file));
            target = {QStringLiteral("local"), file};
            processes = 2;
        }
        Connection &db = *c[0];
        QRandomGenerator random(4);
        for (int i = 0; i < 40; ++i) {
            QList<LineSpec> lines;
            for (int k = 0; k < 3; ++k)
                lines.append({QStringLiteral("P%1").arg(random.bounded(10)), "2", "5"});
            save(db, i % 2 ? "XS" : "JH", makeBill(QStringLiteral("主仓"), lines));
        }
        db.close();   // the local file: the processes share the lock directory, not this one

        std::vector<std::unique_ptr<QProcess>> probes;
        for (int p = 0; p < processes; ++p) {
            probes.push_back(std::make_unique<QProcess>());
            probes.back()->start(QDir(AppInfo::programDir()).filePath("qspostprobe"),
                                 target + QStringList{QString::number(p + 1), QStringLiteral("200")});
        }
        int done = 0;
        for (auto &probe : probes) {
            QVERIFY(probe->waitForFinished(240000));
            const QString said = QString::fromUtf8(probe->readAllStandardOutput()).trimmed();
            QVERIFY2(probe->exitCode() == 0, qPrintable(said + "\n" + QString::fromUtf8(probe->readAllStandardError())));
            done += said.section(u' ', 1, 1).toInt();
        }
        QVERIFY(done > 100);
        if (onServer)
            db.open(c[0]->params());
        else
            db.open(ConnectionParams::local(target[1]));
        QCOMPARE(TestSupport::stockDifferences(db), QString());
    }
};

QS_TEST_MAIN(TestPosting)
#include "tst_posting.moc"
