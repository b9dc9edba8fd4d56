/*
 * Checks helpers for money in capital words, cutting SQL at WHERE, month ends, date text, text
 * around a separator and time stamps. Where a slot has a partner ending in _data, Qt Test runs
 * that one first to fill a table, then the slot itself once for each row. QFETCH finds a column by
 * its name, so names and types must agree between the two.
 */
#include "text/texthelpers.h"

#include <QTest>

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void moneyInCapitalWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // Zeros are spelled out with their unit instead of being skipped: the middle digit of 105
        // gives 零拾, and the missing cent gives 零分.
        QTest::newRow("105.20") << "105.20" << "壹佰零拾伍元贰角零分";
        QTest::newRow("zero") << "0" << "零元零角零分";
        QTest::newRow("negative") << "-3.5" << "负叁元伍角零分";
        // The leading 1 takes the plain 十, while the tens further down take 拾. Position 9 counts
        // from 0 at the ones digit.
        QTest::newRow("ten digits, position 9 takes 十") << "1234567890.12" << "壹十贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾零元壹角贰分";
        // Half a cent goes up to 0.01, not to the even 0.00.
        QTest::newRow("rounds to cents") << "0.005" << "零元零角壹分";
        QTest::newRow("ten thousand") << "10000" << "壹万零仟零佰零拾零元零角零分";
    }
    void moneyInCapitalWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        // Amounts are kept as text so that 0.005 reaches Decimal without passing through a binary
        // double. Each must be one that parse accepts, since its result is dereferenced at once.
        QCOMPARE(MoneyToChinese(*Decimal::parse(amount)), words);
    }

    void cutAtWhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("cut");
        // When a WHERE is found in either case, the part before it comes back in capitals with its
        // trailing blank.
        QTest::newRow("with where") << "select * from t where a=1" << "SELECT * FROM T ";
        QTest::newRow("no where keeps case") << "select * from t order by a" << "select * from t order by a";
        QTest::newRow("inside a longer word") << "select nowhere from t" << "SELECT NO";
        QTest::newRow("first of two") << "SELECT A FROM T WHERE X IN (SELECT Y FROM U WHERE Z=1)" << "SELECT A FROM T ";
    }
    void cutAtWhere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, cut);
        QCOMPARE(CutAtWhere(sql), cut);
    }

    void endOfMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("end");
        QTest::newRow("december crosses the year") << QDate(2026, 12, 13) << QDate(2026, 12, 31);
        QTest::newRow("leap february") << QDate(2024, 2, 3) << QDate(2024, 2, 29);
        QTest::newRow("plain february") << QDate(2026, 2, 28) << QDate(2026, 2, 28);
        // 1900 divides by 100 but not by 400, so February has 28 days; 2000 divides by 400 and has
        // 29.
        QTest::newRow("century not leap") << QDate(1900, 2, 1) << QDate(1900, 2, 28);
        QTest::newRow("400 years leap") << QDate(2000, 2, 15) << QDate(2000, 2, 29);
        QTest::newRow("thirty days") << QDate(2026, 4, 30) << QDate(2026, 4, 30);
        QTest::newRow("january") << QDate(2027, 1, 1) << QDate(2027, 1, 31);
    }
    void endOfMonth()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, end);
        QCOMPARE(EndOfMonth(date), end);
    }

    void validDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "2026-12-13" << true;
        QTest::newRow("blanks around") << " 2024-02-29 " << true;
        // The form fits, but 2026 has no 29 February: the calendar is checked as well as the
        // pattern.
        QTest::newRow("not a leap year") << "2026-02-29" << false;
        QTest::newRow("slashes") << "2026/12/13" << false;
        QTest::newRow("short month") << "2026-1-13" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDate(text), valid);
    }

    void textBeforeAndAfter()
    {
        QCOMPARE(TextBefore("12)五金类", ")"), QString("12"));
        // Without the separator both helpers give an empty text, not the whole input.
        QCOMPARE(TextBefore("五金类", ")"), QString());
        QCOMPARE(TextAfter("12)五金类", u')'), QStringLiteral("五金类"));
        QCOMPARE(TextAfter("五金类", u')'), QString());
        QCOMPARE(TextBefore("a)b)c", ")"), QString("a"));
    }

    void stampDropsAMidnightTime()
    {
        QCOMPARE(StampText(QDateTime(QDate(2026, 12, 13), QTime(0, 0))), QString("2026-12-13"));
        QCOMPARE(StampText(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))), QString("2026-12-13 09:05:07"));
    }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
