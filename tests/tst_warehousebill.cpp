#include "support/modalscript.h"
#include "support/testsupport.h"

#include "bills/billgrid.h"
#include "bills/billrecords.h"
#include "bills/countimport.h"
#include "bills/kindbill.h"
#include "bills/kindbilllist.h"
#include "bills/posting.h"
#include "bills/warehousebox.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "shell/functionpage.h"
#include "shell/pageregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

Decimal stockQty(Connection &db, const char *warehouse, const char *code)
{
    return db.scalar("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c",
                     {{"w", QString::fromUtf8(warehouse)}, {"c", QString::fromLatin1(code)}})
        .value<Decimal>();
}

QStringList labelsOf(const QWidget *w)
{
    QStringList labels;
    for (const QLabel *l : w->findChildren<QLabel *>())
        labels << l->text();
    return labels;
}

} // namespace

// The purchase and warehouse kinds' entry windows, each the one bill window over its
// description: their own fields, checks, goods prices and grids, saved and posted.
class TestWarehouseBill : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    std::unique_ptr<TfrmKindBill> open(const char *kindCode)
    {
        auto w = std::make_unique<TfrmKindBill>(*m_set.dm, *BillKinds::byCode(QString::fromLatin1(kindCode)));
        w->pickPartner = [this] { return db().query("SELECT * FROM ZLCUSTOM WHERE CUSCODE = 'G1'"); };
        w->pickEmployee = [] { return QStringLiteral("张三"); };
        w->pickDepartment = [] { return QStringLiteral("7)装配车间"); };
        w->AddRecord();
        return w;
    }

    // The goods row the picker gives for `code` in `warehouse` (its stock quantity and price).
    DataSet goods(const char *code, const char *warehouse = "主仓")
    {
        return db().query("SELECT COALESCE(b.SPQTY, 0) AS SPQTY, a.*, COALESCE(b.SPPRICE, 0) AS SPPRICE FROM ZLSPINFO a "
                          "LEFT JOIN STOCKINFO b ON b.SPCODE = a.SPCODE AND b.CKNAME = :w WHERE a.SPCODE = :c",
                          {{"w", QString::fromUtf8(warehouse)}, {"c", QString::fromLatin1(code)}});
    }

    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true})
    {
        return ModalScript::answering(action, answers);
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        GlobalState &s = m_set.state;
        TestSupport::clerkSettings(s);
        s.SaveAndSh = 1;
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('东仓', TRUE)");
        db().execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, CUSSTATE) VALUES "
                     "('G1', '宏达五金', '工业路 1 号', '0571-1234', '王经理', TRUE)");
        db().execute("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '装配车间')");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPOUTPRICE, SPINPRICE, SPNOTE, SPSTATE) VALUES ('S1', '保温杯', '6901', 10, 6, '易碎', TRUE)");
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPOUTPRICE, SPINPRICE, SPSTATE) VALUES ('S2', '水杯', '6902', 5, 3, TRUE)");
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S1', 2.6, 5.5)");
    }

    // A purchase receipt: the supplier's fields and check, goods at the purchase price (or the
    // stock's average cost when the option says so), saved and audited in one click, the
    // average cost moved and the paid bill settled.
    void aPurchaseReceiptIsSavedPostedAndSettled()
    {
        std::unique_ptr<TfrmKindBill> w = open("JH");
        QCOMPARE(w->objectName(), QStringLiteral("frmCKJHBill"));
        QCOMPARE(w->windowTitle(), QStringLiteral("新建采购进货单"));
        const QStringList labels = labelsOf(w.get());
        for (const char *caption : {"供应商", "收货仓库", "优惠金额", "应付金额", "付款金额", "一键打折"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        w->pickPartner = [] { return DataSet(); };
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择供应商。")});
        w->setPartner("G1", QStringLiteral("宏达五金"));

        w->FillSpToGrid(goods("S1"));
        BillGrid *g = w->strGrid();
        QCOMPARE(g->text(0, "SPPRICE"), QString("6.00"));
        QCOMPARE(g->text(0, "SPINPRICE"), QString("6"));
        m_set.state.iInPriceInCos = 1;
        g->setCurrentCell(1, 1);
        w->FillSpToGrid(goods("S1"));
        QCOMPARE(g->text(1, "SPPRICE"), QString("5.50"));
        g->removeLine(1);
        g->setText(0, "SPQTY", "10");
        g->setText(0, "JK", "0.9");
        w->computeLines();
        QCOMPARE(w->field("edtYsMoney")->text(), QString("54.00"));
        w->field("edtGetedMoney")->setText("54");
        QCOMPARE(answering([&] { w->save(); }, {true, true}), QStringList({QStringLiteral("审核成功"), QStringLiteral("单据信息已保存并审核入账成功。")}));
        const QString code = w->edtCode()->text();
        QVERIFY2(code.startsWith("JH."), qPrintable(code));
        // 2.6 at 5.5 and 10 at 5.4: (54 + 14.3) ÷ 12.6
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("12.6"));
        QCOMPARE(db().scalar("SELECT SPPRICE FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), d("5.4206"));
        QVERIFY(db().scalar("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = :c", {{"c", code}}).toBool());
    }

    // A receipt whose new stock would pass the largest quantity is saved but not posted: the
    // entry window says why as a warning, and nothing moves.
    void aPostingThatCannotBeComputedIsAWarningInTheEntryWindow()
    {
        db().execute("UPDATE STOCKINFO SET SPQTY = 900000000000000 WHERE CKNAME = '主仓' AND SPCODE = 'S1'");
        std::unique_ptr<TfrmKindBill> w = open("RK");
        w->field("edtInOutType")->setText(QStringLiteral("赠品"));
        w->FillSpToGrid(goods("S1"));
        w->strGrid()->setText(0, "SPQTY", "90000000000000");
        w->strGrid()->setText(0, "SPPRICE", "0");
        w->computeLines();
        QStringList seen;
        const ModalScript::Step record = [&](QWidget *b) {
            auto *box = qobject_cast<MessageBox *>(b);
            QVERIFY(box);
            seen << box->captionText() + u'|' + box->messageText();
            box->yesButton()->click();
        };
        ModalScript script({record, record});
        w->save();
        QVERIFY(QTest::qWaitFor([&] { return script.finished(); }, 5000));
        QCOMPARE(seen.value(0), QStringLiteral("系统警告|处理失败：第 1 行（商品 S1）的数量或金额超出范围。"));
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("900000000000000"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM RKBILL WHERE ISSH").toInt(), 0);
        QCOMPARE(seen.value(1), QStringLiteral("错误提示|单据审核失败，请关闭该窗口，刷新后重试。"));
    }

    // A transfer: two warehouse lists, none chosen at first; goods need the out warehouse and
    // then the in warehouse; the checks in order; a price typed as an amount changes only its
    // own line; saved and audited, both warehouses move.
    void aTransferMovesBetweenItsWarehouses()
    {
        std::unique_ptr<TfrmKindBill> w = open("DB");
        QCOMPARE(w->windowTitle(), QStringLiteral("新建调货单"));
        QVERIFY(w->otherStock());
        QCOMPARE(w->cbbStock()->objectName(), QStringLiteral("cbbOutStock"));
        QCOMPARE(w->otherStock()->objectName(), QStringLiteral("cbbInStock"));
        QCOMPARE(w->cbbStock()->chosen(), QString());
        QCOMPARE(w->otherStock()->chosen(), QString());
        QCOMPARE(answering([&] { w->FillSpToGrid_SN("6901"); }), QStringList{QStringLiteral("请选择调出仓库。")});
        w->cbbStock()->choose(QStringLiteral("主仓"));
        QCOMPARE(answering([&] { w->FillSpToGrid_SN("6901"); }), QStringList{QStringLiteral("请选择调入仓库。")});
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择调入仓库")});
        w->otherStock()->choose(QStringLiteral("主仓"));
        // the warehouses are checked before the lines
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("调出与调入仓库不能相同")});
        w->FillSpToGrid_SN("6901");
        w->FillSpToGrid_SN("6902");
        BillGrid *g = w->strGrid();
        QCOMPARE(g->text(0, "SPQTY"), QString("1"));
        g->setText(1, "SPQTY", "0");
        w->computeLines();
        // an amount typed on the first line: its price follows, the second line keeps its 0
        g->setText(0, "SPQTY", "4");
        g->setText(0, "SPMONEY", "30");
        g->setCurrentCell(0, g->column("SPMONEY"));
        w->computeLines();
        QCOMPARE(g->text(0, "SPPRICE"), QString("7.50"));
        QCOMPARE(g->text(1, "SPQTY"), QString("0"));
        g->setCurrentCell(1, 1);
        g->setText(1, "SPQTY", "2");
        w->computeLines();
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("调出与调入仓库不能相同")});
        w->otherStock()->choose(QStringLiteral("东仓"));
        QCOMPARE(answering([&] { w->save(); }, {true, true}), QStringList({QStringLiteral("审核成功"), QStringLiteral("单据信息已保存并审核入账成功。")}));
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("-1.4"));
        QCOMPARE(stockQty(db(), "东仓", "S1"), d("4"));
        QCOMPARE(db().scalar("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = '东仓' AND SPCODE = 'S1'").value<Decimal>(), d("7.5"));
        QCOMPARE(stockQty(db(), "东仓", "S2"), d("2"));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("DB"), w->edtCode()->text());
        QCOMPARE(stored.outWarehouse, QStringLiteral("主仓"));
        QCOMPARE(stored.inWarehouse, QStringLiteral("东仓"));
    }

    // With "出库数量大于库存数量给出提示" on, an other issue for more than the stock asks the
    // stock question as a delivery does, and a transfer asks by the stock of its 调出仓库 (东仓
    // holds none of S1, 主仓 2.6).
    void issuesAskTheStockQuestion()
    {
        m_set.state.iStockTip = 1;
        const QString question = QStringLiteral("商品【S1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
        std::unique_ptr<TfrmKindBill> issue = open("CK");
        issue->field("edtInOutType")->setText(QStringLiteral("样品出库"));
        issue->FillSpToGrid(goods("S1"));
        issue->strGrid()->setText(0, "SPQTY", "5");
        issue->computeLines();
        QCOMPARE(answering([&] { issue->save(); }, {false}), QStringList{question});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM RKBILL").toInt(), 0);

        std::unique_ptr<TfrmKindBill> transfer = open("DB");
        transfer->cbbStock()->choose(QStringLiteral("东仓"));
        transfer->otherStock()->choose(QStringLiteral("主仓"));
        transfer->FillSpToGrid_SN("6901");
        transfer->strGrid()->setText(0, "SPQTY", "1");
        transfer->computeLines();
        QCOMPARE(answering([&] { transfer->save(); }, {false}), QStringList{question});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM DBBILL").toInt(), 0);
    }

    // Goods picked into a transfer take the stock's average cost when the in-price switch is
    // ticked, and their own purchase price otherwise, whatever the out-price switch says.
    void aTransferPricesByTheInPriceSwitch_data()
    {
        QTest::addColumn<int>("inPrice");
        QTest::addColumn<int>("outPrice");
        QTest::addColumn<QString>("price");
        QTest::newRow("in-price only") << 1 << 0 << "5.50";
        QTest::newRow("out-price only") << 0 << 1 << "6.00";
        QTest::newRow("neither") << 0 << 0 << "6.00";
    }
    void aTransferPricesByTheInPriceSwitch()
    {
        QFETCH(int, inPrice);
        QFETCH(int, outPrice);
        QFETCH(QString, price);
        m_set.state.iInPriceInCos = inPrice;
        m_set.state.iOutPriceInCos = outPrice;
        std::unique_ptr<TfrmKindBill> w = open("DB");
        w->cbbStock()->choose(QStringLiteral("主仓"));
        w->otherStock()->choose(QStringLiteral("东仓"));
        w->FillSpToGrid(goods("S1"));
        QCOMPARE(w->strGrid()->text(0, "SPPRICE"), price);
    }

    // A stock-taking: the book quantity exactly as stocked (2.6 under a whole-number pattern),
    // the difference from the count, a second scan of the same goods only moves to its count,
    // one goods item on two lines refused naming it; saved and audited by the difference.
    void aStockTakingCountsItsDifference()
    {
        m_set.state.CountSet = QStringLiteral("0");
        std::unique_ptr<TfrmKindBill> w = open("PD");
        QCOMPARE(w->windowTitle(), QStringLiteral("新建盘点单"));
        QVERIFY(!w->field("edtSumQty"));
        BillGrid *g = w->strGrid();
        QCOMPARE(g->columnNames().mid(8), QStringList({"SPSYSQTY", "SPPDQTY", "SPQTY", "SPNOTE"}));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FillSpToGrid_SN("6901");
        QCOMPARE(g->text(0, "SPSYSQTY"), QString("2.6"));
        QCOMPARE(g->text(0, "SPPDQTY"), QString());
        QCOMPARE(g->text(0, "SPNOTE"), QStringLiteral("易碎"));
        QCOMPARE(answering([&] { w->save(); }),
                 QStringList{QStringLiteral("第 1 行：表格中的商品资料填写不完整。如：本次盘点数量等商品信息")});
        g->setText(0, "SPPDQTY", "2");
        w->computeLines();
        QCOMPARE(g->text(0, "SPQTY"), QString("-0.6"));
        g->setCurrentCell(3, 1);
        w->FillSpToGrid_SN("6901");   // the same goods: no number changes, the count is current
        QCOMPARE(g->text(0, "SPSYSQTY"), QString("2.6"));
        QCOMPARE(g->text(0, "SPPDQTY"), QString("2"));
        QCOMPARE(g->currentRow(), 0);
        QCOMPARE(g->currentColumn(), g->column("SPPDQTY"));

        g->setCurrentCell(1, 1);
        w->FillSpToGrid(goods("S1"));   // picked again on another line
        g->setText(1, "SPPDQTY", "1");
        w->computeLines();
        const QStringList refused = answering([&] { w->save(); });
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].contains(QStringLiteral("【S1】")), qPrintable(refused[0]));
        g->removeLine(1);
        QCOMPARE(answering([&] { w->save(); }, {true, true}), QStringList({QStringLiteral("审核成功"), QStringLiteral("单据信息已保存并审核入账成功。")}));
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("2"));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("PD"), w->edtCode()->text());
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].bookQty, d("2.6"));
        QCOMPARE(stored.lines[0].qty, d("-0.6"));

        // a count of 2.5 opened again keeps its places (under the pattern "0" as well)
        BillRecord half = stored;
        half.lines[0].countedQty = d("2.5");
        half.lines[0].qty = d("-0.1");
        QVERIFY(BillRecords::saveNew(db(), *BillKinds::byCode("PD"), half, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        std::unique_ptr<TfrmKindBill> again = open("PD");
        again->EditRecord(half.code);
        again->computeLines();
        QCOMPARE(again->strGrid()->text(0, "SPPDQTY"), QString("2.5"));
        QCOMPARE(again->strGrid()->text(0, "SPQTY"), QString("-0.1"));
    }

    // "从盘点机中导入": a warehouse first; the terminal's counts replace the lines, a barcode
    // counted twice adds up on its line, an unknown barcode is listed; book 10 counted 7 posts −3.
    void terminalCountsFillTheStockTaking()
    {
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S2', 10, 3)");
        std::unique_ptr<TfrmKindBill> w = open("PD");
        QStringList menu;
        for (QAction *a : w->moreMenu()->actions())
            menu << a->text();
        QVERIFY(menu.contains(QStringLiteral("从盘点机中导入")));
        w->cbbStock()->setCurrentIndex(-1);
        QCOMPARE(answering([&] { w->importCounts(); }), QStringList{QStringLiteral("请选择盘点仓库。")});
        w->cbbStock()->choose(QStringLiteral("主仓"));
        w->strGrid()->setText(5, "SPCODE", "OLD");   // replaced by the import
        w->pickCounts = [] {
            return std::optional(QList<CountFile::Row>{{"6902", d("4")}, {"0000", d("1")}, {"6902", d("3")}});
        };
        const QStringList seen = answering([&] { w->importCounts(); }, {true, true});
        QCOMPARE(seen.value(0), QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。"));
        QVERIFY2(seen.value(1).contains(QStringLiteral("0000")), qPrintable(seen.value(1)));
        BillGrid *g = w->strGrid();
        QCOMPARE(g->text(0, "SPCODE"), QString("S2"));
        QCOMPARE(g->text(0, "SPSYSQTY"), QString("10"));
        QCOMPARE(g->text(0, "SPPDQTY"), QString("7"));
        QCOMPARE(g->text(0, "SPQTY"), QString("-3"));
        QCOMPARE(g->filledCount(), 1);
        QCOMPARE(answering([&] { w->save(); }, {true, true}).size(), 2);
        QCOMPARE(stockQty(db(), "主仓", "S2"), d("7"));
    }

    // The import window: a separator first, a file placed below what is there, its count;
    // "生成盘点" refuses an empty grid and a quantity that is not a number.
    void theImportWindowReadsTerminalFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("counts.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("6901,5\n6902,3\n");
        f.close();
        TfrmExportInPD w;
        w.chooseFile = [&] { return path; };
        QCOMPARE(answering([&] { w.generate(); }), QStringList{QStringLiteral("请导入盘点机的TXT文件数据。")});
        QCOMPARE(answering([&] { w.importFile(); }), QStringList{QStringLiteral("请选择条码与数量之间的分隔符")});
        w.separatorBox()->setCurrentIndex(0);
        w.importFile();
        w.importFile();
        QCOMPARE(w.countBox()->text(), QString("4"));
        QCOMPARE(w.rows().size(), 4);
        QCOMPARE(w.grid()->item(2, 0)->text(), QString("6901"));
        w.grid()->item(3, 1)->setText("x");
        QCOMPARE(answering([&] { w.generate(); }), QStringList{QStringLiteral("第4行的数量不是合法的数字")});
        QVERIFY(!w.generated());
        w.grid()->item(3, 1)->setText("3");
        w.generate();
        QVERIFY(w.generated());
        QCOMPARE(answering([&] { w.clearRows(); }), QStringList{QStringLiteral("确定要清除表格中的数据吗？")});
        QCOMPARE(w.rows().size(), 0);
        QCOMPARE(w.countBox()->text(), QString("0"));
    }

    // A production receipt: the department from its tree kept as id and name, the person, the
    // checks in their order; stored with DEPTID and shown again when edited. An other receipt
    // without a partner saves empty partner columns.
    void requisitionsAndOtherReceiptsKeepTheirFields()
    {
        std::unique_ptr<TfrmKindBill> w = open("SC");
        const QStringList labels = labelsOf(w.get());
        for (const char *caption : {"生产部门", "交货人", "收货仓库", "合计金额"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        w->pickDepartment = [] { return QString(); };
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择生产部门。")});
        QCOMPARE(w->departmentId(), QString());
        w->pickDepartment = [] { return QStringLiteral("7)装配车间"); };   // the tree opens after the message
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择生产部门。")});
        QCOMPARE(w->departmentId(), QStringLiteral("7"));
        w->pickEmployee = [] { return QString(); };
        QCOMPARE(answering([&] { w->save(); }), QStringList{QStringLiteral("请选择交货人。")});
        QCOMPARE(w->field("edtDept")->text(), QStringLiteral("7)装配车间"));
        w->field("edtLRMan")->setText(QStringLiteral("李四"));
        w->FillSpToGrid(goods("S2"));
        QCOMPARE(w->strGrid()->text(0, "SPPRICE"), QString("3.00"));
        QCOMPARE(answering([&] { w->save(); }, {true, true}).size(), 2);
        const QString code = w->edtCode()->text();
        QCOMPARE(db().scalar("SELECT DEPTID FROM LRBILL WHERE BILLCODE = :c", {{"c", code}}).toInt(), 7);
        QCOMPARE(db().scalar("SELECT LRMAN FROM LRBILL WHERE BILLCODE = :c", {{"c", code}}).toString(), QStringLiteral("李四"));

        std::unique_ptr<TfrmKindBill> view = open("SC");
        view->ViewRecord(code);
        QCOMPARE(view->field("edtDept")->text(), QStringLiteral("7)装配车间"));
        QCOMPARE(view->cbbStock()->currentText(), QStringLiteral("主仓"));

        std::unique_ptr<TfrmKindBill> rk = open("RK");
        QString said;
        {
            // the message, then the type dictionary opens
            ModalScript script({ModalScript::answerBox(&said), [](QWidget *w) {
                                    QCOMPARE(w->metaObject()->className(), "TfrmGroup");
                                    static_cast<QDialog *>(w)->reject();
                                }});
            rk->save();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(said, QStringLiteral("请选择入库类型。"));
        rk->field("edtInOutType")->setText(QStringLiteral("赠品"));
        rk->field("edtAddr")->setText(QStringLiteral("手填地址"));
        rk->FillSpToGrid(goods("S2"));
        QCOMPARE(answering([&] { rk->save(); }, {true, true}).size(), 2);
        const DataSet h = db().query("SELECT CUSCODE, CUSNAME, CUSADDR, INOUTTYPE FROM RKBILL");
        QCOMPARE(h.text(0, "CUSCODE"), QString());
        QCOMPARE(h.text(0, "CUSNAME"), QString());
        QCOMPARE(h.text(0, "CUSADDR"), QStringLiteral("手填地址"));
        QCOMPARE(h.text(0, "INOUTTYPE"), QStringLiteral("赠品"));
    }

    // The transfer list: its bills of the month (no kind column to search by), the lines of the
    // current one, audited and un-audited from the list, both warehouses moving.
    void theTransferListPostsItsBills()
    {
        BillRecord b;
        b.date = QDate::currentDate();
        b.handler = QStringLiteral("张三");
        b.outWarehouse = QStringLiteral("主仓");
        b.inWarehouse = QStringLiteral("东仓");
        BillLine l;
        l.sh = 1;
        l.code = QStringLiteral("S1");
        l.name = QStringLiteral("保温杯");
        l.qty = d("2");
        l.price = d("5");
        l.amount = d("10");
        b.lines = {l};
        const BillKind &kind = *BillKinds::byCode("DB");
        QVERIFY(BillRecords::saveNew(db(), kind, b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        TfrmKindBillList list(*m_set.dm, kind);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.RefreshRecord();
        QCOMPARE(list.currentCode(), b.code);
        QCOMPARE(list.detailGrid()->model()->rowCount(), 1);
        QCOMPARE(answering([&] { list.ConfirRecord(); }), QStringList{QStringLiteral("审核成功")});
        QVERIFY(list.currentAudited());
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("0.6"));
        QCOMPARE(stockQty(db(), "东仓", "S1"), d("2"));
        QCOMPARE(answering([&] { list.DelRecord(); }), QStringList{QStringLiteral("单据已审核不能删除，请点击去审后再删除。")});
        QCOMPARE(answering([&] { list.CancelRecord(); }), QStringList{QStringLiteral("去审核成功")});
        QCOMPARE(stockQty(db(), "主仓", "S1"), d("2.6"));
        QCOMPARE(stockQty(db(), "东仓", "S1"), d("0"));
    }

    // Every kind has its list page in the menu, each with its own entry window.
    void everyKindHasItsListAndWindow()
    {
        for (const BillKind &k : BillKinds::all()) {
            const auto factory = PageRegistry::factoryFor(k.module());
            QVERIFY2(factory, k.rightsModule);
            std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
            QCOMPARE(page->objectName(), QStringLiteral("frm%1").arg(QString::fromLatin1(k.letters)));
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            TfrmKindBill entry(*m_set.dm, k);
            QCOMPARE(entry.objectName(), QStringLiteral("frm%1Bill").arg(QString::fromLatin1(k.letters)));
        }
    }
};

QS_TEST_GUI_MAIN(TestWarehouseBill)
#include "tst_warehousebill.moc"
