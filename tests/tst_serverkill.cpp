// The server's own crash: the power of the server machine fails (the Firebird server is killed
// with SIGKILL) fifty times at random moments while four workstations audit, un-audit and edit
// bills of one account set, and it is started again each time. Afterwards the stock equals the
// audited movements (so no bill is half posted or posted twice), Firebird's validation finds no
// error, and every workstation was told of each action that was not done, connected again and
// did it once.

#include "support/billmaker.h"
#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "database/connection.h"
#include "database/dberror.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <memory>

using TestSupport::MadeBill;

class TestServerKill : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_server;
    QString m_port;
    const QString m_password = QStringLiteral("kill-test-%1").arg(QRandomGenerator::global()->generate());

    QString script() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/fbserver.sh"); }
    bool startServer()
    {
        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FB_SYSDBA_PASSWORD"), m_password);
        start.setProcessEnvironment(env);
        start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_server, m_port, QStringLiteral("127.0.0.1")});
        return start.waitForFinished(60000) && start.exitCode() == 0;
    }
    qint64 serverPid() const
    {
        QFile f(QDir(m_server).filePath(QStringLiteral("server.pid")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    ConnectionParams params() const
    {
        return ConnectionParams::remote(QStringLiteral("127.0.0.1"), m_port, QDir(m_server).filePath(QStringLiteral("data/kill.FDB")),
                                        QStringLiteral("SYSDBA"), m_password);
    }

private slots:
    void initTestCase()
    {
        QS_REQUIRE_FIREBIRD_SERVER_BINARY();
        m_server = m_dir.filePath(QStringLiteral("server"));
        m_port = QString::number(TestSupport::freePort());
        QVERIFY(startServer());
    }
    void cleanupTestCase()
    {
        if (!m_server.isEmpty())
            QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_server});
    }

    void theBooksSurviveTheServerKilledFiftyTimes()
    {
        const QString file = QDir(m_server).filePath(QStringLiteral("data/kill.FDB"));
        QVERIFY(QFile::copy(TestSupport::templatePath(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        {
            // stock to sell from, and forty deliveries of up to eight lines to audit and edit
            Connection db;
            db.open(params());
            QCOMPARE(db.scalar(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
            MadeBill receipt{"JH", QDate(2026, 12, 1), QStringLiteral("主仓"), {}};
            for (int g = 0; g < 20; ++g)
                receipt.lines.append({QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("1000"), QStringLiteral("2.5")});
            TestSupport::makeBill(db, receipt);
            for (int b = 0; b < 40; ++b) {
                MadeBill sale{"XS", QDate(2026, 12, 2 + b % 20), QStringLiteral("主仓"), {}};
                sale.audit = false;
                for (int l = 0; l <= b % 8; ++l)
                    sale.lines.append({QStringLiteral("G%1").arg((b + 3 * l) % 20, 2, 10, QLatin1Char('0')), QString::number(1 + l), QStringLiteral("4")});
                TestSupport::makeBill(db, sale);
            }
        }

        const QString stop = m_dir.filePath(QStringLiteral("stop"));
        std::vector<std::unique_ptr<QProcess>> workstations;
        for (int w = 0; w < 4; ++w) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/qsworkprobe"),
                     {QStringLiteral("127.0.0.1"), m_port, file, m_password, QString::number(101 + w), stop});
            QVERIFY(p->waitForStarted(10000));
            workstations.push_back(std::move(p));
        }
        QRandomGenerator random(20270102);
        int kills = 0;
        for (int k = 0; k < 50; ++k) {
            QThread::msleep(150 + random.bounded(600));
            const qint64 pid = serverPid();
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
            ++kills;
            QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0, 10000);
            QFile::remove(QDir(m_server).filePath(QStringLiteral("server.pid")));
            QVERIFY(startServer());
        }
        QThread::msleep(1000);   // the last actions after the last restart
        QFile(stop).open(QIODevice::WriteOnly);
        int done = 0, notDone = 0, reconnects = 0;
        for (auto &p : workstations) {
            QVERIFY(p->waitForFinished(120000));
            const QString said = QString::fromUtf8(p->readAllStandardOutput());
            const QString errors = QString::fromUtf8(p->readAllStandardError());
            QCOMPARE(p->exitCode(), 0);
            QVERIFY2(!errors.contains(QStringLiteral("a failure told nothing")), qPrintable(errors));
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("done (\\d+) notdone (\\d+) reconnects (\\d+)")).match(said);
            QVERIFY2(m.hasMatch(), qPrintable(said + errors));
            done += m.captured(1).toInt();
            notDone += m.captured(2).toInt();
            reconnects += m.captured(3).toInt();
            QVERIFY(m.captured(1).toInt() > 0);
        }
        qInfo("server killed %d times: %d actions done, %d attempts not done and told, %d reconnects", kills, done, notDone, reconnects);
        QVERIFY(notDone > 0);           // the kills did land in the middle of work
        QCOMPARE(reconnects, notDone);  // each failure was followed by a new connection

        Connection db;
        db.open(params());
        QCOMPARE(TestSupport::stockDifferences(db), QString());
        // every audited delivery moved the stock once: what left equals what the audited lines hold
        const Decimal sold = db.scalar(QStringLiteral("SELECT COALESCE(SUM(l.SPQTY), 0) FROM BUSBILL_2 l JOIN BUSBILL h ON h.BILLCODE = l.BILLCODE "
                                                      "WHERE h.BILLTYPE = 'XS' AND h.ISSH")).value<Decimal>();
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(SPQTY) FROM STOCKINFO")).value<Decimal>(), Decimal::fromInt(20000) - sold);
        db.close();
        QCOMPARE(TestSupport::validationErrors(params()), QString());
    }
};

QS_TEST_MAIN(TestServerKill)
#include "tst_serverkill.moc"
