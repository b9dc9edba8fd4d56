#include "support/testsupport.h"

#include "database/connection.h"
#include "database/decimal.h"
#include "database/retry.h"

#include <ibase.h>

#include <QDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

// The retry helper against two real connections to one database that collide on one stock
// row: embedded (two attachments through the shared lock directory) and on the test server.
class TestRetry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    Connection m_first;
    Connection m_second;

    Decimal quantity(Connection &db, const QString &code = QStringLiteral("S1"))
    {
        return db.query("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = '主仓' AND SPCODE = :c", {{"c", code}}).decimal(0, "SPQTY");
    }

    // Adds `amount` to the row: read inside the transaction, add, write back. Without a lock the
    // write collides with another workstation's write of the same row in the meantime.
    static void addToStock(Connection &db, Decimal amount)
    {
        const DataSet row = db.query("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = '主仓' AND SPCODE = 'S1'");
        db.execute("UPDATE STOCKINFO SET SPQTY = :q WHERE CKNAME = '主仓' AND SPCODE = 'S1'",
                   {{"q", QVariant::fromValue(row.decimal(0, "SPQTY") + amount)}});
    }

    // The server mode needs the test server (server.available); embedded uses a copy of its own.
    void openBoth(const QString &mode, const TestSupport::Server &server)
    {
        if (mode == "server") {
            const QString file = QDir(server.dataDir).filePath("retry.FDB");
            QFile::remove(file);
            QVERIFY(QFile::copy(TestSupport::templatePath(), file));
            m_params = server.params("retry.FDB");
        } else {
            QFile::remove(m_dir.filePath("test.FDB"));
            m_params = ConnectionParams::local(TestSupport::copyTemplate(m_dir));
        }
        m_first.open(m_params);
        m_second.open(m_params);
        m_first.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S1', 100)");
    }

    // Runs `action` on the second connection in a thread of its own while the first holds its
    // open transaction, then commits the first. Returns how often the action ran, or fails.
    int runAgainstHeld(Transaction &held, const std::function<void()> &action, const RetryOptions &options = {})
    {
        std::atomic<int> runs = 0;
        QString failure;
        std::thread second([&] {
            try {
                RunInTransaction(m_second, [&] { ++runs; action(); }, options);
            } catch (const DbError &e) {
                failure = e.message();
            }
        });
        QThread::msleep(300);
        held.commit();
        second.join();
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return failure.isEmpty() ? runs.load() : -1;
    }

private slots:
    // Both connections to one database: on the test server for the rows tagged "server…", a
    // copy of its own otherwise.
    void init()
    {
        TestSupport::Server chosen;
        const bool onServer = QByteArray(QTest::currentDataTag()).startsWith("server");
        if (onServer) {
            QS_REQUIRE_TEST_SERVER(server);
            chosen = server;
        }
        openBoth(onServer ? "server" : "embedded", chosen);
    }

    void cleanup()
    {
        m_first.close();
        m_second.close();
        if (!m_params.database.isEmpty())
            QCOMPARE(TestSupport::validationErrors(m_params), QString());
    }

    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("embedded") << QStringLiteral("embedded");
        QTest::newRow("server") << QStringLiteral("server");
    }

    void aConflictingActionRunsAgainAndKeepsBothChanges_data() { modes_data(); }
    void aConflictingActionRunsAgainAndKeepsBothChanges()
    {
        // the first workstation holds the row in an open transaction
        Transaction held(m_first);
        addToStock(m_first, Decimal::fromInt(1));

        // the second one runs its action meanwhile: it waits for the row, collides when the
        // first commits, and runs again on the committed value
        QCOMPARE(runAgainstHeld(held, [&] { addToStock(m_second, Decimal::fromInt(10)); }), 2);
        QCOMPARE(quantity(m_first), Decimal::fromInt(111));
    }

    void anExpectedDuplicateKeyRunsAgain_data() { modes_data(); }
    void anExpectedDuplicateKeyRunsAgain()
    {
        // two first postings of one new goods item: each finds no stock row and inserts one
        const auto post = [](Connection &db, int amount) {
            const DataSet row = db.query("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = '主仓' AND SPCODE = 'S2' WITH LOCK");
            if (row.isEmpty())
                db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S2', :q)", {{"q", amount}});
            else
                db.execute("UPDATE STOCKINFO SET SPQTY = :q WHERE CKNAME = '主仓' AND SPCODE = 'S2'",
                           {{"q", QVariant::fromValue(row.decimal(0, "SPQTY") + Decimal::fromInt(amount))}});
        };
        Transaction held(m_first);
        post(m_first, 3);
        RetryOptions options;
        options.retryOnDuplicateKey = true;
        QCOMPARE(runAgainstHeld(held, [&] { post(m_second, 4); }, options), 2);
        QCOMPARE(quantity(m_first, "S2"), Decimal::fromInt(7));
    }

    void otherErrorsAndTheLastCollisionReachTheCallerRolledBack()
    {
        // an error that is no collision: one run, nothing kept
        int runs = 0;
        QVERIFY_THROWS_EXCEPTION(DbError, RunInTransaction(m_second, [&] {
            ++runs;
            addToStock(m_second, Decimal::fromInt(5));
            m_second.execute("INSERT INTO NO_SUCH_TABLE VALUES (1)");
        }));
        QCOMPARE(runs, 1);
        QCOMPARE(quantity(m_first), Decimal::fromInt(100));

        // a collision every time: five runs, then the error, nothing kept
        runs = 0;
        RetryOptions quick;
        quick.shortestPause = quick.longestPause = std::chrono::milliseconds(1);
        try {
            RunInTransaction(m_second, [&] {
                ++runs;
                addToStock(m_second, Decimal::fromInt(5));
                throw DbError(QStringLiteral("update conflicts with concurrent update"), isc_update_conflict);
            }, quick);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(e.isUpdateConflict());
        }
        QCOMPARE(runs, 5);
        QCOMPARE(quantity(m_first), Decimal::fromInt(100));

        // a duplicate key that nobody expected is no collision
        runs = 0;
        QVERIFY_THROWS_EXCEPTION(DbError, RunInTransaction(m_second, [&] {
            ++runs;
            m_second.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S1', 1)");
        }));
        QCOMPARE(runs, 1);

        // inside an open transaction the action joins it and runs once
        Transaction outer(m_second);
        QCOMPARE(RunInTransaction(m_second, [&] { addToStock(m_second, Decimal::fromInt(2)); return 7; }), 7);
        outer.rollback();
        QCOMPARE(quantity(m_first), Decimal::fromInt(100));
    }

    // A joined action that refuses after some writes leaves none of them in the outer
    // transaction, which may go on and commit; a joined action that succeeds keeps its writes.
    void aJoinedActionThatRefusesUndoesItsOwnWrites_data() { modes_data(); }
    void aJoinedActionThatRefusesUndoesItsOwnWrites()
    {
        QFETCH(QString, mode);
        struct Refusal : std::exception
        {
        };
        Transaction outer(m_second);
        addToStock(m_second, Decimal::fromInt(1));   // the outer action's own write
        bool refused = false;
        try {
            RunInTransaction(m_second, [&] {
                addToStock(m_second, Decimal::fromInt(50));
                throw Refusal();   // e.g. rows affected did not match, after the inserts ran
            });
        } catch (const Refusal &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(RunInTransaction(m_second, [&] { addToStock(m_second, Decimal::fromInt(2)); return 7; }), 7);
        outer.commit();
        QCOMPARE(quantity(m_first), Decimal::fromInt(103));
    }

    // The link breaks after the server committed and before the answer arrived: the work is
    // done, so it must not be done again; the caller hears of the lost link.
    void aCommitWhoseAnswerIsLostIsNotRunAgain_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("way");
        for (const char *mode : {"embedded", "server"})
            for (const char *way : {"statement", "action", "guard"})
                QTest::addRow("%s, %s", mode, way) << QString::fromLatin1(mode) << QString::fromLatin1(way);
    }
    void aCommitWhoseAnswerIsLostIsNotRunAgain()
    {
        QFETCH(QString, way);
        int broken = 0;
        m_second.setAfterCommit([&] {
            if (broken++ == 0)
                throw DbError(QStringLiteral("Error reading data from the connection."), isc_net_read_err);
        });
        const QString insert = QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', :c, 1)");
        int runs = 0;
        try {
            if (way == "statement") {
                m_second.execute(insert, {{"c", way}});
            } else if (way == "action") {
                RunInTransaction(m_second, [&] {
                    ++runs;
                    m_second.execute(insert, {{"c", way}});
                });
            } else {
                Transaction tr(m_second);
                m_second.execute(insert, {{"c", way}});
                tr.commit();
            }
            QFAIL("the lost link was not reported");
        } catch (const DbError &e) {
            QVERIFY2(e.isLostConnection(), qPrintable(e.message()));
        }
        m_second.setAfterCommit({});
        QCOMPARE(broken, 1);
        QVERIFY(runs <= 1);
        QCOMPARE(m_first.scalar("SELECT COUNT(*) FROM STOCKINFO WHERE SPCODE = :c", {{"c", way}}).toInt(), 1);
        // and the connection works on
        QCOMPARE(m_second.scalar("SELECT COUNT(*) FROM STOCKINFO WHERE SPCODE = :c", {{"c", way}}).toInt(), 1);
    }
};

QS_TEST_MAIN(TestRetry)
#include "tst_retry.moc"
