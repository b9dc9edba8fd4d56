/*
 * Checks the pickers at two levels. Statements built by Pickers::load are run directly on the
 * account set and their codes compared, while the dialogs themselves are shown, worked with
 * simulated keys and read back through chosen() and FIsSelect. Both rest on the goods and stock
 * rows that init() writes before a test starts: S1 and S2 in use, S3 not. The dialogs take their
 * data module and operator from the shared account set, so a test changes rows or operator first,
 * then creates the dialog, sets the caller's fields and shows it.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "database/decimal.h"
#include "database/transaction.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "masterdata/goods.h"
#include "masterdata/pickerdialogs.h"
#include "masterdata/pickers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

// The goods, partner and employee pickers on a real account set: only records in use, the
// keyword taken literally, the stock of the caller's warehouse, the price column of the bill
// kind, and choosing with the keyboard.
class TestPickers : public QObject
{
    Q_OBJECT

private:
    // One object serves the whole run, and init() opens it again for each test. The tests count on
    // finding no rows from earlier ones: K1 and E00009 are inserted repeatedly, and the empty
    // partner list needs a set without partners.
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    // Goes through Goods::add instead of a plain INSERT, so the goods are stored the way the
    // program stores them.
    void addGoods(const QString &code, const QString &name, bool inUse = true, const QString &note = QString())
    {
        GoodsRecord r;
        r.code = code;
        r.name = name;
        r.note = note;
        // Only 钳子 gets a pinyin code, so the keyword "qz" can find S1 through this field alone.
        r.pinyin = name == QStringLiteral("钳子") ? QStringLiteral("QZ") : QString();
        r.inUse = inUse;
        Goods::add(db(), r, Actor::administrator(), QDateTime::currentDateTime(), 2, 2);
    }

    // Keeps the order of the rows, so comparing the result with a list checks the sorting as well
    // as which records were found. The caller names the code column because it differs by kind:
    // SPCODE, CUSCODE or EMPCODE.
    QStringList codesOf(const Pickers::Statement &s, const QString &column)
    {
        QStringList codes;
        const DataSet rows = db().query(s.sql, s.params);
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, column);
        return codes;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. If a check in
    // here fails, the test function itself is not run.
    void init()
    {
        QVERIFY(m_set.open());
        // The note holds the only percent sign among these goods, which is what the "0%" and "%"
        // keywords have to find.
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"), true, QStringLiteral("100% 钢"));
        addGoods(QStringLiteral("S2"), QStringLiteral("O'Neil 扳手"));
        addGoods(QStringLiteral("S3"), QStringLiteral("旧锤子"), false);
        // Each goods item has stock in one warehouse only. Seen from 主仓, S1 has 7 at 2.5 and S2
        // has nothing, although 9 of it lie in 别仓.
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S1', 7, 2.5)");
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('别仓', 'S2', 9, 1)");
    }

    void onlyRecordsInUseAreListedAndKeywordsAreLiteral_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("everything in use") << "" << QStringList{"S1", "S2"};
        QTest::newRow("a quote") << "O'Neil" << QStringList{"S2"};
        QTest::newRow("a percent sign is no wildcard") << "0%" << QStringList{"S1"};
        // This row separates literal from pattern matching: as a wildcard, "%" would match S2 as
        // well.
        QTest::newRow("a lone percent sign") << "%" << QStringList{"S1"};
        // As a wildcard, "_" would stand for any one character and list both goods; taken
        // literally it occurs in neither.
        QTest::newRow("an underscore") << "_" << QStringList{};
        QTest::newRow("pinyin in any case") << "qz" << QStringList{"S1"};
        // The keyword is the full name of S3, so only its state can keep it out of the result.
        QTest::newRow("not in use even by name") << "旧锤子" << QStringList{};
        QTest::newRow("a code in any case") << "s2" << QStringList{"S2"};
    }
    void onlyRecordsInUseAreListedAndKeywordsAreLiteral()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Goods, {}, keyword, "主仓"), "SPCODE"), codes);
    }

    // Partners' and employees' codes and pinyin codes match in any letter case.
    void partnerAndEmployeeCodesMatchInAnyCase()
    {
        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, IMCODE, CUSSTATE) VALUES ('HL01', '华联', 'HL', TRUE)");
        db().execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, IMCODE, EMPSTATE) VALUES ('A100', '张三', 'ZS', TRUE)");
        // "hl" fits both the code HL01 and the pinyin code HL. The two employee lookups below tell
        // the fields apart: "a100" can match only EMPCODE and "zs" only IMCODE.
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Partners, {}, "hl", {}), "CUSCODE"), QStringList{"HL01"});
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Employees, {}, "a100", {}), "EMPCODE"), QStringList{"A100"});
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Employees, {}, "zs", {}), "EMPCODE"), QStringList{"A100"});
    }

    void partnersAndEmployeesNotInUseAreNeverListed()
    {
        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', '华联', TRUE)");
        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K2', '华润', FALSE)");
        db().execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E1', '张三', TRUE)");
        db().execute("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E2', '李四', FALSE)");
        // Both partner names contain 华, so the keyword alone would find K1 and K2, and the state
        // has to drop K2. The employee lookup below does the same with no keyword at all.
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Partners, {}, "华"), "CUSCODE"), QStringList{"K1"});
        QCOMPARE(codesOf(Pickers::load(Pickers::Kind::Employees, {}, {}), "EMPCODE"), QStringList{"E1"});
    }

    void goodsShowTheStockOfTheCallersWarehouse()
    {
        const Pickers::Statement s = Pickers::load(Pickers::Kind::Goods, {}, {}, "主仓");
        const DataSet rows = db().query(s.sql, s.params);
        QCOMPARE(rows.rowCount(), 2);   // each goods item once
        QCOMPARE(rows.decimal(0, "SPQTY"), Decimal::fromInt(7));
        // Raw values count ten-thousandths, so 25000 is the 2.5 stored for S1 in 主仓.
        QCOMPARE(rows.decimal(0, "SPPRICE"), Decimal::fromRaw(25000));
        // S2 stays in the list with zero quantity and price: goods without stock in the caller's
        // warehouse are neither dropped nor shown with another warehouse's figures.
        QCOMPARE(rows.decimal(1, "SPQTY"), Decimal());   // stock elsewhere only
        QCOMPARE(rows.decimal(1, "SPPRICE"), Decimal());
    }

    void thePriceColumnFollowsTheBillKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::newRow("purchase") << "JH" << "SPINPRICE";
        // In lower case on purpose: the bill kind is recognised in either case.
        QTest::newRow("transfer") << "db" << "SPINPRICE";
        QTest::newRow("sales") << "XS" << "SPOUTPRICE";
        // With no kind, or one that is not known, the answer is an empty column name and not a
        // default price.
        QTest::newRow("none") << "" << "";
        QTest::newRow("unknown") << "ZZ" << "";
    }
    void thePriceColumnFollowsTheBillKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QCOMPARE(Pickers::priceColumnFor(kind), column);
    }

    void goodsAreChosenWithTheKeyboard()
    {
        TfrmSelectSp picker(*m_set.dm);
        // Bill kind and warehouse are set before show(), because the list is expected to be
        // filled, with the right price column, as soon as the window is up.
        picker.FBillType = QStringLiteral("XS");
        picker.FCKName = QStringLiteral("主仓");
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        DataGrid *grid = picker.grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        // The position of a field in the data set serves as the column number in the grid, so the
        // visibility checks need no fixed column numbers.
        const DataSet &rows = grid->dataModel()->dataSet();
        QVERIFY(!grid->isColumnHidden(rows.indexOf("SPOUTPRICE")));
        QVERIFY(grid->isColumnHidden(rows.indexOf("SPINPRICE")));
        QVERIFY(!grid->isColumnHidden(rows.indexOf("SPQTY")));

        // the hint alone searches nothing
        QTest::keyClick(picker.keywordBox(), Qt::Key_Return);
        QCOMPARE(grid->model()->rowCount(), 2);
        // Down goes to the list; Enter there adds the current row to those ticked and chooses
        QTest::keyClick(picker.keywordBox(), Qt::Key_Down);
        QVERIFY(grid->hasFocus() || QApplication::focusWidget() == grid);
        grid->dataModel()->setChecked(0, true);
        // The ticked row 0 and the current row 1 differ, so getting two rows back shows that Enter
        // takes both. S2 was never ticked and comes in only as the current row.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(picker.FIsSelect);
        const DataSet chosen = picker.chosen();
        QCOMPARE(chosen.rowCount(), 2);
        QCOMPARE(chosen.text(1, "SPCODE"), QStringLiteral("S2"));
    }

    // Enter in the search box searches; Enter again, on the list of that search, chooses the
    // highlighted row (the first one when none is), with no Down in between.
    void enterOnTheSearchsResultChooses()
    {
        TfrmSelectSp picker(*m_set.dm);
        picker.FBillType = QStringLiteral("XS");
        picker.FCKName = QStringLiteral("主仓");
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::keyClicks(picker.keywordBox(), QStringLiteral("s2"));
        QTest::keyClick(picker.keywordBox(), Qt::Key_Return);
        QCOMPARE(picker.grid()->model()->rowCount(), 1);
        // The first Enter has only run the search; nothing may be chosen before the second one.
        QVERIFY(!picker.FIsSelect);
        QTest::keyClick(picker.keywordBox(), Qt::Key_Return);
        QVERIFY(picker.FIsSelect);
        QCOMPARE(picker.chosen().rowCount(), 1);
        QCOMPARE(picker.chosen().text(0, "SPCODE"), QStringLiteral("S2"));

        // a changed keyword searches again first
        TfrmSelectSp again(*m_set.dm);
        again.FBillType = QStringLiteral("XS");
        again.FCKName = QStringLiteral("主仓");
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QTest::keyClicks(again.keywordBox(), QStringLiteral("s2"));
        QTest::keyClick(again.keywordBox(), Qt::Key_Return);
        // Backspace turns "s2" into "s", which the codes S1 and S2 both contain. The next Enter
        // must therefore search and show two rows instead of choosing from the old one-row list;
        // the Enter after that takes the first row, S1.
        QTest::keyClick(again.keywordBox(), Qt::Key_Backspace);
        QTest::keyClick(again.keywordBox(), Qt::Key_Return);
        QVERIFY(!again.FIsSelect);
        QCOMPARE(again.grid()->model()->rowCount(), 2);
        QTest::keyClick(again.keywordBox(), Qt::Key_Return);
        QVERIFY(again.FIsSelect);
        QCOMPARE(again.chosen().text(0, "SPCODE"), QStringLiteral("S1"));
    }

    void aPartnerIsChosenAndAnEmptyListIsSaid()
    {
        // init() adds no partners, so this picker opens on an empty list.
        TfrmSelectCustom empty(*m_set.dm);
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        QString seen;
        {
            // The script has to exist before choose() is called, since the message box is modal
            // and would hold the test until something answers it. The text of the box ends up in
            // `seen`.
            ModalScript script({ModalScript::answerBox(&seen)});
            empty.choose();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("没有客户信息。"));
        QVERIFY(!empty.FIsSelect);
        empty.close();

        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', '华联', TRUE)");
        TfrmSelectCustom picker(*m_set.dm);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // No row is ticked or made current here, so Enter in the list has to settle on the only
        // partner by itself.
        QTest::keyClick(picker.grid(), Qt::Key_Return);
        QCOMPARE(picker.chosen().text(0, "CUSNAME"), QStringLiteral("华联"));
    }

    // Each picker shows its columns with their captions in order, nothing else; the goods
    // picker says "无商品数据" when empty.
    void thePickersShowTheirColumnsWithCaptions()
    {
        // the fields shown in order; each captioned, never by its raw field name
        auto shown = [](DataGrid *grid) {
            QStringList fields;
            QHeaderView *header = grid->horizontalHeader();
            // Walks the positions as they appear on screen and maps each to its logical column, so
            // a moved column shows up as a wrong order.
            for (int v = 0; v < header->count(); ++v) {
                const int c = header->logicalIndex(v);
                if (grid->isColumnHidden(c))
                    continue;
                fields << grid->columnField(c).toUpper();
                // A title equal to the field name counts as missing. The extra entry makes the
                // comparison fail right behind the field concerned.
                if (grid->columnTitle(c).compare(grid->columnField(c), Qt::CaseInsensitive) == 0)
                    fields << QStringLiteral("(no caption)");
            }
            return fields;
        };
        TfrmSelectSp goods(*m_set.dm);
        // A purchase bill, so SPINPRICE is expected among the columns below and SPOUTPRICE is not.
        goods.FBillType = QStringLiteral("JH");
        goods.FCKName = QStringLiteral("主仓");
        goods.show();
        QVERIFY(QTest::qWaitForWindowExposed(&goods));
        QCOMPARE(shown(goods.grid()), QStringList({"SPQTY", "SPCODE", "SPNAME", "SPPINPAI", "SPCOLOR", "SPKG", "SPSN", "SPDW", "SPINPRICE",
                                                   "SPNOTE", "INPUTDATE", "LASTDATE", "SPSTATE", "IMCODE"}));
        // Read while the list still holds S1 and S2: the text is a setting of the grid and can be
        // checked without emptying the list.
        QCOMPARE(goods.grid()->shownEmptyText(), QStringLiteral("无商品数据"));

        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', '华联', TRUE)");
        TfrmSelectCustom partners(*m_set.dm);
        partners.show();
        QVERIFY(QTest::qWaitForWindowExposed(&partners));
        QCOMPARE(shown(partners.grid()), QStringList({"CUSCODE", "CUSNAME", "CUSADDR", "CUSPHONE", "CUSEMAIL", "CUSURL", "CUSFAX", "CUSNOTE",
                                                      "CUSBANK", "CUSACCNO", "CUSTAXNO", "CUSSTATE", "INPUTDATE", "LASTDATE", "CUSMAN",
                                                      "IMCODE"}));
        TfrmSelectEmp employees(*m_set.dm);
        employees.show();
        QVERIFY(QTest::qWaitForWindowExposed(&employees));
        QCOMPARE(shown(employees.grid()), QStringList({"EMPCODE", "EMPNAME", "EMPSEX", "EMPPHONE", "EMPADDR", "EMPINDATE", "EMPNOTE", "EMPSTATE",
                                                       "INPUTDATE", "LASTDATE", "IMCODE"}));
    }

    // A barcode that two goods share opens the picker on exactly those two, not on goods whose
    // other fields merely contain the digits.
    void aSharedBarcodeListsExactlyItsGoods()
    {
        db().execute("UPDATE ZLSPINFO SET SPSN = '6901' WHERE SPCODE IN ('S1', 'S2')");
        // S4 carries the digits in its name and S5 in its note, as part of 69012. An ordinary
        // keyword search for 6901 would list them too, giving four goods instead of two.
        addGoods(QStringLiteral("S4"), QStringLiteral("6901 号钳"));
        addGoods(QStringLiteral("S5"), QStringLiteral("别的"), true, QStringLiteral("条码 69012"));
        TfrmSelectSp picker(*m_set.dm);
        picker.FCKName = QStringLiteral("主仓");
        // The scan flag and the barcode together make the picker open on the barcode's goods; no
        // keyword is typed.
        picker.bIsSnScan = true;
        picker.FBarcode = QStringLiteral("6901");
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QStringList codes;
        for (int r = 0; r < picker.grid()->model()->rowCount(); ++r)
            codes << picker.grid()->dataModel()->dataSet().text(picker.grid()->sourceRow(r), "SPCODE");
        codes.sort();
        QCOMPARE(codes, QStringList({"S1", "S2"}));
    }

    // "新增" in a picker only for an operator who may add to the list it adds to: a clerk with
    // only the sales rights adds no customers through the partner picker.
    void addingThroughAPickerNeedsTheListsRight_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("ticked");   // the clerk's ticked rights, by name
        QTest::addColumn<bool>("enabled");
        // Three pickers with three cases each give nine rows. Each picker is paired with the
        // module whose rights decide about its button.
        for (const auto &[picker, module] : {std::pair{"goods", "mmSpInfo"}, std::pair{"partners", "mmCustom"}, std::pair{"employees", "mmEmp"}}) {
            const QString m = QString::fromLatin1(module);
            QTest::addRow("%s: the list and its 新增", picker) << picker << m + ",btnAdd" << true;
            QTest::addRow("%s: the list alone", picker) << picker << m << false;
            // This clerk does hold a btnAdd right, but the one under mmSXCH, so the button must
            // stay disabled in all three pickers.
            QTest::addRow("%s: only the sales rights", picker) << picker << QStringLiteral("mmSXCH,btnAdd") << false;
        }
    }
    void addingThroughAPickerNeedsTheListsRight()
    {
        QFETCH(QString, picker);
        QFETCH(QString, ticked);
        QFETCH(bool, enabled);
        // The first name is the list's module; the second, where there is one, is a button under
        // it.
        const QStringList rights = ticked.split(u',');
        {
            Transaction tr(db());
            db().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E00009', '店员', 1)");
            // The clerk gets a row for every module, all with CANPOP 0, so the updates below grant
            // exactly the rights of the case and nothing else.
            db().execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                         "SELECT 'E00009', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 0 FROM ZLFUNMODULE");
            const QString list = rights.first();
            db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E00009' AND MODULEENNAME = :m", {{"m", list}});
            // btnAdd occurs under several modules, so the name alone would tick too many. The row
            // is narrowed to the one whose UPKEY is the MAINKEY of the list's module.
            if (rights.size() > 1)
                db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E00009' AND MODULEENNAME = :c AND UPKEY = "
                             "(SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = :m)",
                             {{"c", rights.at(1)}, {"m", list}});
            tr.commit();
        }
        // The clerk becomes the current operator only after the rights are committed and before
        // the dialog is created, so the dialog finds both in place.
        m_set.state.sUserCode = QStringLiteral("E00009");
        m_set.state.sUserName = QStringLiteral("店员");
        std::unique_ptr<TfrmSelectBase> dialog;
        if (picker == "goods")
            dialog = std::make_unique<TfrmSelectSp>(*m_set.dm);
        else if (picker == "partners")
            dialog = std::make_unique<TfrmSelectCustom>(*m_set.dm);
        else
            dialog = std::make_unique<TfrmSelectEmp>(*m_set.dm);
        // Read without showing the dialog, so the button's state must already be settled when the
        // constructor returns.
        QCOMPARE(dialog->addButton()->isEnabled(), enabled);
    }
};

QS_TEST_GUI_MAIN(TestPickers)
#include "tst_pickers.moc"
