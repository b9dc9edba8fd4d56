/*
 * Runs SQL through Connection, Transaction and Query against Firebird databases and checks the
 * values, row counts and DbError texts that come back. Qt Test calls init before each test
 * function and each of its data rows, and cleanup after it, so a test starts with m_db attached to
 * a new copy of the template. Tests work on m_db and check the stored result with count or a
 * second query. Where another party must write, m_path is opened again by a second connection or
 * by another process. Some tests use a copy of the template in a test server's data directory
 * instead, through a local Connection.
 */
#include "support/testsupport.h"

#include "app/appinfo.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/query.h"
#include "database/transaction.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

// The data layer against a real embedded database: a fresh copy of the template per test.
class TestConnection : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, not one test. It is declared before m_db, so at
    // destruction the connection goes first and the directory with the database file after it.
    QTemporaryDir m_dir;
    // Kept as a member so that a test can attach a second connection, reopen after a close, or
    // hand the file to another process.
    QString m_path;
    Connection m_db;

    // The table name is joined into the SQL because a parameter cannot stand for a table, so pass
    // literals only. The count runs on m_db: inside an open Transaction it also sees that
    // transaction's uncommitted rows.
    qint64 count(const QString &table)
    {
        return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The keys must match the :name and :state markers of the INSERT statements that use these
    // rows. Repeated names are kept, since several tests need the duplicate.
    static QList<Params> warehouseRows(const QStringList &names)
    {
        QList<Params> rows;
        for (const QString &n : names)
            rows.append(Params{{"name", n}, {"state", true}});
        return rows;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The directory still holds the previous test's file, and a copy with QFile does not
        // overwrite. On the first run there is nothing to remove, so the result is ignored.
        QFile::remove(m_dir.filePath("test.FDB"));
        m_path = TestSupport::copyTemplate(m_dir);
        m_db.open(ConnectionParams::local(m_path));
    }
    // Runs after a failed test too, so the file is let go before the next init replaces it.
    void cleanup() { m_db.close(); }

    void chineseTextAndDecimalsRoundTripExactly()
    {
        const QString name = QStringLiteral("青枢牌 不锈钢保温杯 500ml「特价」—¥");
        // The extremes have 14 digits before the point and 4 after it. These 18 digits are more
        // than a double can hold, so a detour through floating point would change them and fail
        // the comparison.
        const QList<QString> amounts = {"99999999999999.9999", "-99999999999999.9999", "-0.0001", "0", "12.3456"};
        for (int i = 0; i < amounts.size(); ++i) {
            m_db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPINPRICE) VALUES (:code, :name, :price)",
                         {{"code", QStringLiteral("商品%1").arg(i)}, {"name", name},
                          {"price", QVariant::fromValue(*Decimal::parse(amounts[i]))}});
        }
        // The codes end in one digit, 0 to 4, so text order equals insertion order and row i
        // belongs to amounts[i]. The cast to OCTETS returns the name without character set
        // conversion, which lets the stored bytes be compared with the UTF-8 form.
        DataSet rows = m_db.query("SELECT SPCODE, SPNAME, SPINPRICE, "
                                  "CAST(SPNAME AS VARCHAR(1000) CHARACTER SET OCTETS) AS RAWNAME "
                                  "FROM ZLSPINFO ORDER BY SPCODE");
        QCOMPARE(rows.rowCount(), amounts.size());
        for (int i = 0; i < amounts.size(); ++i) {
            QCOMPARE(rows.text(i, "SPCODE"), QStringLiteral("商品%1").arg(i));
            QCOMPARE(rows.text(i, "SPNAME"), name);
            QCOMPARE(rows.value(i, "RAWNAME").toByteArray(), name.toUtf8());   // byte-exact on disk
            QCOMPARE(rows.field(2).type, FieldType::Decimal);
            QCOMPARE(rows.decimal(i, "SPINPRICE"), *Decimal::parse(amounts[i]));
        }
        // text parameters are converted by the database, exactly as well
        m_db.execute("UPDATE ZLSPINFO SET SPOUTPRICE = :p WHERE SPCODE = '商品0'", {{"p", "0.0001"}});
        // raw() counts in ten-thousandths, so 0.0001 is 1. A value that had been rounded on the
        // way in would give 0.
        QCOMPARE(m_db.scalar("SELECT SPOUTPRICE FROM ZLSPINFO WHERE SPCODE = '商品0'").value<Decimal>().raw(), 1);
    }

    void everyColumnTypeComesBackTyped()
    {
        // RDB$DATABASE holds exactly one row, which makes it the usual source for selecting
        // constants. 9000000000 does not fit in 32 bits, and 2024-02-29 exists only in a leap
        // year.
        DataSet d = m_db.query(
            "SELECT CAST(7 AS INTEGER) AS I, CAST(9000000000 AS BIGINT) AS B, TRUE AS T, "
            "DATE '2024-02-29' AS D, TIMESTAMP '2026-12-13 10:20:30' AS TS, TIME '23:59:58' AS TM, "
            "CAST(NULL AS VARCHAR(10)) AS N, CAST('长文本' AS BLOB SUB_TYPE 1) AS TB, "
            "CAST(1.5 AS DOUBLE PRECISION) AS DBL, CAST(12.34 AS NUMERIC(9,2)) AS N2, "
            "CAST('ab' AS CHAR(5)) AS C FROM RDB$DATABASE");
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.field(d.indexOf("I")).type, FieldType::Integer);
        QCOMPARE(d.value(0, "I").toInt(), 7);
        QCOMPARE(d.field(d.indexOf("B")).type, FieldType::BigInt);
        QCOMPARE(d.value(0, "B").toLongLong(), 9000000000LL);
        QCOMPARE(d.value(0, "T").toBool(), true);
        QCOMPARE(d.date(0, "D"), QDate(2024, 2, 29));
        QCOMPARE(d.value(0, "TS").toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)));
        QCOMPARE(d.value(0, "TM").toTime(), QTime(23, 59, 58));
        QVERIFY(d.isNull(0, "N"));
        QCOMPARE(d.text(0, "TB"), QStringLiteral("长文本"));
        QCOMPARE(d.value(0, "DBL").toDouble(), 1.5);
        QCOMPARE(d.decimal(0, "N2"), *Decimal::parse("12.34"));
        QCOMPARE(d.text(0, "C"), QString("ab"));   // CHAR padding removed

        // dates, booleans and NULL as parameters
        m_db.execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPINDATE, EMPSTATE, CLASSID) "
                     "VALUES (:c, :n, :d, :s, :k)",
                     {{"c", "E00001"}, {"n", "张三"}, {"d", QDate(2026, 1, 31)}, {"s", false}, {"k", QVariant()}});
        // There is no WHERE clause, so row 0 is the new employee only while the template contains
        // no employees.
        DataSet e = m_db.query("SELECT EMPINDATE, EMPSTATE, CLASSID FROM ZLEMPLOYEE");
        QCOMPARE(e.date(0, "EMPINDATE"), QDate(2026, 1, 31));
        QCOMPARE(e.value(0, "EMPSTATE").toBool(), false);
        QVERIFY(e.isNull(0, "CLASSID"));
    }

    // A snapshot sees the database as it began, whatever another connection commits meanwhile;
    // a read-committed transaction sees each commit.
    void aSnapshotReadsAsItBegan()
    {
        // A second connection to the same file. Its statements run without a Transaction guard, so
        // each one commits by itself.
        Connection other;
        other.open(ConnectionParams::local(m_path));
        {
            Transaction snapshot(m_db, Transaction::Isolation::Snapshot);
            // The snapshot counts 0 before and after the other connection commits S1. Only the
            // count after the block, made outside the snapshot, finds 1.
            QCOMPARE(count("ZLSPINFO"), 0);
            other.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S1', 'a')");
            QCOMPARE(count("ZLSPINFO"), 0);
            snapshot.commit();
        }
        QCOMPARE(count("ZLSPINFO"), 1);
        // Without an isolation argument the guard reads committed data: it began before S2 was
        // inserted, yet counts S1 and S2.
        Transaction committed(m_db);
        other.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S2', 'b')");
        QCOMPARE(count("ZLSPINFO"), 2);
        committed.commit();
    }

    void binaryBlobsRoundTrip()
    {
        // 307,200 bytes, more than one 64 KB blob segment holds. The buffer may start
        // uninitialized because the loop below writes every byte.
        QByteArray bytes(300 * 1024, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated. The
        // values cover 0 to 255, and zero bytes would cut the data short if it were handled as a C
        // string.
        QRandomGenerator gen(42);
        for (char &c : bytes)
            c = char(gen.bounded(256));
        m_db.execute("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES (:n, 1, TRUE, 1, :obj)",
                     {{"n", "送货单"}, {"obj", bytes}});
        QCOMPARE(m_db.scalar("SELECT REPORTOBJ FROM REPORTS WHERE REPORTNAME = :n", {{"n", "送货单"}}).toByteArray(), bytes);
    }

    void namedParametersLeaveLiteralsAlone()
    {
        // The first :sName stands inside quotes and must stay text. The other two spellings take
        // their value from the single entry sName, whose apostrophe must not end a literal.
        DataSet d = m_db.query("SELECT ':sName' AS L, CAST(:sName AS VARCHAR(20)) AS V, "
                               "CAST(:SNAME AS VARCHAR(20)) AS W, CAST(:p1 AS INTEGER) AS P FROM RDB$DATABASE",
                               {{"sName", "O'Brien"}, {"p1", 5}});
        QCOMPARE(d.text(0, "L"), QString(":sName"));
        QCOMPARE(d.text(0, "V"), QString("O'Brien"));
        QCOMPARE(d.text(0, "W"), QString("O'Brien"));   // names match case-insensitively
        QCOMPARE(d.value(0, "P").toInt(), 5);

        try {
            // The supplied name does not occur in the statement and the one that occurs is not
            // supplied. The error has to name the marker that lacks a value.
            m_db.query("SELECT 1 FROM RDB$DATABASE WHERE 1 = :missing", {{"other", 1}});
            // QFAIL does not raise a DbError, so the catch below cannot swallow this failure.
            QFAIL("a statement with an unbound parameter ran");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("missing"));
        }
    }

    void arrayExecutionReportsTheTotalRowCount()
    {
        QList<Params> rows;
        for (int i = 1; i <= 500; ++i)
            rows.append(Params{{"code", "XS.20261213-00001"}, {"sp", QStringLiteral("S%1").arg(i, 5, 10, QChar('0'))},
                               {"sh", i}, {"qty", QVariant::fromValue(Decimal::fromInt(i))}});
        // The return value is the sum over all parameter rows, here one inserted row for each of
        // the 500.
        qint64 n = m_db.executeArray("INSERT INTO BUSBILL_2 (BILLCODE, SPCODE, SH, SPQTY) VALUES (:code, :sp, :sh, :qty)", rows);
        QCOMPARE(n, 500);
        QCOMPARE(count("BUSBILL_2"), 500);
        // The sum 1 + 2 + ... + 500 is 125,250. It would differ if a row were repeated in place of
        // another, which the count alone would not show.
        QCOMPARE(m_db.scalar("SELECT SUM(SPQTY) FROM BUSBILL_2").value<Decimal>(), Decimal::fromInt(500 * 501 / 2));

        // an update that finds no row for some parameter rows reports fewer rows than it was given
        QList<Params> updates;
        // SH runs from 1 to 500, so 1 and 2 each match a row and 999 matches none: the total is 2.
        for (int sh : {1, 2, 999})
            updates.append(Params{{"sh", sh}});
        QCOMPARE(m_db.executeArray("UPDATE BUSBILL_2 SET SPNOTE = 'x' WHERE SH = :sh", updates), 2);
        // With no parameter rows the statement is not run at all. Run once, it would have touched
        // all 500 rows, as it has no WHERE clause.
        QCOMPARE(m_db.executeArray("UPDATE BUSBILL_2 SET SPNOTE = 'x'", {}), 0);
    }

    // To a server the rows of an array travel packed in blocks: every value arrives as it was
    // given (texts with quotes and Chinese, NULLs, decimals, dates, a long text), the counts
    // add up over the blocks, and a failing row loses the whole array.
    void packedArraysOnTheServerKeepEveryValue()
    {
        QS_REQUIRE_TEST_SERVER(server);
        // The server's directory outlives the test run, and QFile::copy refuses to overwrite, so a
        // file left from an earlier run has to go first.
        QFile::remove(QDir(server.dataDir).filePath("packed.FDB"));
        QVERIFY(QFile::copy(TestSupport::templatePath(), QDir(server.dataDir).filePath("packed.FDB")));
        Connection db;
        db.open(server.params("packed.FDB"));
        QList<Params> rows;
        // Each field carries a difficulty of its own. Codes cycle through O'X-1, O'X-2 and O'X-0;
        // every fifth name and every even JK is NULL; most notes contain marker characters that
        // must stay text; row 350 has a note of 1,000 Chinese characters, 3,000 bytes in UTF-8.
        for (int i = 1; i <= 700; ++i)
            rows.append(Params{{"code", QStringLiteral("O'X-%1").arg(i % 3)},
                               {"sp", QStringLiteral("S%1").arg(i, 5, 10, QChar('0'))},
                               {"name", i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("青枢“保温杯” %1 号").arg(i))},
                               {"note", i == 350 ? QString(1000, QChar(0x4E2D)) : QStringLiteral("?:not a parameter")},
                               {"sh", i},
                               {"qty", QVariant::fromValue(*Decimal::parse(QStringLiteral("%1.0125").arg(i)))},
                               {"jk", i % 2 ? QVariant::fromValue(*Decimal::parse("0.8")) : QVariant()}});
        try {
            QCOMPARE(db.executeArray("INSERT INTO BUSBILL_2 (BILLCODE, SPCODE, SPNAME, SPNOTE, SH, SPQTY, JK) "
                                     "VALUES (:code, :sp, :name, :note, :sh, :qty, :jk)",
                                     rows),
                     700);
        } catch (const DbError &e) {
            // Reported here so that the log shows the database's message instead of an unhandled
            // exception.
            QFAIL(qPrintable(e.message()));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // SH was set to i, so sorting by it puts the row for i = r + 1 at index r, the same place
        // as in rows.
        const DataSet back = db.query("SELECT * FROM BUSBILL_2 ORDER BY SH");
        QCOMPARE(back.rowCount(), 700);
        for (int r = 0; r < 700; ++r) {
            const Params &p = rows[r];
            QCOMPARE(back.text(r, "BILLCODE"), p.find("code")->toString());
            // A NULL and an empty text both read back as an empty string, so the comparison of
            // texts on the next line cannot tell them apart. This check can.
            QCOMPARE(back.isNull(r, "SPNAME"), !p.find("name")->isValid());
            QCOMPARE(back.text(r, "SPNAME"), p.find("name")->toString());
            QCOMPARE(back.text(r, "SPNOTE"), p.find("note")->toString());
            QCOMPARE(back.decimal(r, "SPQTY"), p.find("qty")->value<Decimal>());
            QCOMPARE(back.isNull(r, "JK"), !p.find("jk")->isValid());
        }
        QList<Params> updates;
        // Every third row aims at SH 9999, which does not exist, and every fourth asks for code
        // O'X-3, which was never inserted. The remaining rows aim at SH i + 1 but hit only if the
        // code fits as well.
        for (int i = 0; i < 300; ++i)
            updates.append(Params{{"code", QStringLiteral("O'X-%1").arg(i % 4)}, {"sh", i % 3 == 0 ? 9999 : i + 1}});
        qint64 expected = 0;
        // The row with SH i + 1 has code number (i + 1) % 3, the update asks for i % 4. For i = 8
        // both are 0, a hit; for i = 4 they are 2 and 0, a miss. Two of every 12 values of i hit,
        // so 300 updates change 50 rows.
        for (int i = 0; i < 300; ++i)
            expected += (i % 3 == 0 || i % 4 == 3 || (i + 1) % 3 != i % 4) ? 0 : 1;
        try {
            QCOMPARE(db.executeArray("UPDATE BUSBILL_2 SET SPKG = 'x' WHERE BILLCODE = :code AND SH = :sh", updates), expected);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // Each hit has its own SH, so no row is updated twice and the marked rows must equal the
        // reported total.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM BUSBILL_2 WHERE SPKG = 'x'").toLongLong(), expected);

        QStringList names;
        // Index 380 repeats the name from index 7, so 380 acceptable rows come before the failing
        // one. If rows sent earlier were kept, the count below would not be 0.
        for (int i = 0; i < 400; ++i)
            names << QStringLiteral("仓%1").arg(i == 380 ? 7 : i);
        QVERIFY_THROWS_EXCEPTION(DbError, db.executeArray("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:name, :state)", warehouseRows(names)));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLCKINFO").toInt(), 0);
    }

    void aFailingRowRollsBackTheWholeArray()
    {
        try {
            // The third row repeats the first. The two good rows before it and the one after it
            // must all be absent afterwards.
            m_db.executeArray("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:name, :state)",
                              warehouseRows({"总仓", "门店", "总仓", "二仓"}));
            QFAIL("a duplicate warehouse was accepted");
        } catch (const DbError &e) {
            QVERIFY(e.isDuplicateKey());
            QVERIFY2(e.message().contains("PRIMARY or UNIQUE KEY"), qPrintable(e.message()));
        }
        QCOMPARE(count("ZLCKINFO"), 0);

        // the same inside an explicit transaction: the action is lost as a whole
        {
            Transaction tr(m_db);
            m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('门店')");
            // 门店 clashes with the row inserted just above in the same open transaction, while 二仓
            // ahead of it is acceptable. The guard then leaves its block without a commit, so the
            // single insert disappears too.
            QVERIFY_THROWS_EXCEPTION(DbError, m_db.executeArray("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:name, :state)",
                                                               warehouseRows({"二仓", "门店"})));
        }
        QCOMPARE(count("ZLCKINFO"), 0);
    }

    void transactionGuardKeepsWorkOnlyWhenCommitted()
    {
        {
            Transaction tr(m_db);
            m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('A')");
            QVERIFY(m_db.inTransaction());
        }   // left without commit
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(count("ZLCKINFO"), 0);

        {
            Transaction tr(m_db);
            m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('A')");
            // The array joins the transaction already open, so its two rows and the single insert
            // are committed together and the count becomes 3.
            m_db.executeArray("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:name, :state)", warehouseRows({"B", "C"}));
            tr.commit();
        }
        QCOMPARE(count("ZLCKINFO"), 3);

        // an inner step that gives up makes the whole action fail
        {
            Transaction outer(m_db);
            m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('D')");
            {
                // This guard joins the outer transaction instead of starting a separate one.
                // Destroying it uncommitted dooms the whole, so the outer commit throws and both D
                // and E are lost.
                Transaction inner(m_db);
                m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('E')");
            }
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(count("ZLCKINFO"), 3);

        // a joined inner commit leaves the decision to the outer guard
        {
            Transaction outer(m_db);
            {
                Transaction inner(m_db);
                m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('F')");
                inner.commit();
            }
            // The three committed rows plus F. The outer guard then ends without a commit, which
            // takes F away again although the inner one had committed.
            QCOMPARE(count("ZLCKINFO"), 4);   // visible inside
        }
        QCOMPARE(count("ZLCKINFO"), 3);
    }

    void pagingReturnsTheRequestedRows_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("limit");
        // The number, counted from 1, of the row expected first. It is one more than skip, and is
        // not looked at when no rows are expected.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("rows");
        QTest::newRow("first page") << 0 << 50 << 1 << 50;
        QTest::newRow("second page") << 50 << 50 << 51 << 50;
        // The test inserts 237 goods, so 37 remain after skipping 200.
        QTest::newRow("last partial page") << 200 << 50 << 201 << 37;
        QTest::newRow("beyond the end") << 250 << 50 << 0 << 0;
        // A limit of -1 means no upper bound: after skipping 230, rows 231 to 237 remain, which is
        // 7.
        QTest::newRow("no limit") << 230 << -1 << 231 << 7;
    }
    void pagingReturnsTheRequestedRows()
    {
        QFETCH(int, skip);
        QFETCH(int, limit);
        QFETCH(int, first);
        QFETCH(int, rows);
        // Numbers are padded to five digits so that text order equals number order; unpadded, S10
        // would sort before S2. The expected pages also need a template without goods.
        QList<Params> goods;
        for (int i = 1; i <= 237; ++i)
            goods.append(Params{{"c", QStringLiteral("S%1").arg(i, 5, 10, QChar('0'))}});
        QCOMPARE(m_db.executeArray("INSERT INTO ZLSPINFO (SPCODE) VALUES (:c)", goods), 237);

        Query q(m_db, "SELECT SPCODE FROM ZLSPINFO ORDER BY SPCODE");
        // The window is given before open, which fetches the rows.
        q.setWindow({skip, limit});
        q.open();
        QCOMPARE(q.data().rowCount(), rows);
        if (rows > 0) {
            QCOMPARE(q.data().text(0, "SPCODE"), QStringLiteral("S%1").arg(first, 5, 10, QChar('0')));
            // For the last partial page this is 201 + 37 - 1 = 237, so S00237. Checking both ends
            // as well as the count shows that the page is the right stretch of the order.
            QCOMPARE(q.data().text(rows - 1, "SPCODE"), QStringLiteral("S%1").arg(first + rows - 1, 5, 10, QChar('0')));
        }
    }

    void aReleasedConnectionReconnectsSilently()
    {
        QCOMPARE(m_db.attachCount(), 1);
        // Release differs from close: the connection goes to Released, not Closed, and the next
        // statement attaches again by itself. The attach count rising from 1 to 2 proves that a
        // new link was made.
        m_db.release();
        QCOMPARE(m_db.state(), Connection::State::Released);
        QVERIFY(!m_db.isAttached());
        QCOMPARE(m_db.scalar("SELECT USERNAME FROM ZLUSERINFO WHERE USERCODE = 'admin'").toString(), QStringLiteral("管理员"));
        QCOMPARE(m_db.state(), Connection::State::Open);
        QCOMPARE(m_db.attachCount(), 2);

        // a transaction holds the link: release waits for a quiet moment
        {
            Transaction tr(m_db);
            // Dropping the link now would lose the open transaction, so the call leaves it
            // attached.
            m_db.release();
            QVERIFY(m_db.isAttached());
        }
        m_db.release();
        Transaction tr(m_db);   // starting a transaction attaches too
        m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('A')");
        tr.commit();
        QCOMPARE(count("ZLCKINFO"), 1);
    }

    void errorsCarryTheDatabasesOwnText()
    {
        try {
            m_db.query("SELECT NOSUCHCOLUMN FROM ZLSPINFO");
            QFAIL("a bad statement ran");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("NOSUCHCOLUMN"), qPrintable(e.message()));
            // A mistake in the SQL must not be classed as a lost link, since the connection is
            // still usable.
            QVERIFY(!e.isLostConnection());
        }
        Connection missing;
        try {
            missing.open(ConnectionParams::local(m_dir.filePath("nothere.FDB")));
            QFAIL("a missing file opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("nothere.FDB"), qPrintable(e.message()));
            QCOMPARE(missing.state(), Connection::State::Closed);
        }
        // After a failed open the connection is Closed, and a query throws instead of attaching on
        // demand as a released connection does.
        QVERIFY_THROWS_EXCEPTION(DbError, missing.query("SELECT 1 FROM RDB$DATABASE"));
    }

    void aCommitAfterTheConnectionWasClosedReportsTheLostWork()
    {
        // Both passes lose the work with close(). In the second the connection is open again by
        // the time of the commit, and the old guard must still not report success.
        for (bool reopen : {false, true}) {
            {
                Transaction tr(m_db);
                m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('丢失的仓库')");
                // Closing under an open guard rolls its insert back, while the guard object lives
                // on and can still be asked to commit.
                m_db.close();
                if (reopen)
                    m_db.open(ConnectionParams::local(m_path));   // a reconnection under the action
                try {
                    tr.commit();
                    QFAIL("a rolled-back action was reported as done");
                } catch (const DbError &e) {
                    QVERIFY2(e.isLostConnection(), qPrintable(e.message()));
                }
            }
            // Needed after the first pass, where the connection stayed closed. After the second it
            // is called on a connection that is already open.
            m_db.open(ConnectionParams::local(m_path));
            QCOMPARE(count("ZLCKINFO"), 0);
            // the next action is a transaction of its own again
            Transaction next(m_db);
            m_db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('新仓库')");
            next.commit();
            QCOMPARE(count("ZLCKINFO"), 1);
            // Empties the table so that the second pass can again expect 0 and then 1.
            m_db.execute("DELETE FROM ZLCKINFO");
        }
    }

    void aTextTooLongForItsColumnIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("value");
        // 65,546 is 65,536 + 10, so a length kept in 16 bits would read as 10 and look short
        // enough. The 22,000 Chinese characters take 66,000 bytes in UTF-8, which would read as
        // 464.
        QTest::newRow("embedded, 65,546 bytes") << "embedded" << QString(65546, QChar('x'));
        QTest::newRow("embedded, 22,000 Chinese characters") << "embedded" << QString(22000, QChar(0x4E2D));
        // 500 Chinese characters take 1,500 bytes in UTF-8; this is one byte more.
        QTest::newRow("embedded, just over the column") << "embedded" << QString(1501, QChar('x'));
        QTest::newRow("server, 65,546 bytes") << "server" << QString(65546, QChar('x'));
        QTest::newRow("server, 22,000 Chinese characters") << "server" << QString(22000, QChar(0x4E2D));
    }
    void aTextTooLongForItsColumnIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(QString, mode);
        QFETCH(QString, value);
        // Declared outside the branch because db may point to it until the end of the test. In
        // embedded mode it is never opened.
        Connection remote;
        Connection *db = &m_db;
        if (mode == "server") {
            QS_REQUIRE_TEST_SERVER(server);
            QFile::remove(QDir(server.dataDir).filePath("longtext.FDB"));
            QVERIFY(QFile::copy(TestSupport::templatePath(), QDir(server.dataDir).filePath("longtext.FDB")));
            remote.open(server.params("longtext.FDB"));
            db = &remote;
        }
        db->execute("INSERT INTO ZLCKINFO (CKNAME, CKNOTE, ADDR) VALUES ('总仓', '旧的备注', '一楼')");
        try {
            // ADDR gets an acceptable new value in the same statement, so a partly applied update
            // would show up in the row read below.
            db->execute("UPDATE ZLCKINFO SET ADDR = '二楼', CKNOTE = :note WHERE CKNAME = '总仓'", {{"note", value}});
            QFAIL("the long text was stored");
        } catch (const DbError &e) {
            // The message names the parameter, so the user can be told which text is too long.
            QVERIFY2(e.message().startsWith(QStringLiteral("文本过长：note")), qPrintable(e.message()));
        }
        // the row is as it was, every field of it
        const DataSet row = db->query("SELECT CKNAME, CKNOTE, ADDR FROM ZLCKINFO");
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.text(0, "CKNOTE"), QStringLiteral("旧的备注"));
        QCOMPARE(row.text(0, "ADDR"), QStringLiteral("一楼"));
        // a text that fits is stored whole
        const QString fits(500, QChar(0x4E2D));   // CKNOTE is VARCHAR(500)
        // The column is measured in characters: 500 Chinese characters fit although they take
        // 1,500 bytes.
        db->execute("UPDATE ZLCKINFO SET CKNOTE = :note WHERE CKNAME = '总仓'", {{"note", fits}});
        QCOMPARE(db->scalar("SELECT CKNOTE FROM ZLCKINFO").toString(), fits);
    }

    // A statement that fails after the engine prepared it (here: a marker without a value)
    // leaves no statement behind on the connection, embedded or on a server.
    void aStatementThatFailsToPrepareLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("server") << "server";
    }
    void aStatementThatFailsToPrepareLeavesNothingBehind()
    {
        QFETCH(QString, mode);
        Connection remote;
        Connection *db = &m_db;
        if (mode == "server") {
            QS_REQUIRE_TEST_SERVER(server);
            QFile::remove(QDir(server.dataDir).filePath("leak.FDB"));
            QVERIFY(QFile::copy(TestSupport::templatePath(), QDir(server.dataDir).filePath("leak.FDB")));
            remote.open(server.params("leak.FDB"));
            db = &remote;
        }
        // Counts the statements the server knows for this connection only. Firebird freezes the
        // MON$ tables for the length of a transaction, so the counts are taken outside a
        // Transaction guard, where each call sees the current state.
        const auto statements = [db] {
            return db->scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION").toLongLong();
        };
        const qint64 before = statements();
        // The bare ? has no name, so no value can be bound to it although :a has one. Repeating
        // this 30 times makes a statement left behind each time stand out clearly.
        for (int i = 0; i < 30; ++i)
            QVERIFY_THROWS_EXCEPTION(DbError, db->query("SELECT ? FROM RDB$DATABASE WHERE 1 = :a", {{"a", 1}}));
        // One statement kept per failure would give a difference of about 30. The margin below 5
        // allows for a few statements that come and go for other reasons.
        QVERIFY2(statements() - before < 5, qPrintable(QString::number(statements() - before)));
    }

    void anotherProcessWritesTheSameFileWhileItIsOpen()
    {
        QCOMPARE(count("ZLCKINFO"), 0);
        QProcess probe;
        // The helper program is looked up in the program directory and gets the database path and
        // the SQL as arguments. m_db stays attached meanwhile.
        probe.start(QDir(AppInfo::programDir()).filePath("qsdbprobe"),
                    {m_path, "INSERT INTO ZLCKINFO (CKNAME) VALUES ('另一个进程')"});
        // Also false when the program could not be started, so an absent helper fails the test
        // here.
        QVERIFY(probe.waitForFinished(30000));
        QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
        QCOMPARE(m_db.scalar("SELECT CKNAME FROM ZLCKINFO").toString(), QStringLiteral("另一个进程"));
    }
};

// The .moc file is included at the end because a class with Q_OBJECT is defined in this .cpp and
// not in a header.
QS_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
