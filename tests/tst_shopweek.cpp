// A shop's week through the real windows, on a new account set: the master data typed into
// their dialogs, the bills of every kind made from their lists with the keyboard and the
// pickers, an un-audit and an edit; then the home page and the reports compared with what the
// week's own bills add up to, a slip and a report printed to PDF, a report exported and read
// back, a backup and a restore that leave the books as they were, and a clerk who may sell.

#include "support/modalscript.h"
#include "support/bookscheck.h"
#include "support/printsupport.h"
#include "support/testsupport.h"

#include "admin/operatorlogin.h"
#include "admin/operators.h"
#include "backup/backupservice.h"
#include "bills/billgrid.h"
#include "bills/billlist.h"
#include "bills/countimport.h"
#include "bills/kindbill.h"
#include "bills/posting.h"
#include "bills/warehousebox.h"
#include "database/decimal.h"
#include "exchange/gridexport.h"
#include "exchange/sheetreader.h"
#include "common/pagedlist.h"
#include "reports/queryleftmanager.h"
#include "grid/datagrid.h"
#include "bills/selectbill.h"
#include "masterdata/classtree.h"
#include "masterdata/goodslist.h"
#include "masterdata/pickerdialogs.h"
#include "printing/billreportdialog.h"
#include "printing/reportpainter.h"
#include "reports/billreports.h"
#include "reports/viewstock.h"
#include "shell/homepage.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The stock rows as "warehouse goods quantity", in order.
QStringList stockRows(Connection &db)
{
    QStringList out;
    const DataSet rows = db.query(QStringLiteral("SELECT CKNAME, SPCODE, SPQTY FROM STOCKINFO ORDER BY CKNAME, SPCODE"));
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.text(r, QStringLiteral("CKNAME")).trimmed() + u' ' + rows.text(r, QStringLiteral("SPCODE")).trimmed() + u' '
                   + rows.value(r, QStringLiteral("SPQTY")).value<Decimal>().format(QStringLiteral("0.00"));
    return out;
}

} // namespace

class TestShopWeek : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_out;

    Connection &db() { return m_set.db(); }

    template <typename Page> Page *open(const char *menu)
    {
        m_window->menuAction(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<Page *>(m_window->tabs()->currentWidget());
    }

    // The window back in front after a modal one closed (the keys go to its focus).
    static void activate(QWidget &window)
    {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    static QWidget *focused(QWidget *fallback) { return QApplication::focusWidget() ? QApplication::focusWidget() : fallback; }

    // Types into a field as the keyboard does.
    static void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
    }

    // A master list's "新增" with its dialog filled record by record: each `fill` types one
    // record and the dialog's "保存" stores it (its box answered); the dialog is then closed.
    void addRecords(const char *menu, const QList<std::function<void(QDialog &)>> &fills)
    {
        auto *page = open<FunctionPage>(menu);
        QVERIFY2(page, menu);
        QList<ModalScript::Step> steps;
        QStringList seen(fills.size());
        steps << [&fills](QWidget *w) {
            auto *dialog = qobject_cast<QDialog *>(w);
            QVERIFY(dialog);
            if (auto *autoCode = dialog->findChild<QCheckBox *>(QStringLiteral("cbxAutoCode")); autoCode && autoCode->isVisible())
                autoCode->setChecked(false);
            QTimer::singleShot(0, dialog, [dialog, &fills] {
                for (const auto &fill : fills) {
                    fill(*dialog);
                    dialog->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
                }
                dialog->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
            });
        };
        for (int i = 0; i < fills.size(); ++i)
            steps << ModalScript::answerBox(&seen[i]);
        ModalScript script(steps);
        page->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        QVERIFY(script.finished());
        for (const QString &s : seen)
            QCOMPARE(s, QStringLiteral("保存成功，可继续录入下笔记录。"));
    }

    static std::function<void(QDialog &)> record(const QMap<QString, QString> &fields)
    {
        return [fields](QDialog &dialog) {
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                QWidget *w = dialog.findChild<QLineEdit *>(it.key());
                if (!w)
                    if (auto *sp = qobject_cast<TfrmEditSp *>(&dialog))
                        w = sp->box(it.key());
                QVERIFY2(w, qPrintable(it.key()));
                qobject_cast<QLineEdit *>(w)->setText(it.value());
            }
        };
    }

    // Ctrl+S in the entry window, "是" to the audit: the bill is saved and posted.
    static void saveAndAudit(TfrmKindBill &bill)
    {
        activate(bill);
        const QStringList seen = ModalScript::answering([&] { QTest::keyClick(focused(&bill), Qt::Key_S, Qt::ControlModifier); }, {true, true, true});
        QVERIFY2(!seen.isEmpty() && seen.last() == QStringLiteral("单据信息已审核入账成功。"), qPrintable(seen.join(u'|')));
    }

    // A bill of `menu`'s kind made from its list's "新建": `fill` fills the real entry window,
    // Ctrl+S saves it and "是" audits it. Returns the bill's number.
    QString newBill(const char *menu, const std::function<void(TfrmKindBill &)> &fill)
    {
        auto *list = open<TfrmBaseDataLeftManager>(menu);
        if (!list)
            return QString();
        QString code;
        list->showEntry = [&](TfrmBaseBillForm &entry) {
            auto &bill = static_cast<TfrmKindBill &>(entry);
            bill.show();
            bill.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&bill));
            fill(bill);
            saveAndAudit(bill);
            code = bill.edtCode()->text().trimmed();
        };
        list->button(QStringLiteral("btnAdd"))->click();
        return code;
    }

    // The partner chosen through its picker: the keyword typed and Enter twice.
    static ModalScript::Step pickBy(const QString &keyword)
    {
        return [keyword](QWidget *w) {
            auto *picker = qobject_cast<TfrmSelectBase *>(w);
            QVERIFY(picker);
            QTimer::singleShot(0, picker, [picker, keyword] {
                QTest::keyClicks(picker->keywordBox(), keyword);
                QTest::keyClick(picker->keywordBox(), Qt::Key_Return);
                QTest::keyClick(picker->keywordBox(), Qt::Key_Return);
            });
        };
    }
    // Enter in a picker opened on a keyword: its first row is chosen.
    static ModalScript::Step enterInPicker()
    {
        return [](QWidget *w) {
            auto *picker = qobject_cast<TfrmSelectBase *>(w);
            QVERIFY(picker);
            QTimer::singleShot(0, picker, [picker] { QTest::keyClick(picker->keywordBox(), Qt::Key_Return); });
        };
    }
    static void choosePartner(TfrmKindBill &bill, const QString &keyword)
    {
        ModalScript script({pickBy(keyword)});
        bill.field(QStringLiteral("edtCustom"))->setFocus();
        QTest::keyClick(bill.field(QStringLiteral("edtCustom")), Qt::Key_Return);
        QVERIFY(script.finished());
    }
    static void header(TfrmKindBill &bill, const QString &warehouse, const QString &handler = QStringLiteral("张三"))
    {
        if (QLineEdit *emp = bill.field(QStringLiteral("edtEmp")))
            emp->setText(handler);
        bill.cbbStock()->choose(warehouse);
    }
    // A goods line by its code typed into the first empty line, then its quantity and price.
    static void line(TfrmKindBill &bill, const QString &code, const QString &qty, const QString &price = QString())
    {
        BillGrid *g = bill.strGrid();
        const int row = g->firstEmptyLine();
        activate(bill);
        g->setFocus();
        g->setCurrentCell(row, g->column(QStringLiteral("SPCODE")));
        ModalScript picker({enterInPicker()});   // the goods picker opens on the typed code
        QTest::keyClicks(g, code.left(1));   // opens the cell's editor, which takes the rest
        QTest::keyClicks(focused(g), code.mid(1));
        QTest::keyClick(focused(g), Qt::Key_Return);
        QVERIFY(picker.finished());
        QCOMPARE(g->text(row, QStringLiteral("SPCODE")), code);
        const QString qtyColumn = g->column(QStringLiteral("SPPDQTY")) >= 0 ? QStringLiteral("SPPDQTY") : QStringLiteral("SPQTY");
        g->setText(row, qtyColumn, qty);
        if (!price.isEmpty())
            g->setText(row, QStringLiteral("SPPRICE"), price);
        emit g->cellsEdited(row, g->column(qtyColumn));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_set.open());
        GlobalState &s = m_set.state;
        s.sUserName = QStringLiteral("管理员");
        s.iStockTip = 1;   // no stock question: the week's figures are the test's
        m_window = std::make_unique<MainWindow>(*m_set.dm, s);
        m_window->confirmExit = [] { return true; };
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // Monday: the classes, then the warehouses, staff, goods and partners typed into their
    // dialogs, the pinyin codes made as the names are typed.
    void theMasterDataIsTypedIn()
    {
        const auto classOf = [this](const char *table, const QString &name) {
            ClassTree tree(db(), QString::fromLatin1(table));
            tree.load();
            const Outcome made = tree.addSub(0, name);
            return ClassTree::referenceText(made.detail.toInt(), name);
        };
        const QString drinks = classOf("ZlSpClass", QStringLiteral("饮料"));
        const QString trade = classOf("ZlCustomClass", QStringLiteral("往来单位"));
        const QString sales = classOf("ZlEmployeeClass", QStringLiteral("销售部"));
        m_department = sales;
        addRecords("mmEmp", {record({{"edtCode", "E1"}, {"edtName", "张三"}, {"edtClass", sales}}),
                             record({{"edtCode", "E2"}, {"edtName", "李四"}, {"edtClass", sales}})});
        addRecords("mmCkInfo", {record({{"edtCode", "主仓"}, {"edtCkMan", "张三"}}), record({{"edtCode", "门店"}, {"edtCkMan", "李四"}})});
        addRecords("mmSpInfo", {record({{"edtCode", "G1"}, {"edtName", "可乐"}, {"edtClass", drinks}, {"SPSN", "6901"},
                                        {"SPINPRICE", "2"}, {"SPOUTPRICE", "3"}}),
                                record({{"edtCode", "G2"}, {"edtName", "雪碧"}, {"edtClass", drinks}, {"SPSN", "6902"},
                                        {"SPINPRICE", "2.5"}, {"SPOUTPRICE", "4"}})});
        addRecords("mmCustom", {record({{"edtCode", "K1"}, {"edtName", "华联超市"}, {"edtClass", trade}}),
                                record({{"edtCode", "S1"}, {"edtName", "东方批发"}, {"edtClass", trade}})});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLSPINFO WHERE IMCODE IN ('KL', 'XB')").toInt(), 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLCKINFO").toInt(), 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLCUSTOM").toInt(), 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLEMPLOYEE").toInt(), 2);
        m_window->menuAction(QStringLiteral("mmClose"))->trigger();
    }

    // The week's bills, each from its list's "新建" with the keyboard and the pickers.
    void theWeeksBillsAreEntered()
    {
        // a purchase: 100 可乐 at 2.00 and 50 雪碧 at 2.50 into 主仓
        m_bills["JH"] = newBill("mmCKJH", [](TfrmKindBill &b) {
            choosePartner(b, QStringLiteral("dfpf"));   // 东方批发 by its pinyin
            header(b, QStringLiteral("主仓"));
            line(b, QStringLiteral("G1"), QStringLiteral("100"), QStringLiteral("2"));
            line(b, QStringLiteral("G2"), QStringLiteral("50"), QStringLiteral("2.5"));
        });
        // a sale: 可乐 scanned, 雪碧 found by its pinyin, then 10 and 5 of them at 10 % off
        m_bills["XS"] = newBill("mmSXCH", [](TfrmKindBill &b) {
            choosePartner(b, QStringLiteral("hlcs"));   // 华联超市
            header(b, QStringLiteral("主仓"));
            type(b.edtSN(), QStringLiteral("6901"));
            QTest::keyClick(b.edtSN(), Qt::Key_Return);
            BillGrid *g = b.strGrid();
            QCOMPARE(g->text(0, QStringLiteral("SPNAME")), QStringLiteral("可乐"));
            activate(b);
            g->setFocus();
            g->setCurrentCell(1, g->column(QStringLiteral("SPCODE")));
            ModalScript search({enterInPicker()});
            QTest::keyClicks(g, QStringLiteral("x"));
            QTest::keyClicks(focused(g), QStringLiteral("b"));
            QTest::keyClick(focused(g), Qt::Key_Return);
            QVERIFY(search.finished());
            QCOMPARE(g->text(1, QStringLiteral("SPNAME")), QStringLiteral("雪碧"));
            for (const auto &[row, qty] : {std::pair{0, "10"}, std::pair{1, "5"}}) {
                g->setText(row, QStringLiteral("SPQTY"), QString::fromLatin1(qty));
                emit g->cellsEdited(row, g->column(QStringLiteral("SPQTY")));
            }
            type(b.field(QStringLiteral("edtJK")), QStringLiteral("0.9"));
            QTest::keyClick(b.field(QStringLiteral("edtJK")), Qt::Key_Return);
            QCOMPARE(g->text(0, QStringLiteral("SPMONEY")), QStringLiteral("27.00"));
            QCOMPARE(g->text(1, QStringLiteral("SPMONEY")), QStringLiteral("18.00"));
        });
        // two 可乐 come back: the return taken from the sale, its second line deleted
        m_bills["XT"] = newBill("mmSXTH", [](TfrmKindBill &b) {
            b.cbbStock()->setCurrentIndex(-1);
            ModalScript pick({[](QWidget *w) {
                auto *picker = qobject_cast<TfrmSelectDBill *>(w);
                QVERIFY(picker);
                QTimer::singleShot(0, picker, [picker] {
                    picker->checkAll(true);
                    picker->confirm();
                });
            }});
            for (QAction *a : b.moreMenu()->actions())
                if (a->text() == QStringLiteral("从销售单中选择"))
                    a->trigger();
            QVERIFY(pick.finished());
            QCOMPARE(b.partnerCode(), QStringLiteral("K1"));
            QCOMPARE(b.cbbStock()->currentText(), QStringLiteral("主仓"));
            BillGrid *g = b.strGrid();
            g->setFocus();
            g->setCurrentCell(1, 1);
            QCOMPARE(ModalScript::answering([&] { QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier); }).size(), 1);
            g->setText(0, QStringLiteral("SPQTY"), QStringLiteral("2"));
            emit g->cellsEdited(0, g->column(QStringLiteral("SPQTY")));
            QCOMPARE(g->text(0, QStringLiteral("SPMONEY")), QStringLiteral("5.40"));
        });
        // 20 可乐 to the shop
        m_bills["DB"] = newBill("mmCKDB", [](TfrmKindBill &b) {
            header(b, QStringLiteral("主仓"));
            b.otherStock()->choose(QStringLiteral("门店"));
            line(b, QStringLiteral("G1"), QStringLiteral("20"));
        });
        // the shop counted with its terminal: 18 可乐
        const QString counted = m_out.filePath(QStringLiteral("count.txt"));
        {
            QFile f(counted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("6901,18\n");
        }
        m_bills["PD"] = newBill("mmCKPD", [counted](TfrmKindBill &b) {
            header(b, QStringLiteral("门店"));
            ModalScript import({ModalScript::answerBox(nullptr), [counted](QWidget *w) {
                auto *terminal = qobject_cast<TfrmExportInPD *>(w);
                QVERIFY(terminal);
                terminal->chooseFile = [counted] { return counted; };
                terminal->separatorBox()->setCurrentText(QStringLiteral("逗号"));
                QTimer::singleShot(0, terminal, [terminal] {
                    terminal->importFile();
                    terminal->generate();
                });
            }});
            b.importCounts();
            QVERIFY(import.finished());
            QCOMPARE(b.strGrid()->text(0, QStringLiteral("SPCODE")), QStringLiteral("G1"));
        });
        // requisitions: 5 雪碧 out to the sales department, 1 back
        for (const auto &[menu, qty] : {std::pair{"mmLRCH", "5"}, std::pair{"mmLRTH", "1"}})
            m_bills[menu] = newBill(menu, [this, qty](TfrmKindBill &b) {
                header(b, QStringLiteral("主仓"));
                b.setDepartment(m_department.section(u')', 0, 0), m_department.section(u')', 1));
                if (QLineEdit *person = b.field(QStringLiteral("edtLRMan")))
                    person->setText(QStringLiteral("李四"));
                line(b, QStringLiteral("G2"), QString::fromLatin1(qty));
            });
        // made here: 10 可乐 at 2.00; a gift of 10 雪碧 at 2.50; 3 可乐 given away
        m_bills["SC"] = newBill("mmSCRK", [this](TfrmKindBill &b) {
            header(b, QStringLiteral("主仓"));
            b.setDepartment(m_department.section(u')', 0, 0), m_department.section(u')', 1));
            b.field(QStringLiteral("edtLRMan"))->setText(QStringLiteral("李四"));
            line(b, QStringLiteral("G1"), QStringLiteral("10"), QStringLiteral("2"));
        });
        m_bills["RK"] = newBill("mmSPRK", [](TfrmKindBill &b) {
            header(b, QStringLiteral("主仓"));
            b.field(QStringLiteral("edtInOutType"))->setText(QStringLiteral("赠品入库"));
            line(b, QStringLiteral("G2"), QStringLiteral("10"), QStringLiteral("2.5"));
        });
        m_bills["CK"] = newBill("mmSPCK", [](TfrmKindBill &b) {
            header(b, QStringLiteral("主仓"));
            b.field(QStringLiteral("edtInOutType"))->setText(QStringLiteral("样品出库"));
            line(b, QStringLiteral("G1"), QStringLiteral("3"));
        });
        for (auto it = m_bills.begin(); it != m_bills.end(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QCOMPARE(stockRows(db()), (QStringList{"主仓 G1 79.00", "主仓 G2 51.00", "门店 G1 18.00"}));
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
        m_window->menuAction(QStringLiteral("mmClose"))->trigger();
    }

    // The sale is taken back (un-audit from its list), one more 雪碧 put on it, and audited again.
    void aSaleIsUnauditedAndEdited()
    {
        auto *list = open<TfrmBaseDataLeftManager>("mmSXCH");
        QVERIFY(list);
        list->selectBill(m_bills["XS"]);
        const QStringList undone = ModalScript::answering([&] { list->button(QStringLiteral("btnNoSh"))->click(); }, {true});
        QCOMPARE(undone.last(), QStringLiteral("去审核成功"));
        list->selectBill(m_bills["XS"]);
        bool edited = false;
        list->showEntry = [&](TfrmBaseBillForm &entry) {
            auto &bill = static_cast<TfrmKindBill &>(entry);
            bill.show();
            activate(bill);
            BillGrid *g = bill.strGrid();
            QCOMPARE(g->text(1, QStringLiteral("SPNAME")), QStringLiteral("雪碧"));
            g->setText(1, QStringLiteral("SPQTY"), QStringLiteral("6"));
            emit g->cellsEdited(1, g->column(QStringLiteral("SPQTY")));
            QCOMPARE(g->text(1, QStringLiteral("SPMONEY")), QStringLiteral("21.60"));
            saveAndAudit(bill);
            edited = true;
        };
        list->button(QStringLiteral("btnMod"))->click();
        QVERIFY(edited);
        QCOMPARE(stockRows(db()), (QStringList{"主仓 G1 79.00", "主仓 G2 50.00", "门店 G1 18.00"}));
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
        m_window->menuAction(QStringLiteral("mmClose"))->trigger();
    }

    // The figures of the week as the owner reads them, against the bills: sold 10 可乐 and 6
    // 雪碧 at 10 % off (27.00 + 21.60 = 48.60) for a cost of 10 × 2.00 + 6 × 2.50 = 35.00,
    // 2 可乐 taken back (5.40), 325.00 owed to the supplier.
    void theReportsAddUpTheWeek()
    {
        auto *home = qobject_cast<HomePage *>(m_window->tabs()->widget(0));
        home->refreshFigures();
        QCOMPARE(home->figureText(QStringLiteral("mmDaySaleByGoods")), QStringLiteral("48.60 元 · 1 单"));
        QCOMPARE(home->figureText(QStringLiteral("mmYs")), QStringLiteral("43.20 元"));   // 48.60 − 5.40
        QCOMPARE(home->figureText(QStringLiteral("mmYf")), QStringLiteral("325.00 元"));

        const auto rows = [](const TfrmPagedList *page, const QStringList &columns) {
            QStringList out;
            const DataSet &data = page->grid()->dataModel()->dataSet();
            for (int r = 0; r < data.rowCount(); ++r) {
                QStringList cells;
                for (const QString &c : columns) {
                    const QVariant v = data.value(r, c);
                    cells << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().format(QStringLiteral("0.00"))
                                                                              : v.toString().trimmed());
                }
                out << cells.join(u' ');
            }
            return out;
        };
        auto *stock = open<TfrmViewStock>("mmViewStock");
        QVERIFY(stock);
        QCOMPARE(rows(stock, {"CKNAME", "SPCODE", "SPQTY"}), (QStringList{"主仓 G1 79.00", "主仓 G2 50.00", "门店 G1 18.00"}));
        auto *movement = open<TfrmBaseQueryManager>("mmJXCSUM");
        QVERIFY(movement);
        QStringList closing = rows(movement, {"SPCODE", "THISQTY"});
        closing.sort();
        QCOMPARE(closing, (QStringList{"G1 18.00", "G1 79.00", "G2 50.00"}));   // warehouse by warehouse
        auto *month = open<TfrmBaseQueryManager>("mmMonthSaleByGoods");
        QVERIFY(month);
        QCOMPARE(rows(month, {"SPCODE", "SPQTY", "SPMONEY"}), (QStringList{"G1 10.00 27.00", "G2 6.00 21.60"}));
        auto *profit = open<TfrmBaseQueryManager>("mmBillLR");
        QVERIFY(profit);
        QCOMPARE(rows(profit, {"BILLCODE", "YSMONEY", "SPINMONEY", "MYMONEY"}), QStringList{m_bills["XS"] + " 48.60 35.00 13.60"});
        auto *owed = open<TfrmBaseQueryManager>("mmYs");
        QVERIFY(owed);
        QVERIFY2(rows(owed, {"CUSCODE", "NOGETMONEY"}).contains(QStringLiteral("K1 43.20")), qPrintable(rows(owed, {"CUSCODE", "NOGETMONEY"}).join(u'|')));
        auto *sold = open<TfrmBaseQueryManager>("mmSXCHDetail");
        QVERIFY(sold);
        QCOMPARE(rows(sold, {"SPCODE", "SPQTY", "SPMONEY"}), (QStringList{"G1 10.00 27.00", "G2 6.00 21.60"}));
        auto *moved = open<TfrmBaseQueryManager>("mmCKDBDetail");
        QVERIFY(moved);
        QCOMPARE(rows(moved, {"OUTCK", "INCK", "SPCODE", "SPQTY"}), QStringList{"主仓 门店 G1 20.00"});

        // the stock report exported and read back
        const QString xlsx = m_out.filePath(QStringLiteral("stock.xlsx"));
        stock->chooseExportFile = [xlsx] { return xlsx; };
        stock->openFile = [](const QString &) {};
        m_window->tabs()->setCurrentWidget(stock);
        QCOMPARE(ModalScript::answering([&] { stock->button(QStringLiteral("btnExcel"))->click(); }, {false}),
                 QStringList{QStringLiteral("文件已经成功导出，是否现在打开该文件？")});
        QString error;
        const SheetData sheet = TestSupport::firstSheet(SheetReader::openFast(xlsx, &error), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sheet.rows.size(), 3);
        const int qty = sheet.fieldIndex(stock->grid()->columnTitle(stock->grid()->columnOf(QStringLiteral("SPQTY"))));
        QVERIFY(qty >= 0);
        QCOMPARE(sheet.rows[0].value(qty).toDouble(), 79.0);
        m_window->menuAction(QStringLiteral("mmClose"))->trigger();
    }

    // The sale's slip and the day's sales printed to PDF, and read back.
    void theSlipAndAReportArePrinted()
    {
        TfrmBillReport slip(*m_set.dm);
        QVERIFY(slip.prepare(TBillType::btSXCH, m_bills["XS"]));
        PrintSupport::selectTemplate(slip, QStringLiteral("销售送货单"));
        const PreparedReport bill = PrintSupport::previewed(slip);
        QVERIFY2(bill.errors.isEmpty(), qPrintable(bill.errors.join(u'\n')));
        const QString billPdf = m_out.filePath(QStringLiteral("slip.pdf"));
        QString error;
        QVERIFY2(ReportPainter::writePdf(bill, billPdf, &error), qPrintable(error));
        const QString billText = PrintSupport::pdfText(billPdf);
        for (const QString &expected : {m_bills["XS"], QStringLiteral("华联超市"), QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("21.60")})
            QVERIFY2(billText.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + billText));

        auto *day = open<TfrmPeriodReport>("mmDaySaleByBill");
        QVERIFY(day);
        const QString reportPdf = m_out.filePath(QStringLiteral("day.pdf"));
        day->print = [&](const DataSet &rows) {
            const QString failed = PrintSupport::printPeriodRows(*m_set.dm, TBillType::btDaySale, day->beginBox()->date(),
                                                                 day->endBox()->date(), rows, QStringLiteral("日销售报表"), reportPdf);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        day->button(QStringLiteral("btnPrint"))->click();
        QVERIFY2(PrintSupport::pdfText(reportPdf).contains(QStringLiteral("48.60")), qPrintable(PrintSupport::pdfText(reportPdf)));
        m_window->menuAction(QStringLiteral("mmClose"))->trigger();
    }

    // A backup and its restore leave the books as they were.
    void aBackupRestoresTheSameBooks()
    {
        const QStringList before = stockRows(db());
        const int bills = db().scalar("SELECT COUNT(*) FROM BUSBILL").toInt();
        BackupService service(*m_set.dm);
        const QString chosen = m_out.filePath(QStringLiteral("周末备份"));
        const Outcome saved = service.manualLocal(chosen);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        db().execute("DELETE FROM STOCKINFO WHERE SPCODE = 'G2'");   // a slip after the backup
        const Outcome restored = service.restore(BackupService::backupNames(chosen).backup, [](const auto &) { return true; });
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        QCOMPARE(stockRows(db()), before);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM BUSBILL").toInt(), bills);
        QCOMPARE(TestSupport::stockDifferences(db()), QString());
    }

    // A clerk with the sales rights alone logs in: the sales are open to him, the rest is not,
    // and the core refuses what he may not do however it is asked.
    void aClerkReachesOnlyTheSales()
    {
        Operators::Record clerk{QStringLiteral("E2"), QStringLiteral("李四"), QStringLiteral("xs2027"), QStringLiteral("xs2027"),
                                QStringLiteral("使用"), QString(), QStringLiteral("我的工号"), QStringLiteral("E2")};
        const Outcome added = Operators::add(db(), QStringLiteral("admin"), clerk);
        QVERIFY2(added.ok(), qPrintable(added.message));
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E2' AND (MODULEENNAME IN ('mmSXCH', 'mmSXTH') "
                     "OR UPKEY IN (SELECT MAINKEY FROM ZLUSERMODULE WHERE USERCODE = 'E2' AND MODULEENNAME IN ('mmSXCH', 'mmSXTH')))");
        GlobalState &theirs = m_set.state;   // the session's state, as a login in the program sets it
        QVERIFY(OperatorLogin(db()).login(QStringLiteral("李四"), QStringLiteral("xs2027"), theirs));
        QCOMPARE(theirs.sUserCode, QStringLiteral("E2"));
        MainWindow window(*m_set.dm, theirs);
        window.confirmExit = [] { return true; };
        for (const char *menu : {"mmSXCH", "mmSXTH"})
            QVERIFY2(window.menuAction(QString::fromLatin1(menu))->isEnabled(), menu);
        for (const char *menu : {"mmCKJH", "mmCKDB", "mmViewStock", "mmSysSet", "mmOperMan", "mmBackup", "mmClean", "mmSQL", "mmBillLR"})
            QVERIFY2(!window.menuAction(QString::fromLatin1(menu))->isEnabled(), menu);
        const PostResult refused = PostStock(db(), *BillKinds::byCode("JH"), m_bills["JH"], PostAction::Unaudit, theirs.actor());
        QCOMPARE(refused.status, PostResult::Status::NotAllowed);
        QCOMPARE(stockRows(db()), (QStringList{"主仓 G1 79.00", "主仓 G2 50.00", "门店 G1 18.00"}));
    }

private:
    QString m_department;
    QMap<QString, QString> m_bills;   // the week's bills by kind
};

QS_TEST_GUI_MAIN(TestShopWeek)
#include "tst_shopweek.moc"
