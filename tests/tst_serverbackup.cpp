// The server's backups of account sets in use, made by the folder service on the test server:
// the copy of an account set in use, the backup locks of two programs, the backups kept and the
// room they need, and the download of a backup through the folder service.

#include "support/billrows.h"
#include "support/testsupport.h"
#include "session/globals.h"
#include "settings/settings.h"
#include "settings/inifile.h"

#include "backup/backupservice.h"
#include "backup/backupstream.h"
#include "database/dberror.h"
#include "database/transaction.h"
#include "schema/schemabuilder.h"
#include "server/folderclient.h"
#include "server/folderservice.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

namespace {

using TestSupport::addBills;
using TestSupport::billRows;

// A new account set on the test server, listed in the server's catalogue.
bool addServerAccountSet(const TestSupport::Server &server, const QString &name)
{
    const QDir data(server.dataDir);
    QFile::remove(data.filePath(name + QStringLiteral(".FDB")));
    if (!QFile::copy(TestSupport::templatePath(), data.filePath(name + QStringLiteral(".FDB"))))
        return false;
    QFile(data.filePath(name + QStringLiteral(".FDB"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString catalogue = QStringLiteral("Mutildb.FDB");   // as the other server tests name it
    if (!QFile::exists(data.filePath(catalogue)))
        catalogue = QStringLiteral("MUTILDB.FDB");
    if (!QFile::exists(data.filePath(catalogue)))
        SchemaBuilder::createCatalogue(data.filePath(catalogue));
    Connection cat;
    cat.open(server.params(catalogue));
    cat.execute(QStringLiteral("DELETE FROM MUTILDBTABLE WHERE DBNAME=:n"), {{"n", name}});
    cat.execute(QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME) VALUES (:n)"), {{"n", name}});
    return true;
}

// What the folder service needs to make backups on the test server.
ServerBackup::Settings backupSettings(const TestSupport::Server &server, const QString &backupDir)
{
    ServerBackup::Settings settings;
    settings.host = server.host;
    settings.port = server.port;
    settings.password = server.password;
    settings.backupDir = backupDir;
    return settings;
}

// A folder service that serves backups and downloads to whoever knows the server's password.
// The folder service's backup key in these tests, as qsserveradmin init would make one.
const QString BackupKey = FolderAuth::newKey();

void openBackups(FolderService &service, const TestSupport::Server &server, const QString &backupDir)
{
    service.setBackup(backupSettings(server, backupDir));
    FolderService::Access access;
    access.backups = access.downloads = true;
    access.key = BackupKey;
    service.setAccess(access);
}

// A request to an in-process service, asked from another thread while this one serves.
QString askAside(const FolderService &service, const QString &line, const QString &key)
{
    return TestSupport::askFolderService(service.serverPort(), line, key);
}

} // namespace

class TestServerBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_out;

    QString out(const QString &name) { return m_out.filePath(name); }

private slots:
    // A backup lock is ended only when a process of ours provably left it: the marker says
    // the lock is ours and the owner named in the lock file is gone. Another tool's lock
    // (nbackup -L) and a live owner's are left alone, and the backup asked for is refused.
    void onlyABackupLockLeftByADeadOwnerOfOursIsEnded()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("中断店");
        QVERIFY(addServerAccountSet(server, name));
        const QString file = QDir(server.dataDir).filePath(name + QStringLiteral(".FDB"));
        const auto backupState = [&] {
            Connection db;
            db.open(server.params(name + QStringLiteral(".FDB")));
            return db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt();
        };
        const auto lockDatabase = [&] {
            Connection db;
            db.open(server.params(name + QStringLiteral(".FDB")));
            db.execute(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
        };
        const auto endLock = [&] {
            Connection db;
            db.open(server.params(name + QStringLiteral(".FDB")));
            db.execute(QStringLiteral("ALTER DATABASE END BACKUP"));
        };
        const auto markOurs = [&] {
            QFile marker(file + QStringLiteral(".backup-owner"));
            return marker.open(QIODevice::WriteOnly) && marker.write("1\n") == 2;
        };
        // the lock file of a process that is gone: a real one, with a dead process id in it
        const auto leaveDeadOwnersLock = [&] {
            QProcess gone;
            gone.start(QStringLiteral("true"));
            gone.waitForFinished();
            const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
            QLockFile lock(file + QStringLiteral(".backup-lock"));
            if (!lock.tryLock(0))
                return false;
            QFile f(file + QStringLiteral(".backup-lock"));
            f.open(QIODevice::ReadOnly);
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            lock.unlock();
            lines[0] = QByteArray::number(deadPid);
            f.open(QIODevice::WriteOnly);
            f.write(lines.join('\n'));
            return true;
        };
        const ServerBackup backup(server.dataDir, backupSettings(server, m_out.filePath(QStringLiteral("left-backups"))));

        // ours, left by a process that died between the lock and its release: the next backup
        // ends it first and works, and so does a starting service
        lockDatabase();
        QVERIFY(markOurs());
        QVERIFY(leaveDeadOwnersLock());
        backup.makeBackup(file, out("after-crash.fbz"));
        QCOMPARE(backupState(), 0);
        QVERIFY(!QFile::exists(file + QStringLiteral(".backup-owner")));
        QVERIFY(BackupStream::decompressFile(out("after-crash.fbz"), out("after-crash.FDB")));
        QVERIFY(TestSupport::isAccountSet(out("after-crash.FDB")));
        lockDatabase();
        QVERIFY(markOurs());
        QVERIFY(leaveDeadOwnersLock());
        backup.endLeftBackups();
        QCOMPARE(backupState(), 0);

        // another tool's lock: no marker of ours
        lockDatabase();
        QVERIFY_THROWS_EXCEPTION(BackupBusy, backup.makeBackup(file, out("refused.fbz")));
        backup.endLeftBackups();
        QVERIFY(backupState() != 0);
        QVERIFY(!QFile::exists(out("refused.fbz")));
        endLock();

        // a live owner's: this process holds the lock file while its copy runs
        {
            QLockFile live(file + QStringLiteral(".backup-lock"));
            QVERIFY(live.tryLock(0));
            lockDatabase();
            QVERIFY(markOurs());
            try {
                backup.makeBackup(file, out("refused.fbz"));
                QFAIL("a live owner's lock was taken");
            } catch (const BackupBusy &e) {
                QCOMPARE(e.message(), QStringLiteral("服务器正在备份这个账套，请稍后再试"));
            }
            backup.endLeftBackups();
            QVERIFY(backupState() != 0);
            endLock();
            QFile::remove(file + QStringLiteral(".backup-owner"));
        }
        QCOMPARE(TestSupport::validationErrors(server.params(name + QStringLiteral(".FDB"))), QString());
        QFile::remove(file);
    }

    // "bak" keeps the newest KeepBackups of an account set and removes the older ones (the
    // downloads' files are not counted); a disk with less room than the account set refuses
    // the backup before anything is written.
    void serverBackupsAreKeptToTheirNumberAndNeedRoom()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("留存店");
        QVERIFY(addServerAccountSet(server, name));
        FolderService service(server.dataDir);
        ServerBackup::Settings settings = backupSettings(server, m_out.filePath(QStringLiteral("kept-backups")));
        settings.keepBackups = 2;
        QDir().mkpath(settings.backupDir);
        // older backups of this account set and of another, and a download's file
        const QStringList older = {name + QStringLiteral("-20250101-080000-000.fbz"), name + QStringLiteral("-20250102-080000-000.fbz"),
                                   name + QStringLiteral("-20250103-080000-000.fbz")};
        const QStringList others = {QStringLiteral("别的店-20250101-080000-000.fbz"), name + QStringLiteral("-20250101-090000-000.download.fbz")};
        for (const QString &f : older + others) {
            QFile file(QDir(settings.backupDir).filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        openBackups(service, server, settings.backupDir);
        service.setBackup(settings);
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));
        const QString reply = askAside(service, QStringLiteral("bak") + name, BackupKey);
        QVERIFY2(reply.startsWith(QStringLiteral("账套 %1 已备份在服务器上：").arg(name)), qPrintable(reply));
        const QString made = QFileInfo(reply.section(QStringLiteral("："), 1)).fileName();
        QStringList left = QDir(settings.backupDir).entryList(QDir::Files, QDir::Name);
        QStringList expected = QStringList{older.last(), made} + others;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(left, expected);

        // no room for a copy of the account set
        const qint64 size = QFileInfo(QDir(server.dataDir).filePath(name + QStringLiteral(".FDB"))).size();
        settings.freeSpace = [size](const QString &) { return size - 1; };
        service.setBackup(settings);
        const QString full = askAside(service, QStringLiteral("bak") + name, BackupKey);
        QVERIFY2(full.startsWith(QStringLiteral("ERR 备份失败：服务器备份目录所在的磁盘空间不足")), qPrintable(full));
        QCOMPARE(QDir(settings.backupDir).entryList(QDir::Files, QDir::Name), expected);
        service.close();
    }

    // A client that asks for blocks and never reads them gets no more than a few blocks queued
    // for it, and is ended after the download timeout.
    void aDownloadThatIsNotReadIsHeldBackAndEnded()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("慢读店");
        QVERIFY(addServerAccountSet(server, name));
        FolderService service(server.dataDir);
        openBackups(service, server, m_out.filePath(QStringLiteral("slow-backups")));
        FolderService::Limits limits;
        limits.downloadTimeoutMs = 1500;
        service.setLimits(limits);
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));

        std::atomic<bool> asked{false};
        std::atomic<bool> done{false};
        QString sizeLine;
        QThread *greedy = QThread::create([&] {
            QTcpSocket socket;
            socket.setReadBufferSize(4096);   // and it never reads past that
            socket.connectToHost(QStringLiteral("127.0.0.1"), service.serverPort());
            if (!socket.waitForConnected(5000))
                return;
            try {
                sizeLine = FolderClient::ask(socket, QStringLiteral("DBK") + name, BackupKey, 120000);
            } catch (const DbError &e) {
                sizeLine = e.message();
                return;
            }
            QByteArray counts;
            for (int i = 0; i < 2000; ++i)
                counts += "0\r\n";
            socket.write(counts);
            socket.waitForBytesWritten(5000);
            asked = true;
            while (!done)
                QThread::msleep(20);
        });
        greedy->start();
        qint64 mostQueued = 0;
        QElapsedTimer sending;
        // the service holds the client's socket until it ends the connection
        while (!greedy->isFinished() && (!sending.isValid() || !service.findChildren<QTcpSocket *>().isEmpty())
               && (!sending.isValid() || sending.elapsed() < 20000)) {
            QTest::qWait(20);
            if (asked && !sending.isValid())
                sending.start();
            for (QTcpSocket *s : service.findChildren<QTcpSocket *>())
                mostQueued = std::max(mostQueued, s->bytesToWrite());
        }
        const bool ended = service.findChildren<QTcpSocket *>().isEmpty();
        done = true;
        greedy->wait();
        delete greedy;
        QVERIFY2(sizeLine.toLongLong() > 0, qPrintable(sizeLine));
        QVERIFY(asked);
        QVERIFY2(mostQueued <= 8 * 32768, qPrintable(QString::number(mostQueued)));
        QVERIFY2(ended, qPrintable(QString::number(sending.elapsed())));
    }

    void serverBackupOfAnAccountSetInUseRestores()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString data = server.dataDir;
        const QString name = QStringLiteral("备份店");
        QVERIFY(addServerAccountSet(server, name));

        // another workstation is in the middle of its work: committed bills, and one open
        // transaction that must not appear in the backup
        Connection client;
        client.open(server.params(name + QStringLiteral(".FDB")));
        addBills(client, 20);
        const QStringList committed = billRows(client);
        Transaction open(client);
        addBills(client, 5, QStringLiteral("UNCOMMITTED"));

        FolderService service(data);
        const ServerBackup::Settings settings = backupSettings(server, m_out.filePath(QStringLiteral("server-backups")));
        openBackups(service, server, settings.backupDir);
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));

        const QString reply = askAside(service, QStringLiteral("bak") + name, BackupKey);
        QVERIFY2(reply.startsWith(QStringLiteral("账套 %1 已备份在服务器上：").arg(name)), qPrintable(reply));
        const QString backup = reply.section(QStringLiteral("："), 1);
        QVERIFY(backup.startsWith(settings.backupDir));
        open.rollback();

        QVERIFY(BackupStream::decompressFile(backup, out("server.FDB")));
        QVERIFY(TestSupport::isAccountSet(out("server.FDB")));
        Connection restored;
        restored.open(ConnectionParams::local(out("server.FDB")));
        QCOMPARE(billRows(restored), committed);
        restored.close();

        // the account set stays usable on the server
        addBills(client, 1, QStringLiteral("AFTER"));
        QCOMPARE(billRows(client).size(), committed.size() + 4);

        // names that the catalogue does not list are refused
        QVERIFY(askAside(service, QStringLiteral("bakqsSale"), BackupKey).startsWith(QStringLiteral("ERR 备份失败：")));
        client.close();
    }

    void cloudDownloadOfALargeAccountSetArrivesWhole()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString data = server.dataDir;
        const QString name = QStringLiteral("云账套");
        QVERIFY(addServerAccountSet(server, name));
        {
            Connection set;
            set.open(server.params(name + QStringLiteral(".FDB")));
            // 20 MB of pictures that do not compress
            QRandomGenerator random(7);
            QList<Params> rows;
            for (int i = 0; i < 20; ++i) {
                QByteArray blob(1 << 20, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32 *>(blob.data()), blob.size() / 4);
                rows << Params{{"n", QStringLiteral("图片%1").arg(i)}, {"b", blob}};
            }
            set.executeArray(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES (:n, 1, FALSE, 99, :b)"), rows);
        }
        QVERIFY(QFileInfo(QDir(data).filePath(name + QStringLiteral(".FDB"))).size() > 20 * 1024 * 1024);

        FolderService service(data);
        const ServerBackup::Settings settings = backupSettings(server, m_out.filePath(QStringLiteral("cloud-backups")));
        openBackups(service, server, settings.backupDir);
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));

        QList<qint64> progress;
        qint64 total = 0;
        std::atomic<int> blocks{0};
        QString failure;
        const QString target = out("DBK_download.fbz");
        QThread *downloader = QThread::create([&] {
            try {
                DownloadBackup(QStringLiteral("127.0.0.1"), service.serverPort(), name, BackupKey, target,
                               [&](qint64 done, qint64 all) { progress << done; total = all; ++blocks; }, 120000);
            } catch (const DbError &e) {
                failure = e.message();
            }
        });
        downloader->start();
        // while the backup is being made, the service still answers at once
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(settings.backupDir).entryList({QStringLiteral("*.copy.FDB")}, QDir::Files).isEmpty(), 60000);
        const QString folder = askAside(service, QStringLiteral("dir"), QString());
        QVERIFY2(blocks == 0, "dir waited for the backup");
        QCOMPARE(folder, QDir(data).absolutePath() + QStringLiteral("/"));
        QTRY_VERIFY_WITH_TIMEOUT(downloader->isFinished(), 180000);
        delete downloader;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(total > 20 * 1024 * 1024);
        QCOMPARE(progress.last(), total);
        QVERIFY(progress.size() >= total / 32768);   // one step per block
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(QFileInfo(target).size(), total);
        QVERIFY(BackupStream::decompressFile(target, out("cloud.FDB")));
        QVERIFY(TestSupport::isAccountSet(out("cloud.FDB")));
        Connection restored;
        restored.open(ConnectionParams::local(out("cloud.FDB")));
        QCOMPARE(restored.scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS WHERE TYPE=99")).toInt(), 20);
        restored.close();
        QVERIFY(QDir(settings.backupDir).entryList(QDir::Files).isEmpty());   // the sent copy is not kept
    }

    // A download brings a file only as good as the books in it: one that is no account set of
    // this program, or one of a newer program, is refused after the download and not kept
    // where a restore would find it.
    void aDownloadThatIsNoAccountSetOfThisProgramIsNotKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("seven empty tables") << "seven" << "它缺少数据表";
        QTest::newRow("a newer program's") << "newer" << "请先升级本程序";
    }
    void aDownloadThatIsNoAccountSetOfThisProgramIsNotKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("云下载") + kind;
        QVERIFY(addServerAccountSet(server, name));
        const QString file = QDir(server.dataDir).filePath(name + QStringLiteral(".FDB"));
        if (kind == QLatin1String("seven")) {
            QVERIFY(QFile::remove(file));
            TestSupport::makeSevenTableDatabase(file);
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            Connection db;
            db.open(server.params(name + QStringLiteral(".FDB")));
            TestSupport::setSchemaVersion(db, 7);
        }
        FolderService service(server.dataDir);
        openBackups(service, server, out(QStringLiteral("cloud-refused")));
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));

        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        GlobalState &s = set.state;
        s.sDBName = name;
        s.AutoDir = out(QStringLiteral("downloads-") + kind);
        QVERIFY(QDir().mkpath(s.AutoDir));
        s.sUKey = QString::fromLatin1(QByteArray("k 1 店 127.0.0.1 pw").toBase64());
        QVERIFY(IniWrite(s.settingsPath(), QStringLiteral("Servercfg"), QStringLiteral("FolderPort"), QString::number(service.serverPort())));
        QVERIFY(IniWrite(s.settingsPath(), QStringLiteral("Servercfg"), QStringLiteral("FolderKey"), Settings::encodePassword(BackupKey)));
        Outcome downloaded;
        QThread *downloader = QThread::create([&] { downloaded = BackupService(*set.dm).cloudDownload(QDateTime::currentDateTime()); });
        downloader->start();
        QTRY_VERIFY_WITH_TIMEOUT(downloader->isFinished(), 120000);
        delete downloader;
        QVERIFY(!downloaded.ok());
        QVERIFY2(downloaded.message.startsWith(QStringLiteral("下载的备份不是可用的账套，没有保存：")), qPrintable(downloaded.message));
        QVERIFY2(downloaded.message.contains(message), qPrintable(downloaded.message));
        QCOMPARE(QDir(s.AutoDir).entryList(QDir::Files), QStringList());
    }

    void aDownloadCutOffInTheMiddleLeavesNoFile()
    {
        // a host that announces 100,000 bytes and breaks off after 42,768 of them
        std::promise<quint16> listening;
        std::thread peer([&listening] {
            QTcpServer host;
            listening.set_value(host.listen(QHostAddress::LocalHost, 0) ? host.serverPort() : 0);
            if (!host.waitForNewConnection(10000))
                return;
            QTcpSocket *link = host.nextPendingConnection();
            const auto line = [link] {
                while (!link->canReadLine())
                    if (!link->waitForReadyRead(5000))
                        return QByteArray();
                return link->readLine().trimmed();
            };
            if (!line().startsWith("DBK"))
                return;
            link->write("100000\r\n");
            link->flush();
            line();   // "0"
            link->write(QByteArray(32768, 'x'));
            link->flush();
            line();   // "32768"
            link->write(QByteArray(10000, 'x'));
            link->waitForBytesWritten(5000);
            link->disconnectFromHost();
            if (link->state() != QAbstractSocket::UnconnectedState)
                link->waitForDisconnected(5000);
            delete link;
        });
        const quint16 port = listening.get_future().get();
        QVERIFY(port != 0);
        const QString target = out("cut.fbz");
        QString failure;
        try {
            DownloadBackup(QStringLiteral("127.0.0.1"), port, QStringLiteral("云账套"), QString(), target, {}, 3000);
        } catch (const DbError &e) {
            failure = e.message();
        }
        peer.join();
        QVERIFY2(failure.startsWith(QStringLiteral("下载中断")), qPrintable(failure));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
};

QS_TEST_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
