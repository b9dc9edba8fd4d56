/*
 * Checks period reports against a temporary account set by entering bills through the support
 * helpers, opening the report windows and comparing their rows, totals, charts, footers and PDF
 * text with figures worked out by hand. Before a test runs, init() fills the shared m_set with one
 * warehouse, two goods classes and three goods. A test then enters its own bills, calls open() to
 * get a window already refreshed for a period, and reads the result back through rows(). Bills
 * must be entered before the window is opened or refreshed, because the figures come from the
 * query run at that moment.
 */
#include "support/billmaker.h"
#include "support/printsupport.h"
#include "support/testsupport.h"

#include "grid/datagrid.h"
#include "printing/reportpainter.h"
#include "reports/billreports.h"
#include "reports/filterpanel.h"
#include "reports/quickperiods.h"
#include "reports/reportchart.h"
#include "shell/pageregistry.h"

#include <cmath>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QMenu>
#include <QPushButton>

using TestSupport::MadeBill;

namespace {

// Must match the warehouse name that init() inserts into ZLCKINFO, since the bills made here refer
// to it by this text.
const QString Main = QStringLiteral("主仓");

} // namespace

// Sales by day, month and year (by goods and by bill), their quick periods, the charts beside
// them and beside sales per customer, and a report printed to PDF through its template.
class TestSalesPeriods : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole class and opened again in init(). Windows hold a reference to its dm, so
    // they are locals of the tests and are gone before the next opening.
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    // Sets both ends of the period before the one refresh, so the rows belong to the whole period
    // asked for. The menu name must be one that PeriodReport::byMenu knows, because its result is
    // dereferenced at once. The caller owns the window, which is never shown.
    std::unique_ptr<TfrmPeriodReport> open(const char *menu, QDate from, QDate to)
    {
        auto w = std::make_unique<TfrmPeriodReport>(*m_set.dm, *PeriodReport::byMenu(QString::fromLatin1(menu)));
        w->beginBox()->setDate(from);
        w->endBox()->setDate(to);
        w->RefreshRecord();
        return w;
    }

    // Flattens the loaded rows to one string each, with the cells in the order of the columns
    // asked for, so a whole result compares in one QCOMPARE. It sees just the page the query
    // holds: with a page size of 1 it returns one string. An empty result gives an empty list.
    static QStringList rows(const TfrmPeriodReport &w, const QStringList &columns)
    {
        QStringList out;
        const DataSet &d = w.query().data();
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (const QString &c : columns)
                cells << d.text(r, c).trimmed();
            out << cells.join(u' ');
        }
        return out;
    }

    // Quantity and price are passed as text, so {"A", "2", "10"} is 2 of A at 10. QVERIFY returns
    // from this helper alone: a bill that could not be made marks the test as failed, but the
    // calling test runs on.
    void sell(QDate date, const QString &customer, const QList<TestSupport::MadeLine> &lines, bool audit = true)
    {
        MadeBill b{"XS", date, Main, lines};
        b.audit = audit;
        b.partnerName = customer;
        QVERIFY(!TestSupport::makeBill(db(), b).isEmpty());
    }

private slots:
    // Qt Test calls this before each test function and before each data row. The exact row counts
    // and sums expected below hold only when no bills of an earlier test are left.
    void init()
    {
        QVERIFY(m_set.open());
        TestSupport::clerkSettings(m_set.state);
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
        db().execute("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (12, 0, '五金')");
        // Class 13 is a child of 12, and goods B sits in it. That lets a filter on class 12 show
        // whether goods of child classes are taken in.
        db().execute("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (13, 12, '螺丝')");
        for (const char *sql : {"INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('A', '商品A', 12)",
                                "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('B', '商品B', 13)",
                                "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('GONE', '删除的', 12)"})
            db().execute(sql);
    }

    // The columns today and end are separate because the choices start from different dates. "上月"
    // and "下月" move from the end date shown, so an end of 2025-12-31 gives November 2025 for "上月"
    // although today is in January 2026. The "近N月" choices and the yearly ones count from today.
    void quickPeriodsFollowTheCalendar_data()
    {
        QTest::addColumn<bool>("years");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate jan(2026, 1, 20);
        QTest::newRow("this month") << false << "本月" << jan << jan << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("last month in January") << false << "上月" << jan << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("last month from the end shown") << false << "上月" << jan << QDate(2025, 12, 31) << QDate(2025, 11, 1) << QDate(2025, 11, 30);
        QTest::newRow("next month in December") << false << "下月" << jan << QDate(2025, 12, 31) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("two months in January") << false << "近2月" << jan << jan << QDate(2025, 12, 1) << QDate(2026, 1, 31);
        // Here end is 2026-01-20, yet the range closes with March, the month of today. Six months
        // counting March itself start at October 2025, across the year boundary.
        QTest::newRow("six months in March") << false << "近6月" << QDate(2026, 3, 5) << jan << QDate(2025, 10, 1) << QDate(2026, 3, 31);
        QTest::newRow("six months in September") << false << "近6月" << QDate(2026, 9, 5) << jan << QDate(2026, 4, 1) << QDate(2026, 9, 30);
        QTest::newRow("first half") << false << "上半年" << jan << jan << QDate(2026, 1, 1) << QDate(2026, 6, 30);
        QTest::newRow("second half") << false << "下半年" << jan << jan << QDate(2026, 7, 1) << QDate(2026, 12, 31);
        QTest::newRow("this year") << true << "今年" << QDate(2024, 5, 1) << jan << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("last year") << true << "去年" << QDate(2024, 5, 1) << jan << QDate(2023, 1, 1) << QDate(2023, 12, 31);
        // The current year is one of the six, so 2024 goes back five years, to 2019.
        QTest::newRow("six years") << true << "近6年" << QDate(2024, 5, 1) << jan << QDate(2019, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("ten years") << true << "近10年" << QDate(2024, 5, 1) << jan << QDate(2015, 1, 1) << QDate(2024, 12, 31);
    }

    void quickPeriodsFollowTheCalendar()
    {
        QFETCH(bool, years);
        QFETCH(QString, item);
        QFETCH(QDate, today);
        QFETCH(QDate, end);
        const QuickPeriods kind = years ? QuickPeriods::Years : QuickPeriods::Months;
        // range() takes a position in the list of items, so the rows name a choice by its text and
        // the position is looked up. A text that is not in the list gives -1 and must stop here.
        const int index = int(QuickPeriod::items(kind).indexOf(item));
        QVERIFY(index >= 0);
        QDate from, to;
        QVERIFY(QuickPeriod::range(kind, index, today, end, from, to));
        QTEST(from, "from");
        QTEST(to, "to");
    }

    // Three days of sales in a month: three rows per goods item by day, one by month and by
    // year; unaudited deliveries count until the state filter says otherwise; a goods item no
    // longer in the goods table drops out; the class filter is that class only; the bill
    // windows total the bill amounts.
    void salesAreTotalledPerDayMonthAndYear()
    {
        // The December bills come to 12, 20, 30 and 1, and the November one to 40. The one of
        // December 3 is left unaudited, and the one of December 4 holds nothing but the goods
        // deleted below.
        sell(QDate(2026, 12, 1), "甲", {{"A", "1", "10"}, {"B", "2", "1"}});
        sell(QDate(2026, 12, 2), "甲", {{"A", "2", "10"}});
        sell(QDate(2026, 12, 3), "乙", {{"A", "3", "10"}}, false);
        sell(QDate(2026, 11, 30), "乙", {{"A", "4", "10"}});
        sell(QDate(2026, 12, 4), "甲", {{"GONE", "1", "1"}});
        // Deleted after the sale, so that a stored bill line is left pointing at goods that no
        // longer exist.
        db().execute("DELETE FROM ZLSPINFO WHERE SPCODE = 'GONE'");

        auto day = open("mmDaySaleByGoods", QDate(2026, 12, 1), QDate(2026, 12, 31));
        QCOMPARE(rows(*day, {"DDATE", "SPCODE", "SPQTY", "SPMONEY"}),
                 (QStringList{"2026-12-01 A 1 10", "2026-12-01 B 2 2", "2026-12-02 A 2 20", "2026-12-03 A 3 30"}));
        // 10 + 2 + 20 + 30; the 1 for GONE is not in it.
        QCOMPARE(day->totals().value("SPMONEY").toString(), QStringLiteral("62"));
        // which bills the figures count is said beside them
        QVERIFY(day->scope() && day->scope()->isVisibleTo(day.get()));
        QCOMPARE(day->scope()->text(), QStringLiteral("统计范围：全部送货单，含未审核的"));
        ReportFilterPanel *f = day->filters();
        f->setValue(f->indexOf(QStringLiteral("审核状态")), QStringLiteral("已审核"));
        day->RefreshRecord();
        QCOMPARE(day->query().data().rowCount(), 3);
        QCOMPARE(day->scope()->text(), QStringLiteral("统计范围：已审核的送货单"));
        // The audit filter set above stays in force, so A of December 3 is still absent, and B
        // drops out because its class is 13, not 12.
        f->setValue(f->indexOf(QStringLiteral("商品类别")), QStringLiteral("12)五金"));
        day->RefreshRecord();
        QCOMPARE(rows(*day, {"DDATE", "SPCODE"}), (QStringList{"2026-12-01 A", "2026-12-02 A"}));

        auto month = open("mmMonthSaleByGoods", QDate(2026, 11, 1), QDate(2026, 12, 31));
        // A new window starts with its own default filters, so the unaudited 3 of A count again: 1
        // + 2 + 3 = 6 for December.
        QCOMPARE(rows(*month, {"DDATE", "SPCODE", "SPQTY", "SPMONEY"}), (QStringList{"2026-11 A 4 40", "2026-12 A 6 60", "2026-12 B 2 2"}));
        auto year = open("mmYearSaleByGoods", QDate(2026, 1, 1), QDate(2026, 12, 31));
        QCOMPARE(rows(*year, {"DDATE", "SPCODE", "SPQTY"}), (QStringList{"2026 A 10", "2026 B 2"}));

        auto bills = open("mmMonthSaleByBill", QDate(2026, 11, 1), QDate(2026, 12, 31));
        // By bill, the goods table plays no part: December is 12 + 20 + 30 + 1 = 63, one more than
        // the 62 by goods.
        QCOMPARE(rows(*bills, {"DDATE", "BILLMONEY", "YSMONEY"}), (QStringList{"2026-11 40 40", "2026-12 63 63"}));
        bills->filters()->setValue(bills->filters()->indexOf(QStringLiteral("客户名称")), QStringLiteral("乙"));
        bills->RefreshRecord();
        QCOMPARE(rows(*bills, {"DDATE", "BILLMONEY"}), (QStringList{"2026-11 40", "2026-12 30"}));

        // the year window opens on this year; a quick choice only sets the dates
        auto fresh = std::make_unique<TfrmPeriodReport>(*m_set.dm, *PeriodReport::byMenu(QStringLiteral("mmYearSaleByBill")));
        QCOMPARE(fresh->beginBox()->date(), QDate(QDate::currentDate().year(), 1, 1));
        const int rowsBefore = fresh->query().data().rowCount();
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is emitted by hand. Position 1 is last year, as the date check shows.
        fresh->quickPeriods()->setCurrentIndex(1);
        emit fresh->quickPeriods()->activated(1);
        QCOMPARE(fresh->beginBox()->date(), QDate(QDate::currentDate().year() - 1, 1, 1));
        QCOMPARE(fresh->query().data().rowCount(), rowsBefore);
    }

    // The charts sum the whole result per period or show the best customers, follow the
    // filters, and save as a PNG picture.
    void chartsFollowTheReports()
    {
        sell(QDate(2026, 11, 3), "甲", {{"A", "1", "10"}});
        sell(QDate(2026, 12, 1), "甲", {{"A", "2", "10"}, {"B", "5", "1"}});
        // Customers 客户00 to 客户11 buy 1 to 12 pieces of B at 1, which is 78 in all and gives each a
        // different rank.
        for (int i = 0; i < 12; ++i)
            sell(QDate(2026, 12, 2), QStringLiteral("客户%1").arg(i, 2, 10, QLatin1Char('0')), {{"B", QString::number(i + 1), "1"}});

        auto month = open("mmMonthSaleByGoods", QDate(2026, 11, 1), QDate(2026, 12, 31));
        QVERIFY(month->chart());
        QCOMPARE(month->chart()->points().size(), 2);
        QCOMPARE(month->chart()->points()[0].label, QStringLiteral("2026-11"));
        QCOMPARE(month->chart()->points()[1].value.toString(), QStringLiteral("103"));   // 20 + 5 + 78
        // the axis reads in round numbers
        const QList<double> ticks = month->chart()->ticks();
        // At least three ticks are needed before ticks[1] is read. The step is then divided by its
        // power of ten: 20 gives 20 / 10 = 2, which is in the list of round steps. The 10 covers a
        // step whose logarithm rounds to just below a whole number.
        QVERIFY(ticks.size() >= 3);
        QCOMPARE(ticks.first(), 0.0);
        QVERIFY(ticks.last() >= 103);
        const double step = ticks[1] - ticks[0];
        const double scale = std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(QList<double>({1, 2, 2.5, 5, 10}).contains(step / scale), qPrintable(QString::number(step)));
        month->filters()->setValue(month->filters()->indexOf(QStringLiteral("货品编码")), QStringLiteral("A"));
        month->RefreshRecord();
        QCOMPARE(month->chart()->points()[1].value.toString(), QStringLiteral("20"));

        auto customers = open("mmkhSum", QDate(2026, 12, 1), QDate(2026, 12, 31));
        const QList<ChartPoint> top = customers->chart()->points();
        // Twelve numbered customers and 甲 make thirteen, cut to ten. 甲 leads with 20 + 5, as
        // November lies outside the period; then come 客户11 with 12 down to 客户03 with 4.
        QCOMPARE(top.size(), 10);
        QCOMPARE(top.first().label, QStringLiteral("甲"));   // 25
        QCOMPARE(top[1].label, QStringLiteral("客户11"));
        QCOMPARE(top.last().label, QStringLiteral("客户03"));

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("chart.png"));
        // Stands in for the file choice, so the export runs without a dialog. It has to be set
        // before the action is triggered.
        customers->choosePngFile = [&] { return png; };
        QAction *save = nullptr;
        for (QAction *a : customers->button(QStringLiteral("btnSet"))->menu()->actions())
            if (a->text() == QStringLiteral("导出图表"))
                save = a;
        QVERIFY(save);
        save->trigger();
        // QImage is null when the file is missing or cannot be decoded, so the next check covers
        // both the writing and the format. The temporary directory is removed at the end of the
        // test, so the picture is loaded before that.
        const QImage picture(png);
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 640 && picture.height() >= 400);
    }

    // A report's rows printed through the default template of its print kind into a PDF file:
    // the period, each row and the total are on the page.
    void aReportPrintsToPdfThroughItsTemplate()
    {
        sell(QDate(2026, 12, 1), "甲", {{"A", "1", "12.5"}});
        sell(QDate(2026, 12, 2), "甲", {{"A", "2", "10"}});
        auto day = open("mmDaySaleByBill", QDate(2026, 12, 1), QDate(2026, 12, 31));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("day.pdf"));
        // A QVERIFY2 that fails inside the callback leaves just the callback. The flag then stays
        // false, and the check after PrintRecord() ends the test before the PDF is read; it also
        // catches a callback that was never called.
        bool printed = false;
        day->print = [&](const DataSet &rows) {
            const QString failed = PrintSupport::printPeriodRows(*m_set.dm, TBillType::btDaySale, day->beginBox()->date(),
                                                                 day->endBox()->date(), rows, QStringLiteral("日销售报表"), pdf);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            printed = true;
        };
        day->PrintRecord();
        QVERIFY(printed);
        const QString text = PrintSupport::pdfText(pdf);
        // Sold at 12.5 but expected as 12.50, so the two places come from the printing. 32.50 is
        // the total, 12.50 + 20.00.
        for (const char *expected : {"日销售报表", "2026-12-01", "2026-12-02", "12.50", "20.00", "32.50"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // The movement summary brings its footer with its rows: one row a page, the footer sums
    // every row on every page, the grid and what is printed hold the report's columns alone,
    // and a period without movements shows zeros.
    void theSummarysFooterComesWithItsFirstPage()
    {
        // Set before open(), which already loads the first page.
        m_set.state.iPageSize = 1;
        TestSupport::makeBill(db(), MadeBill{"JH", QDate(2026, 12, 1), Main, {{"A", "10", "2"}, {"B", "4", "1"}}});
        sell(QDate(2026, 12, 2), QStringLiteral("华联超市"), {{"A", "3", "5"}});
        auto w = open("mmJXCSUM", QDate(2026, 12, 1), QDate(2026, 12, 31));
        const DataGrid *grid = w->grid();
        auto footer = [&](const char *column) { return grid->footerText(grid->columnOf(QString::fromLatin1(column))); };
        QCOMPARE(rows(*w, {"SPCODE", "RKQTY", "CKQTY"}), QStringList{"A 10 3"});
        QCOMPARE(w->query().data().columnCount(), int(PeriodReport::byMenu("mmJXCSUM")->columns.size()));
        // 10 of A and 4 of B came in, though the page shows A alone. The 11.00 below is what
        // remains after 3 of A went out.
        QCOMPARE(footer("RKQTY"), QStringLiteral("14.00"));
        QCOMPARE(footer("NOWQTY"), QStringLiteral("11.00"));
        w->nextPage();
        QCOMPARE(rows(*w, {"SPCODE", "RKQTY", "CKQTY"}), QStringList{"B 4 0"});
        QCOMPARE(footer("RKQTY"), QStringLiteral("14.00"));
        // 3 of A sold at 5; the sum stays in the footer although A is no longer on the page.
        QCOMPARE(footer("SXCHMONEY"), QStringLiteral("15.00"));

        w->beginBox()->setDate(QDate(2020, 1, 1));
        w->endBox()->setDate(QDate(2020, 1, 31));
        w->RefreshRecord();
        QCOMPARE(w->query().data().rowCount(), 0);
        // The footer must be recomputed for an empty result: neither the earlier 14.00 nor a blank
        // may remain.
        QCOMPARE(footer("RKQTY"), QStringLiteral("0.00"));
    }

    // Builds the pages the way a menu name leads to them, through the registry's factory, and
    // checks the class that comes out. The factory is tested before it is called, and the
    // unique_ptr deletes the page at the end of its round. A failure message carries the menu
    // name.
    void everyWindowIsRegistered()
    {
        for (const char *menu : {"mmDaySaleByGoods", "mmMonthSaleByGoods", "mmYearSaleByGoods", "mmDaySaleByBill", "mmMonthSaleByBill",
                                 "mmYearSaleByBill", "mmJXCDetail", "mmInOutDetailByUnit", "mmInOutDetailByDept", "mmJXCSUM"}) {
            const PageRegistry::Factory make = PageRegistry::factoryFor(QString::fromLatin1(menu));
            QVERIFY2(make, menu);
            std::unique_ptr<FunctionPage> page(make(*m_set.dm));
            QVERIFY2(qobject_cast<TfrmPeriodReport *>(page.get()), menu);
        }
    }

    // The monthly sales windows open on "本月", the yearly ones on no choice.
    void theMonthlySalesOpenOnThisMonth()
    {
        // The windows are built directly, without open(), so the choice read is the one the
        // constructor leaves.
        for (const char *menu : {"mmMonthSaleByGoods", "mmMonthSaleByBill"}) {
            TfrmPeriodReport w(*m_set.dm, *PeriodReport::byMenu(QString::fromLatin1(menu)));
            QVERIFY2(w.quickPeriods(), menu);
            QCOMPARE(w.quickPeriods()->currentText(), QStringLiteral("本月"));
        }
        TfrmPeriodReport year(*m_set.dm, *PeriodReport::byMenu(QStringLiteral("mmYearSaleByGoods")));
        QVERIFY(year.quickPeriods());
        // -1 is how QComboBox reports that nothing is selected.
        QCOMPARE(year.quickPeriods()->currentIndex(), -1);
    }
};

// The test class with Q_OBJECT is declared in a source file, so the moc include after this line is
// needed for its meta-object to be linked.
QS_TEST_GUI_MAIN(TestSalesPeriods)
#include "tst_salesperiods.moc"
