/*
 * Runs the account set catalogue against real database files in a temporary folder. Before each
 * test init() empties the data folder, puts the template qsSale.FDB and a new MUTILDB.FDB in it
 * and opens m_catalogue on it, so no test meets another's account sets. The tests act through
 * m_catalogue and look at up to three places for the result: the returned message, the rows of the
 * catalogue and the .FDB files in the folder. A test that renames the catalogue file or writes
 * into the template drops m_catalogue first and opens it again afterwards.
 */
#include "support/testsupport.h"

#include "admin/passwordhash.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "bills/billkinds.h"
#include "database/decimal.h"
#include "masterdata/pickers.h"
#include "schema/demoaccountset.h"
#include "support/bookscheck.h"

#include <QDir>
#include <QFile>

// Creating, refusing, protecting and deleting account sets in a data folder of their own.
class TestAccountSets : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object; only its "data" subfolder is emptied between tests.
    // Declared before m_catalogue, so it is destroyed after it and the folder is removed with the
    // catalogue already closed.
    QTemporaryDir m_dir;
    std::unique_ptr<AccountSetCatalogue> m_catalogue;

    // Only builds the path and does not look whether the file exists. The spelling counts where
    // file names are case-sensitive.
    QString data(const QString &name) { return m_dir.filePath("data/" + name); }

private slots:
    void init()
    {
        // Dropped before the folder is emptied: on Windows a file still held open generally cannot
        // be deleted.
        m_catalogue.reset();
        QDir(m_dir.filePath("data")).removeRecursively();
        QDir().mkpath(m_dir.filePath("data"));
        QVERIFY(QFile::copy(TestSupport::templatePath(), data("qsSale.FDB")));
        SchemaBuilder::createCatalogue(data("MUTILDB.FDB"));
        m_catalogue = AccountSetCatalogue::openLocal(m_dir.filePath("data"));
    }
    void cleanup() { m_catalogue.reset(); }

    // A data folder copied from another system spells the catalogue "Mutildb.FDB": it is found,
    // and no second catalogue is made beside it.
    void theCatalogueIsFoundInAnyCase()
    {
        // One row in the catalogue, so that the count after reopening can tell this catalogue from
        // a new, empty one.
        QVERIFY(m_catalogue->create("A1", "", "").ok());
        m_catalogue.reset();
        QVERIFY(QFile::rename(data("MUTILDB.FDB"), data("Mutildb.FDB")));
        // Compared letter by letter: catalogueIn() must give the spelling found on the disk, not
        // the usual one.
        QCOMPARE(SchemaBuilder::catalogueIn(m_dir.filePath("data")), data("Mutildb.FDB"));
        QCOMPARE(SchemaBuilder::ensureDataFolder(m_dir.filePath("data")), QStringList());
        QVERIFY(!QFile::exists(data("MUTILDB.FDB")));
        m_catalogue = AccountSetCatalogue::openLocal(m_dir.filePath("data"));
        // The one row is A1 from before the renaming, so the renamed file itself was opened.
        QCOMPARE(m_catalogue->list().size(), 1);
        m_catalogue.reset();
        QVERIFY(QFile::rename(data("Mutildb.FDB"), data("MUTILDB.FDB")));
        m_catalogue = AccountSetCatalogue::openLocal(m_dir.filePath("data"));
    }

    void createCopiesTheTemplateAndListsIt()
    {
        // The blanks around name and note must be gone from the file name and from the row. The
        // Chinese name also takes a path beyond ASCII through file copying and the database.
        const auto outcome = m_catalogue->create(" 二〇二六 ", " 今年的账 ", "123");
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.message, QStringLiteral("建立账套成功。"));
        QVERIFY(QFile::exists(data("二〇二六.FDB")));
        // An equal size stands for the copy of the template; the contents are not compared here.
        QCOMPARE(QFileInfo(data("二〇二六.FDB")).size(), QFileInfo(data("qsSale.FDB")).size());
        const auto entries = m_catalogue->list();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, QStringLiteral("二〇二六"));
        QCOMPARE(entries[0].note, QStringLiteral("今年的账"));
        QCOMPARE(entries[0].created, QDate::currentDate());
        // the password is kept as a hash, never as the text
        const QString stored = m_catalogue->connection().scalar("SELECT DBPWD FROM MUTILDBTABLE").toString();
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(!stored.contains("123"));
    }

    void createRefusesWhatWouldHarmFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  " << "请输入账套名称，请使用数字或字母。";
        QTest::newRow("template name with extension") << "qssale.fdb" << "该名称为系统内置账套，不能使用这个名称，请重新输入。";
        // Without an extension the template is met as a file that exists: "QSSALE" collides with
        // qsSale.FDB although the case differs. With the extension typed, the row above, the
        // built-in name is refused by its own message.
        QTest::newRow("template name without extension") << "QSSALE" << "该账套文件已存在，请重新输入。";
        QTest::newRow("existing file") << "旧账" << "该账套文件已存在，请重新输入。";
        // Taken as a path this would leave the data folder and end beside it. It gets the same
        // message as an empty name.
        QTest::newRow("a path") << "../outside" << "请输入账套名称，请使用数字或字母。";
        QTest::newRow("a colon") << "a:b" << "账套名称不能含有 \\ / : * ? \" < > | 这些字符。";
        QTest::newRow("a device name of Windows") << "CON" << "“CON”是 Windows 的设备名，不能用作账套名称。";
        // The emoji lies outside the Basic Multilingual Plane and so takes two UTF-16 units in a
        // QString.
        QTest::newRow("an emoji") << "门店😀" << "账套名称不能含有表情符号等特殊字符。";
        // One character past the bound of 40.
        QTest::newRow("41 characters") << QString(41, u'账') << "账套名称最多 40 个字符。";
    }
    void createRefusesWhatWouldHarmFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(m_catalogue->create("旧账", "", "123").ok());
        // Reads the whole file as bytes; the QFile is closed when the lambda returns, so nothing
        // of the test holds the file while create() runs.
        const QByteArray before = [&] { QFile f(data("旧账.FDB")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const auto outcome = m_catalogue->create(name, "", "123");
        QCOMPARE(outcome.box, Outcome::Box::Warning);
        QCOMPARE(outcome.message, message);
        // Still the one row of "旧账": a refusal adds none.
        QCOMPARE(m_catalogue->list().size(), 1);
        QFile f(data("旧账.FDB"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);   // never overwritten
        // The place "../outside" would reach from the data folder.
        QVERIFY(!QFile::exists(m_dir.filePath("outside.FDB")));
    }

    void aTypedFileExtensionIsNotDoubled()
    {
        // The blanks go first, then the typed extension, leaving "wg1", to which the file's own
        // extension is added once.
        QVERIFY(m_catalogue->create(" wg1.FDB ", "", "123").ok());
        QVERIFY(QFile::exists(data("wg1.FDB")));
        QVERIFY(!QFile::exists(data("wg1.FDB.FDB")));
        QCOMPARE(m_catalogue->list().first().name, QStringLiteral("wg1"));
        {   // every commit written through to the disk
            // A connection of its own, in a block so that it is closed before the account set is
            // named to create() again.
            Connection made;
            made.open(ConnectionParams::local(data("wg1.FDB")));
            QCOMPARE(made.scalar(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
        }
        // the same account set typed another way is the file that exists
        QCOMPARE(m_catalogue->create("wg1.fdb", "", "123").message, QStringLiteral("该账套文件已存在，请重新输入。"));
    }

    void passwordProtectsDeletingAndChanging()
    {
        QVERIFY(m_catalogue->create("门店账", "", "123").ok());
        auto outcome = m_catalogue->remove("门店账", "wrong");
        QCOMPARE(outcome.message, QStringLiteral("您提供的账套密码不正确，不能删除。"));
        QVERIFY(QFile::exists(data("门店账.FDB")));

        // The repeated password ends in a blank and still matches, so blanks at the ends are
        // dropped before the two are compared.
        outcome = m_catalogue->changePassword("门店账", "123", "新密码", "新密码 ");
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.message, QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
        // The new pair "a", "a" agrees, so only the old password can be the reason: "123" stopped
        // being valid with the change above.
        QCOMPARE(m_catalogue->changePassword("门店账", "123", "a", "a").message, QStringLiteral("输入的账套旧密码不正确，请重试。"));
        // Here the old password is right and the pair differs, which singles out the other
        // refusal.
        QCOMPARE(m_catalogue->changePassword("门店账", "新密码", "a", "b").message, QStringLiteral("两次输入的新密码不一样，请重新输入。"));

        outcome = m_catalogue->remove("门店账", " 新密码 ");
        QVERIFY(outcome.ok());
        QVERIFY(!QFile::exists(data("门店账.FDB")));
        QVERIFY(m_catalogue->list().isEmpty());
    }

    void aPlainPasswordFromAnOlderCatalogueIsAcceptedOnceAndHashed()
    {
        QVERIFY(m_catalogue->create("旧账套", "", "123").ok());
        // Overwrites the hash made by create() with plain text. There is no WHERE because the
        // catalogue holds this one row.
        m_catalogue->connection().execute("UPDATE MUTILDBTABLE SET DBPWD = '888'");
        QVERIFY(m_catalogue->changePassword("旧账套", "888", "999", "999").ok());
        QVERIFY(PasswordHash::isHashed(m_catalogue->connection().scalar("SELECT DBPWD FROM MUTILDBTABLE").toString()));
        // an empty stored password matches only an empty answer (a cancelled input box)
        m_catalogue->connection().execute("UPDATE MUTILDBTABLE SET DBPWD = ''");
        QVERIFY(!m_catalogue->remove("旧账套", "x").ok());
        QVERIFY(m_catalogue->remove("旧账套", "").ok());
    }

    // The demo account set: listed with its note, every list filled, bills of all eleven kinds
    // up to today, nearly all audited, and its stock what those bills add up to.
    void theDemoHoldsBooksOfEveryKind()
    {
        // A fixed day handed to createDemo() keeps the dates checked below independent of the day
        // the test is run.
        const QDate today(2026, 12, 31);
        const Outcome made = m_catalogue->createDemo("123", today);
        QVERIFY2(made.ok(), qPrintable(made.message));
        const auto entries = m_catalogue->list();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, DemoAccountSet::name());
        QVERIFY(entries[0].note.contains(QStringLiteral("示例数据")));

        Connection db;
        db.open(ConnectionParams::local(data(DemoAccountSet::name() + ".FDB")));
        for (const char *table : {"ZLSPINFO", "ZLSPCLASS", "ZLCUSTOM", "ZLCUSTOMCLASS", "ZLEMPLOYEE", "ZLEMPLOYEECLASS", "ZLCKINFO", "STOCKINFO"})
            QVERIFY2(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() > 2, table);
        QStringList kinds;
        int unaudited = 0;
        for (const BillKind &k : BillKinds::all()) {
            // Kinds with a BILLTYPE column are counted by their own code within their table; for a
            // kind without that column the whole table is counted.
            const QString where = k.hasKindColumn() ? QStringLiteral(" WHERE BILLTYPE = '%1'").arg(k.codeText()) : QString();
            const DataSet d = db.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(CASE WHEN ISSH THEN 0 ELSE 1 END) AS U, MAX(DDATE) AS LAST "
                                                      "FROM %1%2").arg(k.header(), where));
            if (d.integer(0, "N") > 0)
                kinds << k.codeText();
            unaudited += int(d.integer(0, "U"));
            QVERIFY(!(d.date(0, "LAST") > today));
        }
        QCOMPARE(kinds.size(), 11);
        // Summed over the kinds: between one and four bills are left unaudited.
        QVERIFY(unaudited > 0 && unaudited < 5);
        QVERIFY(db.scalar("SELECT COUNT(*) FROM BUSBILL WHERE BILLTYPE = 'XS' AND ISSH AND DDATE = :d", {{"d", today}}).toInt() > 0);
        QVERIFY(db.scalar("SELECT COUNT(*) FROM BUSBILL WHERE BILLTYPE = 'XS' AND ISSH AND YSMONEY > GETEDMONEY").toInt() > 0);
        QCOMPARE(TestSupport::stockDifferences(db), QString());
        QVERIFY(db.scalar("SELECT MIN(SPQTY) FROM STOCKINFO").value<Decimal>() >= Decimal());
        // the stock has a value and profit a cost: every receipt has its price, no stock at cost 0
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM STOCKINFO WHERE SPQTY > 0 AND (SPPRICE IS NULL OR SPPRICE = 0)").toInt(), 0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM RKBILL_2 WHERE SPPRICE IS NULL OR SPPRICE = 0 OR SPMONEY = 0").toInt(), 0);
        // every record is found by its pinyin, as the manual advertises
        for (const char *table : {"ZLSPINFO", "ZLCUSTOM", "ZLEMPLOYEE"})
            QVERIFY2(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COALESCE(TRIM(IMCODE), '') = ''").arg(table)).toInt() == 0, table);
        // every count line: its difference is counted minus book, and the stock its warehouse
        // then holds (every audited movement up to that day, the count's own included) is
        // what was counted
        const DataSet counts = db.query("SELECT a.BILLCODE, a.DDATE, a.CKNAME, b.SPCODE, b.SPSYSQTY, b.SPPDQTY, b.SPQTY "
                                        "FROM PDBILL a JOIN PDBILL_2 b ON b.BILLCODE = a.BILLCODE WHERE a.ISSH");
        // Without lines the loop would pass having checked nothing.
        QVERIFY(counts.rowCount() > 3);
        for (int r = 0; r < counts.rowCount(); ++r) {
            // For instance 10 in the books and 8 counted give a difference of -2.
            QCOMPARE(counts.decimal(r, "SPQTY"), counts.decimal(r, "SPPDQTY") - counts.decimal(r, "SPSYSQTY"));
            // movedLines() takes the date bound as text and puts it into its own query; :d, :w and
            // :c are then bound together here. COALESCE makes 0 of a sum without movements.
            const Decimal then = db.scalar(QStringLiteral("SELECT COALESCE(SUM(Q), 0) FROM (%1) WHERE W = :w AND C = :c")
                                               .arg(TestSupport::movedLines(QStringLiteral(" AND b.DDATE <= :d"))),
                                           {{"d", counts.date(r, "DDATE")}, {"w", counts.text(r, "CKNAME")}, {"c", counts.text(r, "SPCODE")}})
                                     .value<Decimal>();
            QVERIFY2(then == counts.decimal(r, "SPPDQTY"), qPrintable(counts.text(r, "BILLCODE") + u' ' + counts.text(r, "SPCODE")));
        }
        // "kkkl" is made of the pinyin initials of 可口可乐, so this searches as a user would by
        // typing them.
        const Pickers::Statement search = Pickers::load(Pickers::Kind::Goods, QString(), QStringLiteral("kkkl"), QStringLiteral("总仓库"));
        const DataSet found = db.query(search.sql, search.params);
        QVERIFY(found.rowCount() >= 1);
        QCOMPARE(found.text(0, "SPNAME").trimmed(), QStringLiteral("可口可乐"));
    }

    // A demo whose filling fails leaves neither a file nor a row: here the template already
    // holds a goods item of the demo's.
    void aDemoThatCannotBeFilledLeavesNothing()
    {
        // Closed while the template is written through another connection, and opened again once
        // that one has gone out of scope.
        m_catalogue.reset();
        {
            Connection db;
            db.open(ConnectionParams::local(data("qsSale.FDB")));
            db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('SP0005', '占用的编码')");
        }
        m_catalogue = AccountSetCatalogue::openLocal(m_dir.filePath("data"));
        const Outcome made = m_catalogue->createDemo("123", QDate(2026, 12, 31));
        QVERIFY(!made.ok());
        // Only the beginning is compared, since the cause follows it.
        QVERIFY2(made.message.startsWith(QStringLiteral("演示账套生成失败：")), qPrintable(made.message));
        QVERIFY(!QFile::exists(data(DemoAccountSet::name() + ".FDB")));
        QVERIFY(m_catalogue->list().isEmpty());
    }
};

QS_TEST_MAIN(TestAccountSets)
#include "tst_accountsets.moc"
