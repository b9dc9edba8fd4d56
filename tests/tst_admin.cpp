// System settings, operators and rights, data clearing and the SQL tool, on real windows and a
// real account set.

#include "backup/backupservice.h"
#include "bills/posting.h"
#include "database/dberror.h"
#include "masterdata/employees.h"
#include "masterdata/partners.h"
#include "masterdata/goods.h"
#include "exchange/masterimport.h"
#include "bills/stockservice.h"
#include "bills/billkinds.h"
#include "support/billmaker.h"
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "admin/backupactions.h"
#include "admin/cleardatadialog.h"
#include "admin/dataclearing.h"
#include "admin/operatordialog.h"
#include "admin/operatorpage.h"
#include "admin/operators.h"
#include "admin/passwordhash.h"
#include "admin/sqltool.h"
#include "admin/sqltooldialog.h"
#include "admin/systemsetdialog.h"
#include "admin/systemsettings.h"
#include "database/transaction.h"
#include "grid/datagrid.h"
#include "settings/inifile.h"
#include "shell/mainwindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QScreen>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

// Each test starts from an account set that init() opens, logged in as admin. A test that needs a
// clerk writes one with plainOperator() and switches to him with loginAs(). Windows are driven
// without a user: ModalScript answers the modal boxes, and members such as chooseOpenFile,
// openDialog or backup are replaced by lambdas, so that no file dialog or further window stops the
// run.
class TestAdmin : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }
    GlobalState &state() { return m_set.state; }
    // Reads one value of the first row as a whole number, so it also serves for sums and for flags
    // such as CANPOP or USESTATE. A QVariant that holds no number reads as 0.
    qint64 count(const QString &sql) { return db().scalar(sql).toLongLong(); }
    QString fileValue(const char *section, const char *key)
    {
        IniFile f(state().settingsPath());
        f.load();
        return f.readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    void employee(const QString &code, const QString &name)
    {
        db().execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME) VALUES (:c, :n)", {{"c", code}, {"n", name}});
    }
    // The password is given twice, alike, because the checks compare the two. Tests change single
    // fields of the result to provoke one refusal at a time.
    Operators::Record record(const QString &code, const QString &name)
    {
        return {code, name, "pw.1", "pw.1", QStringLiteral("使用"), "", QStringLiteral("我的生日是多少"), "0101"};
    }
    // an operator with every right cleared, written directly (no slow password hashes)
    void plainOperator(const QString &code, const QString &name)
    {
        db().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES (:c, :n, 1)", {{"c", code}, {"n", name}});
        // One row per entry of ZLFUNMODULE, with CANPOP 0. The rows have to exist: tests give
        // rights later by UPDATE, which would change nothing if they were missing.
        db().execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                     "SELECT :c, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 0 FROM ZLFUNMODULE",
                     {{"c", code}});
    }
    // Changes only who the state says is working. No password is checked and no rights are loaded,
    // and windows already open are not told.
    void loginAs(const QString &code, const QString &name)
    {
        state().sUserCode = code;
        state().sUserName = name;
    }

private slots:
    // The parameters tab's font size: 8 to 22 inclusive as typed, anything else 8.
    void theFontSizeTakesEightToTwentyTwo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::newRow("lowest") << "8" << 8;
        QTest::newRow("below") << "7" << 8;
        QTest::newRow("highest") << "22" << 22;
        // A size out of range is not drawn to the nearest bound: 23 gives 8, not 22, just as 7
        // gives 8.
        QTest::newRow("above") << "23" << 8;
        QTest::newRow("between, with blanks") << " 12 " << 12;
        QTest::newRow("no number") << "大" << 8;
    }
    void theFontSizeTakesEightToTwentyTwo()
    {
        QFETCH(QString, typed);
        QFETCH(int, size);
        QCOMPARE(SystemSettings::fontSizeOf(typed), size);
    }

    void init()
    {
        QVERIFY(m_set.open());
        // The administrator is the starting point, so that a test is refused for a missing right
        // only after it has switched to a clerk itself.
        loginAs("admin", QStringLiteral("管理员"));
    }
    // Only the data module is dropped here; the next init() opens the set again.
    void cleanup() { m_set.dm.reset(); }

    // The services refuse an operator without their right themselves, whatever window calls
    // them, and change nothing; the right given, the same call is done.
    void guardedServicesRefuseAnOperatorWithoutTheRight_data()
    {
        // "module" is the MODULEENNAME of the right that has to be given, "service" chooses the
        // call in run() and is also the row's name. Two services may share one right, as the query
        // and the command of the SQL tool do.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("service");
        for (const auto &[module, service] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"mmClean", "data clearing"},     {"mmSQL", "SQL query"},          {"mmSQL", "SQL command"},
                 {"mmSysSet", "company"},          {"mmSysSet", "decimals"},        {"mmSysSet", "parameters"},
                 {"mmBackup", "backup"},           {"mmRest", "restore"},           {"mmOperMan", "add an operator"},
                 {"mmOperMan", "save rights"},     {"mmViewStock", "stock costs"},  {"mmSpInfo", "goods import"}})
            QTest::newRow(service) << QString::fromLatin1(module) << QString::fromLatin1(service);
    }
    void guardedServicesRefuseAnOperatorWithoutTheRight()
    {
        QFETCH(QString, module);
        QFETCH(QString, service);
        // One warehouse and one stock row with a cost of 2 give the clearing, the SQL command and
        // the cost change something to alter, so that a call wrongly let through would show in
        // books().
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('主仓')");
        db().execute("INSERT INTO STOCKINFO (SPCODE, CKNAME, SPQTY, SPPRICE) VALUES ('A', '主仓', 5, 2)");
        // E2 is an employee but not yet an operator, which leaves him free for the "add an
        // operator" row.
        employee("E2", QStringLiteral("李四"));
        plainOperator("E1", QStringLiteral("张三"));
        QTemporaryDir out;
        {
            // Has to be made before loginAs() below, since E1 would be refused. The object hides
            // the fetched QString of the same name within this block. The name "b" is given
            // without an extension and the restore below opens "b.fbz".
            BackupService service(*m_set.dm);   // a backup to restore, made by the administrator
            QVERIFY(service.manualLocal(out.filePath("b")).ok());
        }
        loginAs("E1", QStringLiteral("张三"));
        // The same call is run three times: without any right, with the control rights only, and
        // with the window's right. The last return stands for "save rights", so a new service name
        // in the table needs its own branch above it, or it would test the saving of rights
        // instead.
        const auto run = [&]() -> Outcome {
            if (service == "data clearing")
                return DataClearing::clear(*m_set.dm, {"ZLCKINFO"}, nullptr);
            if (service == "SQL query") {
                DataSet rows;
                return SqlTool::query(db(), state().sUserCode, "SELECT COUNT(*) FROM ZLCKINFO", &rows);
            }
            if (service == "SQL command")
                return SqlTool::update(db(), state().sUserCode, "DELETE FROM ZLCKINFO");
            // Loaded first and changed in the name only, so the other fields are written back as
            // they were.
            if (service == "company") {
                SystemSettings::Company c = SystemSettings::loadCompany(db());
                c.name = QStringLiteral("别人的公司");
                return SystemSettings::saveCompany(db(), state(), c);
            }
            if (service == "decimals")
                return SystemSettings::saveDecimals(db(), state().settingsPath(), state(), {4, 4, 4});
            if (service == "parameters")
                return SystemSettings::saveParameters(db(), state().settingsPath(), state(),
                                                      SystemSettings::loadParameters(state().settingsPath(), state().sAppPath));
            if (service == "backup")
                return BackupService(*m_set.dm).manualLocal(out.filePath("by-clerk"));
            // The lambda answers the restore's question with yes, so a refusal can come only from
            // the service.
            if (service == "restore")
                return BackupService(*m_set.dm).restore(out.filePath("b.fbz"), [](const auto &) { return true; });
            if (service == "stock costs")
                return StockService::setCost(db(), state().actor(), {{QStringLiteral("主仓"), QStringLiteral("A")}}, *Decimal::parse("9"));
            // A sheet of one goods row with two columns. Each column is mapped to the field of the
            // same name, and the import's result is turned into an Outcome so that it can be
            // compared like the others.
            if (service == "goods import") {
                SheetData sheet;
                sheet.fields = {QStringLiteral("商品编码"), QStringLiteral("商品名称")};
                sheet.rows = {{QStringLiteral("G1"), QStringLiteral("保温杯")}};
                ImportSettings settings;
                for (const QString &f : sheet.fields)
                    settings.mapping.insert(f, f);
                settings.choices.insert(QStringLiteral("使用状态"), QStringLiteral("启用"));
                settings.classText = QStringLiteral("1)杯具");
                MasterImport::Context context;
                // The import learns from the context who is working; without it there would be no
                // operator here whose right could be looked up.
                context.by = state().actor();
                const ImportResult r = MasterImport::run(db(), importDefinition(ImportKind::Goods), sheet, settings, context);
                return r.done() ? Outcome::done() : Outcome::refused(r.message);
            }
            if (service == "add an operator")
                return Operators::add(db(), state().sUserCode, record("E2", QStringLiteral("李四")));
            return Operators::saveRights(db(), state().sUserCode, "E1", Operators::rights(db(), "E1"));
        };
        // A snapshot of what the services could change: warehouses, the price pattern in the
        // settings file, the sum of the stock costs, goods, company name, operators, and the files
        // in both backup places. Two snapshots are compared as a whole; a new service in the table
        // needs its trace added here if none of these shows it.
        const auto books = [&] {
            return QStringList{QString::number(count("SELECT COUNT(*) FROM ZLCKINFO")), fileValue("FloatSet", "PriceSet"),
                               db().scalar("SELECT SUM(SPPRICE) FROM STOCKINFO").toString(), QString::number(count("SELECT COUNT(*) FROM ZLSPINFO")),
                               SystemSettings::loadCompany(db()).name, QString::number(count("SELECT COUNT(*) FROM ZLUSERINFO")),
                               QString::number(QDir(out.path()).entryList(QDir::Files).size()),
                               QString::number(QDir(state().sAppPath + "Backup").entryList(QDir::Files).size())};
        };
        const QStringList before = books();
        const Outcome refused = run();
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message, QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。"));
        QCOMPARE(books(), before);
        // a control right alone is not the window's right
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND IFFORM = 0");
        // Every control right of E1 has just been set (the rows with IFFORM 0), yet the answer
        // must be the same refusal as with none.
        QCOMPARE(run().message, refused.message);
        // Now the window's own row, found by the module name from the table, is added and the call
        // has to go through.
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND MODULEENNAME = :m", {{"m", module}});
        const Outcome allowed = run();
        QVERIFY2(allowed.ok(), qPrintable(allowed.message));
    }

    // Every kind's save, edit, audit, un-audit and delete refuse an operator without that
    // right of the kind, whatever window calls them; each right given, the step is done.
    void billWritesOfEveryKindNeedTheKindsRights()
    {
        // Two warehouses, because each bill is made with 二仓 as its second one, and a stock of 100
        // so that a bill of a few pieces can be audited whichever way it moves the goods.
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('主仓')");
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('二仓')");
        db().execute("INSERT INTO STOCKINFO (SPCODE, CKNAME, SPQTY, SPPRICE) VALUES ('A', '主仓', 100, 1)");
        plainOperator("E1", QStringLiteral("张三"));
        const Actor clerk{QStringLiteral("E1"), QStringLiteral("张三")};
        const QString refusal = QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。");
        // Gives the kind's window right and one control right beneath it. Control names such as
        // btnAdd repeat under many windows, so the row is found through its UPKEY, which must be
        // the MAINKEY of this kind's window. Without that condition one grant would open the step
        // for the other kinds too, and their refusals could no longer be seen.
        const auto grant = [&](const BillKind &k, const char *control) {
            db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND (MODULEENNAME = :m OR "
                         "(MODULEENNAME = :c AND UPKEY = (SELECT MAINKEY FROM ZLUSERMODULE WHERE USERCODE = 'E1' AND MODULEENNAME = :m)))",
                         {{"m", k.module()}, {"c", QString::fromLatin1(control)}});
        };
        // Each kind goes through the life of one bill: save, edit, audit, un-audit, delete. The
        // rights add up on the way, so at each refusal after the first it is just the right of
        // that step that is lacking.
        for (const BillKind &k : BillKinds::all()) {
            TestSupport::MadeBill m{k.codeText(), QDate(2026, 12, 20), QStringLiteral("主仓"), {{"A", "2", "3"}}, QStringLiteral("二仓"), false};
            BillRecord bill = TestSupport::makeRecord(m);
            // Counted before the refused save, and compared after it, because some kinds share a
            // table that already holds bills of the kinds before them.
            const qint64 bills = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.header()));
            BillWriteResult saved = BillRecords::saveNew(db(), k, bill, clerk, QDateTime::currentDateTime());
            QCOMPARE(saved.status, BillWriteResult::Status::NotAllowed);
            QCOMPARE(saved.message, refusal);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.header())), bills);
            grant(k, "btnAdd");
            saved = BillRecords::saveNew(db(), k, bill, clerk, QDateTime::currentDateTime());
            QVERIFY2(saved.done(), qPrintable(k.codeText() + saved.message));

            QCOMPARE(BillRecords::saveEdit(db(), k, bill, clerk, QDateTime::currentDateTime()).status, BillWriteResult::Status::NotAllowed);
            grant(k, "btnMod");
            QVERIFY(BillRecords::saveEdit(db(), k, bill, clerk, QDateTime::currentDateTime()).done());

            // The sum over all stock is enough here: a refused audit must not have moved any
            // quantity.
            const qint64 stock = count("SELECT SUM(SPQTY) FROM STOCKINFO");
            PostResult posted = PostStock(db(), k, bill.code, PostAction::Audit, clerk);
            QCOMPARE(posted.status, PostResult::Status::NotAllowed);
            QCOMPARE(posted.message, refusal);
            QCOMPARE(count("SELECT SUM(SPQTY) FROM STOCKINFO"), stock);
            grant(k, "btnSh");
            QVERIFY2(PostStock(db(), k, bill.code, PostAction::Audit, clerk).done(), qPrintable(k.codeText()));
            QCOMPARE(PostStock(db(), k, bill.code, PostAction::Unaudit, clerk).status, PostResult::Status::NotAllowed);
            grant(k, "btnNoSh");
            QVERIFY(PostStock(db(), k, bill.code, PostAction::Unaudit, clerk).done());

            // The bill is un-audited again by now, so this refusal comes from the missing right
            // and not from the bill's state.
            QCOMPARE(BillRecords::remove(db(), k, bill.code, clerk).status, BillWriteResult::Status::NotAllowed);
            grant(k, "btnDel");
            QVERIFY(BillRecords::remove(db(), k, bill.code, clerk).done());
        }
    }

    // A text longer than its column is refused by the field's caption, and nothing is written.
    void textsBeyondTheirColumnAreRefusedByTheirCaption()
    {
        SystemSettings::Company c = SystemSettings::loadCompany(db());
        // One character past the bound; further down the same field is saved with exactly 1000.
        c.name = QString(1001, u'店');
        const Outcome company = SystemSettings::saveCompany(db(), state(), c);
        QVERIFY(!company.ok());
        QCOMPARE(company.message, QStringLiteral("公司名称最多 1000 个字符，请缩短后再保存。"));
        // Read back from the database, so this shows that the refused name was not stored.
        QVERIFY(SystemSettings::loadCompany(db()).name != c.name);
        c.name = QString(1000, u'店');   // at the bound
        QVERIFY(SystemSettings::saveCompany(db(), state(), c).ok());

        employee("E7", QStringLiteral("赵六"));
        Operators::Record r = record("E7", QStringLiteral("赵六"));
        r.note = QString(1001, u'注');
        const Outcome op = Operators::add(db(), "admin", r);
        QVERIFY(!op.ok());
        QCOMPARE(op.message, QStringLiteral("备注最多 1000 个字符，请缩短后再保存。"));
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E7'"), 0);

        // the master lists: by the caption the lists show, never by a column's or a parameter's name
        const QRegularExpression inWords(QStringLiteral("^\\p{Han}+最多 \\d+ 个字符，请缩短后再保存。$"));
        // Runs a save and returns the text of the DbError it throws. If nothing is thrown it
        // returns an empty string, which fits neither the pattern nor the expected beginning, so a
        // save that wrongly succeeds fails the test. Other exceptions are passed on.
        const auto refusal = [](const std::function<void()> &save) {
            try {
                save();
            } catch (const DbError &e) {
                return e.message();
            }
            return QString();
        };
        GoodsRecord goods;
        goods.code = QStringLiteral("G1");
        goods.name = QStringLiteral("保温杯");
        goods.note = QString(5000, u'注');
        const QString g = refusal([&] { Goods::add(db(), goods, Actor::administrator(), QDateTime::currentDateTime(), 2, 2); });
        QVERIFY2(g.startsWith(QStringLiteral("备注最多")) && inWords.match(g).hasMatch(), qPrintable(g));
        PartnerRecord partner;
        partner.code = QStringLiteral("K1");
        // The partner keeps its texts in a map by column name, which is why the refusal has to be
        // checked for showing a Chinese caption in place of CUSNAME.
        partner.texts.insert(QStringLiteral("CUSNAME"), QString(3000, u'店'));
        const QString p = refusal([&] { Partners::add(db(), partner, Actor::administrator(), QDateTime::currentDateTime()); });
        QVERIFY2(inWords.match(p).hasMatch(), qPrintable(p));
        EmployeeRecord person;
        person.code = QStringLiteral("E9");
        person.name = QStringLiteral("钱七");
        person.address = QString(3000, u'路');
        const QString e = refusal([&] { Employees::add(db(), person, Actor::administrator(), QDateTime::currentDateTime()); });
        QVERIFY2(inWords.match(e).hasMatch(), qPrintable(e));
        // Three counts added up: 0 is only possible if each of them is 0.
        QCOMPARE(count("SELECT COUNT(*) FROM ZLSPINFO") + count("SELECT COUNT(*) FROM ZLCUSTOM WHERE CUSCODE = 'K1'")
                     + count("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPCODE = 'E9'"),
                 0);
    }

    // "恢复旧的账套" asks before anything is replaced, naming whose books the backup holds, with
    // "否" as the default: Enter leaves the account set as it was.
    void theRestoreAsksWithNoAsItsDefault()
    {
        // Marks the books before the backup: this company name must turn up in the question, and
        // the warehouse added next is what tells the two states apart.
        db().execute("UPDATE ZLCOMPANY SET COMPANYNAME = '备份里的公司'");
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('备份时的仓库')");
        QTemporaryDir out;
        BackupService service(*m_set.dm);
        QVERIFY(service.manualLocal(out.filePath("b")).ok());
        // Taken away after the backup. From here on a count of 0 means the present books and 1 the
        // restored ones.
        db().execute("DELETE FROM ZLCKINFO");
        BackupActions actions(*m_set.dm);
        // Stands in for the file dialog and always picks the backup made above.
        actions.chooseOpenFile = [&](const QString &, const QString &, const QString &) { return out.filePath("b.fbz"); };
        QString asked, defaultAnswer;
        {
            // The script acts on the next modal window while restoreAccountSet() waits in it. It
            // notes the text and the default button before pressing Enter, as the box is gone
            // afterwards. The block ends the script before answering() takes over below.
            ModalScript script({[&](QWidget *w) {
                auto *box = qobject_cast<MessageBox *>(w);
                QVERIFY(box);
                asked = box->messageText();
                defaultAnswer = box->defaultButton()->text();
                QTest::keyClick(box, Qt::Key_Return);
            }});
            actions.restoreAccountSet();
            // Shows that the box did appear; otherwise the lambda would never have run and its
            // checks would be missing without notice.
            QVERIFY(script.finished());
        }
        QVERIFY2(asked.contains(QStringLiteral("替换当前账套“a”")) && asked.contains(QStringLiteral("备份中的公司名称：备份里的公司")), qPrintable(asked));
        QCOMPARE(defaultAnswer, QStringLiteral("否"));
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCKINFO"), 0);   // nothing replaced
        // Two answers: yes to the question, then the closing of the box that reports the result,
        // which is why the report is seen.value(1).
        const QStringList seen = ModalScript::answering([&] { actions.restoreAccountSet(); }, {true, true});
        QVERIFY2(seen.value(1).startsWith(QStringLiteral("数据恢复成功，请重新启动本软件。\n恢复前的账套已保存为：")), qPrintable(seen.join(u'|')));
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCKINFO"), 1);
    }

    // A script file is loaded only up to its bound and only in the encodings it may have.
    void theSqlToolsScriptFileIsBounded()
    {
        QTemporaryDir dir;
        // Writes the bytes and, if a size is given, stretches the file to it. The file is closed
        // when f goes out of scope, so the returned path can be read at once.
        const auto file = [&](const QString &name, const QByteArray &bytes, qint64 size = 0) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            if (size)
                f.resize(size);   // sparse: nothing of it in memory
            return f.fileName();
        };
        QString text;
        QVERIFY(SqlTool::readScript(file("ok.sql", "SELECT 1 FROM RDB$DATABASE;\n"), &text).ok());
        QCOMPARE(text, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n"));
        // 500 * 1024 * 1024 bytes are exactly the 500 MB that the message names. The file starts
        // with a valid command, so its size is the only reason to refuse it.
        const Outcome big = SqlTool::readScript(file("big.sql", "SELECT 1;", 500LL * 1024 * 1024), &text);
        QVERIFY(!big.ok());
        QCOMPARE(big.message, QStringLiteral("SQL文件太大：big.sql 有 500 MB，最多只能读入 2 MB。"));
        // FF FE is the byte order mark of UTF-16 in little-endian order. The length 6 has to be
        // given because the text contains zero bytes, at which a QByteArray made from the bare
        // literal would end.
        const Outcome wide = SqlTool::readScript(file("wide.sql", QByteArray("\xFF\xFES\0E\0", 6)), &text);
        QVERIFY(!wide.ok());
        QVERIFY2(wide.message.startsWith(QStringLiteral("SQL文件是 UTF-16 编码的")), qPrintable(wide.message));
    }

    // each tab saves itself alone; the company name is required
    void settingsTabsSaveOnlyThemselves()
    {
        db().execute("UPDATE ZLCOMPANY SET COMPANYNAME = '老店', COMPANYPHONE = '111'");
        // Remembered to show that saving the company tab leaves the decimals in the settings file
        // alone.
        const QString decimalsBefore = fileValue("FloatSet", "CountSet");
        {
            TfrmSysSet dialog(*m_set.dm);
            QCOMPARE(dialog.tabs()->currentIndex(), int(TfrmSysSet::CompanyTab));
            QCOMPARE(dialog.companyEdit("COMPANYNAME")->text(), QStringLiteral("老店"));
            // The blanks are there to be dropped: "新店" is expected in the database and in the
            // state alike.
            dialog.companyEdit("COMPANYNAME")->setText(QStringLiteral(" 新店 "));
            dialog.companyEdit("COMPANYFAX")->setText("222");
            const QStringList seen = ModalScript::answering([&] { dialog.save(); });
            QCOMPARE(seen, QStringList{QStringLiteral("公司信息保存成功！")});
        }
        QCOMPARE(db().scalar("SELECT COMPANYNAME FROM ZLCOMPANY").toString(), QStringLiteral("新店"));
        QCOMPARE(db().scalar("SELECT COMPANYFAX FROM ZLCOMPANY").toString(), QStringLiteral("222"));
        // The existing row was changed and no second one was added.
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCOMPANY"), 1);
        QCOMPARE(state().CompanyName, QStringLiteral("新店"));
        QCOMPARE(fileValue("FloatSet", "CountSet"), decimalsBefore);   // the decimals tab untouched

        // the decimals tab: the company fields typed there are not saved
        {
            // Values are altered on three tabs, but save() is called with the decimals tab in
            // front. Only its two patterns may arrive; the company name and the font size of 20
            // must be lost.
            TfrmSysSet dialog(*m_set.dm);
            dialog.companyEdit("COMPANYNAME")->setText(QStringLiteral("不该保存"));
            dialog.tabs()->setCurrentIndex(TfrmSysSet::ParametersTab);
            dialog.fontBox()->setCurrentText("20");
            dialog.tabs()->setCurrentIndex(TfrmSysSet::DecimalsTab);
            // The position in the list is the number of digits: 0 gives the pattern "0." and 3
            // gives "0.000".
            dialog.countDigits()->setCurrentIndex(0);
            dialog.priceDigits()->setCurrentIndex(3);
            const QStringList seen = ModalScript::answering([&] { dialog.save(); });
            QCOMPARE(seen, QStringList{QStringLiteral("小数点设置成功！")});
        }
        QCOMPARE(fileValue("FloatSet", "CountSet"), QStringLiteral("0."));
        QCOMPARE(fileValue("FloatSet", "PriceSet"), QStringLiteral("0.000"));
        QCOMPARE(state().CountSet, QStringLiteral("0."));
        QCOMPARE(db().scalar("SELECT COMPANYNAME FROM ZLCOMPANY").toString(), QStringLiteral("新店"));
        // Still 8, although 20 was chosen on the parameters tab.
        QCOMPARE(fileValue("SysSet", "FontSize"), QStringLiteral("8"));

        // the parameters tab: a font size that is no number saves 8; a switch reaches file and state
        {
            TfrmSysSet dialog(*m_set.dm);
            dialog.tabs()->setCurrentIndex(TfrmSysSet::ParametersTab);
            QCOMPARE(dialog.inputMethodBox()->itemText(0), QStringLiteral("系统默认"));
            QCOMPARE(dialog.fontBox()->currentText(), QStringLiteral("8"));
            // Goes through the same rule as the typed sizes tested above: what is not a number
            // becomes 8.
            dialog.fontBox()->setCurrentText("abc");
            dialog.switchBox("iStockTip")->setChecked(true);
            dialog.homeTabBox()->setCurrentIndex(4);
            // Replaces the folder dialog; the click on the button then puts this path into the
            // tab's field.
            dialog.chooseFolder = [](const QString &) { return QStringLiteral("/tmp/备份"); };
            dialog.findChild<QPushButton *>("btnAutoDir")->click();
            const QStringList seen = ModalScript::answering([&] { dialog.save(); });
            QCOMPARE(seen, QStringList{QStringLiteral("参数已更改成功！")});
        }
        QCOMPARE(fileValue("SysSet", "FontSize"), QStringLiteral("8"));
        QCOMPARE(fileValue("SysSet", "iStockTip"), QStringLiteral("1"));
        QCOMPARE(fileValue("SysSet", "iDefaultUI"), QStringLiteral("4"));
        QCOMPARE(fileValue("SysSet", "AutoDir"), QStringLiteral("/tmp/备份"));
        QCOMPARE(state().iStockTip, 1);
        // The patterns saved by the decimals tab before must survive the saving of the parameters.
        QCOMPARE(fileValue("FloatSet", "CountSet"), QStringLiteral("0."));
        QCOMPARE(db().scalar("SELECT COMPANYNAME FROM ZLCOMPANY").toString(), QStringLiteral("新店"));

        // an empty name: refused, nothing written, the state as it was
        {
            TfrmSysSet dialog(*m_set.dm);
            // Blanks alone count as empty. The fax number changed with it must not be saved
            // either: 222 from the first save is expected afterwards, not 999.
            dialog.companyEdit("COMPANYNAME")->setText("   ");
            dialog.companyEdit("COMPANYFAX")->setText("999");
            const QStringList seen = ModalScript::answering([&] { dialog.save(); });
            QCOMPARE(seen, QStringList{QStringLiteral("公司名称不能为空，这里将作为所有报表的标题信息打印。")});
            QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        }
        QCOMPARE(db().scalar("SELECT COMPANYFAX FROM ZLCOMPANY").toString(), QStringLiteral("222"));
        QCOMPARE(state().CompanyName, QStringLiteral("新店"));
    }

    void companyRowMadeWhenTheTableIsEmpty()
    {
        // Without a row an UPDATE would change nothing, so saving has to insert one. The second
        // save must find that row and change it, which keeps the count at 1.
        db().execute("DELETE FROM ZLCOMPANY");
        SystemSettings::Company c;
        c.name = QStringLiteral("青枢商行");
        QVERIFY(SystemSettings::saveCompany(db(), state(), c).ok());
        QVERIFY(SystemSettings::saveCompany(db(), state(), c).ok());
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCOMPANY"), 1);
    }

    void digitPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("digits");
        QTest::newRow("none") << "0." << 0;
        QTest::newRow("two") << "0.00" << 2;
        QTest::newRow("four") << "0.0000" << 4;
        QTest::newRow("no dot") << "0" << 0;
    }
    void digitPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(int, digits);
        QCOMPARE(SystemSettings::digitsOf(pattern), digits);
        // Turning digits back into a pattern always writes the dot, so 0 digits give "0." and the
        // pattern "0" cannot be expected back.
        if (pattern.contains(u'.'))
            QCOMPARE(SystemSettings::patternOf(digits), pattern);
    }

    // adding and editing: the Part's checks and the names that would let two operators log in
    // as each other
    void operatorChecks_data()
    {
        // With "adding" true the row goes through Operators::add(), otherwise through edit(). E1
        // 张三 and E2 李四 exist in each case, and the message alone tells which check answered.
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no employee") << true << "" << "" << "a" << "操作员编码不能为空。";
        QTest::newRow("passwords differ") << true << "E3" << "王五" << "x" << "两次输入的用户密码不一致，请重新输入。";
        QTest::newRow("bad character") << true << "E3" << "王五" << "a b" << "非法的密码字符。";
        // One character past the bound of 20.
        QTest::newRow("too long") << true << "E3" << "王五" << QString(21, u'a') << "密码不能超过20个字符。";
        // The stored code is E1: codes are compared without regard to case, so "e1" is taken
        // already.
        QTest::newRow("already an operator") << true << "e1" << "张三" << "a" << "该操作员的编号已经存在，请选择其它职员作为操作员。";
        QTest::newRow("the administrator") << true << "E4" << "管理员" << "a"
                                           << "该名称为内置管理员账号，不能添加，请重新选择。";
        QTest::newRow("name of another") << true << "E5" << "张三" << "a"
                                         << "已有其它操作员使用这个名称，同名的操作员不能区分登陆，请选择其它职员作为操作员。";
        QTest::newRow("edit: name of another") << false << "E2" << "张三" << "a"
                                               << "已有其它操作员使用这个名称，同名的操作员不能区分登陆，请选择其它职员作为操作员。";
        QTest::newRow("edit: the administrator's name") << false << "E2" << "管理员" << "a"
                                                        << "该名称为内置管理员账号，不能使用，请重新选择。";
        // The search for a name in use has to leave out the operator being edited, or nobody could
        // save without changing his name.
        QTest::newRow("edit: own name") << false << "E2" << "李四" << "a" << "修改用户成功，请您记住该用户的新信息。";
        QTest::newRow("added") << true << "E3" << "王五" << "a" << "添加操作员成功，请返回操作员管理界面分配权限。";
    }
    void operatorChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        plainOperator("E1", QStringLiteral("张三"));
        plainOperator("E2", QStringLiteral("李四"));
        // Taken after E1 and E2 are written; only the row "added" may raise it, by one.
        const qint64 users = count("SELECT COUNT(*) FROM ZLUSERINFO");
        Operators::Record r = record(code, name);
        r.password = password;
        // Only the row "passwords differ" gets another repetition; elsewhere the two agree so that
        // the later checks are reached.
        r.repeated = QTest::currentDataTag() == QByteArray("passwords differ") ? "y" : password;
        const Outcome o = adding ? Operators::add(db(), "admin", r) : Operators::edit(db(), "admin", r);
        QCOMPARE(o.message, message);
        const bool stored = QTest::currentDataTag() == QByteArray("added");
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO"), users + (stored ? 1 : 0));
        if (stored) {
            // every module, every right cleared; password and answer hashed
            QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = 'E3' AND CANPOP = 0"),
                     count("SELECT COUNT(*) FROM ZLFUNMODULE"));
            // A hash is not compared with a fixed text: it only has to be recognised as one and to
            // verify against the typed "a".
            const QString hash = db().scalar("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E3'").toString();
            QVERIFY(PasswordHash::isHashed(hash) && PasswordHash::verify("a", hash));
        }
        // After an edit, accepted or refused, the stored name shows whether it was written: the
        // new name if the Outcome is ok, otherwise still 李四.
        if (!adding)
            QCOMPARE(db().scalar("SELECT USERNAME FROM ZLUSERINFO WHERE USERCODE = 'E2'").toString(),
                     o.ok() ? name : QStringLiteral("李四"));
    }

    // the edit dialog opens with empty password boxes, and an empty box keeps what is stored
    void editingKeepsWhatIsLeftEmpty()
    {
        employee("E1", QStringLiteral("张三"));
        QVERIFY(Operators::add(db(), "admin", record("E1", QStringLiteral("张三"))).ok());
        // The stored texts of password and answer are kept here and compared as they are at the
        // end, so even hashing the same password anew would be noticed if it gave another text.
        const QString password = db().scalar("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E1'").toString();
        const QString answer = db().scalar("SELECT USERDAAN FROM ZLUSERINFO WHERE USERCODE = 'E1'").toString();
        TfrmEditOper dialog(*m_set.dm, "E1");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改操作员"));
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("张三"));
        QVERIFY(dialog.passwordEdit()->text().isEmpty());
        QCOMPARE(dialog.passwordEdit()->maxLength(), 20);
        dialog.stateBox()->setCurrentText(QStringLiteral("停用"));
        dialog.noteEdit()->setText(QStringLiteral("仓管"));
        QCOMPARE(ModalScript::answering([&] { dialog.save(); }), QStringList{QStringLiteral("修改用户成功，请您记住该用户的新信息。")});
        QCOMPARE(db().scalar("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E1'").toString(), password);
        QCOMPARE(db().scalar("SELECT USERDAAN FROM ZLUSERINFO WHERE USERCODE = 'E1'").toString(), answer);
        // 停用 is stored as 0; plainOperator() writes 1 for an operator in use.
        QCOMPARE(count("SELECT USESTATE FROM ZLUSERINFO WHERE USERCODE = 'E1'"), 0);
        QCOMPARE(db().scalar("SELECT USERNOTE FROM ZLUSERINFO WHERE USERCODE = 'E1'").toString(), QStringLiteral("仓管"));

        // a character outside the password set is refused as it is typed
        TfrmEditOper again(*m_set.dm, "E1");
        // Shown, since the next step sends key strokes to the password box.
        again.show();
        // "#" opens a message box in the middle of the typing, which answering() closes. The "a"
        // typed before it stays in the box.
        const QStringList seen = ModalScript::answering([&] { QTest::keyClicks(again.passwordEdit(), "a#"); });
        QCOMPARE(seen, QStringList{QStringLiteral("非法的密码字符。")});
        QCOMPARE(again.passwordEdit()->text(), QStringLiteral("a"));

        // the built-in administrator cannot be disabled
        Operators::Record admin = Operators::load(db(), "admin");
        // Changed on the loaded record of admin, by admin himself, so no missing right can be the
        // cause of the refusal.
        admin.state = QStringLiteral("停用");
        QCOMPARE(Operators::edit(db(), "admin", admin).message, QStringLiteral("系统内置帐号，不能停用。"));
    }

    // who may do what to whom
    void permissions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("message");   // empty: allowed
        using A = Operators::Action;
        // Codes are compared without regard to case: "e1" is E1 himself here, and "ADMIN" and
        // "Admin" further down are the administrator.
        QTest::newRow("edit own") << int(A::Edit) << "E1" << "e1" << "";
        QTest::newRow("edit other") << int(A::Edit) << "E1" << "E2" << "您不是系统管理员，不能修改其它操作员信息。";
        QTest::newRow("admin edits other") << int(A::Edit) << "ADMIN" << "E2" << "";
        // E1 may not delete even though E2 is an ordinary operator; the rows after it show that
        // for admin only his own account is excluded.
        QTest::newRow("delete by non-admin") << int(A::Delete) << "E1" << "E2" << "不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。";
        QTest::newRow("delete admin") << int(A::Delete) << "admin" << "Admin" << "系统内置的管理员帐号不能删除。";
        QTest::newRow("delete self") << int(A::Delete) << "admin" << "admin" << "系统内置的管理员帐号不能删除。";
        QTest::newRow("delete other") << int(A::Delete) << "admin" << "E2" << "";
        QTest::newRow("rights of admin") << int(A::SaveRights) << "admin" << "admin" << "当前选中的为系统管理员，不能更改权限。";
        QTest::newRow("rights of other") << int(A::SaveRights) << "E1" << "E2" << "您不是系统管理员，不能修改其它操作员信息，请联系管理员来操作。";
        // An operator may save his own rights; it is the rights of others that need the
        // administrator.
        QTest::newRow("own rights") << int(A::SaveRights) << "E1" << "E1" << "";
        QTest::newRow("tick all of other") << int(A::TickAll) << "E1" << "E2" << "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。";
        QTest::newRow("tick all of admin") << int(A::TickAll) << "admin" << "admin" << "当前选中的为系统管理员，具有最高权限，不需再执行此操作。";
        QTest::newRow("clear all of other") << int(A::ClearAll) << "E1" << "E2" << "您不是管理员，不能更改其它操作员信息，请联系管理员来操作。";
        QTest::newRow("clear all of admin") << int(A::ClearAll) << "admin" << "admin" << "系统管理员为内置账号，不能修改权限。";
    }
    void permissions()
    {
        QFETCH(int, action);
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QFETCH(QString, message);
        const Outcome o = Operators::allowed(Operators::Action(action), current, selected);
        // One column serves both checks: an empty message means allowed, and an allowed Outcome
        // must not carry a text either.
        QCOMPARE(o.ok(), message.isEmpty());
        QCOMPARE(o.message, message);
    }

    // a non-administrator edits and saves only his own row and rights, also when the page's
    // checks are passed by
    void aNonAdministratorChangesOnlyHimself()
    {
        // Two levels are tested: first the services called directly, then the page, whose own
        // check must stop the editing before the dialog opens.
        plainOperator("E1", QStringLiteral("张三"));
        plainOperator("E2", QStringLiteral("李四"));
        Operators::Record other = Operators::load(db(), "E2");
        other.note = "x";
        // Called in the name of E1 with the record of E2. The note "x" put into it is searched for
        // afterwards to show that nothing was written.
        QVERIFY(!Operators::edit(db(), "E1", other).ok());
        QVERIFY(!Operators::saveRights(db(), "E1", "E2", Operators::rights(db(), "E2")).ok());
        QVERIFY(!Operators::remove(db(), "E1", "E2").ok());
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E2' AND USERNOTE = 'x'"), 0);

        loginAs("E1", QStringLiteral("张三"));
        TfrmOperMan page(*m_set.dm);
        QString opened = "<none>";
        page.openDialog = [&](const QString &code) { opened = code; };
        page.selectOperator("E2");
        QCOMPARE(ModalScript::answering([&] { page.editOperator(); }),
                 QStringList{QStringLiteral("您不是系统管理员，不能修改其它操作员信息。")});
        QCOMPARE(opened, QStringLiteral("<none>"));
        page.selectOperator("E1");
        page.editOperator();
        QCOMPARE(opened, QStringLiteral("E1"));
    }

    // the tree: three states, a partly ticked node kept unless clicked, ticks independent
    void rightsTreeStoredAndLoadedBack()
    {
        plainOperator("E1", QStringLiteral("张三"));
        // CANPOP holds the three states of a node: 0 is clear, 1 ticked and 2 partly ticked.
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 2 WHERE USERCODE = 'E1' AND MAINKEY IN (401, 402)");
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND MAINKEY = 40103");
        TfrmOperMan page(*m_set.dm);
        page.show();
        page.selectOperator("E1");
        QCOMPARE(page.node(401)->checkState(0), Qt::PartiallyChecked);
        QCOMPARE(page.node(40103)->checkState(0), Qt::Checked);
        QCOMPARE(page.node(40101)->checkState(0), Qt::Unchecked);
        // The control 40103 hangs under its window 401, yet its tick and the parent's state are
        // stored separately.
        QCOMPARE(page.node(40103)->parent(), page.node(401));

        // clicking a box toggles that node alone
        auto click = [&](int key) {
            // The tree offers no position for a check box, so it is worked out. The row is
            // scrolled into view, its rectangle is taken, and the style is asked where it draws
            // the indicator within it. The option must carry HasCheckIndicator for that. Row
            // rectangles are in coordinates of the viewport, which is why the click goes there and
            // not to the tree.
            QTreeWidgetItem *item = page.node(key);
            page.tree()->scrollToItem(item);
            const QRect row = page.tree()->visualItemRect(item);
            QStyleOptionViewItem option;
            option.initFrom(page.tree());
            option.rect = row;
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect box = page.tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, page.tree());
            QTest::mouseClick(page.tree()->viewport(), Qt::LeftButton, {}, box.center());
        };
        click(402);   // partly → ticked
        click(40101);   // not → ticked
        QCOMPARE(page.node(402)->checkState(0), Qt::Checked);
        QCOMPARE(page.node(40101)->checkState(0), Qt::Checked);
        QCOMPARE(page.node(401)->checkState(0), Qt::PartiallyChecked);   // the parent unchanged
        QCOMPARE(page.node(40102)->checkState(0), Qt::Unchecked);       // a sibling unchanged

        // The first answer confirms the question and the second closes the report, which is
        // therefore the last text seen.
        QCOMPARE(ModalScript::answering([&] { page.saveRights(); }, {true, true}).last(),
                 QStringLiteral("已成功为该操作员分配权限，新的权限在该操作员下次登录时生效。"));
        auto stored = [&](int key) {
            return count(QStringLiteral("SELECT CANPOP FROM ZLUSERMODULE WHERE USERCODE = 'E1' AND MAINKEY = %1").arg(key));
        };
        // The partly ticked node that was not clicked keeps its 2, and 402 has gone from 2 to 1
        // through the click.
        QCOMPARE(stored(401), 2);
        QCOMPARE(stored(402), 1);
        QCOMPARE(stored(40101), 1);
        QCOMPARE(stored(40102), 0);
        QCOMPARE(stored(40103), 1);

        // "全清" and "全选" change the tree only
        page.tickAll(false);
        QCOMPARE(page.node(401)->checkState(0), Qt::Unchecked);
        // The tree was cleared but not saved, so the database still has the old value.
        QCOMPARE(stored(401), 2);
        page.tickAll(true);
        QCOMPARE(page.node(40102)->checkState(0), Qt::Checked);
    }

    void deletingRemovesTheRightsInOneTransaction()
    {
        plainOperator("E1", QStringLiteral("张三"));
        plainOperator("E2", QStringLiteral("李四"));
        const qint64 modules = count("SELECT COUNT(*) FROM ZLFUNMODULE");

        // another workstation holds the operator's row: nothing of either table goes
        Connection other;
        // A second connection to the same database plays the other workstation.
        other.open(ConnectionParams::local(db().params().database));
        {
            // The uncommitted update locks the operator's row until the end of the block, so
            // remove() cannot delete it. Since both tables belong to one transaction, the rights
            // must still be complete afterwards. Once the block is left, the same deletion
            // succeeds through the page.
            Transaction held(other);
            other.execute("UPDATE ZLUSERINFO SET USERNOTE = 'busy' WHERE USERCODE = 'E1'");
            const Outcome o = Operators::remove(db(), "admin", "E1");
            QCOMPARE(o.message, QStringLiteral("删除失败，请重试。"));
            QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E1'"), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = 'E1'"), modules);
        }
        TfrmOperMan page(*m_set.dm);
        page.selectOperator("E1");
        QCOMPARE(ModalScript::answering([&] { page.deleteOperator(); }, {true, true}),
                 (QStringList{QStringLiteral("确定要从系统中删除操作员：张三 吗？"), QStringLiteral("已成功删除该操作员。")}));
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E1'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = 'E1'"), 0);
        // The rights of another operator are untouched, so the deletion was bound to the code.
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = 'E2'"), modules);
    }

    // the menu keeps the rights of the login; a window takes the rights as it opens
    void rightsReachTheNextLoginAndTheNextWindow()
    {
        plainOperator("E1", QStringLiteral("张三"));
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1'");
        loginAs("E1", QStringLiteral("张三"));
        // Opens the window by its menu entry and returns the delete button found in the tab then
        // in front. Each call is followed by a look at whether the button is enabled.
        auto deleteButton = [](MainWindow &w) {
            w.menuAction("mmSXCH")->trigger();
            return w.tabs()->currentWidget()->findChild<QPushButton *>("btnDel");
        };
        MainWindow window(*m_set.dm, state());
        // Replaced so that closing the main window at the end of the test does not wait for an
        // answer.
        window.confirmExit = [] { return true; };
        window.show();
        QVERIFY(window.menuAction("mmSXCH")->isEnabled());
        QVERIFY(deleteButton(window)->isEnabled());
        // The tab has to be closed, because the rights are read as a window opens; one left open
        // would keep those it has.
        window.CloseMPISheet(window.tabs()->currentWidget());

        QList<Operators::RightNode> nodes = Operators::rights(db(), "E1");
        for (Operators::RightNode &n : nodes)
            if (n.mainKey == 401 || n.mainKey == 40103)
                n.state = 1;
        // Saved by E1 for himself, which is allowed without being the administrator.
        QVERIFY(Operators::saveRights(db(), "E1", "E1", nodes).ok());

        QVERIFY(window.menuAction("mmSXCH")->isEnabled());   // until the next login
        QVERIFY(!deleteButton(window)->isEnabled());          // the next window has it
        window.CloseMPISheet(window.tabs()->currentWidget());
        MainWindow next(*m_set.dm, state());
        next.confirmExit = [] { return true; };
        // A main window built anew stands for the next login and reads the changed rights for its
        // menu.
        QVERIFY(!next.menuAction("mmSXCH")->isEnabled());
    }

    void businessChoiceTicksTheBillsAndTheStock()
    {
        TfrmClearData dialog(*m_set.dm);
        QCOMPARE(dialog.height(), TfrmClearData::CompactHeight);
        // both sizes stay on a screen of 1366 x 768, also when it grows from the middle
        dialog.show();
        const QRect room = dialog.screen()->availableGeometry();
        // The checks on the size mean something only on a screen of this height, so the test
        // insists on it first.
        QCOMPARE(room.height(), 768);
        // Puts the dialog in the middle: half of the free height lies above it. From there it
        // could run past the lower edge when it grows, unless it moves up.
        dialog.move(dialog.x(), (room.height() - dialog.frameGeometry().height()) / 2);
        QVERIFY(room.contains(dialog.frameGeometry()));
        dialog.toggleAdvanced();
        QCOMPARE(dialog.height(), TfrmClearData::FullHeight);
        // Tried repeatedly, since the window may reach its final place only after further events.
        QTRY_VERIFY2(room.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(dialog.frameGeometry().x()).arg(dialog.frameGeometry().y()).arg(dialog.frameGeometry().width()).arg(dialog.frameGeometry().height())));
        dialog.toggleAdvanced();
        QVERIFY(room.contains(dialog.frameGeometry()));
        dialog.toggleAdvanced();
        // every table is shown by the name a user knows it by, beside its own name
        QCOMPARE(dialog.list()->topLevelItem(0)->text(0), QStringLiteral("基础类型表（ZLTYPE）"));
        for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i)
            QVERIFY2(dialog.list()->topLevelItem(i)->text(0).contains(QRegularExpression(QStringLiteral("^\\p{Han}+（\\w+）$"))),
                     qPrintable(dialog.list()->topLevelItem(i)->text(0)));
        // Ticked on purpose before the choice. The list expected below does not contain it, so
        // choosing the business data must also remove ticks.
        dialog.tick("ZlSpInfo", true);
        dialog.findChild<QRadioButton *>("rbBusiness")->click();
        QStringList expected = DataClearing::businessTables();
        QCOMPARE(dialog.ticked(), expected);
        QCOMPARE(expected.size(), 11);
        // Checks by their names that only bill tables, with their line tables, and the stock are
        // among the eleven; no master list may be cleared by this choice.
        for (const QString &t : expected)
            QVERIFY(t.endsWith("BILL") || t.endsWith("BILL_2") || t == "STOCKINFO");
        dialog.findChild<QRadioButton *>("rbEverything")->click();
        QCOMPARE(dialog.ticked().size(), DataClearing::tables().size());
        dialog.findChild<QRadioButton *>("rbNone")->click();
        QVERIFY(dialog.ticked().isEmpty());
        // With nothing ticked the only box is this notice: no question comes first.
        QCOMPARE(ModalScript::answering([&] { dialog.start(); }), QStringList{QStringLiteral("至少要选中一个项目。")});
    }

    // one ticked table that cannot be emptied: nothing is, every ticked row failed
    void clearingIsAllOrNothing()
    {
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('主仓')");
        employee("E1", QStringLiteral("张三"));
        db().execute("INSERT INTO STOCKINFO (SPCODE, CKNAME, SPQTY) VALUES ('A', '主仓', 5)");
        // The defaults name a warehouse and an employee that are about to be cleared. They must
        // stay while the clearing fails and go once it succeeds.
        state().DefaultCK = QStringLiteral("主仓");
        state().DefaultEmp = QStringLiteral("张三");
        TfrmClearData dialog(*m_set.dm);
        dialog.backup = [] { return true; };
        for (const char *t : {"ZLCKINFO", "ZlEmployee", "STOCKINFO"})
            dialog.tick(t, true);
        Connection other;
        other.open(ConnectionParams::local(db().params().database));
        {
            Transaction held(other);
            // Not committed, so the row stays locked and STOCKINFO cannot be emptied. The two
            // other ticked tables could be, and must nevertheless keep their rows.
            other.execute("UPDATE STOCKINFO SET SPQTY = 6");
            QString defaultOfTheQuestion;
            ModalScript first({[&](QWidget *w) {
                auto *box = qobject_cast<MessageBox *>(w);
                QVERIFY(box);
                defaultOfTheQuestion = box->defaultButton()->text();
                QTest::keyClick(box, Qt::Key_Return);   // Enter answers the default
            }});
            dialog.start();
            QVERIFY(first.finished());
            QCOMPARE(defaultOfTheQuestion, QStringLiteral("否"));
            // An empty state means that the clearing never started, because Enter chose "否".
            QCOMPARE(dialog.stateOf("ZLCKINFO"), QString());   // nothing was tried
            // The answers are: yes to the clearing, no to the backup, and closing the report of
            // the failure. The three texts are checked in that order.
            const QStringList seen = ModalScript::answering([&] { dialog.start(); }, {true, false, true});
            QVERIFY(seen[0].contains(QStringLiteral("ZLCKINFO（仓库设置信息表）")));
            QVERIFY(seen[0].contains("STOCKINFO"));
            QCOMPARE(seen[1], QStringLiteral("清除前先备份这个账套吗？"));
            QVERIFY(seen[2].startsWith(QStringLiteral("清除失败，没有清除任何数据：")));
        }
        for (const char *t : {"ZLCKINFO", "ZlEmployee", "STOCKINFO"})
            QCOMPARE(dialog.stateOf(t), QStringLiteral("已失败"));
        // A table that was not ticked shows no state at all.
        QCOMPARE(dialog.stateOf("ZlSpInfo"), QString());
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCKINFO"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM ZLEMPLOYEE"), 1);
        QCOMPARE(state().DefaultCK, QStringLiteral("主仓"));

        // the lock gone: all three emptied, the log written, the defaults dropped
        const QStringList seen = ModalScript::answering([&] { dialog.start(); }, {true, false, true});
        QCOMPARE(seen.last(), QStringLiteral("数据清除完成。"));
        for (const char *t : {"ZLCKINFO", "ZlEmployee", "STOCKINFO"})
            QCOMPARE(dialog.stateOf(t), QStringLiteral("已清除"));
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCKINFO") + count("SELECT COUNT(*) FROM ZLEMPLOYEE") + count("SELECT COUNT(*) FROM STOCKINFO"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM TABLE_EX2 WHERE FIELD04 = '执行了数据初始化清除操作'"), 1);
        QVERIFY(state().DefaultCK.isEmpty());
        QVERIFY(state().DefaultEmp.isEmpty());
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO"), 1);   // never offered

        // a backup asked for and not made: nothing is cleared
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('二仓')");
        // A backup that does not come about. The answers that follow are yes to the clearing and
        // yes to the backup, so only its failure can stop the clearing.
        dialog.backup = [] { return false; };
        // The ticks of the earlier run are taken off first, leaving ZLCKINFO as the only table.
        dialog.tickAll(false);
        dialog.tick("ZLCKINFO", true);
        ModalScript::answering([&] { dialog.start(); }, {true, true});
        QCOMPARE(count("SELECT COUNT(*) FROM ZLCKINFO"), 1);

        // a name the list does not offer is refused unread
        QVERIFY(!DataClearing::clear(*m_set.dm, {"ZLUSERINFO"}, nullptr).ok());
        QCOMPARE(count("SELECT COUNT(*) FROM ZLUSERINFO"), 1);
    }

    void sqlToolRunsQueriesAndCommands()
    {
        db().execute("INSERT INTO ZLCKINFO (CKNAME) VALUES ('主仓')");
        TfrmSQL dialog(*m_set.dm);
        QVERIFY(dialog.updateChoice()->isChecked());
        // two lines: a line break between them, blank lines dropped
        dialog.text()->setPlainText("UPDATE ZLCKINFO\n\nSET CKMAN = '王五'");
        QCOMPARE(ModalScript::answering([&] { dialog.execute(); }), QStringList{QStringLiteral("更新成功。")});
        QCOMPARE(db().scalar("SELECT CKMAN FROM ZLCKINFO").toString(), QStringLiteral("王五"));
        // Of the four lines the empty one and the one of blanks are dropped, and the carriage
        // return goes too, leaving "a", a line break and "b".
        QCOMPARE(SqlTool::commandText("a\r\n\n  \nb"), QStringLiteral("a\nb"));

        dialog.queryChoice()->setChecked(true);
        // The blanks at both ends must not keep the text from being run as a query.
        dialog.text()->setPlainText(" SELECT CKNAME, CKMAN FROM ZLCKINFO ");
        dialog.execute();
        QCOMPARE(dialog.grid()->model()->rowCount(), 1);
        // Column 1 is CKMAN, the second column of the SELECT; it shows the value written by the
        // command before.
        QCOMPARE(dialog.grid()->model()->index(0, 1).data().toString(), QStringLiteral("王五"));

        dialog.updateChoice()->setChecked(true);
        dialog.text()->setPlainText("UPDATE NOSUCHTABLE SET A = 1");
        const QStringList seen = ModalScript::answering([&] { dialog.execute(); });
        QVERIFY(seen.first().startsWith(QStringLiteral("更新失败：")));
        // A failed command stays in the box, so the user can correct it and need not type it
        // again.
        QCOMPARE(dialog.text()->toPlainText(), QStringLiteral("UPDATE NOSUCHTABLE SET A = 1"));

        dialog.text()->clear();
        QCOMPARE(ModalScript::answering([&] { dialog.execute(); }), QStringList{QStringLiteral("SQL命令不能为空。")});

        // a script file, in GBK as an older desktop saves it
        QTemporaryDir dir;
        const QString path = dir.filePath("script.sql");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Given as hex so that the bytes do not depend on how this source file is encoded. Read as
        // UTF-8 the last characters would be broken; the text expected below appears only if the
        // file is taken as GBK.
        file.write(QByteArray::fromHex("555044415445205a4c434b494e464f2053455420434b4d414e203d2027cdf5c1f927"));   // ...'王六'
        file.close();
        // Takes the place of the file dialog for loadFile(), which then puts the decoded text into
        // the box.
        dialog.chooseFile = [&] { return path; };
        dialog.loadFile();
        QCOMPARE(dialog.text()->toPlainText(), QStringLiteral("UPDATE ZLCKINFO SET CKMAN = '王六'"));
    }
};

QS_TEST_GUI_MAIN(TestAdmin)
#include "tst_admin.moc"
