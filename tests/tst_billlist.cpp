#include "support/modalscript.h"
#include "support/testsupport.h"

#include "bills/billsearch.h"
#include "bills/posting.h"
#include "bills/basebillform.h"
#include "bills/kindbilllist.h"
#include "bills/billrecords.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "shell/mainwindow.h"

#include <QTabWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>

// The bill list frame on the sales deliveries of a real account set: the periods, the field
// and state searches, red unaudited rows, the line grid, paging, the refusals before an entry
// window opens, audit and un-audit from the list.
class TestBillList : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    QStringList m_codes;   // this month's three bills, the first audited

    Connection &db() { return m_set.db(); }

    QString addBill(const QDate &day, const QString &customer, int lines)
    {
        BillRecord b;
        b.date = day;
        b.handler = QStringLiteral("张三");
        b.partnerCode = QStringLiteral("K1");
        b.partnerName = customer;
        b.warehouse = QStringLiteral("主仓");
        for (int i = lines; i >= 1; --i) {   // stored out of line order: the grid sorts by SH
            BillLine l;
            l.sh = i;
            l.code = QStringLiteral("S%1").arg(i);
            l.name = QStringLiteral("商品%1").arg(i);
            l.qty = Decimal::fromInt(i);
            l.price = Decimal::fromInt(2);
            l.discountedPrice = Decimal::fromInt(2);
            l.amount = Decimal::fromInt(2 * i);
            b.lines.append(l);
        }
        BillRecords::saveNew(db(), *BillKinds::byCode("XS"), b, Actor::administrator("x"), QDateTime(day, QTime(8, 0)));
        return b.code;
    }

    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true})
    {
        return ModalScript::answering(action, answers);
    }

    std::unique_ptr<TfrmKindBillList> openList(int *entries = nullptr)
    {
        auto list = std::make_unique<TfrmKindBillList>(*m_set.dm, *BillKinds::byCode("XS"));
        list->showEntry = [entries](TfrmBaseBillForm &) {
            if (entries)
                ++*entries;
        };
        list->show();
        return list;
    }

    int rows(TfrmKindBillList &list) { return list.mainGrid()->model()->rowCount(); }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.sUserName = QStringLiteral("管理员");
        m_set.state.sUserCode = QStringLiteral("admin");
        m_set.state.iPageSize = 50;
        const QDate today = QDate::currentDate();
        m_codes = {addBill(today, QStringLiteral("华联超市"), 3), addBill(today, QStringLiteral("联华超市"), 1),
                   addBill(today, QStringLiteral("物美"), 2)};
        addBill(today.addMonths(-1), QStringLiteral("上月客户"), 1);
        QVERIFY(PostStock(db(), *BillKinds::byCode("XS"), m_codes[0], PostAction::Audit, Actor::administrator("x")).done());
    }

    // A bill list that cannot open says "打开窗体失败。" and the database's words.
    void aListThatCannotOpenSaysSo()
    {
        db().execute("DROP TABLE DBBILL_2");
        db().execute("DROP TABLE DBBILL");
        MainWindow window(*m_set.dm, m_set.state);
        window.confirmExit = [] { return true; };
        window.show();   // a list reads its bills when it is first shown
        const QStringList seen = ModalScript::answering([&] { window.menuAction("mmCKDB")->trigger(); });
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].startsWith(QStringLiteral("打开窗体失败。")) && seen[0].size() > 7, qPrintable(seen[0]));
    }

    void periods()
    {
        using BillSearch::monthItem;
        using BillSearch::yearItem;
        const QDate today(2026, 12, 14);
        QCOMPARE(monthItem(QStringLiteral("上半年"), today), BillSearch::Period(QDate(2026, 1, 1), QDate(2026, 6, 30)));
        QCOMPARE(monthItem(QStringLiteral("下半年"), today), BillSearch::Period(QDate(2026, 7, 1), QDate(2026, 12, 31)));
        QCOMPARE(monthItem(QStringLiteral("2月份"), QDate(2024, 5, 1)), BillSearch::Period(QDate(2024, 2, 1), QDate(2024, 2, 29)));
        const BillSearch::Period last = yearItem(QStringLiteral("去年"), today, today);
        QCOMPARE(last, BillSearch::Period(QDate(2025, 1, 1), QDate(2025, 12, 31)));
        QCOMPARE(monthItem(QStringLiteral("3月份"), last.first), BillSearch::Period(QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QCOMPARE(yearItem(QStringLiteral("上一年"), today, QDate(2020, 3, 1)).first, QDate(2019, 1, 1));
        QCOMPARE(yearItem(QStringLiteral("前年"), today, today).first, QDate(2024, 1, 1));
        QCOMPARE(BillSearch::currentMonth(today), BillSearch::Period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    }

    // This month's bills, newest first, unaudited in red; the lines of the current bill by SH.
    void theListShowsThePeriodAndTheLines()
    {
        std::unique_ptr<TfrmKindBillList> list = openList();
        QCOMPARE(rows(*list), 3);
        QCOMPARE(list->currentCode(), m_codes[2]);   // ORDER BY BILLCODE DESC
        QCOMPARE(list->pageText(), QStringLiteral("第1页"));
        QCOMPARE(list->countText(), QStringLiteral("当前3条"));
        const DataSetModel *model = list->mainGrid()->dataModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0, 0));
        QVERIFY(!model->data(model->index(2, 0), Qt::ForegroundRole).isValid());   // the audited one
        QCOMPARE(list->detailGrid()->model()->rowCount(), 2);
        // the bill numbers and the times are read whole
        DataGrid *main = list->mainGrid();
        for (const char *field : {"BILLCODE", "INPUTDATE"}) {
            const int column = main->dataModel()->dataSet().indexOf(field);
            const QString shown = main->dataModel()->displayText(0, column);
            QVERIFY2(main->horizontalHeader()->sectionSize(column) >= main->fontMetrics().horizontalAdvance(shown), field);
        }
        list->selectBill(m_codes[0]);
        const DataSet &lines = list->detailGrid()->dataModel()->dataSet();
        QCOMPARE(lines.rowCount(), 3);
        QCOMPARE(lines.integer(0, "SH"), 1);
        QCOMPARE(lines.integer(2, "SH"), 3);
        // a discount is shown as it is, never in the quantity pattern
        m_set.state.CountSet = QStringLiteral("0.");
        db().execute("UPDATE BUSBILL_2 SET JK = 0.875 WHERE SH = 1");
        auto again = openList();
        again->selectBill(m_codes[0]);
        const DataSetModel *detail = again->detailGrid()->dataModel();
        QCOMPARE(detail->displayText(0, detail->dataSet().indexOf("JK")), QString("0.875"));

        // the states, a field search, the year and month lists
        list->stateButton("btnShed")->click();
        QCOMPARE(rows(*list), 1);
        list->stateButton("btnNotSh")->click();
        QCOMPARE(rows(*list), 2);
        list->stateButton("btnAll")->click();
        list->fieldBox()->setCurrentIndex(list->fieldBox()->findText(QStringLiteral("客户名称")));
        list->keyBox()->setText(QStringLiteral("超市"));
        list->searchClicked();
        QCOMPARE(rows(*list), 2);
        list->exactBox()->setChecked(true);
        list->searchClicked();
        QCOMPARE(rows(*list), 0);
        list->keyBox()->setText(QStringLiteral("联华超市"));
        list->searchClicked();
        QCOMPARE(rows(*list), 1);
        list->keyBox()->setText(QStringLiteral("%"));   // no wildcard, and a quote is harmless
        list->exactBox()->setChecked(false);
        list->searchClicked();
        QCOMPARE(rows(*list), 0);
        list->keyBox()->setText(QStringLiteral("  "));   // an empty value: no field condition
        list->searchClicked();
        QCOMPARE(rows(*list), 3);
        list->chooseMonth(QStringLiteral("全年"));
        QCOMPARE(rows(*list), QDate::currentDate().month() == 1 ? 3 : 4);

        // paging: an empty page stops "下一页>>"; page sizes
        list->nextPage();
        QCOMPARE(list->pageText(), QStringLiteral("第2页"));
        QCOMPARE(rows(*list), 0);
        list->nextPage();
        QCOMPARE(list->pageText(), QStringLiteral("第2页"));
        list->askPageSize = [](const QString &, bool *ok) {
            *ok = true;
            return QStringLiteral("0");
        };
        QCOMPARE(answering([&] { list->changePageSize(); }), QStringList{QStringLiteral("请输入一个大于1的整数")});
        list->askPageSize = [](const QString &, bool *ok) {
            *ok = true;
            return QStringLiteral("1");
        };
        list->changePageSize();
        QCOMPARE(rows(*list), 1);
        QCOMPARE(list->pageText(), QStringLiteral("第1页"));
    }

    // Refusals before anything opens; audit and un-audit; a bill audited elsewhere after the
    // list was loaded is refused and its row refreshed.
    void theOperationsCheckAndPost()
    {
        int entries = 0;
        std::unique_ptr<TfrmKindBillList> list = openList(&entries);
        list->selectBill(m_codes[0]);
        QCOMPARE(answering([&] { list->EditRecord(); }), QStringList{QStringLiteral("已审核的单据不能修改，请点击去审后再修改。")});
        QCOMPARE(answering([&] { list->DelRecord(); }), QStringList{QStringLiteral("单据已审核不能删除，请点击去审后再删除。")});
        QCOMPARE(answering([&] { list->ConfirRecord(); }), QStringList{QStringLiteral("单据已经处于审核状态，不需执行此操作。")});
        QCOMPARE(entries, 0);

        // another workstation audits bill 2 after this list was loaded
        Connection other;
        other.open(db().params());
        QVERIFY(PostStock(other, *BillKinds::byCode("XS"), m_codes[1], PostAction::Audit, Actor::administrator("李四")).done());
        list->selectBill(m_codes[1]);
        QVERIFY(!list->currentAudited());   // the list still shows it unaudited
        QCOMPARE(answering([&] { list->ConfirRecord(); }), QStringList{QStringLiteral("单据已经处于审核状态，不需执行此操作。")});
        QCOMPARE(list->currentCode(), m_codes[1]);
        QVERIFY(list->currentAudited());   // refreshed
        QCOMPARE(db().scalar("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'S1'").value<Decimal>(), Decimal::fromInt(-2));

        // un-audit from the list, then delete
        QCOMPARE(answering([&] { list->CancelRecord(); }), QStringList{QStringLiteral("去审核成功")});
        QVERIFY(!list->currentAudited());
        QCOMPARE(answering([&] { list->DelRecord(); }, {true}), QStringList{QStringLiteral("是否真的要删除当前选中的单据？")});
        QCOMPARE(rows(*list), 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL_2 WHERE BILLCODE = :c", {{"c", m_codes[1]}}).toInt(), 0);

        // audit of bill 3 from the list
        list->selectBill(m_codes[2]);
        QCOMPARE(answering([&] { list->ConfirRecord(); }), QStringList{QStringLiteral("审核成功")});
        QVERIFY(list->currentAudited());
        QCOMPARE(answering([&] { list->EditRecord(); }), QStringList{QStringLiteral("已审核的单据不能修改，请点击去审后再修改。")});
        QCOMPARE(entries, 0);
        list->selectBill(m_codes[2]);
        list->ViewRecord();
        list->CopyRecord();
        QCOMPARE(entries, 2);
    }

    // The context menu's keys work whenever the list has the focus, each only while its
    // button is usable.
    void theMenuKeysWorkWhileTheListHasTheFocus()
    {
        int entries = 0;
        std::unique_ptr<TfrmKindBillList> list = openList(&entries);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->mainGrid()->setFocus();
        QTest::keyClick(list->mainGrid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(entries, 1);
        list->button(QStringLiteral("btnAdd"))->setEnabled(false);
        QTest::keyClick(list->mainGrid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(entries, 1);
        // Ctrl+S audits the current bill
        list->selectBill(m_codes[1]);
        QCOMPARE(answering([&] { QTest::keyClick(list->mainGrid(), Qt::Key_S, Qt::ControlModifier); }),
                 QStringList{QStringLiteral("审核成功")});
        QVERIFY(list->currentAudited());
    }
};

QS_TEST_GUI_MAIN(TestBillList)
#include "tst_billlist.moc"
