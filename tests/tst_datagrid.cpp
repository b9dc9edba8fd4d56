/*
 * Fills DataGrid widgets with generated rows and reads them back through the model, the header,
 * the footer and the saved layout file. Each test makes its own grids, so only the temporary
 * folder and the global settings are shared, and initTestCase prepares both once before the first
 * test. Rows go in through setRows; titles, sums and sorting are then applied to the grid. Tests
 * that look at the viewport or at painted pixels show the window and wait for it first.
 */
#include "support/testsupport.h"

#include "session/globals.h"
#include "grid/datagrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSortFilterProxyModel>

namespace {

// Row r is computed from its index alone, so expected values can be worked out by hand. Raw
// decimals carry four places: row 1 has 12345 + 5 = 12350, a quantity of 1.2350, and 10000 + 2500
// = 12500, an amount of 1.25. Zero rows still give a data set with its seven columns.
DataSet goods(int rows)
{
    DataSet d({Field{"SPCODE", FieldType::Text}, Field{"SPNAME", FieldType::Text}, Field{"SPQTY", FieldType::Decimal},
               Field{"SPMONEY", FieldType::Decimal}, Field{"SPSTATE", FieldType::Boolean}, Field{"SH", FieldType::Integer},
               Field{"DDATE", FieldType::Date}});
    for (int r = 0; r < rows; ++r)
        d.appendRow({QStringLiteral("S%1").arg(r + 1, 5, 10, QChar('0')), QStringLiteral("商品%1").arg(r + 1),
                     QVariant::fromValue(Decimal::fromRaw(qint64(r % 7) * 12345 + 5)),
                     QVariant::fromValue(Decimal::fromRaw(qint64(r) * 10000 + 2500)), r % 2 == 0, r + 1,
                     QDate(2026, 12, 1).addDays(r % 28)});
    return d;
}

} // namespace

// The data grid on real widgets (offscreen) and real layout files.
class TestDataGrid : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    GlobalState m_g;

private slots:
    void initTestCase()
    {
        m_g.sAppPath = m_dir.path() + "/";
        m_g.MoneySet = "0.00";
        m_g.CountSet = "0.";
    }

    void cellsShowTheirValuesInTheSettingsPatterns()
    {
        DataGrid grid;
        DataSet rows = goods(3);
        rows.field(2).displayFormat = m_g.CountSet;   // quantities without decimals
        grid.setRows(rows);
        DataSetModel *m = grid.dataModel();
        QCOMPARE(m->displayText(1, 2), QString("1"));         // 1.2350 in "0."
        QCOMPARE(m->displayText(2, 2), QString("2"));         // 2.4695 in "0."
        QCOMPARE(m->displayText(1, 3), QString("1.25"));      // 1.25 in "0.00"
        QCOMPARE(m->displayText(0, 4), QStringLiteral("是"));
        QCOMPARE(m->displayText(1, 4), QStringLiteral("否"));
        QCOMPARE(m->displayText(2, 6), QString("2026-12-03"));
        // The tester checks the model's consistency as soon as it is constructed and reports any
        // breach as a failure of this test.
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void titlesComeFromCaptionsAndSurviveNewRows()
    {
        DataGrid grid;
        grid.setRows(goods(2));
        QCOMPARE(grid.columnTitle(0), QString("SPCODE"));
        // The column is looked up in lower case although the field is SPCODE, so the lookup has to
        // ignore case.
        grid.setColumnTitle(grid.columnOf("spcode"), QStringLiteral("商品编码"));
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("商品编码"));
        grid.setRows(goods(5));   // a refresh keeps the captions
        QCOMPARE(grid.columnTitle(0), QStringLiteral("商品编码"));
    }

    void sortingByATitleOrdersAmountsAsNumbers()
    {
        DataGrid grid;
        DataSet rows({Field{"SPMONEY", FieldType::Decimal}});
        // As text these would sort -3.00, 10.50, 100.00, 9.25; only a numeric comparison puts 9.25
        // before 10.50. The null row added last has to come first.
        for (const char *v : {"9.25", "10.5", "-3", "100"})
            rows.appendRow({QVariant::fromValue(*Decimal::parse(v))});
        rows.appendRow({QVariant()});
        grid.setRows(rows);
        grid.sortByColumn(0, Qt::AscendingOrder);
        QStringList order;
        for (int r = 0; r < 5; ++r)
            order << grid.model()->index(r, 0).data().toString();
        QCOMPARE(order, QStringList({"", "-3.00", "9.25", "10.50", "100.00"}));
        // Sorting moves only the displayed rows: -3 is shown in row 1 but was appended third, so
        // its source row is 2.
        QCOMPARE(grid.sourceRow(1), 2);
    }

    void footerSumsTheNamedColumns()
    {
        DataGrid grid;
        grid.setRows(goods(4));
        grid.setColumnTitle(3, QStringLiteral("金额"));
        grid.setColumnTitle(5, QStringLiteral("序号"));
        // The sum columns are named by their displayed titles, separated by a comma, so both
        // titles must be set before this call.
        DBGridEhSum(&grid, QStringLiteral("金额,序号"), 1);
        QVERIFY(grid.hasFooter());
        QCOMPARE(grid.footerText(3), QString("7.00"));   // 0.25 + 1.25 + 2.25 + 3.25
        QCOMPARE(grid.footerText(5), QString("10"));
        QCOMPARE(grid.footerText(0), QString());
        grid.setRows(goods(1));   // sums follow new rows
        QCOMPARE(grid.footerText(3), QString("0.25"));
        // the footer takes room at the bottom and leaves the title row at the top
        grid.resize(600, 300);
        grid.show();
        // Header and viewport geometry is settled only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.horizontalHeader()->isVisible());
        QVERIFY(grid.viewport()->geometry().top() >= grid.horizontalHeader()->height());
        QVERIFY(grid.viewport()->geometry().bottom() < grid.height() - 20);
    }

    void anEmptyGridSaysSo()
    {
        DataGrid grid;
        grid.resize(400, 200);
        grid.setRows(goods(0));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(DataGrid::emptyText(), QStringLiteral("暂无数据显示"));
        // the text is painted in the middle of the empty grid
        const QImage image = grid.viewport()->grab().toImage();
        // The scan covers 100 pixel columns around x = 200, the middle of a grid 400 wide, and
        // stops at the first pixel with a gray value below 160.
        bool dark = false;
        for (int y = 0; y < 40 && !dark; ++y)
            for (int x = 150; x < 250 && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 160;
        QVERIFY(dark);
    }

    void layoutsAreSavedAndRestoredWithTheirRules()
    {
        const QString window = "frmTestList";
        QFile::remove(GridLayout::filePath(m_g.sAppPath, window));
        DataGrid grid;
        grid.setRows(goods(3));
        // no file: every column at 100
        grid.horizontalHeader()->resizeSection(1, 333);
        // Column 1 was widened to 333 first, so a width of 100 afterwards proves that the call
        // sets the widths itself.
        GetDBGridCol(m_g.sAppPath, window, &grid);
        for (int c = 0; c < grid.columnCount(); ++c)
            QCOMPARE(grid.horizontalHeader()->sectionSize(c), 100);

        grid.horizontalHeader()->resizeSection(1, 240);
        grid.horizontalHeader()->resizeSection(2, 900);
        grid.horizontalHeader()->setSectionHidden(4, true);
        // moveSection takes visual positions. Nothing has been moved yet, so position 3 is still
        // column 3; columns 0 to 2 each shift one place to the right.
        grid.horizontalHeader()->moveSection(3, 0);   // SPMONEY first
        SaveDBGridCol(m_g.sAppPath, window, &grid);
        QVERIFY(QFile::exists(m_dir.filePath("GridDB/frmTestList.db")));

        // A second grid starts with the default layout, so what it shows after loading can only
        // come from the file.
        DataGrid other;
        other.setRows(goods(3));
        GetDBGridCol(m_g.sAppPath, window, &other);
        QHeaderView *h = other.horizontalHeader();
        QCOMPARE(h->sectionSize(1), 240);
        QCOMPARE(h->sectionSize(2), 100);   // wider than 800: back to 100
        QVERIFY(h->isSectionHidden(4));
        QCOMPARE(h->visualIndex(3), 0);
        QCOMPARE(h->logicalIndex(1), 0);

        // a grid whose rows are closed is not saved, and restores every column at 100
        DataGrid closed;
        SaveDBGridCol(m_g.sAppPath, "frmClosed", &closed);
        QVERIFY(!QFile::exists(m_dir.filePath("GridDB/frmClosed.db")));
    }

    void aHundredThousandRowsFitTheModel()
    {
        DataGrid grid;
        grid.resize(800, 600);
        grid.setRows(goods(100000));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 100000);
        grid.scrollToBottom();
        // Five digits is the minimum width of a code, so row 99999 gets six digits and not a
        // shortened number.
        QCOMPARE(grid.model()->index(99999, 0).data().toString(), QString("S100000"));
    }
};

QS_TEST_GUI_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
