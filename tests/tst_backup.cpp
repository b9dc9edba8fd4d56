// Backup and restore of local account sets against real files and databases: the backups and
// their names, and restores that must never put garbage over the live file. The server's
// backups are tst_serverbackup's.

#include "support/billrows.h"
#include "support/testsupport.h"

#include "backup/backupservice.h"
#include "backup/backupstream.h"
#include "database/dberror.h"
#include "database/transaction.h"
#include "schema/schemabuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using TestSupport::addBills;
using TestSupport::billRows;

// Agrees to whatever restore() asks. For tests in which the question itself is not the subject.
const BackupService::Confirm yes = [](const BackupService::RestoreQuestion &) { return true; };

// The identity of the file behind a path: a refused restore leaves the very same file in place.
QString fileIdentity(const QString &path)
{
    // Device and inode number together name one file. Equal contents under another inode still
    // count as a different file, so a swap by copy and rename shows up even when the rows would
    // match.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

// Tests take this count before and after a restore and compare the difference, so entries already
// in the log do not matter.
qint64 logCount(Connection &db)
{
    // The text may stand in one of three columns. Joining the conditions with OR counts a row once
    // even if several of its columns contain it.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TABLE_EX2 WHERE FIELD02 LIKE '%执行账套恢复操作%' OR FIELD03 LIKE '%执行账套恢复操作%' "
                                    "OR FIELD04 LIKE '%执行账套恢复操作%'")).toLongLong();
}

} // namespace

// m_set is opened and closed around each test function and data row, while m_out lives as long as
// the test object. Files written through out() therefore stay for later tests, which is why the
// tests use different base names. A new test should pick names not used here yet.
class TestBackup : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    QTemporaryDir m_out;

    Connection &db() { return m_set.db(); }
    QString out(const QString &name) { return m_out.filePath(name); }

private slots:
    void init()
    {
        // sDBName is visible in results: it starts the name of the dated copy made before a
        // restore ("a-恢复前-") and is the account set named in the restore question.
        QVERIFY(m_set.open());
        m_set.state.sDBName = QStringLiteral("a");
        m_set.state.sUserCode = QStringLiteral("admin");
    }
    // An empty string means nothing to report. This runs after a restore too, so the file that was
    // put in place must also close without complaint.
    void cleanup() { QCOMPARE(m_set.closeAndValidate(), QString()); }

    // The rule shown by the rows: the temporary copy takes the chosen name plus .FDB, unless the
    // name already ends in fdb in any case. The backup replaces such an ending with .fbz and
    // otherwise appends it, so a chosen abc.fbz becomes abc.fbz.fbz.
    void backupNamesFollowTheChosenName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<QString>("backup");
        QTest::newRow("plain") << "/b/abc" << "/b/abc.FDB" << "/b/abc.fbz";
        QTest::newRow("existing backup chosen") << "/b/abc.fbz" << "/b/abc.fbz.FDB" << "/b/abc.fbz.fbz";
        QTest::newRow("fdb in any case") << "/b/abc.Fdb" << "/b/abc.Fdb" << "/b/abc.fbz";
    }
    void backupNamesFollowTheChosenName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, temporary);
        QFETCH(QString, backup);
        const auto names = BackupService::backupNames(chosen);
        QCOMPARE(names.temporary, temporary);
        QCOMPARE(names.backup, backup);
    }

    // Goes the whole way round: back up, empty the bill tables, restore, and compare the rows with
    // those read at the start. The refused backups in between must leave the same service object
    // usable.
    void backupOfAnAccountSetWithBillsRestoresIdenticalRows()
    {
        addBills(db(), 50);
        const QStringList before = billRows(db());
        BackupService service(*m_set.dm);
        const auto made = service.manualLocal(out("abc"));
        QCOMPARE(made.message, QStringLiteral("已成功备份当前账套。"));
        QVERIFY(QFile::exists(out("abc.fbz")));
        QVERIFY(!QFile::exists(out("abc.FDB")));   // no temporary copy left

        // a second backup onto the existing name: abc.fbz.fbz
        QCOMPARE(service.manualLocal(out("abc.fbz")).box, Outcome::Box::Info);
        QVERIFY(QFile::exists(out("abc.fbz.fbz")));
        // a temporary file of that name blocks the copy
        QFile(out("blocked.FDB")).open(QIODevice::WriteOnly);
        // Opening for writing creates an empty blocked.FDB, and the unnamed QFile closes it at the
        // end of its statement. That is exactly the temporary name derived from "blocked", so the
        // copy finds its place taken.
        QCOMPARE(service.manualLocal(out("blocked")).message, QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));

        {   // a half-done write cannot be copied consistently
            // The inner scope ends this object before the deletes below, so the restore does not
            // run inside it.
            Transaction open(db());
            db().execute(QStringLiteral("DELETE FROM BUSBILL_2"));
            QCOMPARE(service.manualLocal(out("halfway")).message, QStringLiteral("备份失败。当前还有未完成的数据操作，请稍后再试。"));
            QVERIFY(!QFile::exists(out("halfway.fbz")));
            QVERIFY(!QFile::exists(out("halfway.FDB")));
        }
        // With both tables empty, rows equal to the earlier list can only have come out of the
        // backup.
        db().execute(QStringLiteral("DELETE FROM BUSBILL_2"));
        db().execute(QStringLiteral("DELETE FROM BUSBILL"));
        QVERIFY(billRows(db()).isEmpty());
        const qint64 logsBefore = logCount(db());

        const auto restored = service.restore(out("abc.fbz"), yes);
        QVERIFY2(restored.message.startsWith(QStringLiteral("数据恢复成功，请重新启动本软件。")), qPrintable(restored.message));
        QCOMPARE(billRows(db()), before);   // the run goes on, on the restored file
        QCOMPARE(logCount(db()), logsBefore + 1);   // the restored file had no entry of this attempt before
        // The name beside the live file with .restoring added must be free again, whether a
        // restore succeeded or was refused.
        QVERIFY(!QFile::exists(service.liveFile() + QStringLiteral(".restoring")));
    }

    void damagedOrForeignBackupsLeaveTheLiveAccountSetAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("bit flipped") << "flipped";
        QTest::newRow("not a database") << "text";
        QTest::newRow("another database") << "catalogue";
        QTest::newRow("missing file") << "missing";
    }
    void damagedOrForeignBackupsLeaveTheLiveAccountSetAlone()
    {
        QFETCH(QString, kind);
        addBills(db(), 5);
        BackupService service(*m_set.dm);
        // From the second data row on, good.fbz is still there from the row before, so this also
        // needs a backup to succeed when its target .fbz exists.
        QVERIFY(service.manualLocal(out("good")).ok());
        QByteArray bytes;
        {
            QFile f(out("good.fbz"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        const QString bad = out(kind + QStringLiteral(".fbz"));
        if (kind == "truncated") {
            // Cuts off the last third: of 3000 bytes, the first 2000 remain.
            bytes.chop(bytes.size() / 3);
        } else if (kind == "flipped") {
            // XOR with 0x10 turns over one bit of the middle byte, whatever its value was. The
            // length stays the same, so the damage cannot be noticed by size.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        } else if (kind == "text") {
            // The text is compressed properly before it is written. Unpacking it therefore works,
            // and the refusal has to come from looking at what was unpacked.
            bytes = QByteArray("这不是数据库，只是一段文字。").repeated(2000);
            QVERIFY(BackupStream::CompressStream(bytes));
        } else if (kind == "catalogue") {
            // A real database in a sound backup, but with the catalogue's schema instead of an
            // account set's. Being able to open it is not enough.
            SchemaBuilder::createCatalogue(out("cat.FDB"));
            QVERIFY(BackupStream::compressFile(out("cat.FDB"), bad));
        }
        // The catalogue backup has already been written to this path, and the missing case needs
        // the path to stay empty.
        if (kind != "missing" && kind != "catalogue") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        addBills(db(), 1, QStringLiteral("LATER"));   // the live file differs from every backup
        const QStringList rowsBefore = billRows(db());
        const qint64 logsBefore = logCount(db());

        // Taken right before the restore and compared right after it. The row comparison further
        // down would not notice a file replaced by an identical copy.
        const QString identity = fileIdentity(service.liveFile());
        const auto outcome = service.restore(bad, yes);
        QCOMPARE(outcome.box, Outcome::Box::Error);
        QCOMPARE(fileIdentity(service.liveFile()), identity);
        // A missing source is reported in its own words. The other four kinds share the general
        // failure text at the start of the message.
        QVERIFY2(outcome.message.startsWith(kind == "missing" ? QStringLiteral("源文件不存在。") : QStringLiteral("恢复失败。")),
                 qPrintable(outcome.message));
        QCOMPARE(logCount(db()), logsBefore + 1);   // the attempt is logged
        QCOMPARE(billRows(db()), rowsBefore);   // the live file was not replaced
        QVERIFY(!QFile::exists(service.liveFile() + QStringLiteral(".restoring")));
    }

    // The second restore uses the same service and the same backup. Its success shows that the
    // refusal came from the other connection and left the program able to try again.
    void restoreRefusesAnAccountSetInUseElsewhere()
    {
        BackupService service(*m_set.dm);
        QVERIFY(service.manualLocal(out("x")).ok());
        Connection other;   // another user of the file
        other.open(ConnectionParams::local(service.liveFile()));
        other.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO"));
        QCOMPARE(service.restore(out("x.fbz"), yes).message, QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"));
        other.close();
        QVERIFY(service.restore(out("x.fbz"), yes).message.startsWith(QStringLiteral("数据恢复成功，请重新启动本软件。")));
    }

    void aBackupIsRefusedWhileAnotherProgramUsesTheFile()
    {
        BackupService service(*m_set.dm);
        Connection other;   // another user of the file, in the middle of its work
        other.open(ConnectionParams::local(service.liveFile()));
        other.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO"));
        QCOMPARE(service.manualLocal(out("busy")).message, QStringLiteral("数据备份失败，可能数据文件已经被占用，请稍后再试。"));
        // A leftover busy.FDB would also block the backup tried again below, since an existing
        // temporary name makes a backup fail.
        QVERIFY(!QFile::exists(out("busy.fbz")));
        QVERIFY(!QFile::exists(out("busy.FDB")));
        other.close();
        QVERIFY(service.manualLocal(out("busy")).ok());
    }

    // Warehouse rows through the test: one.fbz holds 1, the live file then has 2, and the first
    // copy keeps those 2. After the restore the live file has 1, which plain.FDB copies. The third
    // insert makes 2 for the second copy, and the last restore brings the live file back to 1.
    void twoRestoresInARowEachKeepTheirOwnDatedCopy()
    {
        BackupService service(*m_set.dm);
        db().execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('第一次')"));
        QVERIFY(service.manualLocal(out("one")).ok());
        db().execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('第二次')"));
        const Outcome first = service.restore(out("one.fbz"), yes);
        QVERIFY2(first.ok(), qPrintable(first.message));
        // the books as they were before the restore, in the backup folder, named in the message
        QCOMPARE(QFileInfo(first.detail).absolutePath() + u'/', service.backupFolder());
        QVERIFY2(QFileInfo(first.detail).fileName().startsWith(QStringLiteral("a-恢复前-")), qPrintable(first.detail));
        QVERIFY(first.message.contains(QDir::toNativeSeparators(first.detail)));
        QVERIFY(TestSupport::isAccountSet(first.detail));
        // a plain database file is copied only after the program let go of its own file
        const QString plain = out("plain.FDB");
        // Taken after the first restore, so it holds the one warehouse of one.fbz.
        QVERIFY(QFile::copy(service.liveFile(), plain));
        db().execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('第三次')"));
        const Outcome second = service.restore(plain, yes);   // within the same second, too
        QVERIFY2(second.ok(), qPrintable(second.message));
        // Names built from the time alone could be equal for two restores this close together, and
        // the later copy would then take the place of the earlier one.
        QVERIFY(second.detail != first.detail);
        // Opens the file over a connection of its own, so the count comes from the dated copy and
        // not from the live account set.
        const auto warehouses = [](const QString &file) {
            Connection old;
            old.open(ConnectionParams::local(file));
            return old.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt();
        };
        QCOMPARE(warehouses(first.detail), 2);    // no later restore wrote over it
        QCOMPARE(warehouses(second.detail), 2);   // one restored, plus the third
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 1);
    }

    // Databases that open but are not books this program can open: refused before anything is
    // replaced, in words that say why.
    void foreignOrNewerAccountSetsAreRefusedBeforeTheLiveFileIsTouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("seven empty tables of the same names") << "seven" << "这个文件不是本软件的账套。它缺少数据表";
        QTest::newRow("a column missing") << "column" << "它的数据表缺少字段 ZLCOMPANY.COMPANYNOTE";
        QTest::newRow("made by a newer program") << "newer" << "较新版本的程序建立（结构版本 7）";
    }
    void foreignOrNewerAccountSetsAreRefusedBeforeTheLiveFileIsTouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString made = out(kind + QStringLiteral(".FDB"));
        if (kind == QLatin1String("seven")) {
            TestSupport::makeSevenTableDatabase(made);
        } else {
            QVERIFY(QFile::copy(TestSupport::templatePath(), made));
            // QFile::copy takes over the permissions of its source. The owner needs write access
            // here because the copy is changed next.
            QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner);
            Connection c;
            c.open(ConnectionParams::local(made));
            if (kind == QLatin1String("newer"))
                TestSupport::setSchemaVersion(c, 7);
            else
                c.execute(QStringLiteral("ALTER TABLE ZLCOMPANY DROP COMPANYNOTE"));
            // Closed before the file is compressed and later offered for restore, so this test
            // does not itself hold the database open.
            c.close();
        }
        QVERIFY(BackupStream::compressFile(made, out(kind + QStringLiteral(".fbz"))));
        addBills(db(), 2);
        BackupService service(*m_set.dm);
        const QStringList rowsBefore = billRows(db());
        // The same database is offered plain and compressed, since restore() accepts both forms
        // and must refuse both alike.
        for (const QString &chosen : {made, out(kind + QStringLiteral(".fbz"))}) {
            const QString identity = fileIdentity(service.liveFile());
            bool asked = false;
            // The assignment also yields true, so the question would be noted and agreed to. A
            // restore that asked first would go on and be caught by the checks below as well.
            const Outcome o = service.restore(chosen, [&](const BackupService::RestoreQuestion &) { return asked = true; });
            QVERIFY(!o.ok());
            QVERIFY(!asked);
            QVERIFY2(o.message.startsWith(QStringLiteral("恢复失败。当前账套没有改变。")), qPrintable(o.message));
            QVERIFY2(o.message.contains(message), qPrintable(o.message));
            QCOMPARE(fileIdentity(service.liveFile()), identity);
            QCOMPARE(billRows(db()), rowsBefore);
            // Refusal comes before the dated copy of the live books is made, so the backup folder
            // holds none.
            QVERIFY(QDir(service.backupFolder()).entryList({QStringLiteral("*恢复前*")}).isEmpty());
        }
    }

    void theQuestionNamesTheBackupsBooksAndNoLeavesEverythingAsItWas()
    {
        db().execute(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = '青枢测试商行'"));
        addBills(db(), 3);
        // All bills get one date, which makes the newest bill in the question predictable.
        db().execute(QStringLiteral("UPDATE BUSBILL SET DDATE = '2026-11-30'"));
        BackupService service(*m_set.dm);
        QVERIFY(service.manualLocal(out("q")).ok());
        {
            QFile f(out("q.fbz"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Sets the modification time after the backup is complete, because writing would
            // change it again. The question must report this time as the backup's.
            QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0)), QFileDevice::FileModificationTime));
        }
        // Makes the live file differ from the backup. Had the restore gone on despite the no, the
        // bill lines would be back and the count at the end would not be 0.
        db().execute(QStringLiteral("DELETE FROM BUSBILL_2"));
        const QString identity = fileIdentity(service.liveFile());
        BackupService::RestoreQuestion seen;
        const Outcome no = service.restore(out("q.fbz"), [&](const BackupService::RestoreQuestion &q) {
            seen = q;
            return false;
        });
        QVERIFY(!no.ok());
        // A no is not a success, but it is no error to show either: ok() is false and there is no
        // message box.
        QCOMPARE(no.box, Outcome::Box::None);
        QCOMPARE(seen.accountSet, QStringLiteral("a"));
        QCOMPARE(seen.facts.company, QStringLiteral("青枢测试商行"));
        QCOMPARE(seen.facts.newestBill, QDate(2026, 11, 30));
        QCOMPARE(seen.backupTime, QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0)));
        QCOMPARE(fileIdentity(service.liveFile()), identity);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL_2")).toInt(), 0);
        QVERIFY(!QFile::exists(service.liveFile() + QStringLiteral(".restoring")));
        QVERIFY(QDir(service.backupFolder()).entryList({QStringLiteral("*恢复前*")}).isEmpty());
    }

    void backupOnExitWritesATimeStampedBackupAndTheRunGoesOn()
    {
        addBills(db(), 3);
        BackupService service(*m_set.dm);
        // The time is handed in, so the file name is known beforehand: 18:05:09 becomes 18_05_09,
        // padded with zeros.
        const QDateTime now(QDate(2026, 12, 13), QTime(18, 5, 9));
        const auto made = service.exitLocal(now);
        const QString expected = m_set.state.sAppPath + QStringLiteral("Backup/2026-12-13 18_05_09.fbz");
        QCOMPARE(made.message, QStringLiteral("数据已成功备份至：") + expected);
        QVERIFY(QFile::exists(expected));
        QVERIFY(!QFile::exists(m_set.state.sAppPath + QStringLiteral("Backup/2026-12-13 18_05_09.FDB")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt(), 3);
        // the backup is the account set
        QVERIFY(BackupStream::decompressFile(expected, out("exit.FDB")));
        QVERIFY(TestSupport::isAccountSet(out("exit.FDB")));

        // Until here AutoDir was left as opened and the backup went to Backup under sAppPath. A
        // folder set in AutoDir takes its place. If it does not exist the backup fails with a
        // message instead of falling back to Backup.
        m_set.state.AutoDir = out("no-such-folder");
        QCOMPARE(service.exitLocal(now).message, QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
        m_set.state.AutoDir = m_out.path();
        QVERIFY(service.exitLocal(now).ok());
        QVERIFY(QFile::exists(out("2026-12-13 18_05_09.fbz")));
    }
};

QS_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
