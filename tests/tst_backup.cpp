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

namespace {

using TestSupport::addBills;
using TestSupport::billRows;

// Counts log rows that mention a restore in one of three text fields. The OR makes a row that
// matches in several fields count once, so callers can expect a rise of exactly one per restore
// attempt.
qint64 logCount(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TABLE_EX2 WHERE FIELD02 LIKE '%执行账套恢复操作%' OR FIELD03 LIKE '%执行账套恢复操作%' "
                                    "OR FIELD04 LIKE '%执行账套恢复操作%'")).toLongLong();
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    // Lives as long as the test object, not one test, so files made by earlier tests and data rows
    // are still there. Each test therefore uses its own file names.
    QTemporaryDir m_out;

    Connection &db() { return m_set.db(); }
    QString out(const QString &name) { return m_out.filePath(name); }

private slots:
    void init()
    {
        // Each test and each data row starts on an account set opened here, so deletes and
        // restores in one cannot reach the next.
        QVERIFY(m_set.open());
        m_set.state.sDBName = QStringLiteral("a");
    }
    // An empty string means no complaint. This runs after every test, so a live file swapped by a
    // restore is also closed and checked.
    void cleanup() { QCOMPARE(m_set.closeAndValidate(), QString()); }

    // A chosen name ending in .fdb, in whatever case, is itself the temporary name, and only its
    // ending changes for the backup: abc.Fdb gives abc.fbz. Other names get both endings appended,
    // even one that already ends in .fbz.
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

    void backupOfAnAccountSetWithBillsRestoresIdenticalRows()
    {
        addBills(db(), 50);
        // The snapshot is taken before the backup and compared with the rows read after the
        // restore.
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
        // "blocked" leads to the temporary name blocked.FDB, which the line above has just created
        // as an empty file.
        QCOMPARE(service.manualLocal(out("blocked")).message, QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));

        {   // a half-done write cannot be copied consistently
            // The block limits the life of the Transaction object, so it is gone before the
            // deletes below.
            Transaction open(db());
            db().execute(QStringLiteral("DELETE FROM BUSBILL_2"));
            QCOMPARE(service.manualLocal(out("halfway")).message, QStringLiteral("备份失败。当前还有未完成的数据操作，请稍后再试。"));
            QVERIFY(!QFile::exists(out("halfway.fbz")));
            QVERIFY(!QFile::exists(out("halfway.FDB")));
        }
        // Emptying both tables makes the live rows differ from the backup. Without this, a restore
        // that did nothing would still pass the row comparison.
        db().execute(QStringLiteral("DELETE FROM BUSBILL_2"));
        db().execute(QStringLiteral("DELETE FROM BUSBILL"));
        QVERIFY(billRows(db()).isEmpty());
        // Read from the file about to be replaced, while the count after the restore comes from
        // the restored one. The comparison works because both files hold the same number of
        // restore entries at this point.
        const qint64 logsBefore = logCount(db());

        const auto restored = service.restore(out("abc.fbz"));
        QCOMPARE(restored.message, QStringLiteral("数据恢复成功，请重新启动本软件。"));
        QCOMPARE(billRows(db()), before);   // the run goes on, on the restored file
        QCOMPARE(logCount(db()), logsBefore + 1);   // the restored file had no entry of this attempt before
        QVERIFY(!QFile::exists(service.liveFile() + QStringLiteral(".restoring")));
    }

    // The kind selects the damage and also names the file. The rows fail at different depths: no
    // file, a broken stream, sound compression around plain text, and a real database with the
    // wrong schema.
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
        // Every row backs up to the same good.fbz in the shared folder, so from the second row on
        // this also overwrites an existing backup.
        QVERIFY(service.manualLocal(out("good")).ok());
        QByteArray bytes;
        {
            QFile f(out("good.fbz"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        const QString bad = out(kind + QStringLiteral(".fbz"));
        if (kind == "truncated") {
            // Keeps about two thirds of the file: 9000 bytes would become 6000.
            bytes.chop(bytes.size() / 3);
        } else if (kind == "flipped") {
            // Flips a single bit in the middle byte. The file size stays the same, so only a check
            // of the content can notice it.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        } else if (kind == "text") {
            // The text is compressed properly in the next step, so it unpacks without error and
            // must be refused for what it contains.
            bytes = QByteArray("这不是数据库，只是一段文字。").repeated(2000);
            QVERIFY(BackupStream::CompressStream(bytes));
        } else if (kind == "catalogue") {
            // A genuine database in a genuine compressed stream: only a check that it is an
            // account set can turn it away.
            SchemaBuilder::createCatalogue(out("cat.FDB"));
            QVERIFY(BackupStream::compressFile(out("cat.FDB"), bad));
        }
        // The catalogue case has already written its file, and the missing case must not get one.
        if (kind != "missing" && kind != "catalogue") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        addBills(db(), 1, QStringLiteral("LATER"));   // the live file differs from every backup
        const QStringList rowsBefore = billRows(db());
        const qint64 logsBefore = logCount(db());

        const auto outcome = service.restore(bad);
        QCOMPARE(outcome.box, Outcome::Box::Error);
        // Only the start of the message is compared, because the damaged kinds share one opening
        // and may differ in what follows. A missing source has its own message.
        QVERIFY2(outcome.message.startsWith(kind == "missing" ? QStringLiteral("源文件不存在。") : QStringLiteral("恢复失败。")),
                 qPrintable(outcome.message));
        QCOMPARE(logCount(db()), logsBefore + 1);   // the attempt is logged
        QCOMPARE(billRows(db()), rowsBefore);   // the live file was not replaced
        QVERIFY(!QFile::exists(service.liveFile() + QStringLiteral(".restoring")));
    }

    void restoreRefusesAnAccountSetInUseElsewhere()
    {
        BackupService service(*m_set.dm);
        // The backup has to be made before the second connection opens, since a backup is refused
        // too while someone else uses the file.
        QVERIFY(service.manualLocal(out("x")).ok());
        Connection other;   // another user of the file
        other.open(ConnectionParams::local(service.liveFile()));
        other.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO"));
        QCOMPARE(service.restore(out("x.fbz")).message, QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"));
        other.close();
        // The same service and the same backup now succeed, so the refusal left both usable.
        QCOMPARE(service.restore(out("x.fbz")).message, QStringLiteral("数据恢复成功，请重新启动本软件。"));
    }

    void aBackupIsRefusedWhileAnotherProgramUsesTheFile()
    {
        BackupService service(*m_set.dm);
        Connection other;   // another user of the file, in the middle of its work
        other.open(ConnectionParams::local(service.liveFile()));
        other.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO"));
        QCOMPARE(service.manualLocal(out("busy")).message, QStringLiteral("数据备份失败，可能数据文件已经被占用，请稍后再试。"));
        QVERIFY(!QFile::exists(out("busy.fbz")));
        QVERIFY(!QFile::exists(out("busy.FDB")));
        other.close();
        // Reusing the name shows that the refused attempt left no busy.FDB behind, which would
        // have blocked this copy.
        QVERIFY(service.manualLocal(out("busy")).ok());
    }

    void theReplacedAccountSetIsKeptUntilTheNextRestore()
    {
        BackupService service(*m_set.dm);
        const QString previous = service.liveFile() + QStringLiteral(".previous");
        // The row count of ZLCKINFO tells the files apart. The backup is made with 1 row, and the
        // live file has 2 when the restore replaces it, so afterwards the kept file holds 2 and
        // the live one 1.
        db().execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('第一次')"));
        QVERIFY(service.manualLocal(out("one")).ok());
        db().execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('第二次')"));
        QVERIFY(service.restore(out("one.fbz")).ok());
        QVERIFY(QFile::exists(previous));   // the file as it was before the restore
        QVERIFY(BackupService::isAccountSet(previous));
        {
            // The connection lives only in this block, so it is gone before the next restore has
            // to replace this file.
            Connection old;
            old.open(ConnectionParams::local(previous));
            QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 2);
        }
        // a plain database file is copied only after the program let go of its own file
        const QString plain = out("plain.FDB");
        QVERIFY(QFile::copy(service.liveFile(), plain));
        // restore accepts an uncompressed database as well as a packed .fbz. The live file
        // replaced here has 1 row, so the kept copy goes from 2 rows to 1.
        QVERIFY(service.restore(plain).ok());
        {
            Connection old;
            old.open(ConnectionParams::local(previous));   // one generation: the one just replaced
            QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 1);
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 1);
    }

    void backupOnExitWritesATimeStampedBackupAndTheRunGoesOn()
    {
        addBills(db(), 3);
        BackupService service(*m_set.dm);
        // The time is passed in, so the expected name is fixed: 18:05:09 becomes 18_05_09, as
        // Windows allows no colon in a file name.
        const QDateTime now(QDate(2026, 12, 13), QTime(18, 5, 9));
        const auto made = service.exitLocal(now);
        const QString expected = m_set.state.sAppPath + QStringLiteral("Backup/2026-12-13 18_05_09.fbz");
        QCOMPARE(made.message, QStringLiteral("数据已成功备份至：") + expected);
        QVERIFY(QFile::exists(expected));
        QVERIFY(!QFile::exists(m_set.state.sAppPath + QStringLiteral("Backup/2026-12-13 18_05_09.FDB")));
        // The backup needs the file to itself, so this query proves that the program's own
        // connection works again afterwards.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt(), 3);
        // the backup is the account set
        QVERIFY(BackupStream::decompressFile(expected, out("exit.FDB")));
        QVERIFY(BackupService::isAccountSet(out("exit.FDB")));

        // A set AutoDir takes the place of the Backup folder. A folder that does not exist is
        // reported, with no fallback to the default one.
        m_set.state.AutoDir = out("no-such-folder");
        QCOMPARE(service.exitLocal(now).message, QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
        m_set.state.AutoDir = m_out.path();
        // The same time is used again, but in another folder. This path has no trailing slash,
        // unlike sAppPath, and the file must still land inside it.
        QVERIFY(service.exitLocal(now).ok());
        QVERIFY(QFile::exists(out("2026-12-13 18_05_09.fbz")));
    }
};

QS_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
