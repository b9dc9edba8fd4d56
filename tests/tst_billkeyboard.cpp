#include "support/modalscript.h"
#include "support/salesbillfixture.h"
#include "support/testsupport.h"

#include "bills/billgrid.h"
#include "bills/billrecords.h"
#include "database/decimal.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QHelpEvent>
#include <QToolTip>

namespace {
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}
} // namespace

// The sales delivery entry window from the keyboard alone, as a clerk fills it in: the Tab
// chain, the keys of the toolbar, the ways into and out of the grid, and Esc.
class TestBillKeyboard : public SalesBillTest
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(SalesBillFixture::setUp(m_set)); }

    // The whole bill by keyboard: the focus opens in the customer field; Shift+Tab reaches the
    // date, which takes a typed date in one stop; Enter in the customer field picks the
    // customer; Tab walks the header as it is laid out, on to the scan bar and into the grid;
    // a line by scan, one by typed code with a discount; Tab from the last column of the last
    // line leaves the grid, Ctrl+S saves and "是" audits. Esc then closes the saved bill at once;
    // Ctrl+N starts a new one, and Esc with a scanned line asks first.
    void theWholeBillByKeyboard()
    {
        // each Enter in a cell once committed its editor a second time, after it was closed
        QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData called with an editor")));
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->pickGoods = [this](const QString &keyword) {
            return db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE UPPER(SPCODE) = UPPER(:k)", {{"k", keyword}});
        };
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const auto focusName = [] {
            QWidget *f = QApplication::focusWidget();
            while (f && f->objectName().isEmpty())
                f = f->parentWidget();   // the editor inside a combo box or a date
            return f ? f->objectName() : QString();
        };
        // the keys go where the focus is (the window's own focus while a closed box hands it back)
        const auto target = [&w]() -> QWidget * {
            QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget();
            return f && f->isEnabled() ? f : w.get();
        };
        const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(target(), Qt::Key(key), modifiers); };
        const auto type = [&](const QString &text) {
            for (QChar c : text)
                QTest::keyClick(target(), c.toLatin1());
        };
        QTRY_COMPARE(focusName(), QStringLiteral("edtCustom"));
        QLineEdit *oneKey = w->field("edtJK");   // its hint is read whole
        QVERIFY(oneKey->width() > oneKey->fontMetrics().horizontalAdvance(oneKey->placeholderText()));
        for (const char *name : {"btnSave", "btnAdd", "btnPrint"})
            QVERIFY(!w->button(name)->shortcut().isEmpty() && w->button(name)->toolTip().contains(w->button(name)->shortcut().toString()));

        // the date, typed in one stop
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("edtMyCode"));
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("dDate"));
        QCoreApplication::processEvents();   // as between two keys: the year is ready for typing
        type("20261201");
        QCOMPARE(w->dDate()->date(), QDate(2026, 12, 1));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("edtMyCode"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("edtCustom"));

        press(Qt::Key_Return);   // the customer's picker
        QCOMPARE(w->field("edtCustom")->text(), QStringLiteral("K1)华联超市"));
        QStringList walked;
        for (int i = 0; i < 30 && focusName() != QLatin1String("edtSN"); ++i) {
            press(Qt::Key_Tab);
            walked << focusName();
        }
        QCOMPARE(walked, QStringList({"edtAddr", "edtPhone", "edtMan", "edtEmp", "cbbStock", "edtShType", "edtMoneyType", "edtCarNo",
                                      "edtDBillCode", "edtFPCode", "edtWLMoney", "edtNote", "edtJK", "edtYhMoney", "edtGetedMoney", "edtSN"}));
        type("6901");
        press(Qt::Key_Return);
        QCOMPARE(w->strGrid()->text(0, "SPCODE"), QString("S1"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("btnKeyBorad"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("strGrid"));

        // the second line by its code, then quantity 3 and discount 0.9
        BillGrid *grid = w->strGrid();
        grid->setCurrentCell(0, grid->column("SPCODE"));
        press(Qt::Key_Down);
        type("s2");
        press(Qt::Key_Return);
        QCOMPARE(grid->text(1, "SPNAME"), QStringLiteral("水杯"));
        QCOMPARE(grid->currentColumn(), grid->column("SPQTY"));
        press(Qt::Key_A, Qt::ControlModifier);
        type("3");
        press(Qt::Key_Return);
        press(Qt::Key_Return);   // the price as it is
        QCOMPARE(grid->currentColumn(), grid->column("JK"));
        press(Qt::Key_A, Qt::ControlModifier);
        type("0.9");
        press(Qt::Key_Return);
        QCOMPARE(grid->text(1, "SPMONEY"), QString("13.50"));
        // on to the last column of this last line (the note), and out of the grid
        press(Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), grid->column("SPNOTE"));
        QCOMPARE(grid->currentRow(), 1);
        press(Qt::Key_Tab);
        QVERIFY2(!grid->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid, qPrintable(focusName()));

        const QStringList seen = answering([&] { press(Qt::Key_S, Qt::ControlModifier); }, {true, true, true});
        QCOMPARE(seen.first(), QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"));
        QCOMPARE(seen.last(), QStringLiteral("单据信息已审核入账成功。"));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("XS"), w->edtCode()->text());
        QVERIFY(stored.audited);
        QCOMPARE(stored.date, QDate(2026, 12, 1));
        QCOMPARE(stored.lines.size(), 2);
        QCOMPARE(stored.lines[1].qty, d("3"));
        QCOMPARE(stored.lines[1].discount, d("0.9"));

        // Ctrl+N: a new bill, the focus in the customer field again
        w->activateWindow();   // back from the boxes
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        press(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(w->edtCode()->text().isEmpty());   // a shortcut presses its button with a short animation
        QTRY_COMPARE(focusName(), QStringLiteral("edtCustom"));
        QCOMPARE(answering([&] { press(Qt::Key_Escape); }, {}), QStringList());
        QVERIFY(!w->isVisible());

        // a scanned line is not given up without a word
        w = newBill();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edtSN()->setFocus();
        type("6902");
        press(Qt::Key_Return);
        QCOMPARE(answering([&] { press(Qt::Key_Escape); }, {false}), QStringList{QStringLiteral("单据尚未保存，是否放弃本单据？")});
        QVERIFY(w->isVisible());
        QCOMPARE(answering([&] { press(Qt::Key_Escape); }, {true}), QStringList{QStringLiteral("单据尚未保存，是否放弃本单据？")});
        QVERIFY(!w->isVisible());
    }

    // The goods lines by keyboard: a typed search whose picker returns several goods fills
    // them from the row where it was typed; a line left incomplete is named when saving;
    // Enter and F4 in an empty code cell open the picker; Ctrl+Delete deletes the current line
    // and the lines stay numbered 1 to n, on screen and as saved.
    void theGoodsLinesByKeyboard()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        QStringList asked;
        w->pickGoods = [this, &asked](const QString &keyword) {
            asked << keyword;
            if (keyword.compare(QLatin1String("bei"), Qt::CaseInsensitive) == 0)
                return db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a ORDER BY SPCODE");
            return db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE UPPER(SPCODE) = UPPER(:k)", {{"k", keyword}});
        };
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        BillGrid *grid = w->strGrid();
        const int code = grid->column("SPCODE");
        const auto typeAt = [&](int row, const char *text, Qt::Key key = Qt::Key_Return) {
            grid->setFocus();
            grid->setCurrentCell(row, code);
            for (const char *c = text; *c; ++c)
                QTest::keyClick(QApplication::focusWidget(), *c);   // the first key opens the cell's editor
            QTest::keyClick(QApplication::focusWidget(), key);
        };

        // the search typed on the second line fills the second and third
        typeAt(0, "s2");
        typeAt(1, "bei");
        QCOMPARE(asked.last(), QStringLiteral("bei"));
        QCOMPARE(grid->text(0, "SPCODE"), QStringLiteral("S2"));
        QCOMPARE(grid->text(1, "SPCODE"), QStringLiteral("S1"));
        QCOMPARE(grid->text(2, "SPCODE"), QStringLiteral("S2"));
        QCOMPARE(grid->text(3, "SPCODE"), QString());
        // Enter and F4 in an empty code cell open the picker, with no keyword
        asked.clear();
        typeAt(3, "");
        grid->setCurrentCell(3, code);
        QTest::keyClick(grid, Qt::Key_F4);
        QCOMPARE(asked, (QStringList{QString(), QString()}));

        // a code that finds nothing stays as typed, and the save names its line
        w->setPartner(QStringLiteral("K1"), QStringLiteral("华联超市"));
        typeAt(3, "zz");
        for (int row : {0, 1, 2})
            grid->setText(row, "SPQTY", QStringLiteral("1"));
        const QStringList refused = answering([&] { w->button("btnSave")->click(); });
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(QStringLiteral("第 4 行：表格中的商品资料填写不完整")), qPrintable(refused.first()));
        QCOMPARE(grid->currentRow(), 3);

        // Ctrl+Delete on the first line, after its question (whose default is 否)
        grid->setFocus();
        grid->setCurrentCell(0, code);
        QCOMPARE(answering([&] { QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier); }, {true}),
                 QStringList{QStringLiteral("是否要删除选中的信息行？删除后不能恢复。")});
        QCOMPARE(grid->text(0, "SPCODE"), QStringLiteral("S1"));   // the lines below moved up
        QCOMPARE(grid->text(1, "SPCODE"), QStringLiteral("S2"));
        QCOMPARE(grid->text(2, "SPCODE"), QStringLiteral("zz"));
        for (int row = 0; row < BillGrid::Lines; ++row)
            QCOMPARE(grid->text(row, "SH"), QString::number(row + 1));
        grid->setText(2, "SPCODE", QString());
        QCOMPARE(answering([&] { w->button("btnSave")->click(); }, {false}).first(),
                 QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"));
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("XS"), w->edtCode()->text());
        QCOMPARE(stored.lines.size(), 2);
        QCOMPARE(stored.lines[0].sh, 1);
        QCOMPARE(stored.lines[1].sh, 2);
        QCOMPARE(stored.lines[1].code, QStringLiteral("S2"));
    }

    // A bill of three lines opened for editing numbers its empty rows from 4, and a line added
    // below the three is saved as line 4.
    void anEditedBillContinuesItsNumbering()
    {
        std::unique_ptr<TfrmKindBill> first = newBill();
        first->setPartner(QStringLiteral("K1"), QStringLiteral("华联超市"));
        BillGrid *g = first->strGrid();
        for (int row = 0; row < 3; ++row) {
            g->setCurrentCell(row, g->column("SPCODE"));
            first->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
            g->setText(row, "SPQTY", QStringLiteral("1"));
        }
        QCOMPARE(answering([&] { first->save(); }, {false}).size(), 1);
        const QString code = first->edtCode()->text();
        QCOMPARE(BillRecords::load(db(), *BillKinds::byCode("XS"), code).lines.size(), 3);

        TfrmKindBill edit(*m_set.dm, *BillKinds::byCode("XS"));
        edit.EditRecord(code);
        BillGrid *grid = edit.strGrid();
        QCOMPARE(grid->text(2, "SPCODE"), QStringLiteral("S1"));
        for (int row = 3; row < 8; ++row)
            QCOMPARE(grid->text(row, "SH"), QString::number(row + 1));
        grid->setCurrentCell(3, grid->column("SPCODE"));
        edit.FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S2'"));
        grid->setText(3, "SPQTY", QStringLiteral("2"));
        answering([&] { edit.save(); }, {false});
        const BillRecord stored = BillRecords::load(db(), *BillKinds::byCode("XS"), code);
        QCOMPARE(stored.lines.size(), 4);
        QCOMPARE(stored.lines[3].sh, 4);
        QCOMPARE(stored.lines[3].code, QStringLiteral("S2"));
    }

    // A cell cut off by its column (a long model or barcode) shows its whole text as a tooltip;
    // a cell that fits shows none.
    void aCutCellShowsItsTextAsTooltip()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        BillGrid *grid = w->strGrid();
        const QString longModel = QStringLiteral("330ml×24罐 整箱 塑封 加厚");
        grid->setText(0, "SPKG", longModel);
        grid->setText(1, "SPKG", QStringLiteral("5L"));
        const auto tipAt = [grid](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, grid->column("SPKG")));
            QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(1), QString());
        QCOMPARE(tipAt(0), longModel);
    }

    // "更多" opens its menu from a click anywhere on the button, as its other buttons act.
    void moreOpensFromAClickAnywhereOnIt()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QPushButton *more = w->button("btnMore");
        for (const QPoint &at : {more->rect().center(), QPoint(4, more->height() / 2), QPoint(more->width() - 4, more->height() / 2)}) {
            QString opened;
            QTimer::singleShot(200, [&opened] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    opened = QString::fromLatin1(popup->metaObject()->className());
                    popup->close();
                }
            });
            QTest::mouseClick(more, Qt::LeftButton, {}, at);
            QTRY_COMPARE(opened, QStringLiteral("QMenu"));
        }
    }

    // Esc with an unchanged or saved bill closes at once; with a typed line it asks first,
    // and "否" keeps the bill.
    void escapeAsksBeforeLosingAnUnsavedBill()
    {
        std::unique_ptr<TfrmKindBill> w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(answering([&] { QTest::keyClick(w.get(), Qt::Key_Escape); }, {}), QStringList());
        QVERIFY(!w->isVisible());

        w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        QCOMPARE(answering([&] { QTest::keyClick(w.get(), Qt::Key_Escape); }, {false}),
                 QStringList{QStringLiteral("单据尚未保存，是否放弃本单据？")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->strGrid()->text(0, "SPCODE"), QString("S1"));
        QCOMPARE(answering([&] { w->button("btnClose")->click(); }, {true}), QStringList{QStringLiteral("单据尚未保存，是否放弃本单据？")});
        QVERIFY(!w->isVisible());

        // saved: no question
        w = newBill();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setPartner("K1", QStringLiteral("华联超市"));
        w->FillSpToGrid(db().query("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S1'"));
        QCOMPARE(answering([&] { w->save(); }, {false}), QStringList{QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？")});
        QCOMPARE(answering([&] { QTest::keyClick(w.get(), Qt::Key_Escape); }, {}), QStringList());
        QVERIFY(!w->isVisible());
    }
};

QS_TEST_GUI_MAIN(TestBillKeyboard)
#include "tst_billkeyboard.moc"
