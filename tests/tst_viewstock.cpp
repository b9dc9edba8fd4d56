#include "support/modalscript.h"
#include "support/testsupport.h"

#include "database/decimal.h"
#include "grid/datagrid.h"
#include "masterdata/classtreeview.h"
#include "common/waitwindow.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include "exchange/sheetreader.h"
#include "exchange/zipreader.h"
#include "exchange/gridexport.h"
#include "session/dbservices.h"
#include "shell/startnotices.h"
#include "reports/viewstock.h"
#include "shell/pageregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The stock report: its rows by the settings, class, warehouse and search; its colours, its
// reminder, and the corrections it starts.
class TestViewStock : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    Connection &db() { return m_set.db(); }

    static QStringList codes(const TfrmViewStock &w)
    {
        QStringList out;
        for (int r = 0; r < w.query().data().rowCount(); ++r)
            out << w.query().data().text(r, "CKNAME").trimmed() + u':' + w.query().data().text(r, "SPCODE").trimmed();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        TestSupport::clerkSettings(m_set.state);
        for (const char *sql : {
                 "INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)",
                 "INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('东仓', TRUE)",
                 "INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, '五金')",
                 "INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (2, 1, '螺丝')",
                 "INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (3, 0, '文具')",
                 "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, SPLOW, SPHI) VALUES ('A', '扳手', 1, TRUE, 5, 0)",
                 "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, SPLOW, SPHI) VALUES ('B', '螺丝钉', 2, TRUE, 0, 10)",
                 "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE) VALUES ('C', '铅笔', 3, FALSE)",
                 "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE) VALUES ('D', '橡皮', 3, TRUE)",
                 "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'A', 2, 10)",
                 "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'B', 12, 1.5)",
                 "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('东仓', 'B', -1, 1.5)",
                 "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'C', 3, 2)",
                 "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'D', 0, 2)"})
            db().execute(sql);
    }

    // Every row at first with the totals of quantity and value; a class with the one below
    // it; a warehouse; a search by name; the settings that hide zero rows and unused goods.
    // The stock warning list: its eleven columns in order, its note, its export under the sheet
    // name "StockWarning", and its layout kept for the next time.
    void theStockWarningListShowsAndExports()
    {
        QVERIFY(DbServices(*m_set.dm).IfShowStockWarning());
        StockWarningDialog dialog(m_set.dm->q(QStringLiteral("fdShowWarning")).data(), m_set.state);
        dialog.show();
        QStringList titles;
        for (int v = 0; v < dialog.grid()->columnCount(); ++v)   // as shown, left to right
            if (const int c = dialog.grid()->horizontalHeader()->logicalIndex(v); !dialog.grid()->isColumnHidden(c))
                titles << dialog.grid()->columnTitle(c);
        QCOMPARE(titles, (QStringList{"仓库名称", "商品编码", "商品名称", "规格型号", "计量单位", "颜色", "品牌", "条形码", "库存下限",
                                      "库存上限", "库存数量"}));
        QCOMPARE(dialog.grid()->model()->rowCount(), 2);   // A under 5, B over 10 in 主仓
        bool noted = false;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            noted |= l->text().startsWith(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示"));
        QVERIFY(noted);
        QTemporaryDir out;
        const QString xlsx = out.filePath(QStringLiteral("warning.xlsx"));
        dialog.chooseExportFile = [xlsx] { return xlsx; };
        dialog.openFile = [](const QString &) {};
        auto *excel = dialog.findChild<QPushButton *>(QStringLiteral("btnExcel"));
        QCOMPARE(excel->text(), QStringLiteral("导出EXCEL(&E)"));
        QCOMPARE(ModalScript::answering([&] { excel->click(); }, {false}), QStringList{QStringLiteral("文件已经成功导出，是否现在打开该文件？")});
        QString error;
        const SheetData sheet = TestSupport::firstSheet(SheetReader::openFast(xlsx, &error), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sheet.fields.value(0), QStringLiteral("仓库名称"));
        QCOMPARE(sheet.rows.size(), 2);
        ZipReader zip;
        QVERIFY(zip.open(xlsx, &error));
        const std::optional<QByteArray> book = zip.read(QStringLiteral("xl/workbook.xml"), &error);
        QVERIFY2(book && QString::fromUtf8(*book).contains(QStringLiteral("name=\"%1\"").arg(GridExport::sheetNameFor(QStringLiteral("StockWarning")))), qPrintable(error));
        dialog.grid()->setColumnWidth(2, 222);
        dialog.accept();
        StockWarningDialog again(m_set.dm->q(QStringLiteral("fdShowWarning")).data(), m_set.state);
        again.show();
        QCOMPARE(again.grid()->columnWidth(2), 222);
    }

    // While the stock is read the wait window says so.
    void theWaitWindowSaysWhatIsRead()
    {
        auto w = std::make_unique<TfrmViewStock>(*m_set.dm);
        QString shown;
        connect(w->grid()->model(), &QAbstractItemModel::modelReset, w.get(),
                [&shown] { shown = WaitWindow::current() ? WaitWindow::current()->text() : QStringLiteral("(none)"); });
        w->RefreshRecord();
        QCOMPARE(shown, QStringLiteral("正在载入库存数据..."));
    }

    void rowsFollowTheFilters()
    {
        auto w = std::make_unique<TfrmViewStock>(*m_set.dm);
        QCOMPARE(codes(*w), QStringList({"东仓:B", "主仓:A", "主仓:B", "主仓:C", "主仓:D"}));
        QCOMPARE(w->totals().value("SPQTY"), *Decimal::parse("16"));
        QCOMPARE(w->totals().value("SPMONEY"), *Decimal::parse("42.5"));
        w->classTree()->select(w->classTree()->classes()->indexOfId(1));
        QCOMPARE(codes(*w), QStringList({"东仓:B", "主仓:A", "主仓:B"}));
        w->warehouseBox()->setCurrentText(QStringLiteral("主仓"));
        QCOMPARE(codes(*w), QStringList({"主仓:A", "主仓:B"}));
        w->classTree()->select(0);
        w->fieldBox()->setCurrentIndex(0);   // 商品编码
        w->keyBox()->setText(QStringLiteral("B"));
        w->RefreshRecord();
        QCOMPARE(codes(*w), QStringList{"主仓:B"});
        w->keyBox()->setText(QStringLiteral("%"));   // exact: the text itself, not a pattern
        w->exactBox()->setChecked(true);
        w->RefreshRecord();
        QCOMPARE(codes(*w), QStringList());
        w->keyBox()->setText(QStringLiteral("O'Neil"));   // a quote is only a character
        w->RefreshRecord();
        QCOMPARE(codes(*w), QStringList());

        m_set.state.iShowZero = 1;
        m_set.state.SpState = 1;
        auto hidden = std::make_unique<TfrmViewStock>(*m_set.dm);
        QCOMPARE(codes(*hidden), QStringList({"东仓:B", "主仓:A", "主仓:B"}));   // negative shown; zero and unused gone
    }

    // Goods not in use in grey; with a number typed, goods in use below it in red; the
    // reminder counts below zero, above the upper and below the lower limit (0 = no limit).
    void coloursAndTheReminder()
    {
        auto w = std::make_unique<TfrmViewStock>(*m_set.dm);
        auto colourOf = [&](const char *code) {
            for (int r = 0; r < w->grid()->model()->rowCount(); ++r)
                if (w->grid()->model()->index(r, w->grid()->columnOf("SPCODE")).data().toString().trimmed() == QLatin1String(code))
                    return w->grid()->model()->index(r, 0).data(Qt::ForegroundRole).value<QColor>();
            return QColor();
        };
        QCOMPARE(colourOf("C"), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!colourOf("A").isValid());
        w->belowBox()->setText("3");
        QCOMPARE(colourOf("A"), QColor(Qt::red));
        QCOMPARE(colourOf("C"), QColor(0xC0, 0xC0, 0xC0));   // not in use: grey all the same
        QVERIFY(!colourOf("B").isValid() || colourOf("B") == QColor(Qt::red));
        const QStringList said = ModalScript::answering([&] { w->showReminder(); });
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("小于0的记录 1 条")), qPrintable(said[0]));
        QVERIFY(said[0].contains(QStringLiteral("超出库存上限的记录 1 条")));
        QVERIFY(said[0].contains(QStringLiteral("低于库存下限的记录 1 条")));
    }

    // A row a bill names is not deleted; a free one is after the question; recompute says how
    // many rows it wrote; a cost typed by hand takes the price pattern.
    void correctionsFromTheReport()
    {
        db().execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CKNAME, ISSH) VALUES ('XS.1', 'XS', '主仓', FALSE)");
        db().execute("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES ('XS.1', 1, 'A', 1)");
        auto w = std::make_unique<TfrmViewStock>(*m_set.dm);
        w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));   // 主仓:A
        QCOMPARE(ModalScript::answering([&] { w->deleteRow(); }), QStringList{QStringLiteral("已有单据在引用了此件商品，不能删除。")});
        w->grid()->setCurrentIndex(w->grid()->model()->index(4, 0));   // 主仓:D
        QCOMPARE(ModalScript::answering([&] { w->deleteRow(); }, {true, true}),
                 QStringList({QStringLiteral("确定要删除此库存记录？删除后不能恢复。"), QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。")}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM STOCKINFO WHERE SPCODE = 'D'").toInt(), 0);

        w->grid()->setCurrentIndex(w->grid()->model()->index(2, 0));   // 主仓:B
        w->askCost = [] { return QStringLiteral("3.456"); };
        ModalScript::answering([&] { w->setCostByHand(); }, {true, true});
        QCOMPARE(db().scalar("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = '主仓' AND SPCODE = 'B'").value<Decimal>(), *Decimal::parse("3.46"));
        w->askCost = [] { return QStringLiteral("abc"); };
        QCOMPARE(ModalScript::answering([&] { w->setCostByHand(); }), QStringList{QStringLiteral("请输入合法数字。")});

        const QStringList said = ModalScript::answering([&] { w->recomputeQuantities(); });
        QCOMPARE(said, QStringList{QStringLiteral("已完成0条库存记录的计算，请点击刷新按钮查看数据")});   // no audited bill
    }

    void theMenuOpensIt()
    {
        const auto factory = PageRegistry::factoryFor(QStringLiteral("mmViewStock"));
        QVERIFY(factory);
        std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
        QCOMPARE(page->objectName(), QStringLiteral("frmViewStock"));
    }
};

QS_TEST_GUI_MAIN(TestViewStock)
#include "tst_viewstock.moc"
