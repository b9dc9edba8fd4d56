// The account sets of a server managed on its host: a server folder of its own on loopback,
// account sets created, and the refusals that must leave everything as it was.

#include "support/billmaker.h"
#include "support/testsupport.h"
#include "backup/backupstream.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "backup/backupservice.h"
#include "server/folderclient.h"
#include "server/folderservice.h"
#include "schema/schemaupgrade.h"
#include "server/nightlyschedule.h"
#include "server/serveradmin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Exercises ServerAdmin, the folder service and the nightly schedule against a real Firebird
// server that the fbserver.sh script beside the test program starts and stops. The first slot
// builds the server folder, loads its configuration into a shared ServerFolder, starts the server
// and creates the account sets 门店 and 分店. The later slots run in the order they are declared and
// work on those same two books, so a slot that renames, fills or adds account sets puts things
// back before it ends. Refusals are judged by comparing a listing of catalogue and data folder
// taken before and after, and successes by opening the database and counting rows.
QString script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fbserver.sh");
}

} // namespace

// Holds the one server folder that the slots share. Between slots the catalogue lists 门店 and then
// 分店, with nobody attached: the nightly test counts on exactly two sets besides its own, and the
// last test compares the whole list. A new slot has to restore that state, even after a rename it
// only makes to see that renaming works.
class TestServerAdmin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lies below the temporary folder rather than being it, so scratch files made directly in
    // m_dir do not show up among the server's own files. The Chinese name sends a non-ASCII path
    // through the script, the configuration and the connection strings.
    QString m_root;
    // The configuration as last read from disk. Whatever rewrites the file, as newKey does, has to
    // be followed by a reload into this member, or the tests and the separately started
    // qsserveradmin would go by different keys.
    ServerFolder m_folder;
    // Becomes true once the start script has exited with 0, so that cleanup does not try to stop a
    // server that did not come up.
    bool m_started = false;

    // Gives a fresh object built from m_folder as it is at the moment of the call, so a reloaded
    // configuration takes effect at the next use.
    ServerAdmin admin() const { return ServerAdmin(m_folder); }

    // What a refusal must leave as it was: the catalogue and the files of the data folder.
    static QByteArray fileHash(const QString &path)
    {
        QFile f(path);
        QCryptographicHash h(QCryptographicHash::Sha256);
        // A file that cannot be opened adds nothing, so the result is the digest of empty input,
        // which differs from that of a database file with content.
        if (f.open(QIODevice::ReadOnly))
            h.addData(&f);
        return h.result().toHex();
    }

    // Flattens the state into comparable lines, for example "row 门店 总店" followed by "file 门店.FDB".
    // It records file names and not contents, so a stray temporary file is noticed while a changed
    // database is not; tests that care about the contents add fileHash or reportCount.
    QStringList snapshot()
    {
        QStringList state;
        // The two-argument form of arg puts in both texts in one pass, so a percent sign in a name
        // is not taken for a placeholder. Reading the list needs the server to answer, since it
        // comes from the catalogue database.
        for (const ServerAdmin::Entry &e : admin().list())
            state << QStringLiteral("row %1 %2").arg(e.name, e.note);
        for (const QString &f : QDir(m_folder.dataDir).entryList(QDir::Files))
            state << QStringLiteral("file ") + f;
        return state;
    }

    // An open connection to an account set, as a workstation holds one.
    std::unique_ptr<Connection> attach(const QString &name)
    {
        auto db = std::make_unique<Connection>();
        // Opening throws DbError when the server refuses, for instance while the database is shut
        // down, and some tests expect just that. Whoever keeps the returned pointer counts as a
        // user of the account set, and a rename, removal or restore is refused until it is closed.
        db->open(m_folder.params(QDir(m_folder.dataDir).filePath(name + QStringLiteral(".FDB"))));
        return db;
    }

    // The connection is a temporary that is gone when the statement ends. Callers rely on this,
    // because they rename or remove the same account set straight afterwards. The call also proves
    // that the account set is online.
    qint64 reportCount(const QString &name)
    {
        return attach(name)->scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong();
    }

private slots:
    // The order matters: init writes the configuration without a running server, load reads back
    // what was written, the script then starts Firebird on that port, and only after that can
    // create reach the catalogue. Qt Test skips the test slots when a check here fails.
    void initTestCase()
    {
        QS_REQUIRE_FIREBIRD_SERVER_BINARY();
        m_root = m_dir.filePath(QStringLiteral("服务器"));
        ServerAdmin::InitOptions o;
        o.root = m_root;
        o.port = QString::number(TestSupport::freePort());
        o.folderPort = TestSupport::freePort();
        // Contains both kinds of quote, a space and non-ASCII letters, so a step that passes the
        // password on without proper quoting or encoding breaks here. The comparison after load
        // shows that it survives the configuration file unchanged.
        o.password = QStringLiteral("pw'\" 密码");
        o.script = script();
        const Outcome made = ServerAdmin::init(o);
        QVERIFY2(made.ok(), qPrintable(made.message));
        QString why;
        QVERIFY2(ServerFolder::load(m_root, &m_folder, &why), qPrintable(why));
        QCOMPARE(m_folder.fbPort, o.port);
        QCOMPARE(m_folder.fbPassword, o.password);
        // Masks out the two read bits for group and others; the result is empty only when neither
        // is set. The file holds the server's password, so its mode is part of what init has to
        // deliver.
        QCOMPARE(QFile(ServerFolder::configPath(m_root)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QProcess start;
        start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_root, o.port, QStringLiteral("127.0.0.1")});
        QVERIFY(start.waitForFinished(60000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
        m_started = true;
        // The name is given with a lower-case extension on purpose; the next test expects it to be
        // listed as 门店 with the file 门店.FDB.
        const Outcome created = admin().create(QStringLiteral("门店.fdb"), QStringLiteral("总店"), QStringLiteral("123"));
        QVERIFY2(created.ok(), qPrintable(created.message));
        QVERIFY(admin().create(QStringLiteral("分店"), {}, QStringLiteral("123")).ok());
    }

    // Qt Test calls this even when initTestCase failed, hence the flag. The stop command needs
    // just the folder, not the port.
    void cleanupTestCase()
    {
        if (m_started)
            QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_root});
    }

    void aNewAccountSetIsTheTemplatesCopyWithOneRow()
    {
        // Entries come in the order the sets were created, so index 0 is 门店, the one with a note.
        const QList<ServerAdmin::Entry> entries = admin().list();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].name, QStringLiteral("门店"));   // ".fdb" taken as the file's, not doubled
        QCOMPARE(entries[0].note, QStringLiteral("总店"));
        QCOMPARE(entries[0].file, QDir(m_folder.dataDir).filePath(QStringLiteral("门店.FDB")));
        // The sizes agree because the account set is a copy of the template and nothing has made
        // it grow yet. That is why this slot has to stay ahead of those that write to 门店.
        QCOMPARE(entries[0].size, QFileInfo(QDir(m_folder.dataDir).filePath(QStringLiteral("qsSale.FDB"))).size());
        QVERIFY(reportCount(QStringLiteral("门店")) > 0);
        // written through to the disk at every commit: a power failure of the server loses no commit
        QCOMPARE(attach(QStringLiteral("门店"))->scalar(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
    }

    void aServerThatIsNotRunningIsNamed()
    {
        // Changes the port in a copy held in memory. The configuration on disk and the running
        // server stay as they are, so the tests after this one are not affected.
        ServerFolder stopped = m_folder;
        stopped.fbPort = QString::number(TestSupport::freePort());
        ServerAdmin a(stopped);
        // Caught by hand because the text has to be checked as well as the type: the message must
        // name the host and port that were tried.
        try {
            a.list();
            QFAIL("listed without a server");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("数据库服务器 127.0.0.1:%1 没有应答").arg(stopped.fbPort)),
                     qPrintable(e.message()));
        }
        // Here the failure arrives as an Outcome, where list throws. No database file may remain
        // either, since a file without a catalogue row would be an account set that nobody sees
        // but whose name is taken on disk.
        const Outcome o = a.create(QStringLiteral("新店"), {}, QStringLiteral("1"));
        QVERIFY(!o.ok());
        QVERIFY2(o.message.contains(QStringLiteral("没有应答")), qPrintable(o.message));
        QVERIFY(!QFile::exists(QDir(m_folder.dataDir).filePath(QStringLiteral("新店.FDB"))));
        // Unlike list, status does not give up when the server is silent: it reports what can be
        // learnt from the folder and puts the unreadable catalogue in its last line.
        const QStringList status = a.status();
        // the pid file names the live server of the folder, but not on this port
        QVERIFY2(status.filter(QStringLiteral("在运行，但端口没有应答")).size() == 1, qPrintable(status.join(u'\n')));
        QVERIFY2(status.last().contains(QStringLiteral("不能读取账套目录")), qPrintable(status.join(u'\n')));
    }

    void initRefusesAFolderMadeBefore()
    {
        ServerAdmin::InitOptions o;
        o.root = m_root;
        // Differs from the password in use, so an init that rewrote the configuration before
        // refusing would change the bytes compared below.
        o.password = QStringLiteral("other");
        o.script = script();
        // The lambda is called on the spot, so the file is closed again before init runs.
        const QByteArray before = [&] { QFile f(ServerFolder::configPath(m_root)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const Outcome o2 = ServerAdmin::init(o);
        QVERIFY(!o2.ok());
        QVERIFY2(o2.message.contains(QStringLiteral("已经建立过")), qPrintable(o2.message));
        QFile f(ServerFolder::configPath(m_root));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // An init that fails half way leaves the folder as it found it: a new folder is gone again,
    // a folder that held something keeps exactly that.
    void aFailedInitLeavesNothingBehind()
    {
        QTemporaryDir dir;
        ServerAdmin::InitOptions o;
        o.port = QString::number(TestSupport::freePort());
        o.folderPort = TestSupport::freePort();
        o.password = QStringLiteral("pw");
        o.script = script();

        // the Firebird configuration and the data files are written, then the backup folder
        // cannot be made
        o.root = dir.filePath(QStringLiteral("已有"));
        QVERIFY(QDir().mkpath(o.root));
        // A plain file takes the name of the directory that init wants to make. The steps before
        // that one succeed and therefore have something to undo.
        QFile blocker(QDir(o.root).filePath(QStringLiteral("backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
        blocker.close();
        Outcome failed = ServerAdmin::init(o);
        QVERIFY(!failed.ok());
        QVERIFY2(failed.message.contains(QStringLiteral("不能建立备份目录")), qPrintable(failed.message));
        // Hidden entries are included, so a leftover dot file would fail the comparison too. The
        // folder itself and the file it held before must survive, which tells undoing apart from
        // deleting the folder.
        QCOMPARE(QDir(o.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("backup")});

        // a configuration step that fails after writing part of a new folder
        const QString failing = dir.filePath(QStringLiteral("failing.sh"));
        QFile f(failing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Stands in for the real script, which receives a command as its first argument and the
        // server folder as its second. It leaves a directory and half a file, writes to the error
        // output and exits with 3, so init has to clean up after another program and pass on what
        // it said.
        f.write("mkdir -p \"$2/lock\"; echo half > \"$2/firebird.conf\"; echo '磁盘已满' >&2; exit 3\n");
        f.close();
        o.script = failing;
        // Neither of the two levels exists yet. Init has to remove the parent it made along the
        // way as well, and the last check looks for that parent.
        o.root = dir.filePath(QStringLiteral("新的/服务器"));
        failed = ServerAdmin::init(o);
        QVERIFY(!failed.ok());
        QVERIFY2(failed.message.contains(QStringLiteral("磁盘已满")), qPrintable(failed.message));
        QVERIFY(!QFileInfo::exists(o.root));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("新的"))));
    }

    // The arguments are read by position: the first is the account set, and the second is the new
    // name for rename or the backup file for restore. The message column holds a fragment, since
    // the full text goes on to say that nothing was changed.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("create: a path separator") << "create" << QStringList{"../门店"} << "不能用作文件名";
        QTest::newRow("create: a backslash") << "create" << QStringList{"a\\b"} << "不能用作文件名";
        QTest::newRow("create: a name that exists") << "create" << QStringList{"门店"} << "账套“门店”已经存在";
        // Names are compared after the extension is taken off, so "分店.FDB" is refused as 分店. The
        // two rows below show that reserved names are matched regardless of case, with or without
        // the extension.
        QTest::newRow("create: the same in another case with .FDB") << "create" << QStringList{"分店.FDB"} << "账套“分店”已经存在";
        QTest::newRow("create: the catalogue's name") << "create" << QStringList{"mutildb"} << "不能用作账套名称";
        QTest::newRow("create: the template's name") << "create" << QStringList{"QSSALE.FDB"} << "不能用作账套名称";
        QTest::newRow("rename: to a name that exists") << "rename" << QStringList{"门店", "分店"} << "账套“分店”已经存在";
        QTest::newRow("rename: to a path") << "rename" << QStringList{"门店", "x/y"} << "不能用作文件名";
        QTest::newRow("delete: not listed") << "delete" << QStringList{"没有"} << "服务器上没有账套“没有”";
        QTest::newRow("passwd: not listed") << "passwd" << QStringList{"没有"} << "服务器上没有账套“没有”";
        QTest::newRow("restore: no such file") << "restore" << QStringList{"门店", "/nowhere/x.fbz"} << "备份文件不存在";
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QStringList before = snapshot();
        ServerAdmin a = admin();
        Outcome o;
        // The last branch takes whatever is not named before it as restore, so a row with a new
        // command needs a branch of its own here. For create, the note stays empty.
        if (command == "create")
            o = a.create(arguments[0], {}, "1");
        else if (command == "rename")
            o = a.rename(arguments[0], arguments[1]);
        else if (command == "delete")
            o = a.remove(arguments[0]);
        else if (command == "passwd")
            o = a.setPassword(arguments[0], "1");
        else
            o = a.restore(arguments[0], arguments[1]);
        QVERIFY(!o.ok());
        QVERIFY2(o.message.contains(message), qPrintable(o.message));
        // This closing sentence is a promise to the user, and the comparison that follows checks
        // that it is true.
        QVERIFY2(o.message.endsWith(QStringLiteral("什么也没有改变。")), qPrintable(o.message));
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFile::exists(m_dir.filePath("门店.FDB")));
    }

    // Tries three changes while one session is open, then one of them again after it has left. The
    // backup has to be made first, because restore needs a file that would be accepted if nobody
    // were attached; otherwise the refusal could have another cause.
    void whileAWorkstationIsAttachedNothingIsTakenAway()
    {
        // a backup to restore, made while nobody is attached
        QVERIFY(admin().backup(QStringLiteral("分店")).ok());
        QDir backups(m_folder.backupDir);
        const QStringList made = backups.entryList({QStringLiteral("分店-*.fbz")}, QDir::Files);
        // No earlier slot backs up 分店, so exactly one file matches and the first entry is surely
        // the one just made.
        QCOMPARE(made.size(), 1);
        const QString backup = backups.filePath(made.first());

        const QStringList before = snapshot();
        auto workstation = attach(QStringLiteral("分店"));
        const qint64 reports = workstation->scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong();
        const std::function<Outcome(ServerAdmin &)> actions[] = {
            [](ServerAdmin &a) { return a.remove(QStringLiteral("分店")); },
            [](ServerAdmin &a) { return a.rename(QStringLiteral("分店"), QStringLiteral("三店")); },
            [&](ServerAdmin &a) { return a.restore(QStringLiteral("分店"), backup); },
        };
        for (const auto &action : actions) {
            ServerAdmin a = admin();
            const Outcome o = action(a);
            QVERIFY(!o.ok());
            // One connection is counted because the workstation is alone on this account set;
            // snapshot and admin read the catalogue, which is a different database. The message
            // also gives the address, so that the user can find the machine.
            QVERIFY2(o.message.startsWith(QStringLiteral("账套“分店”正在使用中（1 个连接：127.0.0.1")), qPrintable(o.message));
            QVERIFY2(o.message.endsWith(QStringLiteral("什么也没有改变。")), qPrintable(o.message));
            QCOMPARE(snapshot(), before);
            // the workstation goes on working, and others can still open the account set
            QCOMPARE(workstation->scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong(), reports);
            QCOMPARE(reportCount(QStringLiteral("分店")), reports);
        }
        // Without this the restore below would be refused just like the three attempts above.
        workstation->close();

        // once it has left, the same restore is done
        attach(QStringLiteral("分店"))->execute(QStringLiteral("DELETE FROM REPORTS"));
        // With the table emptied, the live books differ from the backup, and a count back at its
        // old value can only come from the restored file.
        QCOMPARE(reportCount(QStringLiteral("分店")), 0);
        const Outcome restored = admin().restore(QStringLiteral("分店"), backup);
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        QCOMPARE(reportCount(QStringLiteral("分店")), reports);
        // the replaced books are kept in the backup folder under a dated name the message gives
        QVERIFY2(QFileInfo(restored.detail).absolutePath() == QFileInfo(m_folder.backupDir).absoluteFilePath(), qPrintable(restored.detail));
        QVERIFY2(QFileInfo(restored.detail).fileName().startsWith(QStringLiteral("分店-恢复前-")), qPrintable(restored.detail));
        QVERIFY(restored.message.contains(restored.detail));
        // The check opens the kept file directly, so what was set aside is a usable database and
        // not a compressed backup.
        QVERIFY(TestSupport::isAccountSet(restored.detail));
    }

    // The rows reach into successive layers. Truncated, altered or plain text content fails while
    // unpacking; the repeated sentence unpacks well but is no database; the last two are real
    // databases and fail on their tables or their version. Each layer has its own message, which
    // shows where the refusal came from.
    void aDamagedBackupIsNotRestored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QByteArray database;
        {
            QFile f(QDir(m_folder.dataDir).filePath(QStringLiteral("门店.FDB")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            database = f.readAll();
        }
        // Compresses in place: the array holds the database before the call and the backup format
        // after it. The untouched bytes stay in a variable of their own.
        QByteArray whole = database;
        QVERIFY(BackupStream::CompressStream(whole));
        QByteArray notDatabase = QByteArray("这不是数据库").repeated(500);
        QVERIFY(BackupStream::CompressStream(notDatabase));
        QByteArray flipped = whole;
        // An exclusive or with a non-zero value changes the byte whatever it was, for example 0x00
        // to 0x5a and 0x5a to 0x00. The length stays the same, so the damage cannot be told from
        // the size.
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
        QTest::newRow("truncated") << whole.left(whole.size() / 3) << "不能恢复";
        QTest::newRow("a byte changed") << flipped << "不能恢复";
        QTest::newRow("text") << QByteArray("not a backup at all") << "不能恢复";
        QTest::newRow("not a database inside") << notDatabase << "不是可用的账套数据库";
        // databases that open, but are not books this program can open
        const auto compressed = [&](const QString &file) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            QByteArray bytes = f.readAll();
            BackupStream::CompressStream(bytes);
            return bytes;
        };
        const QString seven = m_dir.filePath(QStringLiteral("seven.FDB"));
        QFile::remove(seven);
        TestSupport::makeSevenTableDatabase(seven);
        QTest::newRow("seven empty tables of the same names") << compressed(seven) << "它缺少数据表";
        const QString newer = m_dir.filePath(QStringLiteral("newer.FDB"));
        QFile::remove(newer);
        QVERIFY(QFile::copy(TestSupport::templatePath(), newer));
        // QFile::copy carries the source's permissions over, and the version table has to be
        // writable for the next step.
        QFile::setPermissions(newer, QFile::ReadOwner | QFile::WriteOwner);
        {
            Connection c;
            c.open(ConnectionParams::local(newer));
            // The number has to stay above the latest account set version of this build, or the
            // row would no longer describe a newer program. The enclosing block closes the
            // connection before the file is read and compressed.
            TestSupport::setSchemaVersion(c, 7);
        }
        QTest::newRow("made by a newer program") << compressed(newer) << "请先升级本程序";
    }
    // Restores bad content over 门店, an account set nobody is using, so that the content is the
    // sole reason to refuse. Later slots go on using the same books, which also makes a damaged 门店
    // visible there.
    void aDamagedBackupIsNotRestored()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("坏.fbz"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QStringList before = snapshot();
        const qint64 reports = reportCount(QStringLiteral("门店"));
        const QString live = QDir(m_folder.dataDir).filePath(QStringLiteral("门店.FDB"));
        // Taken after the count and compared again right after restore, before anything else opens
        // the books: a Firebird session can itself change the file, for instance the transaction
        // counters on its header page, and would upset a comparison of bytes.
        const QByteArray liveBytes = fileHash(live);
        const Outcome o = admin().restore(QStringLiteral("门店"), file);
        QCOMPARE(fileHash(live), liveBytes);   // the books byte for byte as they were
        QVERIFY(!o.ok());
        QVERIFY2(o.message.contains(message), qPrintable(o.message));
        QVERIFY2(o.message.endsWith(QStringLiteral("什么也没有改变。")), qPrintable(o.message));
        QCOMPARE(snapshot(), before);   // no ".restoring" left either
        QCOMPARE(reportCount(QStringLiteral("门店")), reports);
    }

    void aDatabaseLeftShutDownIsTakenAsItIs()
    {
        // a change cut off between the shutdown and the end leaves the database shut down
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Firebird's command-line tools take the login from these two variables, which keeps the
        // password off the command line.
        env.insert("ISC_USER", m_folder.fbUser);
        env.insert("ISC_PASSWORD", m_folder.fbPassword);
        gfix.setProcessEnvironment(env);
        const QString path = QDir(m_folder.dataDir).filePath(QStringLiteral("门店.FDB"));
        // Full shutdown admits no connection, not even from SYSDBA, and a force time of 0 applies
        // it without waiting. The failed attach below confirms that state before rename is tried
        // on it.
        gfix.start("gfix", {"-shut", "full", "-force", "0", m_folder.params(path).attachString()});
        QVERIFY(gfix.waitForFinished(60000));
        QCOMPARE(gfix.exitCode(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, attach(QStringLiteral("门店")));
        // the next change goes ahead and leaves it online
        const Outcome renamed = admin().rename(QStringLiteral("门店"), QStringLiteral("总店"));
        QVERIFY2(renamed.ok(), qPrintable(renamed.message));
        QVERIFY(reportCount(QStringLiteral("总店")) > 0);
        // Back to the name the other slots use. It is also a second change on the same database,
        // which would not work if the first had left it shut down.
        QVERIFY(admin().rename(QStringLiteral("总店"), QStringLiteral("门店")).ok());
        QVERIFY(reportCount(QStringLiteral("门店")) > 0);
    }

    // init gives the folder a random backup key of its own, and newkey replaces it; the file
    // stays readable by its owner only.
    void theFolderHasABackupKeyOfItsOwn()
    {
        // The key must differ from the database password, because it is handed to the folder
        // service's clients for backups and must not open the databases as well.
        QVERIFY(FolderAuth::validKey(m_folder.backupKey));
        QVERIFY(m_folder.backupKey != m_folder.fbPassword);
        // Works on the folder's path and rewrites the configuration there; m_folder keeps the old
        // key until the end of the test, which allows the comparison of old and new. The detail
        // carries the bare key and the message shows it to the user.
        const Outcome made = ServerAdmin::newKey(m_root);
        QVERIFY2(made.ok(), qPrintable(made.message));
        QVERIFY(made.message.contains(made.detail));
        QVERIFY(made.message.contains(QStringLiteral("备份密钥")));
        ServerFolder reread;
        QString why;
        QVERIFY(ServerFolder::load(m_root, &reread, &why));
        QCOMPARE(reread.backupKey, made.detail);
        QVERIFY(reread.backupKey != m_folder.backupKey);
        QCOMPARE(reread.fbPassword, m_folder.fbPassword);   // the rest of the file as it was
        QCOMPARE(QFile(ServerFolder::configPath(m_root)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // Needed by the next test, which gives this key to the service and to its requests.
        m_folder = reread;
    }

    // Two programs back one account set up at once while a workstation writes to it: the
    // folder service ("bak") and qsserveradmin. Neither ends the other's lock; the service
    // answers "busy" while the tool's backup runs, the tool waits for the service's; both
    // backups restore to databases that Firebird's validation finds clean.
    void twoBackupsOfOneAccountSetAtOnceAreBothWhole()
    {
        const QString name = QStringLiteral("门店");
        {
            // big enough that a backup takes a while
            auto db = attach(name);
            // The fixed seed gives the same bytes on each run. Random content hardly compresses,
            // so 24 blobs of 1 MiB keep a backup busy long enough for the two to overlap.
            QRandomGenerator random(11);
            QList<Params> rows;
            for (int i = 0; i < 24; ++i) {
                QByteArray blob(1 << 20, Qt::Uninitialized);
                // Fills the blob as 32-bit words: 1048576 bytes divided by 4 are 262144 words,
                // which covers the uninitialized array completely.
                random.fillRange(reinterpret_cast<quint32 *>(blob.data()), blob.size() / 4);
                rows << Params{{"n", QStringLiteral("图%1").arg(i)}, {"b", blob}};
            }
            db->executeArray(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES (:n, 1, FALSE, 98, :b)"), rows);
        }
        // Shared between the writer thread and the test's thread, hence atomic: the test sets
        // stop, and the writer raises the counter after an insert has gone through.
        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        QThread *writer = QThread::create([&] {
            // The writer opens its own connection inside its thread and shares none with the test.
            // Its rows have type 97 and the large ones 98, so both kinds can be found and deleted
            // at the end.
            Connection db;
            db.open(m_folder.params(QDir(m_folder.dataDir).filePath(name + QStringLiteral(".FDB"))));
            QByteArray blob(64 * 1024, 'w');
            while (!stop) {
                db.execute(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES (:n, 1, FALSE, 97, :b)"),
                           {{"n", QStringLiteral("写%1").arg(written.load())}, {"b", blob}});
                ++written;
            }
        });
        writer->start();
        // the writer stops before this test's locals go, also when a check fails on the way
        auto stopWriter = qScopeGuard([&] {
            stop = true;
            writer->wait();
            delete writer;
        });
        // Waits for a few rows, so that writing is demonstrably under way when the first backup
        // begins.
        QTRY_VERIFY_WITH_TIMEOUT(written > 5, 10000);

        FolderService service(m_folder.dataDir);
        service.setBackup(m_folder.backupSettings());
        FolderService::Access access;
        access.backups = true;
        access.key = m_folder.backupKey;
        service.setAccess(access);
        // Port 0 lets the system choose a free one, which serverPort gives to the requests. The
        // service lives in the test's own thread and answers while the request helper runs the
        // event loop.
        QVERIFY(service.listen(QHostAddress::LocalHost, 0));

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // Runs as a program of its own, so the two backups have no memory in common and must agree
        // through what they can both see on the server. The merged channels put error text into
        // the output shown when a check fails.
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qsserveradmin"),
                   {QStringLiteral("--dir"), m_root, QStringLiteral("backup"), name});
        QVERIFY(tool.waitForStarted(10000));
        QStringList replies;
        QString served;
        QElapsedTimer trying;
        trying.start();
        // Asks again as long as the service says it is busy, for at most two minutes. A reply that
        // is neither success nor the busy message fails at once, so an error cannot hide behind a
        // later success.
        while (served.isEmpty() && trying.elapsed() < 120000) {
            const QString reply = TestSupport::askFolderService(service.serverPort(), QStringLiteral("bak") + name, m_folder.backupKey);
            replies << reply;
            if (reply.startsWith(QStringLiteral("账套 %1 已备份在服务器上：").arg(name)))
                served = reply.section(QStringLiteral("："), 1);
            else
                QVERIFY2(reply == QStringLiteral("ERR 服务器正在备份这个账套，请稍后再试"), qPrintable(reply));
        }
        // the tool may have ended while the requests above ran the event loop
        QVERIFY(tool.state() == QProcess::NotRunning || tool.waitForFinished(180000));
        const QString toolSaid = QString::fromUtf8(tool.readAll());
        // From here the writer is stopped by hand, because it has to be finished before the files
        // and the live database are validated. Without the dismissal the guard would wait on and
        // delete the thread a second time.
        stopWriter.dismiss();
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY2(tool.exitCode() == 0, qPrintable(toolSaid));
        QVERIFY2(!served.isEmpty(), qPrintable(replies.join(u'\n')));
        // The path is the rest of the tool's output after this phrase, with the line end trimmed
        // off.
        const QString byTool = toolSaid.section(QStringLiteral("已备份到 "), 1).trimmed();
        QVERIFY2(QFile::exists(byTool), qPrintable(toolSaid));

        int n = 0;
        for (const QString &backup : {served, byTool}) {
            const QString restored = m_dir.filePath(QStringLiteral("restored-%1.FDB").arg(++n));
            QVERIFY2(BackupStream::decompressFile(backup, restored), qPrintable(backup));
            QVERIFY(TestSupport::isAccountSet(restored));
            QCOMPARE(TestSupport::validationErrors(ConnectionParams::local(restored)), QString());
        }
        // State 0 is Firebird's normal mode; another value would mean that a backup lock or its
        // merge is still in place and changes are being kept in a separate file.
        QCOMPARE(attach(name)->scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt(), 0);
        QCOMPARE(TestSupport::validationErrors(m_folder.params(QDir(m_folder.dataDir).filePath(name + QStringLiteral(".FDB")))), QString());
        // Removes the large and the written rows, so the later nightly runs do not copy them, and
        // leaves the reports that came with the template.
        attach(name)->execute(QStringLiteral("DELETE FROM REPORTS WHERE TYPE IN (97, 98)"));
    }

    // Someone holds the account set in single-user shutdown (as SYSDBA may): its shutdown looks
    // like one left by a cut-off change, but the server still has it open. The change is
    // refused and the holder keeps working; once it has gone, the change goes ahead.
    // The workstations' user can do on an account set what a workstation does, only reads the
    // catalogue, and can make or drop no database, change no user and read no security database.
    void theWorkgroupUserHoldsAWorkstationsRightsAndNoMore()
    {
        // The password is available just from this result, so tests that log in as the workgroup
        // user ask for a new one, which makes the earlier one invalid.
        const Outcome made = admin().newWorkgroupPassword();
        QVERIFY2(made.ok(), qPrintable(made.message));
        const QString password = made.detail;
        QVERIFY(password.size() >= 20);
        QVERIFY(made.message.contains(QStringLiteral("--user QSCK_WORK")));
        const auto as = [&](const QString &file) {
            return ConnectionParams::remote(m_folder.fbHost, m_folder.fbPort, QDir(m_folder.dataDir).filePath(file), QStringLiteral("QSCK_WORK"), password);
        };
        // Turns an action into a word by whether it throws DbError. An action that fails without
        // an exception has to throw one itself, as the bill row does when an outcome is not done.
        const auto tries = [](const std::function<void()> &work) {
            try {
                work();
                return QStringLiteral("allowed");
            } catch (const DbError &e) {
                return QStringLiteral("refused");
            }
        };
        Connection books;
        books.open(as(QStringLiteral("门店.FDB")));
        Connection catalogue;
        catalogue.open(as(QFileInfo(m_folder.catalogue()).fileName()));
        struct Row
        {
            const char *what;
            const char *expected;
            std::function<void()> work;
        };
        // The actions are stored here and run in the loop below, on two connections opened once. A
        // refused statement must therefore leave its connection usable for the rows after it.
        const QList<Row> table = {
            {"read an account set's tables", "allowed", [&] { books.scalar("SELECT COUNT(*) FROM ZLSPINFO"); }},
            {"add, change and delete rows", "allowed",
             [&] {
                 books.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('工作站仓')");
                 books.execute("UPDATE ZLCKINFO SET CKNOTE = 'x' WHERE CKNAME = '工作站仓'");
                 books.execute("DELETE FROM ZLCKINFO WHERE CKNAME = '工作站仓'");
             }},
            {"save and audit a bill", "allowed",
             [&] {
                 BillRecord b = TestSupport::makeRecord({"JH", QDate(2026, 12, 1), QStringLiteral("主仓"), {{"A", "2", "3"}}});
                 if (!BillRecords::saveNew(books, *BillKinds::byCode("JH"), b, Actor::administrator(), QDateTime::currentDateTime()).done()
                     || !PostStock(books, *BillKinds::byCode("JH"), b.code, PostAction::Audit, Actor::administrator()).done())
                     throw DbError(QStringLiteral("not done"));
             }},
            {"a new class (generated key)", "allowed", [&] { books.execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '新类')"); }},
            {"read the catalogue", "allowed", [&] { catalogue.scalar("SELECT COUNT(*) FROM MUTILDBTABLE"); }},
            {"write the catalogue", "refused", [&] { catalogue.execute("UPDATE MUTILDBTABLE SET DBNOTE = 'x'"); }},
            {"add to the catalogue", "refused", [&] { catalogue.execute("INSERT INTO MUTILDBTABLE (DBNAME) VALUES ('偷偷')"); }},
            {"change an account set's tables", "refused", [&] { books.execute("CREATE TABLE TAKEN (ID INTEGER)"); }},
            {"drop a table", "refused", [&] { books.execute("DROP TABLE ZLCOLOR"); }},
            {"make a user", "refused", [&] { books.execute("CREATE USER INTRUDER PASSWORD 'x1234567'"); }},
            {"change SYSDBA's password", "refused", [&] { books.execute("ALTER USER SYSDBA PASSWORD 'x1234567'"); }},
            {"make a database", "refused", [&] { Connection::createDatabase(as(QStringLiteral("made-by-a-till.FDB"))); }},
            {"read the security database's users and password verifiers", "refused",
             [&] {
                 // It makes no difference whether opening or reading is turned down, since both
                 // end in DbError. The connection is separate because this database is a file
                 // outside the data folder.
                 Connection security;
                 security.open(ConnectionParams::remote(m_folder.fbHost, m_folder.fbPort, QDir(m_root).filePath(QStringLiteral("security3.fdb")),
                                                        QStringLiteral("QSCK_WORK"), password));
                 security.scalar("SELECT COUNT(*) FROM PLG$SRP");
             }},
            {"see the server's other users", "refused", [&] {
                 // Firebird does not reject this query from an ordinary user but shows it just its
                 // own entry. A result of at most one row is therefore reported as a refusal.
                 if (books.query("SELECT SEC$USER_NAME FROM SEC$USERS").rowCount() <= 1)
                     throw DbError(QStringLiteral("only itself"));
             }},
        };
        // Gives the bill its warehouse. The table above has only been defined at this point, so
        // the row exists by the time the bill is saved and audited.
        books.execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('主仓')");
        QStringList seen;
        for (const Row &r : table) {
            const QString got = tries(r.work);
            seen << QStringLiteral("%1: %2").arg(QLatin1String(r.what), got);
            QVERIFY2(got == QLatin1String(r.expected), qPrintable(seen.last()));
        }
        qInfo("%s", qPrintable(seen.join(QStringLiteral("; "))));
        QVERIFY(!QFile::exists(QDir(m_folder.dataDir).filePath(QStringLiteral("made-by-a-till.FDB"))));
        // dropping the account set it is attached to
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("QSCK_WORK"), QStringLiteral("-password"),
                                              password, as(QStringLiteral("分店.FDB")).attachString()});
        // isql reads its commands from standard input, and closing the channel lets it end. Its
        // exit code is not consulted: what counts is that the file is still there and the account
        // set still opens.
        isql.write("DROP DATABASE;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(30000));
        QVERIFY(QFile::exists(QDir(m_folder.dataDir).filePath(QStringLiteral("分店.FDB"))));
        QVERIFY(reportCount(QStringLiteral("分店")) > 0);
        // a new password replaces the old one
        const Outcome again = admin().newWorkgroupPassword();
        QVERIFY(again.ok());
        QVERIFY(again.detail != password);
        // The connections opened earlier say nothing about the new password, so a new login with
        // the old one is tried.
        QVERIFY_THROWS_EXCEPTION(DbError, Connection().open(as(QStringLiteral("门店.FDB"))));
    }

    // An account set of an earlier build on the server is brought up to this build by the
    // server's tool, and the workgroup user then reads what the steps made.
    void olderAccountSetsAreUpgradedOnTheServer()
    {
        // Uses an account set of its own, since 门店 and 分店 have to keep their tables as they are
        // for the other slots.
        QVERIFY(admin().create(QStringLiteral("旧版"), {}, QStringLiteral("123")).ok());
        {
            auto db = attach(QStringLiteral("旧版"));
            db->execute("DROP INDEX IX_BUSBILL_DDATE");
            db->execute("DROP TABLE QSSCHEMA");   // as a build before versions were kept made it
        }
        // Goes through the whole catalogue, and the message names the sets it changed. The block
        // above has closed its connection by now, so nothing of this test is attached during the
        // upgrade.
        const Outcome up = admin().upgradeAll();
        QVERIFY2(up.ok(), qPrintable(up.message));
        QVERIFY2(up.message.contains(QStringLiteral("旧版")), qPrintable(up.message));
        auto db = attach(QStringLiteral("旧版"));
        QCOMPARE(SchemaUpgrade::version(*db), SchemaUpgrade::latest(SchemaUpgrade::Target::AccountSet));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_BUSBILL_DDATE'").toInt(), 1);
        // Both this and the later close are needed before remove, which refuses an account set
        // that still has a connection.
        db->close();
        const Outcome work = admin().newWorkgroupPassword();
        QVERIFY(work.ok());
        Connection asWork;
        asWork.open(ConnectionParams::remote(m_folder.fbHost, m_folder.fbPort, QDir(m_folder.dataDir).filePath(QStringLiteral("旧版.FDB")),
                                             QStringLiteral("QSCK_WORK"), work.detail));
        QCOMPARE(asWork.scalar("SELECT MAX(VERSION) FROM QSSCHEMA").toInt(), SchemaUpgrade::latest(SchemaUpgrade::Target::AccountSet));
        asWork.close();
        // A second run must find nothing to do. The exact text covers the whole server, so 门店 and
        // 分店 are confirmed to be current as well.
        QCOMPARE(admin().upgradeAll().message, QStringLiteral("所有账套的结构都已是最新的。"));
        QVERIFY(admin().remove(QStringLiteral("旧版")).ok());
    }

    // The schedule: once a day at or after its time, a day missed made up at the next look.
    void theNightlyBackupRunsOnceADayAtItsTime()
    {
        // An empty text and an impossible hour give no schedule at all, so the result has to be
        // tested before it is dereferenced; the next line can do without because 02:30 is valid.
        QVERIFY(!NightlySchedule::parse(QString()));
        QVERIFY(!NightlySchedule::parse(QStringLiteral("25:00")));
        NightlySchedule s(*NightlySchedule::parse(QStringLiteral("02:30")));
        const QDate day(2027, 1, 2);
        // Calling take both asks and records: it answers true once and then remembers that day as
        // done. At 02:29:59 it is too early, 02:30 is taken, 02:31 and 23:59 are the same day
        // again, and 01:00 on the next day is before the time.
        QVERIFY(!s.take(QDateTime(day, QTime(2, 29, 59))));
        QVERIFY(s.take(QDateTime(day, QTime(2, 30))));
        QVERIFY(!s.take(QDateTime(day, QTime(2, 31))));
        QVERIFY(!s.take(QDateTime(day, QTime(23, 59))));
        QVERIFY(!s.take(QDateTime(day.addDays(1), QTime(1, 0))));
        QVERIFY(s.take(QDateTime(day.addDays(1), QTime(9, 15))));   // the service was down at 02:30
    }

    // The nightly run backs up every account set and checks each backup by restoring it into a
    // scratch file: a planted account set that is no account set of this program fails, its
    // backup is kept apart and not counted by KeepBackups, and the status and the log say so.
    void nightlyBackupsAreCheckedAndABrokenOneIsKeptApart()
    {
        // A changed copy of the configuration: its own backup folder keeps earlier tests' files
        // out of the counts, and a limit of 1 makes the second night push out the first. The root
        // is the same, so the log goes to the shared server folder.
        ServerFolder folder = m_folder;
        folder.backupDir = QDir(m_root).filePath(QStringLiteral("nightly-backups"));
        folder.keepBackups = 1;
        ServerAdmin a(folder);
        QVERIFY(a.create(QStringLiteral("夜间好"), {}, QStringLiteral("123")).ok());
        QVERIFY(a.create(QStringLiteral("夜间坏"), {}, QStringLiteral("123")).ok());
        // the books of "夜间坏" replaced by a database of seven empty tables
        const QString bad = QDir(folder.dataDir).filePath(QStringLiteral("夜间坏.FDB"));
        // Swaps the file while the catalogue row stays, so the nightly run still finds the account
        // set and backs it up. The fault comes to light when the backup is checked.
        QVERIFY(QFile::remove(bad));
        TestSupport::makeSevenTableDatabase(bad);
        QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

        const QDateTime first(QDate(2027, 1, 2), QTime(2, 30));
        QList<ServerAdmin::Checked> results;
        // The time is passed in and not read from the clock, so two nights can follow each other
        // at once. After the loop, results holds the second night, 2027-01-03, which is the date
        // the status is expected to show.
        for (const QDateTime &night : {first, first.addDays(1)}) {
            results = a.nightlyBackups(night);
            QCOMPARE(results.size(), 4);   // 门店, 分店 and the two of this test
        }
        QHash<QString, ServerAdmin::Checked> byName;
        for (const ServerAdmin::Checked &c : results)
            byName.insert(c.name, c);
        QVERIFY2(byName["夜间好"].verified, qPrintable(byName["夜间好"].problem));
        QVERIFY(byName["门店"].verified);
        QVERIFY(!byName["夜间坏"].verified);
        QVERIFY2(byName["夜间坏"].problem.contains(QStringLiteral("它缺少数据表")), qPrintable(byName["夜间坏"].problem));
        // good backups counted by KeepBackups; failed ones apart, both nights' kept
        QDir backups(folder.backupDir);
        QCOMPARE(backups.entryList({QStringLiteral("夜间好-*.fbz")}, QDir::Files).size(), 1);
        QCOMPARE(backups.entryList({QStringLiteral("夜间坏-*.fbz")}, QDir::Files).size(), 0);
        // With a limit of 1, two remaining files show that failed backups are not thinned out. The
        // count of 0 above shows that they do not take the place of good ones in the main folder
        // either.
        QCOMPARE(QDir(backups.filePath(QStringLiteral("failed"))).entryList({QStringLiteral("夜间坏-*.未通过校验.fbz")}, QDir::Files).size(), 2);
        QVERIFY(QFile::exists(byName["夜间坏"].file));
        // The scratch file that the check restores into must not remain beside the live databases.
        QVERIFY(!QFile::exists(QDir(folder.dataDir).filePath(QStringLiteral("夜间好.FDB.verifying"))));

        // the status and the log
        const QString status = a.status().join(u'\n');
        QVERIFY2(status.contains(QStringLiteral("夜间好  ")) && status.contains(QStringLiteral("夜间备份 2027-01-03 02:30，已校验")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("夜间备份 2027-01-03 02:30，校验失败：这个文件不是本软件的账套。")), qPrintable(status));
        QFile log(QDir(m_root).filePath(QStringLiteral("folderd.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The log line bears the time given to the run, with seconds, and names the account set,
        // so one night can be followed set by set.
        QVERIFY2(logged.contains(QStringLiteral("2027-01-03 02:30:00 夜间备份 账套“夜间坏”：校验失败：")), qPrintable(logged));
        QVERIFY(logged.contains(QStringLiteral("2027-01-03 02:30:00 夜间备份 账套“夜间好”：已校验")));

        QVERIFY(a.remove(QStringLiteral("夜间好")).ok());
        // Removal must also work for a database that is not a proper account set, or a damaged one
        // could not be taken off the list.
        QVERIFY(a.remove(QStringLiteral("夜间坏")).ok());
    }

    // The counterpart of the test with the full shutdown: there the shut-down database was free
    // and the change went ahead, here a session is inside. The two cases must be told apart by
    // whether the server still has the database open, not by the shutdown mode alone.
    void aSessionHoldingASingleUserShutdownIsSeen()
    {
        const QString path = QDir(m_folder.dataDir).filePath(QStringLiteral("分店.FDB"));
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_USER", m_folder.fbUser);
        env.insert("ISC_PASSWORD", m_folder.fbPassword);
        gfix.setProcessEnvironment(env);
        gfix.start("gfix", {"-shut", "single", "-force", "0", m_folder.params(path).attachString()});
        QVERIFY(gfix.waitForFinished(60000));
        QCOMPARE(gfix.exitCode(), 0);
        auto holder = attach(QStringLiteral("分店"));   // the one session single-user allows
        const qint64 reports = holder->scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong();
        // Reads the catalogue and the folder but not 分店 itself, whose single place is taken by the
        // holder.
        const QStringList before = snapshot();
        const std::function<Outcome(ServerAdmin &)> actions[] = {
            [](ServerAdmin &a) { return a.rename(QStringLiteral("分店"), QStringLiteral("三店")); },
            [](ServerAdmin &a) { return a.remove(QStringLiteral("分店")); },
        };
        for (const auto &action : actions) {
            ServerAdmin a = admin();
            const Outcome o = action(a);
            QVERIFY(!o.ok());
            QVERIFY2(o.message.contains(QStringLiteral("仍有别的连接")), qPrintable(o.message));
            QCOMPARE(snapshot(), before);
            // Asked through the holder's own connection, because single-user mode admits no second
            // one and reportCount would fail. An answer also proves that the refused change did
            // not throw the session out.
            QCOMPARE(holder->scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong(), reports);
        }
        holder->close();
        const Outcome renamed = admin().rename(QStringLiteral("分店"), QStringLiteral("三店"));
        QVERIFY2(renamed.ok(), qPrintable(renamed.message));
        QVERIFY(admin().rename(QStringLiteral("三店"), QStringLiteral("分店")).ok());
        // Opening a new connection shows that the renames ended the shutdown, and the equal count
        // shows that the rows came through both of them.
        QCOMPARE(reportCount(QStringLiteral("分店")), reports);   // online again
    }

    void renameAndDeleteWhenNoOneIsAttached()
    {
        QVERIFY(admin().create(QStringLiteral("练习"), {}, QStringLiteral("1")).ok());
        const Outcome renamed = admin().rename(QStringLiteral("练习"), QStringLiteral("培训"));
        QVERIFY2(renamed.ok(), qPrintable(renamed.message));
        QVERIFY(reportCount(QStringLiteral("培训")) > 0);   // online again under its new name
        QVERIFY(!QFile::exists(QDir(m_folder.dataDir).filePath(QStringLiteral("练习.FDB"))));
        const Outcome removed = admin().remove(QStringLiteral("培训"));
        QVERIFY2(removed.ok(), qPrintable(removed.message));
        QVERIFY(!QFile::exists(QDir(m_folder.dataDir).filePath(QStringLiteral("培训.FDB"))));
        QStringList names;
        for (const auto &e : admin().list())
            names << e.name;
        // Checks more than this test's own work: a set left over from an earlier slot, or 门店 and
        // 分店 in another order after their renames, would fail here.
        QCOMPARE(names, (QStringList{QStringLiteral("门店"), QStringLiteral("分店")}));
    }
};

QS_TEST_MAIN(TestServerAdmin)
#include "tst_serveradmin.moc"
