#include "support/billmaker.h"
#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "app/appinfo.h"
#include "database/connection.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

using TestSupport::MadeBill;

// A workstation killed at a random moment of its postings (SIGKILL: no clean-up of any kind),
// a hundred times, on a local file and on the test server: after each kill the account set
// opens, its stock equals its audited bills, and each bill is posted or not, never half.
class TestCrash : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void aKilledPostingLeavesTheBooksWhole_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }

    void aKilledPostingLeavesTheBooksWhole()
    {
        QFETCH(bool, onServer);
        ConnectionParams params;
        QString target;   // what the probe opens
        if (onServer) {
            QS_REQUIRE_TEST_SERVER(server);
            target = QStringLiteral("crash-%1.FDB").arg(QCoreApplication::applicationPid());
            QVERIFY(TestSupport::copyTemplateToServer(server, target));
            params = server.params(target);
        } else {
            target = TestSupport::copyTemplate(m_dir, QStringLiteral("crash"));
            params = ConnectionParams::local(target);
        }

        // a receipt and a transfer of 200 lines each: long postings on one and on two warehouses
        QStringList bills;
        {
            Connection db;
            db.open(params);
            MadeBill receipt{"JH", QDate(2026, 12, 1), QStringLiteral("主仓"), {}};
            MadeBill transfer{"DB", QDate(2026, 12, 2), QStringLiteral("主仓"), {}, QStringLiteral("东仓")};
            for (int i = 0; i < 200; ++i) {
                receipt.lines.append({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QString::number(1 + i % 7), QStringLiteral("2.5")});
                transfer.lines.append({QStringLiteral("K%1").arg(199 - i, 3, 10, QLatin1Char('0')), QString::number(1 + i % 3), QStringLiteral("1")});
            }
            receipt.audit = transfer.audit = false;
            bills << TestSupport::makeBill(db, receipt) << TestSupport::makeBill(db, transfer);
            QVERIFY(!bills[0].isEmpty() && !bills[1].isEmpty());
        }
        const QStringList kinds{QStringLiteral("JH"), QStringLiteral("DB")};
        const QStringList headers{QStringLiteral("BUSBILL"), QStringLiteral("DBBILL")};

        QRandomGenerator random(onServer ? 2 : 1);
        int posted = 0, notPosted = 0, postingsSeen = 0;
        const int kills = 100;
        for (int k = 0; k < kills; ++k) {
            const int b = k % 2;
            QProcess probe;
            probe.start(QDir(AppInfo::programDir()).filePath(QStringLiteral("qscrashprobe")),
                        {onServer ? QStringLiteral("server") : QStringLiteral("local"), target, bills[b], kinds[b]});
            QVERIFY(probe.waitForStarted(10000));
            QByteArray said;
            while (!said.contains("ready\n") && probe.state() == QProcess::Running && probe.waitForReadyRead(20000))
                said += probe.readAllStandardOutput();
            QVERIFY2(said.contains("ready\n"), probe.readAllStandardError().constData());
            // after its first posting (however loaded the machine), then somewhere in a posting
            // or between two (a posting over the network takes longer)
            while (!said.contains('.') && probe.state() == QProcess::Running && probe.waitForReadyRead(20000))
                said += probe.readAllStandardOutput();
            QVERIFY2(said.contains('.'), probe.readAllStandardError().constData());
            QTest::qSleep(int(random.bounded(5, onServer ? 500 : 150)));
            QVERIFY2(probe.state() == QProcess::Running, probe.readAllStandardError().constData());
            ::kill(pid_t(probe.processId()), SIGKILL);
            QVERIFY(probe.waitForFinished(20000));
            postingsSeen += int((said + probe.readAllStandardOutput()).count('.'));

            Connection db;
            db.open(params);   // the account set opens after the kill
            // on a server, a commit the killed process had sent may still land: the books are
            // read once the server has let go of the killed process's attachment
            if (onServer)
                QTRY_COMPARE_WITH_TIMEOUT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                                                   "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0")).toInt(),
                                          0, 20000);
            const QString differences = TestSupport::stockDifferences(db);
            QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("after kill %1:\n%2").arg(k + 1).arg(differences)));
            const bool audited = db.scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = :c").arg(headers[b]), {{"c", bills[b]}}).toBool();
            ++(audited ? posted : notPosted);
        }
        qInfo("%d kills: %d found the bill posted, %d not posted; %d postings finished between them", kills, posted, notPosted, postingsSeen);
        QVERIFY(postingsSeen >= kills);   // every kill fell among postings, after the first
        QVERIFY(posted > 0 && notPosted > 0);
        QCOMPARE(TestSupport::validationErrors(params), QString());
        if (onServer)
            QFile::remove(QDir(TestSupport::server().dataDir).filePath(target));
    }
};

QS_TEST_MAIN(TestCrash)
#include "tst_crash.moc"
