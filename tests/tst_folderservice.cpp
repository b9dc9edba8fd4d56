#include "support/testsupport.h"

#include "database/dberror.h"
#include "server/folderservice.h"
#include "server/folderclient.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>

// The folder service as a real daemon on loopback, and its rules for request lines.
class TestFolderService : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    quint16 m_port = 0;

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private slots:
    void initTestCase()
    {
        QDir().mkpath(m_dir.filePath("data"));
        m_port = freePort();
        QFile config(m_dir.filePath("folderd.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nListen=127.0.0.1\nPort=%2\n")
                         .arg(m_dir.filePath("data"))
                         .arg(m_port)
                         .toUtf8());
        config.close();
        m_daemon.start(QCoreApplication::applicationDirPath() + "/qsfolderd", {"--config", config.fileName()});
        QVERIFY(m_daemon.waitForReadyRead(10000));   // it says where it listens once it does
    }
    void cleanupTestCase()
    {
        m_daemon.terminate();
        QVERIFY(m_daemon.waitForFinished(10000));
        QCOMPARE(m_daemon.exitStatus(), QProcess::NormalExit);
    }

    void theListenAddressMustParse_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<int>("exitCode");   // -1: it runs
        QTest::addColumn<QString>("said");
        QTest::newRow("an address") << "127.0.0.1" << -1 << "127.0.0.1";
        QTest::newRow("localhost") << "localhost" << -1 << "127.0.0.1";
        QTest::newRow("any") << "any" << -1 << "0.0.0.0";
        QTest::newRow("an inline comment") << "127.0.0.1 ; loopback only" << 2 << "Listen is not an address";
        QTest::newRow("a host name") << "server.example" << 2 << "Listen is not an address";
    }
    void theListenAddressMustParse()
    {
        QFETCH(QString, listen);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const quint16 port = freePort();
        QFile config(m_dir.filePath("listen.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nListen=%2\nPort=%3\n")
                         .arg(m_dir.filePath("data"), listen)
                         .arg(port)
                         .toUtf8());
        config.close();
        QProcess daemon;
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start(QCoreApplication::applicationDirPath() + "/qsfolderd", {"--config", config.fileName()});
        if (exitCode >= 0) {
            QVERIFY(daemon.waitForFinished(10000));
            QCOMPARE(daemon.exitCode(), exitCode);
            QVERIFY2(QString::fromUtf8(daemon.readAll()).contains(said), qPrintable(said));
            return;
        }
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString banner = QString::fromUtf8(daemon.readAll());
        // the banner names the address actually bound
        QVERIFY2(banner.contains(QStringLiteral("on %1:%2 ").arg(said).arg(port)), qPrintable(banner));
        daemon.terminate();
        QVERIFY(daemon.waitForFinished(10000));
    }

    void dirAnswersTheDataFolder()
    {
        QCOMPARE(FolderClient::dataFolder("127.0.0.1", m_port), QDir(m_dir.filePath("data")).absolutePath() + "/");
    }

    void unknownRequestsGetAClearRefusal()
    {
        QCOMPARE(FolderClient::request("127.0.0.1", "list", m_port), FolderService::unknownRequestReply());
        QVERIFY(FolderClient::request("127.0.0.1", "", m_port).startsWith("ERR"));
    }

    void requestsNamingAPathOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("parent folder") << "bak../../etc/passwd";
        QTest::newRow("absolute path") << "DBK/etc/passwd";
        QTest::newRow("backslash") << "bak..\\secret";
        QTest::newRow("hidden file") << "DBK.hidden";
        QTest::newRow("empty name") << "bak";
    }
    void requestsNamingAPathOutsideTheFolderAreRefused()
    {
        QFETCH(QString, line);
        QCOMPARE(FolderClient::request("127.0.0.1", line, m_port), QStringLiteral("ERR 备份失败：账套名称不正确"));
        FolderService service(m_dir.filePath("data"));
        QVERIFY(service.accountSetPath(line.mid(3)).isEmpty());
    }

    void namesInsideTheFolderResolveThere()
    {
        FolderService service(m_dir.filePath("data"));
        QCOMPARE(service.accountSetPath(QStringLiteral("门店账")), QDir(m_dir.filePath("data")).absolutePath() + QStringLiteral("/门店账.FDB"));
    }

    void anUnreachableServiceIsAnErrorForTheUser()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, FolderClient::dataFolder("127.0.0.1", freePort()));
    }
};

QS_TEST_MAIN(TestFolderService)
#include "tst_folderservice.moc"
