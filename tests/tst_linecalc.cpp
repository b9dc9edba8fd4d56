/*
 * Runs the bill grid's line computation on plain rows of strings, with no grid or window. Each
 * data row describes a grid as text: its columns, its filled cells and the cell being edited. The
 * test builds the rows from that, lets LineCalc::compute change them in place, then compares
 * single cells and the totals. Two further tests cover the lookup of columns by name and the text
 * form of discounts.
 */
#include "bills/linecalc.h"
#include "database/decimal.h"

#include <QTest>

namespace {

// The order matters: columnsAreFoundByName() expects these exact positions, such as SPCODE at 1
// and SPMONEY at 12.
const QStringList DiscountGrid = {"SH", "SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR",
                                  "SPQTY", "SPPRICE", "JK", "JKPRICE", "SPMONEY", "SPNOTE", "SPINPRICE"};
// Without JK and JKPRICE, SPMONEY moves up to position 10.
const QStringList PlainGrid = {"SH", "SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR",
                               "SPQTY", "SPPRICE", "SPMONEY", "SPNOTE"};

} // namespace

// The line computation of the bill grids on their cells alone, addressed by column name.
class TestLineCalc : public QObject
{
    Q_OBJECT

private slots:
    void computesLinesAndTotals_data()
    {
        QTest::addColumn<QStringList>("grid");            // the grid's column names
        QTest::addColumn<QStringList>("patterns");        // count, price, money
        QTest::addColumn<QStringList>("lines");           // "COLUMN=value,..." per line
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QString>("currentColumn");
        QTest::addColumn<QStringList>("expected");        // "row:COLUMN=value"
        QTest::addColumn<QString>("totalQty");
        QTest::addColumn<QString>("totalAmount");

        const QStringList twoPlaces = {"0.00", "0.00", "0.00"};
        QTest::newRow("one-key discount 0.8: 8 and 4, 24 and 8, total 32")
            << DiscountGrid << twoPlaces
            << QStringList{"SPQTY=3,SPPRICE=10,JK=0.8", "SPQTY=2,SPPRICE=5,JK=0.8"} << 0 << "JK"
            << QStringList{"0:JKPRICE=8.00", "0:SPMONEY=24.00", "1:JKPRICE=4.00", "1:SPMONEY=8.00"} << "5" << "32";
        // Backwards from 30: 30 / 4 = 7.50 discounted, and 7.50 / 0.5 = 15.00 as the price. The
        // second line is not the edited one, so its 77 stays and is totalled: 30 + 77 = 107.
        QTest::newRow("a typed amount derives its own line backwards; the other keeps its zero discount")
            << DiscountGrid << twoPlaces
            << QStringList{"SPQTY=4,SPPRICE=1,JK=0.5,SPMONEY=30", "SPQTY=2,SPPRICE=9,JK=0,SPMONEY=77"} << 0 << "SPMONEY"
            << QStringList{"0:JKPRICE=7.50", "0:SPPRICE=15.00", "0:SPMONEY=30", "1:SPPRICE=9", "1:SPMONEY=77"} << "6" << "107";
        // With both zeros replaced by 1, the price is 12 / 1 / 1 = 12.00, and the replaced
        // quantity counts in the total.
        QTest::newRow("a zero quantity and a zero discount on the typed line become 1")
            << DiscountGrid << twoPlaces << QStringList{"SPQTY=0,SPPRICE=1,JK=0,SPMONEY=12"} << 0 << "SPMONEY"
            << QStringList{"0:SPQTY=1.00", "0:JK=1", "0:SPPRICE=12.00"} << "1" << "12";
        QTest::newRow("the plain grid: amount = quantity × price")
            << PlainGrid << twoPlaces << QStringList{"SPQTY=3,SPPRICE=2.5"} << 0 << "SPQTY"
            << QStringList{"0:SPMONEY=7.50"} << "3" << "7.5";
        // 1.2345 × 0.9 = 1.11105 is shown as 1.111, and three of them give 3.33. The second line
        // has an empty discount, which is not the same as a zero one; its 99 makes the total
        // 102.33.
        QTest::newRow("three patterns: the amount in money's, the discounted price in price's; no discount: left alone, still totalled")
            << DiscountGrid << QStringList{"0.", "0.000", "0.00"}
            << QStringList{"SPQTY=3,SPPRICE=1.2345,JK=0.9", "SPQTY=5,SPPRICE=7,SPMONEY=99"} << 0 << "SPQTY"
            << QStringList{"0:JKPRICE=1.111", "0:SPMONEY=3.33", "1:JKPRICE=", "1:SPMONEY=99"} << "8" << "102.33";
        // The 13-digit quantity excludes the first line from both totals, leaving 2 and 10 from
        // the second.
        QTest::newRow("a barcode in the quantity: that line is left alone and not totalled")
            << DiscountGrid << twoPlaces
            << QStringList{"SPQTY=6901234567890,SPPRICE=200,JK=1,JKPRICE=200,SPMONEY=200", "SPQTY=2,SPPRICE=5,JK=1"} << 0 << "SPQTY"
            << QStringList{"0:SPMONEY=200", "1:SPMONEY=10.00"} << "2" << "10";
    }

    void computesLinesAndTotals()
    {
        QFETCH(QStringList, grid);
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, lines);
        QFETCH(int, currentRow);
        QFETCH(QString, currentColumn);
        QFETCH(QStringList, expected);
        QFETCH(QString, totalQty);
        QFETCH(QString, totalAmount);

        QList<QStringList> rows;
        for (const QString &line : lines) {
            QStringList row(grid.size());
            // Every line gets an article code, S1, S2 and so on, written first so that a line's
            // own text could replace it.
            row[int(grid.indexOf("SPCODE"))] = QStringLiteral("S%1").arg(rows.size() + 1);
            // Columns not named in the text stay empty. A name the grid lacks would give index -1,
            // which is no valid position in the row.
            for (const QString &cell : line.split(u','))
                row[int(grid.indexOf(cell.section(u'=', 0, 0)))] = cell.section(u'=', 1);
            rows << row;
        }
        const LineCalc::Formats formats{patterns[0], patterns[1], patterns[2]};
        // Both the edited row and column are passed, because the direction of the computation
        // depends on them: typing in SPMONEY works back to the price, typing in JK or SPQTY works
        // forward to the amount.
        const LineCalc::Totals t =
            LineCalc::compute(rows, LineCalc::Columns::named(grid), currentRow, int(grid.indexOf(currentColumn)), formats);
        // Only the listed cells are compared, as text, so trailing zeros count. An expectation
        // ending in "=" asks for an empty cell.
        for (const QString &e : expected) {
            const int row = e.section(u':', 0, 0).toInt();
            const QString column = e.section(u':', 1).section(u'=', 0, 0);
            QCOMPARE(rows[row][int(grid.indexOf(column))], e.section(u'=', 1));
        }
        // The expected index hangs on the data row's name: 0 for the one starting with "a
        // barcode", -1 for the others. Renaming that row changes what is checked.
        QCOMPARE(t.outOfRange, QString(QTest::currentDataTag()).startsWith("a barcode") ? 0 : -1);
        // Totals are compared as numbers, so 32 can be written without the pattern's decimals.
        QCOMPARE(t.qty, *Decimal::parse(totalQty));
        QCOMPARE(t.amount, *Decimal::parse(totalAmount));
    }

    void columnsAreFoundByName()
    {
        const LineCalc::Columns d = LineCalc::Columns::named(DiscountGrid);
        QCOMPARE(QList<int>({d.code, d.qty, d.price, d.discount, d.discountedPrice, d.amount}), QList<int>({1, 8, 9, 10, 11, 12}));
        const LineCalc::Columns p = LineCalc::Columns::named(PlainGrid);
        // A column the grid lacks is reported as -1, here the discount and the discounted price.
        QCOMPARE(QList<int>({p.code, p.qty, p.price, p.discount, p.discountedPrice, p.amount}), QList<int>({1, 8, 9, -1, -1, 10}));
    }

    void discountsKeepTheirOwnPrecision()
    {
        QCOMPARE(LineCalc::discountText(*Decimal::parse("0.8")), QString("0.8"));
        // Trailing zeros go but the third decimal stays, where a two-place pattern would have
        // rounded the discount.
        QCOMPARE(LineCalc::discountText(*Decimal::parse("0.8750")), QString("0.875"));
    }
};

// No application object is created, so the code tested here must not need one.
QTEST_APPLESS_MAIN(TestLineCalc)
#include "tst_linecalc.moc"
