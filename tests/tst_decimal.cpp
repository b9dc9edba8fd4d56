/*
 * Checks a fixed-point decimal type whose raw value is a qint64 counting ten-thousandths, so
 * 12.3456 is raw 123456. Parsing, products, quotients and scaled values round a tie to the even
 * last digit, while formatting rounds halves away from zero. Qt Test calls a _data slot first and
 * then runs the slot of the same name once per row. The slots share no state, so their order does
 * not matter.
 */
#include "database/decimal.h"

#include <QTest>

#include <stdexcept>

class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void parseAcceptsPlainNumbersAndRoundsExtraPlacesToEven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "12" << qint64(120000);
        QTest::newRow("four places") << "12.3456" << qint64(123456);
        QTest::newRow("negative") << "-0.0001" << qint64(-1);
        QTest::newRow("plus sign and blanks") << " +3.5 " << qint64(35000);
        QTest::newRow("trailing point") << "7." << qint64(70000);
        QTest::newRow("leading point") << ".25" << qint64(2500);
        QTest::newRow("thousands") << "1,234.5" << qint64(12345000);
        // One raw unit is 0.0001, so 0.00005 is 0.5 units: of the neighbours 0 and 1 the even one
        // wins. In the next row 0.00015 is 1.5 units and goes to 2.
        QTest::newRow("tie rounds down to even") << "0.00005" << qint64(0);
        QTest::newRow("tie rounds up to even") << "0.00015" << qint64(2);
        QTest::newRow("above tie") << "0.000051" << qint64(1);
        // -20002.5 units lies between -20003 and -20002, and the even one is taken.
        QTest::newRow("negative tie") << "-2.00025" << qint64(-20002);
        QTest::newRow("carry into whole") << "0.99995" << qint64(10000);
        QTest::newRow("largest NUMERIC(18,4)") << "99999999999999.9999" << qint64(999999999999999999);
    }
    void parseAcceptsPlainNumbersAndRoundsExtraPlacesToEven()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        auto d = Decimal::parse(text);
        // QVERIFY2 leaves the slot on failure, so an empty optional is not dereferenced below.
        QVERIFY2(d.has_value(), qPrintable(text));
        QCOMPARE(d->raw(), raw);
    }

    void parseRefusesWhatIsNotANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("letters") << "12a";
        QTest::newRow("two points") << "1.2.3";
        // A sign or a point needs a digit beside it; "7." and ".25" parse because they have one.
        QTest::newRow("sign only") << "-";
        QTest::newRow("point only") << ".";
        QTest::newRow("exponent") << "1e5";
        QTest::newRow("too large") << "99999999999999999999";
    }
    void parseRefusesWhatIsNotANumber()
    {
        QFETCH(QString, text);
        QVERIFY(!Decimal::parse(text).has_value());
    }

    void productsAndQuotientsRoundToFourPlacesTiesToEven_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        QTest::newRow("price times quantity") << "12.35" << "*" << "3" << "37.05";
        // Raw 5 times raw 1000 is 5000; divided by the scale of 10000 that is 0.5, a tie that goes
        // to 0. The next row gives 1.5 and goes to 2.
        QTest::newRow("product tie down") << "0.0005" << "*" << "0.1" << "0";          // 0.00005
        QTest::newRow("product tie up") << "0.0015" << "*" << "0.1" << "0.0002";       // 0.00015
        QTest::newRow("negative product tie") << "-0.0015" << "*" << "0.1" << "-0.0002";
        QTest::newRow("one third") << "1" << "/" << "3" << "0.3333";
        QTest::newRow("two thirds") << "2" << "/" << "3" << "0.6667";
        QTest::newRow("quotient tie to even") << "0.0001" << "/" << "2" << "0";        // 0.00005
        QTest::newRow("quotient tie up") << "0.0003" << "/" << "2" << "0.0002";        // 0.00015
        QTest::newRow("average cost") << "1000" << "/" << "7" << "142.8571";
        QTest::newRow("negative divisor") << "1" << "/" << "-8" << "-0.125";
        QTest::newRow("sum exact") << "0.1" << "+" << "0.2" << "0.3";
        QTest::newRow("difference") << "5" << "-" << "7.25" << "-2.25";
    }
    void productsAndQuotientsRoundToFourPlacesTiesToEven()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        // The operands are dereferenced unchecked, so both texts of a row must parse.
        Decimal x = *Decimal::parse(a);
        Decimal y = *Decimal::parse(b);
        // An operator other than *, / and + is taken as minus.
        Decimal r = op == "*" ? x * y : op == "/" ? x / y : op == "+" ? x + y : x - y;
        QCOMPARE(r.toString(), result);
    }

    void formatFollowsThePatternAndRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // 2.345 is 234.5 hundredths and goes up to 235; a tie to even would give 2.34 here.
        QTest::newRow("two places") << "2.345" << "0.00" << "2.35";
        QTest::newRow("negative half") << "-2.345" << "0.00" << "-2.35";
        QTest::newRow("no decimals with point") << "2.5" << "0." << "3";
        QTest::newRow("no point at all") << "1234.4" << "0" << "1234";
        QTest::newRow("four places") << "1" << "0.0000" << "1.0000";
        // Parsing has already rounded 1.23456 to 1.2346, and the two zeros beyond the fourth place
        // add no digits, whereas "0.0000" above does pad 1 to 1.0000.
        QTest::newRow("more zeros than places") << "1.23456" << "0.000000" << "1.2346";
        // A negative value that rounds to zero loses its minus sign.
        QTest::newRow("small negative to zero places") << "-0.4" << "0." << "0";
    }
    void formatFollowsThePatternAndRoundsHalvesAwayFromZero()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(Decimal::parse(value)->format(pattern), text);
    }

    void outOfRangeAndDivisionByZeroThrowInsteadOfGivingWrongAmounts()
    {
        // The raw value is at the top of the range, so a single further unit (0.0001) must already
        // overflow.
        Decimal big = Decimal::fromRaw(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + Decimal::fromRaw(1));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * Decimal::fromInt(2));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromRaw(std::numeric_limits<qint64>::min()) - Decimal::fromRaw(1));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::fromInt(1) / Decimal());
    }

    void scaledDatabaseValuesConvertExactly()
    {
        QCOMPARE(Decimal::fromScaled(12345, -2).toString(), QString("123.45"));
        // The second argument is a power of ten. This value is 12345.6789 units and rounds to
        // 12346.
        QCOMPARE(Decimal::fromScaled(123456789, -8).toString(), QString("1.2346"));   // 1.23456789
        QCOMPARE(Decimal::fromScaled(12345, -8).toString(), QString("0.0001"));       // 0.00012345
        QCOMPARE(Decimal::fromScaled(5, -5).toString(), QString("0"));                // tie to even
        // A positive exponent multiplies: 7 times 10 to the power 2.
        QCOMPARE(Decimal::fromScaled(7, 2).toString(), QString("700"));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
