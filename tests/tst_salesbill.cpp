#include "support/modalscript.h"
#include "support/salesbillfixture.h"
#include "support/testsupport.h"

#include "app/guardedapplication.h"
#include "bills/billgrid.h"
#include "common/waitwindow.h"
#include "bills/linecalc.h"
#include "bills/selectbill.h"
#include "bills/kindbill.h"
#include "bills/billrecords.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "bills/posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}
}

// The sales delivery entry window on a real account set: goods by
// scan and picker, the keyboard through the cells, the checks, save → audit, edit and copy.
class TestSalesBill : public SalesBillTest
{
    Q_OBJECT

private:
    static void typeInto(QWidget *w, const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(w, c.toLatin1());
    }

private slots:
    void init() { QVERIFY(SalesBillFixture::setUp(m_set)); }

    // By the keyboard alone: a barcode scanned twice, Enter through the cells, the customer,
    // save, audit; the stock is posted.
    void aDeliveryEnteredByKeyboardIsSavedAndAudited()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->edtEmp()->text(), QStringLiteral("张三"));
        QCOMPARE(w->cbbStock()->currentText(), QStringLiteral("主仓"));

        QLineEdit *scan = w->edtSN();
        scan->setFocus();
        for (int i = 0; i < 2; ++i) {
            typeInto(scan, "6901");
            QTest::keyClick(scan, Qt::Key_Return);
            QVERIFY(scan->hasFocus());
        }
        BillGrid *grid = w->strGrid();
        QCOMPARE(grid->text(0, "SPCODE"), QString("S1"));
        QCOMPARE(grid->text(0, "SPQTY"), QString("2.00"));   // the second scan added one
        QCOMPARE(grid->text(0, "SPMONEY"), QString("20.00"));
        QCOMPARE(grid->text(0, "SPINPRICE"), QString("6.5"));   // the cost keeps its places
        QVERIFY(grid->text(1, "SPCODE").isEmpty());

        // through the cells: quantity 3, price 12, discount 0.5, Enter on to the note
        grid->setFocus();
        grid->goTo(0, grid->column("SPQTY"));
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        static_cast<QLineEdit *>(editor)->selectAll();
        typeInto(editor, "3");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), grid->column("SPPRICE"));
        editor = QApplication::focusWidget();
        static_cast<QLineEdit *>(editor)->selectAll();
        typeInto(editor, "12x");   // the letter is discarded
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->text(0, "SPPRICE"), QString("12"));
        QCOMPARE(grid->currentColumn(), grid->column("JK"));
        editor = QApplication::focusWidget();
        static_cast<QLineEdit *>(editor)->selectAll();
        typeInto(editor, "0.5");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), grid->column("JKPRICE"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), grid->column("SPNOTE"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), grid->column("SPCODE"));
        QCOMPARE(grid->text(0, "SPMONEY"), QString("18.00"));
        QCOMPARE(w->field("edtSumMoney")->text(), QString("18.00"));

        // the keypad types into the grid too: 4 in the quantity of the second line
        w->keypadBox()->setChecked(true);
        QVERIFY(w->keypad()->isVisible());
        grid->setCurrentCell(0, grid->column("SPQTY"));
        grid->goTo(0, grid->column("SPQTY"));
        static_cast<QLineEdit *>(QApplication::focusWidget())->selectAll();
        for (QPushButton *key : w->keypad()->findChildren<QPushButton *>())
            if (key->text() == "4")
                key->click();
        QCOMPARE(grid->text(0, "SPQTY"), QString("4"));
        for (QPushButton *key : w->keypad()->findChildren<QPushButton *>())
            if (key->text() == QStringLiteral("回车"))
                key->click();
        QCOMPARE(grid->currentColumn(), grid->column("SPPRICE"));
        w->keypad()->findChild<QPushButton *>("btnKeypadClose")->click();
        QVERIFY(!w->keypad()->isVisible());
        QVERIFY(!w->keypadBox()->isChecked());
        QCOMPARE(grid->text(0, "SPMONEY"), QString("24.00"));

        // the customer by Enter in its field; then save: the question, audit "是"
        w->field("edtCustom")->setFocus();
        QTest::keyClick(w->field("edtCustom"), Qt::Key_Return);
        QCOMPARE(w->field("edtCustom")->text(), QStringLiteral("K1)华联超市"));
        QCOMPARE(w->field("edtMan")->text(), QStringLiteral("周经理"));
        const QStringList seen = answering([&] { w->button("btnSave")->click(); }, {true, true, true});
        QCOMPARE(seen, QStringList({QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"), QStringLiteral("审核成功"),
                                    QStringLiteral("单据信息已审核入账成功。")}));
        const QString code = w->edtCode()->text();
        QVERIFY(code.startsWith("XS."));
        QVERIFY(!w->button("btnSave")->isEnabled());
        QVERIFY(!w->button("btnSH")->isEnabled());
        QVERIFY(w->button("btnAdd")->isEnabled());
        QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("1"));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("XS"), code);
        QVERIFY(stored.audited);
        QCOMPARE(stored.partnerCode, QString("K1"));
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].discount, d("0.5"));
        QCOMPARE(stored.lines[0].costPrice, d("6.5"));
        QCOMPARE(db().scalar("SELECT SPINMONEY FROM BUSBILL_2").value<Decimal>(), d("26"));   // 4 × the cost 6.5

        // "新建" clears the window; the audit button is available again
        w->button("btnAdd")->click();
        QVERIFY(w->edtCode()->text().isEmpty());
        QVERIFY(w->button("btnSH")->isEnabled());
        QCOMPARE(w->strGrid()->filledCount(), 0);
    }

    // The checks before saving, in order; the stock question; nothing written on a refusal.
    void theChecksComeInOrder()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->edtEmp()->clear();
        w->pickEmployee = [] { return QString(); };
        w->pickPartner = [] { return DataSet(); };
        QCOMPARE(answering([&] { w->save(); }, {true}), QStringList{QStringLiteral("请选择经手人。")});
        w->edtEmp()->setText(QStringLiteral("张三"));
        QCOMPARE(answering([&] { w->save(); }, {true}), QStringList{QStringLiteral("请选择客户。")});
        w->setPartner("K1", QStringLiteral("华联超市"));
        QCOMPARE(answering([&] { w->save(); }, {true}), QStringList{QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息")});
        QCOMPARE(w->field("edtWLMoney")->text(), QString("0.00"));

        // stock 5: a line of 6 asks, "否" stops; two lines of 3 do not ask
        m_set.state.iStockTip = 1;
        w->FillSpToGrid(db().query("SELECT a.*, 5 AS SPQTY, 6.5 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        w->strGrid()->setText(0, "SPQTY", "6");
        w->computeLines();
        QCOMPARE(answering([&] { w->save(); }, {false}),
                 QStringList{QStringLiteral("商品【S1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL").toInt(), 0);
        w->strGrid()->setText(0, "SPQTY", "3");
        w->strGrid()->setCurrentCell(1, w->strGrid()->column("SPCODE"));
        w->FillSpToGrid(db().query("SELECT a.*, 5 AS SPQTY, 6.5 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        w->strGrid()->setText(1, "SPQTY", "3");
        w->computeLines();
        // freight does not change the amount due
        w->field("edtWLMoney")->setText("7");
        w->field("edtYhMoney")->setText("2");
        w->computeLines();
        QCOMPARE(w->field("edtYsMoney")->text(), QString("58.00"));
        const QStringList seen = answering([&] { w->save(); }, {false});
        QCOMPARE(seen, QStringList{QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？")});
        QCOMPARE(db().scalar("SELECT YSMONEY FROM BUSBILL").value<Decimal>(), d("58"));
        QCOMPARE(db().scalar("SELECT WLMONEY FROM BUSBILL").value<Decimal>(), d("7"));
    }

    // Editing keeps the discount's own precision under a whole-number count format; copying
    // keeps customer, warehouse and lines with a new number and today's date.
    void editAndCopyKeepTheBill()
    {
        m_set.state.CountSet = QStringLiteral("0.");
        BillRecord b;
        b.date = QDate(2026, 1, 5);
        b.handler = QStringLiteral("张三");
        b.partnerCode = QStringLiteral("K)1");   // a code with ")" stays whole
        b.partnerName = QStringLiteral("华联超市");
        b.warehouse = QStringLiteral("主仓");
        BillLine l;
        l.sh = 1;
        l.code = "S1";
        l.name = QStringLiteral("保温杯");
        l.qty = d("3");
        l.price = d("10");
        l.discount = d("0.8");
        l.discountedPrice = d("8");
        l.amount = d("24");
        b.lines = {l};
        b.total = d("24");
        b.due = d("24");
        QVERIFY(BillRecords::saveNew(db(), *BillKinds::byCode("XS"), b, Actor::administrator("x"), QDateTime::currentDateTime()).done());

        auto w = std::make_unique<TfrmKindBill>(*m_set.dm, *BillKinds::byCode("XS"));
        w->EditRecord(b.code);
        QCOMPARE(w->strGrid()->text(0, "JK"), QString("0.8"));
        QCOMPARE(w->field("edtCustom")->text(), QStringLiteral("K)1)华联超市"));
        // the edit is stored: a new quantity and the amount received
        w->strGrid()->setText(0, "SPQTY", "5");
        w->computeLines();
        w->field("edtGetedMoney")->setText("15");
        QCOMPARE(answering([&] { w->save(); }, {false}), QStringList{QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？")});
        BillRecord again = BillRecords::load(db(), *BillKinds::byCode("XS"), b.code);
        QCOMPARE(again.lines.size(), 1);
        QCOMPARE(again.lines[0].qty, d("5"));
        QCOMPARE(again.lines[0].discount, d("0.8"));
        QCOMPARE(again.lines[0].amount, d("40"));
        QCOMPARE(again.total, d("40"));
        QCOMPARE(again.due, d("40"));
        QCOMPARE(again.received, d("15"));
        QCOMPARE(again.partnerCode, QStringLiteral("K)1"));

        auto copy = std::make_unique<TfrmKindBill>(*m_set.dm, *BillKinds::byCode("XS"));
        copy->CopyRecord(b.code);
        QVERIFY(copy->edtCode()->text().isEmpty());
        QCOMPARE(copy->dDate()->date(), QDate::currentDate());
        QCOMPARE(copy->cbbStock()->currentText(), QStringLiteral("主仓"));
        QCOMPARE(copy->partnerCode(), QStringLiteral("K)1"));
        answering([&] { copy->save(); }, {false});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL").toInt(), 2);
        const QString copied = copy->edtCode()->text();
        QVERIFY2(copied.startsWith("XS.") && copied != b.code, qPrintable(copied));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("XS"), copied);
        QCOMPARE(stored.date, QDate::currentDate());
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].qty, d("5"));
    }

    // A window closed while a cell is being edited goes away without running the lines'
    // computation on a half-destroyed window.
    void aWindowClosedWhileEditingACellGoesAwayQuietly()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        w->strGrid()->setFocus();
        w->strGrid()->goTo(0, w->strGrid()->column("SPNOTE"));
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // on to the next line's code
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        w.reset();   // the open editor commits its cell while the grid is deleted
    }

    // Printing a bill whose statement fails says so with the error, and the window stays.
    void aPrintThatFailsSaysWhy()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->edtCode()->setText(QStringLiteral("XS.20261214-00001"));
        const ConnectionParams params = db().params();
        db().close();
        const QStringList seen = answering([&] { w->PrintBill(); });
        db().open(params);
        QCOMPARE(seen, QStringList{QStringLiteral("打印出错，错误信息：数据库连接没有打开。")});
    }

    // A 13-digit barcode scanned into the quantity of a line priced 200 would go beyond the
    // four-place range: the grid refuses the keystroke that does it and the bill stays.
    void aBarcodeTypedIntoTheQuantityIsRefusedAndTheBillStays()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        BillGrid *g = w->strGrid();
        g->setText(0, "SPPRICE", "200");
        w->computeLines();
        g->setFocus();
        g->goTo(0, g->column("SPQTY"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        typeInto(editor, "6901234567890");
        QCOMPARE(g->text(0, "SPQTY"), QString("690123456789"));   // the thirteenth digit was refused
        QCOMPARE(editor->text(), QString("690123456789"));
        QCOMPARE(g->text(0, "SPMONEY"), QString("138024691357800.00"));
        QCOMPARE(w->field("edtSumMoney")->text(), QString("138024691357800.00"));
        QVERIFY(w->isVisible());
    }

    // An exception that a slot lets escape stops at the event dispatch: it is shown, and the
    // window goes on.
    void anExceptionThroughASlotIsShownAndTheWindowGoesOn()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *trap = new QPushButton(QStringLiteral("trap"), w.get());
        trap->show();
        connect(trap, &QPushButton::clicked, this, [] { throw std::overflow_error("decimal value out of range"); });
        const int before = GuardedApplication::stopped();
        const QStringList seen = answering([&] { QTest::mouseClick(trap, Qt::LeftButton); });
        QCOMPARE(GuardedApplication::stopped(), before + 1);
        QCOMPARE(seen, QStringList{QStringLiteral("操作没有完成，程序遇到了一个错误：decimal value out of range")});
        QVERIFY(w->isVisible());
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        QCOMPARE(w->strGrid()->text(0, "SPCODE"), QString("S1"));
    }

    // No wait window stays over a box: the audit's result is read with nothing on top of it.
    void theWaitWindowIsClosedBeforeEveryBox()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->setPartner("K1", QStringLiteral("华联超市"));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        QStringList waiting;
        ModalScript script({[&](QWidget *box) { waiting << (WaitWindow::current() ? "wait" : "none"); ModalScript::answerBox(nullptr, true)(box); },
                            [&](QWidget *box) { waiting << (WaitWindow::current() ? "wait" : "none"); ModalScript::answerBox(nullptr, true)(box); },
                            [&](QWidget *box) { waiting << (WaitWindow::current() ? "wait" : "none"); ModalScript::answerBox(nullptr, true)(box); }});
        w->save();
        QTRY_VERIFY(script.finished());
        QCOMPARE(waiting, QStringList({"none", "none", "none"}));   // the question, "审核成功", "已审核入账成功"
    }

    // A scan into a full grid changes nothing and says so.
    void aScanIntoAFullGridChangesNothing()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        for (int r = 0; r < BillGrid::Lines; ++r)
            w->strGrid()->setText(r, "SPCODE", QStringLiteral("X%1").arg(r));
        const QStringList seen = answering([&] { w->FillSpToGrid_SN("6902"); }, {true});
        QCOMPARE(seen, QStringList{QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。")});
        QCOMPARE(w->strGrid()->text(0, "SPCODE"), QString("X0"));
    }

    // Lines from an earlier purchase receipt: the ticked lines replace the grid, in tick
    // order; confirming nothing ticked keeps the picker open.
    void linesComeFromAnEarlierBill()
    {
        BillRecord receipt;
        receipt.date = QDate::currentDate();
        receipt.handler = QStringLiteral("张三");
        receipt.partnerCode = QStringLiteral("G1");
        receipt.partnerName = QStringLiteral("供应商");
        receipt.warehouse = QStringLiteral("主仓");
        for (int i = 1; i <= 4; ++i) {
            BillLine l;
            l.sh = i;
            l.code = QStringLiteral("R%1").arg(i);
            l.name = QStringLiteral("进货%1").arg(i);
            l.qty = Decimal::fromInt(i);
            l.price = Decimal::fromInt(10);
            l.discount = d("0.875");
            l.discountedPrice = d("8.75");
            l.amount = l.qty * l.discountedPrice;
            l.costPrice = d("6.1234");
            receipt.lines.append(l);
        }
        QVERIFY(BillRecords::saveNew(db(), *BillKinds::byCode("JH"), receipt, Actor::administrator("x"), QDateTime::currentDateTime()).done());

        TfrmSelectDBill picker(*m_set.dm, QStringLiteral("JH"));
        QCOMPARE(picker.billGrid()->model()->rowCount(), 1);
        QCOMPARE(picker.lineGrid()->model()->rowCount(), 4);
        QCOMPARE(answering([&] { picker.confirm(); }, {true}), QStringList{QStringLiteral("请选择商品明细。")});
        QVERIFY(!picker.FIsSelect);
        picker.lineGrid()->dataModel()->setChecked(3, true);
        picker.lineGrid()->dataModel()->setChecked(0, true);
        picker.lineGrid()->dataModel()->setChecked(2, true);
        picker.confirm();
        QVERIFY(picker.FIsSelect);
        const DataSet chosen = picker.chosen();

        std::unique_ptr<TfrmKindBill> w = newBill();
        for (int r = 0; r < 5; ++r)
            w->strGrid()->setText(r, "SPCODE", QStringLiteral("OLD%1").arg(r));
        w->pickEarlierLines = [&chosen](const QString &type) { return type == "JH" ? chosen : DataSet(); };
        w->fillFromEarlierBill(QStringLiteral("JH"));
        QCOMPARE(w->strGrid()->filledCount(), 3);
        QCOMPARE(w->strGrid()->text(0, "SPCODE"), QString("R4"));   // the order of the ticks
        QCOMPARE(w->strGrid()->text(1, "SPCODE"), QString("R1"));
        QCOMPARE(w->strGrid()->text(0, "JK"), QString("0.875"));
        QCOMPARE(w->strGrid()->text(0, "JKPRICE"), QString("8.75"));
        QCOMPARE(w->strGrid()->text(0, "SPMONEY"), QString("35.00"));
        QCOMPARE(w->strGrid()->text(0, "SPINPRICE"), QString("6.1234"));
        QCOMPARE(w->field("edtSumMoney")->text(), QString("70.00"));
    }

    // The recent prices of the goods with the customer: the checks, the choice into the
    // current line only.
    void thePriceLookup()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->pickPrice = [](const QString &) { return QStringLiteral("9.5"); };
        QCOMPARE(answering([&] { w->lookupPrice(); }, {true}), QStringList{QStringLiteral("请选择客户。")});
        w->setPartner("K1", QStringLiteral("华联超市"));
        w->strGrid()->setCurrentCell(0, w->strGrid()->column("SPPRICE"));
        QCOMPARE(answering([&] { w->lookupPrice(); }, {true}), QStringList{QStringLiteral("请选择该行的商品信息。")});
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        w->strGrid()->setCurrentCell(1, w->strGrid()->column("SPCODE"));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S2'"));
        w->strGrid()->setCurrentCell(0, w->strGrid()->column("SPPRICE"));
        w->lookupPrice();
        QCOMPARE(w->strGrid()->text(0, "SPPRICE"), QString("9.5"));
        QCOMPARE(w->strGrid()->text(0, "SPMONEY"), QString("9.50"));
        QCOMPARE(w->strGrid()->text(1, "SPPRICE"), QString("5.00"));

        // the dialog itself lists the prices of earlier deliveries to this customer
        BillRecord b;
        b.date = QDate::currentDate();
        b.handler = QStringLiteral("张三");
        b.partnerCode = QStringLiteral("K1");
        b.partnerName = QStringLiteral("华联超市");
        b.warehouse = QStringLiteral("主仓");
        BillLine l;
        l.sh = 1;
        l.code = "S1";
        l.qty = Decimal::fromInt(1);
        l.price = d("11.25");
        l.discountedPrice = d("11.25");
        l.amount = d("11.25");
        b.lines = {l};
        QVERIFY(BillRecords::saveNew(db(), *BillKinds::byCode("XS"), b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        TfrmQueryPrice lookup(*m_set.dm, "XS", "S1", "K1");
        QCOMPARE(lookup.grid()->model()->rowCount(), 1);
        lookup.choose();
        QCOMPARE(lookup.FstrPrice, QString("11.25"));
        TfrmQueryPrice none(*m_set.dm, "XS", "S1", "K2");
        QCOMPARE(answering([&] { none.choose(); }, {true}), QStringList{QStringLiteral("没有数据可选择。")});
    }

    // The labels take the captions the list uses for the kind's columns.
    void theLabelsTakeTheListsCaptions()
    {
        db().execute("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('BUSBILL', 'BILLMAN', '业务员', 'SXCH')");
        m_set.state.fieldCaptions = db().query("SELECT * FROM SYSFIELDINFO");
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QStringList texts;
        for (QLabel *l : w->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(texts.contains(QStringLiteral("业务员")), qPrintable(texts.join(u' ')));
        QVERIFY(!texts.contains(QStringLiteral("经  手  人")));
        QVERIFY(texts.contains(QStringLiteral("客户名称")));   // no caption row: the default stays
    }
};

QS_TEST_GUI_MAIN(TestSalesBill)
#include "tst_salesbill.moc"
