/*
 * Drives the sales return window, its posting and its list against an opened account set, then
 * checks both the widgets and the stored rows. Before each test init() opens the set and puts in
 * one warehouse, one customer and one goods, which the tests name as 主仓, K1 and S1. newReturn()
 * gives a window whose pickers are replaced by callbacks, and answering() runs an action whose
 * message boxes get their replies from a list. savedDelivery() writes a sales delivery through
 * BillRecords without a window, as the source of the fill test and as the bill the list must leave
 * out.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "bills/basebillform.h"
#include "bills/earlierbills.h"
#include "bills/billgrid.h"
#include "bills/posting.h"
#include "bills/kindbill.h"
#include "bills/kindbilllist.h"
#include "bills/billrecords.h"
#include "bills/billform.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "shell/functionpage.h"
#include "shell/pageregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The text must be a number Decimal::parse accepts, since the result is dereferenced unchecked.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}
} // namespace

// The sales return, built from its description over the trade frames alone: its fields and
// grid, its checks, its fill from a sales delivery, its save and posting, and its list.
class TestSalesReturn : public QObject
{
    Q_OBJECT

private:
    // One member serves all the test functions, and init() calls open() on it before each. Several
    // queries read BUSBILL without a WHERE, so they count on finding no bill of an earlier test.
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }
    const BillKind &returns() { return *BillKinds::byCode("XT"); }

    // The callbacks stand in for the picker dialogs, so nothing waits for a choice: the partner
    // picker yields the K1 row, the employee picker a fixed name. They are set before AddRecord()
    // starts the new bill, and tests may replace them again afterwards.
    std::unique_ptr<TfrmKindBill> newReturn()
    {
        auto w = std::make_unique<TfrmKindBill>(*m_set.dm, returns());
        w->pickPartner = [this] { return db().query("SELECT * FROM ZLCUSTOM WHERE CUSCODE = 'K1'"); };
        w->pickEmployee = [] { return QStringLiteral("张三"); };
        w->AddRecord();
        return w;
    }

    // Returns the texts of the message boxes the action raised, in order. The answers are used one
    // per box, so the default suits an action that raises a single box.
    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true})
    {
        return ModalScript::answering(action, answers);
    }

    // Returns the new bill's code, or an empty string when the save is refused, so callers check
    // for empty before using it. The code is not set here but read from b after saveNew().
    QString savedDelivery()
    {
        BillRecord b;
        b.date = QDate::currentDate();
        b.handler = QStringLiteral("张三");
        b.partnerCode = QStringLiteral("K1");
        b.partnerName = QStringLiteral("华联超市");
        b.warehouse = QStringLiteral("主仓");
        BillLine l;
        l.sh = 1;
        l.code = "S1";
        l.name = QStringLiteral("保温杯");
        // The figures are worked out by hand, as no grid computes them here: 10 × 0.75 = 7.5, and
        // 4 × 7.5 = 30. List price and discounted price differ so that the fill test can tell
        // which one was taken.
        l.qty = d("4");
        l.price = d("10");
        l.discount = d("0.75");
        l.discountedPrice = d("7.5");
        l.amount = d("30");
        l.note = QStringLiteral("整箱");
        l.costPrice = d("6.5");
        b.lines = {l};
        b.total = b.due = d("30");
        const BillWriteResult r = BillRecords::saveNew(db(), *BillKinds::byCode("XS"), b, Actor::administrator("x"), QDateTime::currentDateTime());
        return r.done() ? b.code : QString();
    }

private slots:
    void init()
    {
        // When a check in init() fails, Qt Test skips the test function it was preparing.
        QVERIFY(m_set.open());
        GlobalState &s = m_set.state;
        TestSupport::clerkSettings(s);
        s.iStockTip = 1;   // a return never asks about stock
        s.iOutPriceInCos = 1;   // nor takes the average cost as its price
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', '华联超市', TRUE)");
        // The sale price 10 and the purchase price 6 are kept apart, so a 10.00 in the grid can
        // only have come from SPOUTPRICE. The note 易碎 likewise differs from the delivery line's
        // 整箱.
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPOUTPRICE, SPINPRICE, SPNOTE, SPSTATE) "
                     "VALUES ('S1', '保温杯', '6901', 10, 6, '易碎', TRUE)");
    }

    // The return's own fields: the customer, the receiving warehouse, the amount refunded; no
    // discount, amount due or one-key discount; the plain grid.
    void theWindowIsTheDescription()
    {
        std::unique_ptr<TfrmKindBill> w = newReturn();
        QCOMPARE(w->objectName(), QStringLiteral("frmSXTHBill"));
        QCOMPARE(w->windowTitle(), QStringLiteral("新建销售退货单"));
        QStringList labels;
        // findChildren() also returns hidden labels, so a caption missing from this list was never
        // made, not merely hidden.
        for (QLabel *l : w->findChildren<QLabel *>())
            labels << l->text();
        for (const char *caption : {"客户名称", "收货仓库", "已退金额", "合计金额", "合计数量"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        for (const char *absent : {"发货仓库", "应收金额", "一键打折", "优惠金额"})
            QVERIFY2(!labels.contains(QString::fromUtf8(absent)), absent);
        for (const char *absent : {"edtYhMoney", "edtYsMoney", "edtJK"})
            QVERIFY2(!w->field(QString::fromLatin1(absent)), absent);
        // The comparison includes the order, so a column added, dropped or moved fails here.
        QCOMPARE(w->strGrid()->columnNames(), QStringList({"SH", "SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR",
                                                           "SPQTY", "SPPRICE", "SPMONEY", "SPNOTE"}));
        // Enter walks quantity → price → amount → note → the next line's code
        w->show();
        // The window must be exposed before the keys are sent, because focusWidget() below is null
        // while no widget of the application has the focus.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setPartner("K1", QStringLiteral("华联超市"));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        BillGrid *g = w->strGrid();
        g->setFocus();
        g->goTo(0, g->column("SPQTY"));
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            // The editor is fetched anew on each pass, since Enter moves on to another cell. If
            // none has the focus, the failure message shows the cells walked so far.
            QWidget *editor = QApplication::focusWidget();
            QVERIFY2(editor, qPrintable(walked.join(u' ')));
            QTest::keyClick(editor, Qt::Key_Return);
            // Joins column name and row, so SPNOTE0 followed by SPCODE1 shows the step from the
            // first line to the second.
            walked << g->columnNames().value(g->currentColumn()) + QString::number(g->currentRow());
        }
        QCOMPARE(walked, QStringList({"SPPRICE0", "SPMONEY0", "SPNOTE0", "SPCODE1"}));

        QStringList menu;
        for (QAction *a : w->moreMenu()->actions())
            menu << a->text();
        QVERIFY(menu.contains(QStringLiteral("从销售单中选择")));
        QVERIFY(!menu.contains(QStringLiteral("从采购进货单中选择")));
    }

    // Goods at the goods' sale price (the average-cost option does not apply), the checks in
    // order, no stock question; saved with discount 1, discounted price = price, no cost; the
    // audit takes the goods back in without touching the average cost, the un-audit takes
    // them out again, below zero.
    void aReturnIsCheckedSavedAndPosted()
    {
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S1', 1, 6.5)");
        std::unique_ptr<TfrmKindBill> w = newReturn();
        // An empty DataSet stands for a picker closed without a choice, so the customer stays
        // missing.
        w->pickPartner = [] { return DataSet(); };
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择客户。")});
        w->setPartner("K1", QStringLiteral("华联超市"));
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息")});

        // The query offers 6.5 as SPPRICE, yet the grid must show 10.00, the goods' own
        // SPOUTPRICE.
        w->FillSpToGrid(db().query("SELECT a.*, 1 AS SPQTY, 6.5 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        BillGrid *g = w->strGrid();
        QCOMPARE(g->text(0, "SPPRICE"), QString("10.00"));
        QCOMPARE(g->text(0, "SPNOTE"), QStringLiteral("易碎"));
        g->setText(0, "SPQTY", "3");
        // The amount and the total are read only after this call, which makes 3 × 10.00 = 30.00 of
        // the new quantity.
        w->computeLines();
        QCOMPARE(g->text(0, "SPMONEY"), QString("30.00"));
        QCOMPARE(w->field("edtSumMoney")->text(), QString("30.00"));
        w->field("edtGetedMoney")->setText("25");
        // Three boxes need three answers. The first yes sends the save on into the audit, which
        // raises the other two.
        const QStringList seen = answering([&] { w->save(); }, {true, true, true});
        QCOMPARE(seen, QStringList({QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"), QStringLiteral("审核成功"),
                                    QStringLiteral("单据信息已审核入账成功。")}));
        const QString code = w->edtCode()->text();
        QVERIFY2(code.startsWith("XT."), qPrintable(code));
        QCOMPARE(db().scalar("SELECT BILLTYPE FROM BUSBILL").toString(), QString("XT"));
        const BillRecord stored = BillRecords::load(db(), returns(), code);
        QVERIFY(stored.audited);
        // The window has no field for the discount or the amount due, so the save has to supply
        // them: 0, and 30 - 0 = 30.
        QCOMPARE(stored.billDiscount, d("0"));
        QCOMPARE(stored.due, d("30"));
        QCOMPARE(stored.received, d("25"));
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].discount, d("1"));
        QCOMPARE(stored.lines[0].discountedPrice, d("10"));
        QCOMPARE(stored.lines[0].costPrice, d("0"));
        QCOMPARE(db().scalar("SELECT SPINMONEY FROM BUSBILL_2").value<Decimal>(), d("0"));
        // The warehouse held 1 and 3 came back, hence 4.
        QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("4"));
        // Averaging the three pieces in at their stored cost of 0 would have given 6.5 / 4 =
        // 1.625.
        QCOMPARE(db().scalar("SELECT SPPRICE FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("6.5"));
        QVERIFY(!db().scalar("SELECT ISOVER FROM BUSBILL").toBool());   // a return is never settled

        // sold meanwhile: the un-audit goes below zero
        db().execute("UPDATE STOCKINFO SET SPQTY = 1 WHERE SPCODE = 'S1'");
        // Posted directly, without the window: 1 - 3 = -2, and the shortage must not stop it.
        QVERIFY(PostStock(db(), returns(), code, PostAction::Unaudit, Actor::administrator("x")).done());
        QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("-2"));
    }

    // Goods the warehouse never held come back as a new stock row with no price.
    void aReturnOfGoodsNeverHeldMakesAStockRow()
    {
        std::unique_ptr<TfrmKindBill> w = newReturn();
        w->setPartner("K1", QStringLiteral("华联超市"));
        // The query gives quantity 0, yet 1 is expected in stock below: a line picked without a
        // quantity counts as one piece.
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        answering([&] { w->save(); }, {true, true, true});
        QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("1"));
        QCOMPARE(db().scalar("SELECT SPPRICE FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("0"));
    }

    // "从销售单中选择": the delivery's quantity, discounted price, amount and note; the price
    // lookup asks for the returning customer.
    void linesComeFromASalesDelivery()
    {
        const QString delivery = savedDelivery();
        QVERIFY(!delivery.isEmpty());
        // The handler is changed because newReturn()'s employee picker also gives 张三; only a
        // different name proves that it came from the delivery.
        db().execute("UPDATE BUSBILL SET BILLMAN = '李四' WHERE BILLCODE = :c", {{"c", delivery}});
        std::unique_ptr<TfrmKindBill> w = newReturn();
        // a return with no customer, handler or warehouse yet takes the delivery's
        w->field("edtEmp")->clear();
        w->cbbStock()->setCurrentIndex(-1);
        QStringList asked;
        // Runs the statement for the delivery's lines as if they had all been picked, and records
        // the kind asked for, which must be XS.
        w->pickEarlierLines = [&](const QString &kind) {
            asked << kind;
            const Pickers::Statement lines = EarlierBills::lines(kind, delivery);   // what the picker lists
            return db().query(lines.sql, lines.params);
        };
        // If no action has this text, nothing is triggered and the comparison of asked fails.
        for (QAction *a : w->moreMenu()->actions())
            if (a->text() == QStringLiteral("从销售单中选择"))
                a->trigger();
        QCOMPARE(asked, QStringList{"XS"});
        BillGrid *g = w->strGrid();
        QCOMPARE(g->text(0, "SPCODE"), QString("S1"));
        QCOMPARE(g->text(0, "SPQTY"), QString("4.00"));
        QCOMPARE(g->text(0, "SPPRICE"), QString("7.50"));
        QCOMPARE(g->text(0, "SPMONEY"), QString("30.00"));
        QCOMPARE(g->text(0, "SPNOTE"), QStringLiteral("整箱"));
        QCOMPARE(w->field("edtSumQty")->text(), QString("4.00"));
        QCOMPARE(w->partnerCode(), QStringLiteral("K1"));
        QCOMPARE(w->field("edtEmp")->text(), QStringLiteral("李四"));
        QCOMPARE(w->cbbStock()->currentText(), QStringLiteral("主仓"));

        auto fresh = newReturn();
        fresh->pickPartner = [] { return DataSet(); };
        QCOMPARE(answering([&] { fresh->lookupPrice(); }), QStringList{QStringLiteral("请选择退货客户。")});
    }

    // The list: registered under the kind's module by the kinds table, with the return's
    // columns and texts, no settlement buttons and no "复制新增".
    void theListIsRegisteredFromTheKinds()
    {
        // Checked in both directions: a kind with a form has a page factory, and a kind without
        // one has none.
        for (const BillKind &kind : BillKinds::all())
            QCOMPARE(bool(PageRegistry::factoryFor(kind.module())), BillForms::of(kind) != nullptr);
        std::unique_ptr<FunctionPage> page(PageRegistry::factoryFor(QStringLiteral("mmSXTH"))(*m_set.dm));
        // The cast gives null for a page of another class. The list is only borrowed; page keeps
        // the ownership.
        auto *list = qobject_cast<TfrmKindBillList *>(page.get());
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("frmSXTH"));
        list->show();
        QVERIFY(!list->stateButton(QStringLiteral("btnOvered")));
        QStringList menu;
        for (QAction *a : list->contextMenu()->actions())
            menu << a->text();
        QVERIFY(!menu.contains(QStringLiteral("复制新增")));
        // This has to run before a return is saved below, while the list is still empty.
        QCOMPARE(answering([&] { list->ViewRecord(); }), QStringList{QStringLiteral("当前没有记录。")});
        const QStringList search = [&] {
            QStringList c;
            for (const auto &[column, caption] : list->FillComboBoxField())
                c << caption;
            return c;
        }();
        QVERIFY(search.contains(QStringLiteral("客户名称")));

        // a return of this month shows with its refund caption; the delivery does not
        std::unique_ptr<TfrmKindBill> w = newReturn();
        w->setPartner("K1", QStringLiteral("华联超市"));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        // Answering no leaves the return unaudited, and the list must show it all the same.
        answering([&] { w->save(); }, {false});
        QVERIFY(!savedDelivery().isEmpty());
        // Both bills were saved outside the list, so it has to reload; of the two only the return
        // may appear.
        list->RefreshRecord();
        QCOMPARE(list->mainGrid()->model()->rowCount(), 1);
        QCOMPARE(list->currentCode(), w->edtCode()->text());
        const int refunded = list->mainGrid()->columnOf(QStringLiteral("GETEDMONEY"));
        QCOMPARE(list->mainGrid()->model()->headerData(refunded, Qt::Horizontal).toString(), QStringLiteral("已退金额"));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output must be included after it or
// the link fails.
QS_TEST_GUI_MAIN(TestSalesReturn)
#include "tst_salesreturn.moc"
