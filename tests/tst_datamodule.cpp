/*
 * Tests the data module Tdm and the DbServices built on it: start-up and settings, bill numbers
 * and codes, captions, rights, stock, paging, the log and the release of an idle connection. For
 * each test init() lays out a program folder with a copied database, resets the global state and
 * creates the module, which loads its settings into that same state. Tests insert their rows by
 * SQL, call a service and check the result or the state. No window is involved: messages are
 * collected by RecordingHooks, while FakeGrid and Switch stand in for grids and controls.
 */
#include "support/testsupport.h"

#include "bills/billkinds.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "database/dberror.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "database/transaction.h"
#include "session/userfeedback.h"

#include <QDir>

namespace {

// Records what the data module asks of the user interface.
struct RecordingHooks : UserFeedback
{
    QStringList waits;
    QStringList infos;
    QStringList errors;
    void beginWait(const QString &text) override { waits << text; }
    // Errors and other outcomes go to separate lists, each as "caption|message", so that a test
    // can compare both parts in one string or just count the errors.
    void show(const Outcome &o) override { (o.isError() ? errors : infos) << o.caption() + "|" + o.message; }
};

// A grid as the caption lookup sees it.
struct FakeGrid : CaptionTarget
{
    // Must have as many entries as titles: both are indexed by the same column number without a
    // check.
    QStringList fields;
    QStringList titles;
    int columnCount() const override { return int(fields.size()); }
    QString columnField(int c) const override { return fields[c]; }
    QString columnTitle(int c) const override { return titles[c]; }
    void setColumnTitle(int c, const QString &t) override { titles[c] = t; }
};

// Stands for a menu item or a control. It starts enabled, so a test sees what the rights turned
// off.
struct Switch
{
    QString name;
    bool enabled = true;
};

// Wraps each switch in a RightsItem whose callback writes to the switch itself. The callbacks hold
// references into the caller's list, so that list must outlive the items and must not grow while
// they are in use.
QList<RightsItem> itemsOf(QList<Switch> &switches)
{
    QList<RightsItem> items;
    // Iterates by reference; with a copy the callbacks would point at a loop variable that is
    // gone.
    for (Switch &s : switches)
        items.append(RightsItem{s.name, [&s](bool on) { s.enabled = on; }});
    return items;
}

} // namespace

// The data module and its services on a real account set in a program folder of its own.
class TestDataModule : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Shared with the module, which fills in the settings and reads the user code and page size
    // that tests set here.
    GlobalState m_g;
    // Registered by address in init(), so it is emptied by assignment between tests and not
    // replaced.
    RecordingHooks m_hooks;
    // Declared after the state it works on, so that it is destroyed first.
    std::unique_ptr<Tdm> m_dm;

    Connection &db() { return m_dm->connection(); }

    // Creates an operator with a copy of every module row at right 0, then sets the rights listed
    // in canPop. Whatever a test does not name is therefore forbidden, not missing. The single
    // transaction keeps a half-equipped operator from being left behind.
    void grantRights(const QString &user, const QList<QPair<QString, int>> &canPop)
    {
        Transaction tr(db());
        db().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES (:c, :n, 1)", {{"c", user}, {"n", "张三"}});
        // UPKEY is copied along with MAINKEY, since it ties a control's row to its window;
        // setControlRight() depends on it.
        db().execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                     "SELECT :c, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 0 FROM ZLFUNMODULE",
                     {{"c", user}});
        // A name not found in ZLFUNMODULE makes the inner SELECT yield NULL, which matches no row,
        // so a misspelt name changes nothing and raises no error.
        for (const auto &[name, value] : canPop)
            db().execute("UPDATE ZLUSERMODULE SET CANPOP = :v WHERE USERCODE = :c AND MAINKEY = "
                         "(SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = :n)",
                         {{"v", value}, {"c", user}, {"n", name}});
        tr.commit();
    }

    // the controls of a window whose module is `menu`: the rights rows' MAINKEY of a control
    void setControlRight(const QString &user, const QString &menu, const QString &control, int value)
    {
        // The control's name alone is not enough, as a row of the same name under another window
        // would match too; UPKEY narrows it to the window given. It only updates, so grantRights()
        // must have created the operator's rows before.
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = :v WHERE USERCODE = :u AND MODULEENNAME = :c AND UPKEY = "
                     "(SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = :m)",
                     {{"v", value}, {"u", user}, {"c", control}, {"m", menu}});
    }

private slots:
    // The order matters: hooks before create(), so its messages are recorded, and files and state
    // before the module that reads them.
    void init()
    {
        setFeedback(&m_hooks);
        m_hooks = RecordingHooks();
        // Removes the whole folder, with any SysSet.ini and database of the test before, so that
        // each test sees a first run. mkpath() then makes it anew together with "data".
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.filePath("data"));
        // The file name is the account set's name below plus ".FDB", in the "data" folder under
        // sAppPath.
        QVERIFY(QFile::copy(TestSupport::templatePath(), m_dir.filePath("data/账套一.FDB")));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/defaults.ini", m_dir.filePath("defaults.ini")));
        m_g = GlobalState();
        // The slash at the end belongs to the path.
        m_g.sAppPath = m_dir.path() + "/";
        m_g.sDBName = QStringLiteral("账套一");
        m_dm = std::make_unique<Tdm>(m_g);
        QVERIFY(m_dm->create());
    }
    void cleanup()
    {
        // The module goes first, while the hooks are still registered, and before the next init()
        // deletes the database file it has open.
        m_dm.reset();
        setFeedback(nullptr);
    }

    // init() has already called create(), so this test only examines what that left behind: the
    // connection, the settings file, the loaded state and the wait texts.
    void creationConnectsAndLoadsTheSettings()
    {
        QVERIFY(m_hooks.errors.isEmpty());
        QVERIFY(m_dm->connection().isOpen());
        // a first run writes SysSet.ini with the first-run values
        QVERIFY(QFile::exists(m_g.settingsPath()));
        QCOMPARE(IniRead(m_g.settingsPath(), "FloatSet", "CountSet"), QString("0."));
        // The same value is read from the file and from the state, which shows that the first-run
        // settings were both written and loaded.
        QCOMPARE(m_g.CountSet, QString("0."));
        QCOMPARE(m_g.CompanyName, QStringLiteral("我的公司"));
        QVERIFY(m_g.fieldCaptions.rowCount() > 100);
        QVERIFY(m_hooks.waits.contains(QStringLiteral("正在载入软件环境信息...")));
        QVERIFY(m_hooks.waits.contains(QStringLiteral("正在载入全局信息...")));
        QVERIFY(m_hooks.waits.contains(QStringLiteral("正在载入自定义字段信息...")));
    }

    // Of the two defaults only the employee has a record. The warehouse is therefore emptied in
    // the state, while the file keeps the name.
    void defaultsThatNoLongerExistAreEmptiedButKeptInTheFile()
    {
        IniWrite(m_g.settingsPath(), "SysSet", "DefaultCK", QStringLiteral("旧仓库"));
        IniWrite(m_g.settingsPath(), "SysSet", "DefaultEmp", QStringLiteral("李四"));
        db().execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME) VALUES ('E00001', '李四')");
        // Reads the settings again, since create() had loaded them before the two lines above
        // changed the file.
        m_dm->InitVar();
        QCOMPARE(m_g.DefaultCK, QString());
        QCOMPARE(m_g.DefaultEmp, QStringLiteral("李四"));
        QCOMPARE(IniRead(m_g.settingsPath(), "SysSet", "DefaultCK"), QStringLiteral("旧仓库"));
    }

    void aMissingAccountSetFileEndsTheStartWithItsMessage()
    {
        // Works on a copy, so the state behind the shared module stays as init() left it.
        GlobalState g = m_g;
        g.sDBName = QStringLiteral("不存在");
        Tdm dm(g);
        const Outcome missing = dm.create();
        QVERIFY(!missing);
        QCOMPARE(missing.caption() + "|" + missing.message, QStringLiteral("错误提示|账套文件不存在，不能启动应用程序！"));
        // For this DBType just the failure is checked, not its message.
        g.DBType = 100;
        Tdm other(g);
        QVERIFY(!other.create());
    }

    // Tries a wrong password and then the right one against the same file on the test server. The
    // copied state still points at this test's settings file, which init() discards before the
    // next test.
    void aWrongServerPasswordFailsTheConnection()
    {
        QS_REQUIRE_TEST_SERVER(server);
        // Copied into the server's data folder, as it is the server that opens the database.
        QFile::copy(TestSupport::templatePath(), QDir(server.dataDir).filePath("dm-wrong.FDB"));
        GlobalState g = m_g;
        g.DBType = DbModeServer;
        g.sServerDir = server.dataDir + "/";
        g.sDBName = "dm-wrong";
        IniWrite(g.settingsPath(), "Servercfg", "ServerIP", server.host);
        IniWrite(g.settingsPath(), "Servercfg", "ServerPort", server.port);
        // The password is kept in Base64, so the wrong one is encoded as well and fails at the
        // login rather than in decoding.
        IniWrite(g.settingsPath(), "Servercfg", "PWD", QString::fromLatin1(QByteArray("not it").toBase64()));
        Tdm dm(g);
        const Outcome wrong = dm.create();
        QVERIFY(!wrong);
        QVERIFY2(wrong.isError() && wrong.message.startsWith(QStringLiteral("连接到远程服务器失败。")), qPrintable(wrong.message));
        // (the window layer then offers the server settings: tst_shell)

        // the right password, Base64 in the file, connects
        IniWrite(g.settingsPath(), "Servercfg", "PWD", QString::fromLatin1(server.password.toUtf8().toBase64()));
        // A new module is created after the file has been changed, so that it starts from the
        // corrected password.
        Tdm right(g);
        QVERIFY(right.create());
        QCOMPARE(right.connection().scalar("SELECT USERNAME FROM ZLUSERINFO").toString(), QStringLiteral("管理员"));
        // Closed before the file is removed, because the server has it open for as long as the
        // connection lasts.
        right.connection().close();
        QFile::remove(QDir(server.dataDir).filePath("dm-wrong.FDB"));
    }

    // The next number is the highest serial for the prefix and the day plus one, so a new prefix
    // or a new day starts at 00001.
    void billNumbersCountPerPrefixAndDay()
    {
        DbServices s(*m_dm);
        const QDate day(2026, 12, 13);
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XS.", day), QString("XS.20261213-00001"));
        // All four rows have BILLTYPE 'XS', yet "XS." goes on at 3 and "XT." at 8: what counts is
        // the text of the code, not the type. The 99 belongs to the day before and plays no part.
        for (const char *code : {"XS.20261213-00001", "XS.20261213-00002", "XT.20261213-00007", "XS.20261212-00099"})
            db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (:c, 'XS')", {{"c", code}});
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XS.", day), QString("XS.20261213-00003"));
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XT.", day), QString("XT.20261213-00008"));
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XS.", day.addDays(1)), QString("XS.20261214-00001"));
        QCOMPARE(s.GetBillCode("LRBILL", "BillCode", "LR.", day), QString("LR.20261213-00001"));
        // An empty field name gives an empty number, without an exception.
        QCOMPARE(s.GetBillCode("BUSBILL", "", "XS.", day), QString());
        // today's date by default
        QVERIFY(s.GetBillCode("BUSBILL", "BillCode", "JH.").startsWith("JH." + QDate::currentDate().toString("yyyyMMdd") + "-"));
        // a malformed highest number fails the caller
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261213-0000X', 'XS')");
        // "0000X" is not a number, so no serial can follow it; the service throws instead of
        // handing out a number that may be taken.
        QVERIFY_THROWS_EXCEPTION(DbError, s.GetBillCode("BUSBILL", "BillCode", "XS.", day));
        // names that are not identifiers never reach SQL
        QVERIFY_THROWS_EXCEPTION(DbError, s.GetBillCode("BUSBILL; DROP TABLE X", "BillCode", "XS.", day));
    }

    // The serial is compared as a number: after 99,999 the day goes on with six digits.
    void billNumbersGoOnPastFiveDigits()
    {
        DbServices s(*m_dm);
        const QDate day(2026, 12, 13);
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261213-99999', 'XS')");
        // Inserted last but lower, so taking the latest row instead of the highest serial would
        // show up here.
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261213-00005', 'XS')");
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XS.", day), QString("XS.20261213-100000"));
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261213-100000', 'XS')");
        // As text "99999" sorts above "100000", so a text comparison would give out 100000 a
        // second time.
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", "XS.", day), QString("XS.20261213-100001"));
    }

    // The serial's position in the code shifts with the length of the prefix, so prefixes of one,
    // three, four and five characters are tried.
    void billNumbersContinueAfterAnyPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("one letter") << QStringLiteral("X");
        QTest::newRow("three letters") << QStringLiteral("XS.");
        QTest::newRow("four letters") << QStringLiteral("SXCH");
        QTest::newRow("five letters") << QStringLiteral("SXCH.");
    }
    void billNumbersContinueAfterAnyPrefix()
    {
        QFETCH(QString, prefix);
        DbServices s(*m_dm);
        const QDate day(2026, 12, 13);
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (:c, 'XS')", {{"c", prefix + "20261213-00007"}});
        QCOMPARE(s.GetBillCode("BUSBILL", "BillCode", prefix, day), prefix + "20261213-00008");
    }

    // The kind supplies the table and the prefix: SC bills are counted in LRBILL and go on at 3,
    // while DB has no bills yet and starts at 1.
    void billNumbersOfAKindUseItsTableAndPrefix()
    {
        DbServices s(*m_dm);
        const QDate day(2026, 12, 13);
        db().execute("INSERT INTO LRBILL (BILLCODE, BILLTYPE) VALUES ('SC.20261213-00002', 'SC')");
        QCOMPARE(s.GetBillCode(*BillKinds::byCode("SC"), day), QString("SC.20261213-00003"));
        // The kind is found by its code in small letters too.
        QCOMPARE(s.GetBillCode(*BillKinds::byCode("db"), day), QString("DB.20261213-00001"));
        // every kind has its own shared header statement, reached by the kind or its code
        for (const BillKind &kind : BillKinds::all())
            QCOMPARE(&m_dm->headerQuery(kind), &m_dm->headerQuery(kind.codeText()));
    }

    // Two workstations may be given the same number, because asking for one does not reserve it.
    // The key of the header table decides, and the later save must vanish completely.
    void twoSavesWithTheSameNumberFailCleanlyOnTheKey()
    {
        DbServices s(*m_dm);
        const QString first = s.GetBillCode("BUSBILL", "BillCode", "XS.");
        // Asked for before the first bill is saved, hence the same number.
        const QString second = s.GetBillCode("BUSBILL", "BillCode", "XS.");   // another workstation, same moment
        QCOMPARE(first, second);
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (:c, 'XS')", {{"c", first}});
        try {
            Transaction tr(db());
            // The line is written before the header, so when the header fails there is already
            // something to roll back.
            db().execute("INSERT INTO BUSBILL_2 (BILLCODE, SPCODE, SH) VALUES (:c, 'S00001', 1)", {{"c", second}});
            db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (:c, 'XS')", {{"c", second}});
            tr.commit();
            QFAIL("a duplicate bill number was saved");
        } catch (const DbError &e) {
            // By now the Transaction has been destroyed without a commit, and that undid the line
            // above.
            QVERIFY(e.isDuplicateKey());
        }
        // The first bill was saved without lines, so any row here could only come from the failed
        // save.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL_2").toLongLong(), 0);   // nothing half-written
    }

    // Automatic codes continue the highest code by text order, unlike bill numbers, which compare
    // the serial as a number.
    void automaticCodes_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("told");
        QTest::newRow("first") << QStringList{} << "S00001" << false;
        QTest::newRow("next") << QStringList{"S00001", "S00002"} << "S00003" << false;
        // "S9" sorts above "S00009" as text. Its number is 9, so the next code is 10, filled up to
        // five digits.
        QTest::newRow("S9 is the text maximum") << QStringList{"S00009", "S9"} << "S00010" << false;
        // "SA001" is the highest text, but "A001" is not a number: the code comes back empty and
        // the user is told.
        QTest::newRow("SA001 cannot be continued") << QStringList{"S00001", "SA001"} << "" << true;
        // K00009 has the higher number but another prefix, so S00004 is the one continued.
        QTest::newRow("other prefixes ignored") << QStringList{"K00009", "S00004"} << "S00005" << false;
    }
    void automaticCodes()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, code);
        QFETCH(bool, told);
        for (const QString &c : existing)
            db().execute("INSERT INTO ZLSPINFO (SPCODE) VALUES (:c)", {{"c", c}});
        DbServices s(*m_dm);
        QCOMPARE(s.GetAutoCode("ZlSpInfo", "SpCode", "S"), code);
        // The message must appear in the failing row and in no other.
        QCOMPARE(!m_hooks.infos.isEmpty(), told);
        if (told)
            QCOMPARE(m_hooks.infos.last(),
                     QStringLiteral("友情提示|获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"));
    }

    // Checks the small lookups at their edges: blanks around a value, an apostrophe, a quantity
    // equal to the stock, and IDs that do not exist.
    void lookupsAndStockChecks()
    {
        DbServices s(*m_dm);
        QVERIFY(!s.HaveValue("ZLCKINFO", "CKNAME", "总仓"));
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('总仓')");
        // The blanks around the value are ignored in the search.
        QVERIFY(s.HaveValue("ZLCKINFO", "CKNAME", " 总仓 "));
        // The apostrophe must be taken as part of the value: the answer is "not found", not an SQL
        // error.
        QVERIFY(!s.HaveValue("ZLCKINFO", "CKNAME", "O'Brien"));

        // no stock row: any positive quantity exceeds the stock
        QVERIFY(s.CheckStock("S00001", "总仓", *Decimal::parse("0.0001")));
        QVERIFY(!s.CheckStock("S00001", "总仓", Decimal()));
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', 'S00001', 5.5)");
        // CheckStock answers true when the quantity exceeds the stock. With 5.5 in stock, 5.5 is
        // still allowed and 5.5001 is too much.
        QVERIFY(!s.CheckStock("S00001", "总仓", *Decimal::parse("5.5")));
        QVERIFY(s.CheckStock("S00001", "总仓", *Decimal::parse("5.5001")));
        // The goods are in stock in 总仓 only, and that does not help another warehouse.
        QVERIFY(s.CheckStock("S00001", "门店", Decimal::fromInt(1)));

        db().execute("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (0, ' 生产部 ')");
        // The highest ID is that of the row just inserted.
        const int dept = int(db().scalar("SELECT MAX(ID) FROM ZLEMPLOYEECLASS").toLongLong());
        QCOMPARE(s.GetDepotName(dept), QStringLiteral("生产部"));
        // An ID without a record gives an empty name.
        QCOMPARE(s.GetDepotName(dept + 100), QString());
        // The form is "ID)name", with the blanks around the stored name removed.
        QCOMPARE(s.GetZlClassCodeAndName("ZlEmployeeClass", dept), QString::number(dept) + QStringLiteral(")生产部"));
        QCOMPARE(s.GetZlClassCodeAndName("ZlSpClass", 999), QString());
    }

    // Looks up captions for a whole grid, for a single field without a grid, and with a default
    // for when there is none.
    void captionsComeFromTheFieldTable()
    {
        DbServices s(*m_dm);
        FakeGrid grid;
        // The small letters check that case does not matter. NOTACOLUMN has no caption and must
        // keep the title it came with.
        grid.fields = {"spcode", "SPNAME", "NOTACOLUMN"};
        grid.titles = {"", "", "原标题"};
        s.GetFieldInfo(&grid, {"zlspinfo", {}, {}});
        QCOMPARE(grid.titles, QStringList({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("原标题")}));
        QCOMPARE(s.GetFieldInfo(nullptr, {"ZLEMPLOYEE", QString("EMPCODE"), {}}), QStringLiteral("工号"));
        QCOMPARE(s.GetFieldInfoOnlyOne("默认", {"ZLEMPLOYEE", QString("NOSUCH"), {}}), QStringLiteral("默认"));
        QCOMPARE(s.GetFieldInfoOnlyOne("默认", {"zlckinfo", QString("ckname"), {}}), QStringLiteral("仓库名称"));
    }

    // A grid with its own captions (a flag such as "SXCH") shows the table's captions for the
    // columns it has not renamed, and its own where it has; every column of the field is named.
    // A single lookup with a flag keeps the window's default unless the grid has a caption.
    void aFlaggedLookupFallsBackToTheTablesCaptions()
    {
        DbServices s(*m_dm);
        FakeGrid grid;
        // BILLCODE appears twice, in different spellings, to check that the search goes on after
        // the first match.
        grid.fields = {"BILLCODE", "DDATE", "CUSNAME", "billcode"};
        grid.titles = {"", "", "", ""};
        s.GetFieldInfo(&grid, {"BUSBILL", {}, QString("SXCH")});
        QCOMPARE(grid.titles, QStringList({"单据编号", "业务日期", "单位名称", "单据编号"}));
        // The table has a caption for DDATE, as the grid above showed, but a single lookup with a
        // flag does not fall back to it.
        QCOMPARE(s.GetFieldInfoOnlyOne("默认", {"BUSBILL", QString("DDATE"), QString("SXCH")}), QStringLiteral("默认"));

        db().execute("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('BUSBILL', 'CUSNAME', '客户', 'SXCH')");
        // Captions are held in memory, so the new row has no effect until they are loaded again.
        m_dm->InitVar();
        s.GetFieldInfo(&grid, {"BUSBILL", {}, QString("SXCH")});
        // The title was already filled by the first call; the grid's own caption replaces it all
        // the same.
        QCOMPARE(grid.titles[2], QStringLiteral("客户"));
        QCOMPARE(s.GetFieldInfoOnlyOne("默认", {"BUSBILL", QString("CUSNAME"), QString("SXCH")}), QStringLiteral("客户"));
        // another grid of the same table keeps the table's caption
        QCOMPARE(s.GetFieldInfoOnlyOne("默认", {"BUSBILL", QString("CUSNAME"), QString("CKJH")}), QStringLiteral("默认"));
        FakeGrid other;
        other.fields = {"CUSNAME", "BILLMAN"};
        other.titles = {"", "经手"};   // a title of the window's own stays
        s.GetFieldInfo(&other, {"BUSBILL", {}, QString("CKJH")});
        QCOMPARE(other.titles, QStringList({"单位名称", "经手"}));
        db().execute("DELETE FROM SYSFIELDINFO WHERE FLAG = 'SXCH'");
        m_dm->InitVar();
    }

    // Goes through three users: the administrator, an operator with rights rows and a user without
    // any. The switches are turned on again between them, because MenuPop leaves items without a
    // row as they are.
    void rightsOnTheMenu()
    {
        grantRights("E00001", {{"mmSXCH", 1}, {"mmCKJH", 0}, {"mmSXTH", 2}});
        DbServices s(*m_dm);
        // "mmckjh" tests that case is ignored; mmClose and mmLock have no rights row.
        QList<Switch> menu = {{"mmSXCH"}, {"mmckjh"}, {"mmSXTH"}, {"mmClose"}, {"mmLock"}};

        // the administrator keeps everything, whatever the rows say
        m_g.sUserCode = "Admin";
        // Turned off beforehand, so that the test would notice if the administrator's items were
        // enabled instead of left alone.
        menu[1].enabled = false;
        s.MenuPop(itemsOf(menu));
        QCOMPARE(menu[1].enabled, false);   // untouched

        // an operator: 1 allows, 0 and 2 forbid, items without a row stay as they are
        for (Switch &sw : menu)
            sw.enabled = true;
        m_g.sUserCode = "E00001";
        s.MenuPop(itemsOf(menu));
        QCOMPARE(menu[0].enabled, true);
        QCOMPARE(menu[1].enabled, false);
        QCOMPARE(menu[2].enabled, false);
        QCOMPARE(menu[3].enabled, true);
        QCOMPARE(menu[4].enabled, true);

        // an operator without any rights rows: nothing is disabled
        for (Switch &sw : menu)
            sw.enabled = true;
        // No rows were created for this user, so there is nothing to forbid.
        m_g.sUserCode = "E00002";
        s.MenuPop(itemsOf(menu));
        for (const Switch &sw : menu)
            QVERIFY(sw.enabled);
    }

    // Rights inside a window follow another rule than on the menu: there 2 disables an item, here
    // it leaves the control on.
    void rightsInsideAWindow()
    {
        grantRights("E00001", {{"mmSXCH", 1}});
        setControlRight("E00001", "mmSXCH", "btnAdd", 0);
        setControlRight("E00001", "mmSXCH", "btnDel", 2);
        setControlRight("E00001", "mmSXCH", "btnSh", 1);
        m_g.sUserCode = "E00001";
        DbServices s(*m_dm);
        // No menu is needed; the list is empty because MenuPop is called only to load the rights
        // that ModuleIfTrue then uses.
        QList<Switch> none;
        s.MenuPop(itemsOf(none));   // loads the rights of the operator

        QList<Switch> controls = {{"btnAdd"}, {"BTNDEL"}, {"btnSH"}, {"btnMod"}, {"edtKey"}};
        // Neither the window's name nor the controls' names match the rows in case, and they are
        // found all the same.
        s.ModuleIfTrue("mmsxch", itemsOf(controls));
        QCOMPARE(controls[0].enabled, false);   // 0
        QCOMPARE(controls[1].enabled, true);    // 2: partly allowed leaves it on
        QCOMPARE(controls[2].enabled, true);    // 1
        QCOMPARE(controls[3].enabled, false);   // 0 (every new operator starts without rights)
        QCOMPARE(controls[4].enabled, true);    // no row

        // a window whose menu name has no rights row: nothing is disabled
        QList<Switch> other = {{"btnAdd"}, {"btnDel"}};
        s.ModuleIfTrue("mmNoSuchWindow", itemsOf(other));
        QVERIFY(other[0].enabled && other[1].enabled);
    }

    // A failed query must not look like an operator without rights rows, for whom everything stays
    // enabled. Here everything is turned off instead.
    void rightsThatCannotBeReadEnableNothing()
    {
        grantRights("E00001", {{"mmSXCH", 1}});
        m_g.sUserCode = "E00001";
        DbServices s(*m_dm);
        // Closed only after the rights were granted, as that needs the connection.
        db().close();   // the rights query fails
        QList<Switch> menu = {{"mmSXCH"}, {"mmCKJH"}};
        s.MenuPop(itemsOf(menu));
        QVERIFY(!menu[0].enabled && !menu[1].enabled);
        QCOMPARE(m_hooks.errors.size(), 1);   // and the user hears why
        QList<Switch> controls = {{"btnAdd"}, {"edtKey"}};
        // The failure is remembered from MenuPop: even edtKey is disabled, which stays on for want
        // of a row when the rights could be read.
        s.ModuleIfTrue("mmSXCH", itemsOf(controls));
        QVERIFY(!controls[0].enabled && !controls[1].enabled);
    }

    // Of the four goods two are reported: S1 with 5 against a lower limit of 10, and S2 with 101
    // against an upper limit of 100. S3 with 50 lies between 1 and 100. S4 is below its limit, but
    // its SPSTATE is FALSE.
    void stockWarningListsGoodsOutsideTheirLimits()
    {
        DbServices s(*m_dm);
        QVERIFY(!s.IfShowStockWarning());
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES ('S1', '低于下限', TRUE, 10, 0)");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES ('S2', '高于上限', TRUE, 0, 100)");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES ('S3', '正常', TRUE, 1, 100)");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES ('S4', '停用', FALSE, 10, 0)");
        for (const char *row : {"'S1', 5", "'S2', 101", "'S3', 50", "'S4', 1"})
            db().execute(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', %1)").arg(row));
        QVERIFY(s.IfShowStockWarning());
        QVERIFY(s.IfShowStockWarning());   // twice: the condition is replaced, not appended
        // The rows found stay in the named statement fdShowWarning, where they can be read after
        // the call.
        const DataSet &rows = m_dm->q("fdShowWarning").data();
        QCOMPARE(rows.rowCount(), 2);
        // The quantity column takes its display format from the settings.
        QCOMPARE(rows.field(rows.indexOf("SPQTY")).displayFormat, m_g.CountSet);
    }

    // Pages count from 0: with 120 goods and 50 to a page, page 2 starts at S00101 and holds the
    // last 20.
    void pagingUsesThePageSize()
    {
        QList<Params> goods;
        for (int i = 1; i <= 120; ++i)
            goods.append(Params{{"c", QStringLiteral("S%1").arg(i, 5, 10, QChar('0'))}});
        db().executeArray("INSERT INTO ZLSPINFO (SPCODE) VALUES (:c)", goods);
        m_g.iPageSize = 50;
        Query &q = m_dm->q("fdSpInfo");
        // The fixed order makes it certain which goods fall on which page.
        q.setSql("SELECT SPCODE FROM ZLSPINFO ORDER BY SPCODE");
        QCOMPARE(m_dm->PageQuery(q, 2), 2);
        QCOMPARE(q.data().rowCount(), 20);
        QCOMPARE(q.data().text(0, "SPCODE"), QString("S00101"));
        // an error is shown, the page number becomes 1, the list keeps its rows
        q.setSql("SELECT NOSUCH FROM ZLSPINFO");
        // Page 0 was asked for, so the 1 returned comes from the error and not from the request.
        QCOMPARE(m_dm->PageQuery(q, 0), 1);
        QCOMPARE(m_hooks.errors.size(), 1);
        QVERIFY(m_hooks.errors.last().startsWith(QStringLiteral("错误提示|")));
    }

    // An entry holds the operator's name, the time as text and the message without the blanks
    // around it; FIELD05 stays NULL.
    void theLogRecordsOperatorTimeAndText()
    {
        m_g.sUserName = QStringLiteral("管理员");
        m_dm->WriteLog(QStringLiteral("  执行账套恢复操作 "));
        DataSet log = db().query("SELECT * FROM TABLE_EX2");
        QCOMPARE(log.rowCount(), 1);
        QVERIFY(log.integer(0, "FIELD01") > 0);
        QCOMPARE(log.text(0, "FIELD02"), QStringLiteral("管理员"));
        QVERIFY(QDateTime::fromString(log.text(0, "FIELD03"), "yyyy-MM-dd HH:mm:ss").isValid());
        QCOMPARE(log.text(0, "FIELD04"), QStringLiteral("执行账套恢复操作"));
        QVERIFY(log.isNull(0, "FIELD05"));
        db().close();
        m_dm->WriteLog("ignored");   // a closed connection: the caller never hears of it
    }

    // NOGET is YSMONEY less GETEDMONEY: 100.5 - 30.25 = 70.25. A NULL GETEDMONEY counts as zero,
    // so 80 stays 80, but without a YSMONEY the result is NULL too.
    void outstandingAmountIsComputedForTradeHeaders()
    {
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, YSMONEY, GETEDMONEY) VALUES ('XS.1', 'XS', 100.5, 30.25)");
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, YSMONEY, GETEDMONEY) VALUES ('XS.2', 'XS', 80, NULL)");
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, YSMONEY) VALUES ('XS.3', 'XS', NULL)");
        Query &list = m_dm->headerQuery("XS");
        QCOMPARE(&list, &m_dm->q("fdSXCH1"));   // list and entry windows share it
        // Sorted so that rows 0, 1 and 2 are XS.1, XS.2 and XS.3.
        list.setSql(list.sql() + " ORDER BY BILLCODE");
        list.open();
        QCOMPARE(list.data().decimal(0, "NOGET"), *Decimal::parse("70.25"));
        QCOMPARE(list.data().decimal(1, "NOGET"), Decimal::fromInt(80));
        QVERIFY(list.data().isNull(2, "NOGET"));
        m_dm->headerQuery("PD").open();
        // Stocktaking headers have no such column at all, rather than an empty one.
        QVERIFY(!m_dm->headerQuery("PD").data().hasField("NOGET"));
    }

    // Calls tick() directly instead of waiting for a timer. One tick before the limit the
    // connection is still attached; activity() sets the count to 0, and after that the full number
    // of ticks is needed.
    void idleConnectionIsReleasedAndComesBackSilently()
    {
        QCOMPARE(db().attachCount(), 1);
        for (int i = 0; i < Tdm::IdleReleaseSeconds - 1; ++i)
            m_dm->tick();
        QVERIFY(db().isAttached());
        // the user's activity (reported by the window layer: tst_shell) starts the count again
        m_dm->activity();
        QCOMPARE(m_dm->idleCount(), 0);
        for (int i = 0; i < Tdm::IdleReleaseSeconds; ++i)
            m_dm->tick();
        QVERIFY(!db().isAttached());
        // Released is not the same as closed: a released connection attaches again by itself,
        // whereas after close() a statement fails.
        QCOMPARE(db().state(), Connection::State::Released);
        // the next statement attaches again, without any message
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLUSERINFO").toLongLong(), 1);
        // The second attachment proves that the connection had really been given up in between.
        QCOMPARE(db().attachCount(), 2);
        QVERIFY(m_hooks.errors.isEmpty() && m_hooks.infos.isEmpty());
    }

    // Statements are looked up by name in a string, so the compiler cannot notice a missing one;
    // this list does.
    void everyNamedStatementExists()
    {
        for (const char *name : {"fdBase", "fdCommon", "fdCommon2", "fdCommon3", "fdCommon4", "fdSQLScript", "fdSXCH1",
                                 "fdSXTH", "fdCKJH", "fdCKTH", "fdLRCH", "fdLRTH", "fdSCRK", "fdSPRK", "fdSPCK", "fdKCPD",
                                 "fdCKDB", "fdSXCHDetail", "fdCKCount", "fdXSCount", "fdLRCount", "fdOtherCount",
                                 "fdSCCount", "fdSpInfo", "fdZlCustom", "fdZlEmployee", "fdZlCkInfo", "fdZlType",
                                 "fdSelectSP", "fdSelectCustom", "fdSelectEmp", "fdUser", "fdUserRight", "fdReports",
                                 "fdReportSQL", "fdLog", "fdShowWarning"})
            QVERIFY2(m_dm->statementNames().contains(name), name);
        m_dm->q("fdLog").open();
        QCOMPARE(m_dm->q("fdLog").data().rowCount(), 0);
        // Opens the header statement of each listed kind on an empty account set, so that a
        // mistake in its SQL shows here.
        for (const char *kind : {"XS", "XT", "JH", "TH", "LR", "LT", "SC", "RK", "CK", "PD", "DB"}) {
            m_dm->headerQuery(kind).open();
            QCOMPARE(m_dm->headerQuery(kind).data().rowCount(), 0);
        }
    }
};

QS_TEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
