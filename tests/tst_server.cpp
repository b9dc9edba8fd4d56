/*
 * Runs the connection, transaction and error classes over TCP against a live server. Each test
 * works on its own copy of the template, placed in the server's data folder under the test's name
 * and removed afterwards, so tests share the server but no data. Three of them stop or restart the
 * server under an open connection and look at what the next statement does. A test that stops the
 * shared server must start it again, because the tests after it depend on it.
 */
#include "support/testsupport.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The same data layer against the Firebird server that ./test runs on 127.0.0.1. These tests
// stop and start that server, so ctest runs them alone.
class TestServer : public QObject
{
    Q_OBJECT

private:
    TestSupport::Server m_server;
    // Only the file name; it is joined with the server's data folder wherever a path is needed.
    QString m_file;

    // Fills m_server, which the other methods rely on, so it has to run first.
    bool requireServer()
    {
        m_server = TestSupport::server();
        if (!m_server.available) {
            // With the variable set to a non-zero number a missing server aborts the run, so that
            // a skipped suite cannot be taken for a passed one.
            if (qEnvironmentVariableIntValue("QS_TEST_REQUIRE_SERVER"))
                qFatal("QS_TEST_REQUIRE_SERVER is set but no test server is described in QS_TEST_FB_*");
            return false;
        }
        return true;
    }

private slots:
    // A skip here skips all tests of the class, so init() does not run without a data folder.
    void initTestCase()
    {
        if (!requireServer())
            QSKIP("no test server (run ./test, which starts one)");
    }

    void init()
    {
        // a byte copy of the template in the server's folder, as an account set on the server
        m_file = QStringLiteral("server-%1.FDB").arg(QTest::currentTestFunction());
        const QString path = QDir(m_server.dataDir).filePath(m_file);
        // QFile::copy() does not overwrite, so a file left by an interrupted run would make the
        // copy fail.
        QFile::remove(path);
        QVERIFY(QFile::copy(TestSupport::templatePath(), path));
    }

    void cleanup() { QFile::remove(QDir(m_server.dataDir).filePath(m_file)); }

    // Makes a second server of its own in a temporary folder and borrows only the script from the
    // shared one.
    void thePrivateServerScriptRestrictsDatabasesAndQuotesThePassword()
    {
        QTemporaryDir folder;
        const QString port = QString::number(TestSupport::freePort());   // a port nothing else uses now
        const QString dir = folder.filePath("srv");
        const auto script = [&](const QStringList &args, const QString &password) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Removed first, so that a password inherited from the environment cannot stand in for
            // a missing one. A null password leaves the variable unset, while an empty one would
            // still be passed on.
            env.remove("FB_SYSDBA_PASSWORD");
            if (!password.isNull())
                env.insert("FB_SYSDBA_PASSWORD", password);
            p.setProcessEnvironment(env);
            p.start(m_server.script, args);
            p.waitForFinished(60000);
            return p.exitCode();
        };
        // no password: the server is not made
        QVERIFY(script({"start", dir, port, "127.0.0.1"}, QString()) != 0);
        // The refusal must come before the server's user database is created.
        QVERIFY(!QFile::exists(dir + "/security3.fdb"));
        // a password with quotes and a dollar sign is taken as it is
        const QString password = QStringLiteral("it's \"x\" $HOME;");
        QCOMPARE(script({"start", dir, port, "127.0.0.1"}, password), 0);
        const QString file = dir + "/data/restricted.FDB";
        QVERIFY(QFile::copy(TestSupport::templatePath(), file));
        Connection db;
        db.open(ConnectionParams::remote("127.0.0.1", port, file, "SYSDBA", password));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLUSERINFO").toInt(), 1);
        db.close();
        // databases outside the data folder cannot be made or opened through this server
        const QString outside = folder.filePath("outside.FDB");
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::createDatabase(ConnectionParams::remote("127.0.0.1", port, outside, "SYSDBA", password)));
        // The refused attempt must not leave a file behind either.
        QVERIFY(!QFile::exists(outside));
        // Stopped before the temporary folder is deleted, as the server runs from it. Stopping
        // needs no password.
        QCOMPARE(script({"stop", dir}, QString()), 0);
    }

    void theSameConnectionCodeWorksOverTheNetwork()
    {
        Connection db;
        db.open(m_server.params(m_file));
        QCOMPARE(db.params().attachString(),
                 m_server.host + "/" + m_server.port + ":" + QDir(m_server.dataDir).filePath(m_file));
        // Only the first three letters are compared, because the server reports TCPv4 or TCPv6.
        QCOMPARE(db.scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                     .toString().left(3), QString("TCP"));

        const QString name = QStringLiteral("青枢牌 保温杯「特价」");
        QList<Params> rows;
        // Codes are padded to five digits, S00001 to S00120, so that sorting them as text gives
        // the order of the numbers.
        for (int i = 1; i <= 120; ++i)
            rows.append(Params{{"c", QStringLiteral("S%1").arg(i, 5, 10, QChar('0'))}, {"n", name},
                               {"p", QVariant::fromValue(*Decimal::parse("99999999999999.9999"))}});
        QCOMPARE(db.executeArray("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPINPRICE) VALUES (:c, :n, :p)", rows), 120);

        // Skips 50 rows and takes 50: row 0 is S00051 and row 49 is S00100.
        DataSet page = db.query("SELECT SPCODE, SPNAME, SPINPRICE FROM ZLSPINFO ORDER BY SPCODE", {}, {50, 50});
        QCOMPARE(page.rowCount(), 50);
        QCOMPARE(page.text(0, "SPCODE"), QString("S00051"));
        QCOMPARE(page.text(0, "SPNAME"), name);
        // Eighteen digits come back unchanged; a double on the way would have rounded them.
        QCOMPARE(page.decimal(49, "SPINPRICE").toString(), QString("99999999999999.9999"));

        // a failing row still rolls the whole array back over the network
        QVERIFY_THROWS_EXCEPTION(DbError, db.executeArray("INSERT INTO ZLSPINFO (SPCODE) VALUES (:c)",
                                                          {Params{{"c", "NEW1"}}, Params{{"c", "S00001"}}}));
        // "NEW1" could be inserted by itself, but "S00001" already exists. The count stays at 120
        // only if the first row is undone with the second.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLSPINFO").toLongLong(), 120);
    }

    void aWrongPasswordReportsTheServersText()
    {
        ConnectionParams p = m_server.params(m_file);
        p.password = QStringLiteral("wrong-password");
        Connection db;
        try {
            db.open(p);
            QFAIL("a wrong password was accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("password", Qt::CaseInsensitive), qPrintable(e.message()));
            // A refused login must be told apart from a broken link, which is the case where
            // attaching again makes sense.
            QVERIFY(!e.isLostConnection());
        }
    }

    void aBrokenLinkIsMadeAgainOnTheNextStatement()
    {
        Connection db;
        db.open(m_server.params(m_file));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLUSERINFO").toLongLong(), 1);
        QVERIFY(m_server.restart());
        // the server went away and came back: the next statement attaches again by itself
        QCOMPARE(db.scalar("SELECT USERNAME FROM ZLUSERINFO").toString(), QStringLiteral("管理员"));
        // One attach from open() and one made by the statement after the restart.
        QCOMPARE(db.attachCount(), 2);
        QCOMPARE(db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('总仓')"), 1);
    }

    // Outside a transaction a lost link is replaced quietly; inside one that would be wrong. The
    // first insert is gone with the old link, so carrying on over a new one would save the second
    // row alone.
    void aLinkBrokenInsideATransactionLosesTheActionAndSaysSo()
    {
        Connection db;
        db.open(m_server.params(m_file));
        {
            // The block ends the transaction before the count below is read on the new link.
            Transaction tr(db);
            db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('总仓')");
            QVERIFY(m_server.restart());
            try {
                db.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('门店')");
                tr.commit();
                QFAIL("work of a broken transaction was reported as saved");
            } catch (const DbError &e) {
                QVERIFY2(e.isLostConnection(), qPrintable(e.message()));
            }
        }
        // the next action works on a new link and nothing of the lost one was kept
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLCKINFO").toLongLong(), 0);
    }

    void aServerThatIsDownReportsALostConnection()
    {
        Connection db;
        db.open(m_server.params(m_file));
        QVERIFY(QProcess::execute(m_server.script, {"stop", m_server.folder}) == 0);
        try {
            db.scalar("SELECT COUNT(*) FROM ZLUSERINFO");
            // QFAIL leaves the function at once, so the server is started before it for the tests
            // that follow.
            QProcess::execute(m_server.script, {"start", m_server.folder, m_server.port, m_server.host});
            QFAIL("a query on a stopped server succeeded");
        } catch (const DbError &e) {
            qInfo("reported: %s", qPrintable(e.message()));
            QVERIFY2(e.isLostConnection(), qPrintable(e.message()));
            // Which text appears depends on whether the break is noticed while sending the request
            // or while waiting for the reply.
            QVERIFY2(e.message().contains("Error reading data from the connection")
                         || e.message().contains("Error writing data to the connection"),
                     qPrintable(e.message()));
        }
        QVERIFY(QProcess::execute(m_server.script, {"start", m_server.folder, m_server.port, m_server.host}) == 0);
        // The same Connection object recovers once the server is back, without another open().
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ZLUSERINFO").toLongLong(), 1);
    }
};

QS_TEST_MAIN(TestServer)
#include "tst_server.moc"
