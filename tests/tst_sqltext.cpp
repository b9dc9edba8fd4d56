/*
 * Checks the SQL text helpers on plain strings, with no database and no GUI. The same colons,
 * quotes, keywords and semicolons appear inside and outside literals and comments, because a plain
 * text search would get those cases wrong. QtTest fills a table in the slot ending in _data, then
 * runs the slot of the same name once per row. The cases share no state, so their order doesn't
 * matter.
 */
#include "database/sqltext.h"

#include <QTest>

class TestSqlText : public QObject
{
    Q_OBJECT

private slots:
    void namedParametersBecomePositionalOutsideLiteralsAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        // One entry per question mark in the translated text, in order, so that values can be
        // bound by position; a name used twice appears twice.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two names") << "SELECT * FROM T WHERE A=:sName AND B = :p1"
                                   << "SELECT * FROM T WHERE A=? AND B = ?" << QStringList{"sName", "p1"};
        QTest::newRow("repeated name") << "UPDATE T SET A=:x WHERE B=:x"
                                       << "UPDATE T SET A=? WHERE B=?" << QStringList{"x", "x"};
        QTest::newRow("colon in literal") << "SELECT ':not' FROM T WHERE A=:a"
                                          << "SELECT ':not' FROM T WHERE A=?" << QStringList{"a"};
        // The doubled quote doesn't end the literal: :no stays text, and :yes is found after the
        // closing quote.
        QTest::newRow("doubled quote in literal")
            << "SELECT 'it''s :no' || :yes FROM T" << "SELECT 'it''s :no' || ? FROM T" << QStringList{"yes"};
        QTest::newRow("quoted identifier") << "SELECT \":odd\" FROM T WHERE A=:a"
                                           << "SELECT \":odd\" FROM T WHERE A=?" << QStringList{"a"};
        QTest::newRow("line comment") << "SELECT 1 -- :skip\nFROM T WHERE A=:a"
                                      << "SELECT 1 -- :skip\nFROM T WHERE A=?" << QStringList{"a"};
        QTest::newRow("block comment") << "SELECT /* :skip */ A FROM T WHERE A=:a"
                                       << "SELECT /* :skip */ A FROM T WHERE A=?" << QStringList{"a"};
        // A question mark already in the text takes an empty name, which keeps the list aligned
        // with the markers: position 0 is unnamed, position 1 is b.
        QTest::newRow("plain question mark") << "INSERT INTO T VALUES (?, :b)"
                                             << "INSERT INTO T VALUES (?, ?)" << QStringList{"", "b"};
        QTest::newRow("time literal untouched") << "SELECT '12:30:00' FROM T"
                                                << "SELECT '12:30:00' FROM T" << QStringList{};
        QTest::newRow("chinese around") << "SELECT '商品:编码' FROM T WHERE SPNAME=:名称"
                                        << "SELECT '商品:编码' FROM T WHERE SPNAME=?" << QStringList{"名称"};
    }
    void namedParametersBecomePositionalOutsideLiteralsAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        QFETCH(QStringList, names);
        SqlText::Translated t = SqlText::translate(sql);
        QCOMPARE(QString::fromUtf8(t.sql), translated);
        QCOMPARE(t.names, names);
    }

    void singleRowInsertsAreRecognised_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("single");
        QTest::newRow("values") << "INSERT INTO T (A) VALUES (:a)" << true;
        QTest::newRow("lower case with comment") << "-- x\ninsert into t values (1)" << true;
        // SELECT inside a literal is data and leaves the answer true; in the subquery row below it
        // is code, and the answer turns false.
        QTest::newRow("select in literal") << "INSERT INTO T VALUES ('SELECT')" << true;
        QTest::newRow("insert select") << "INSERT INTO T SELECT * FROM U" << false;
        QTest::newRow("subquery in values") << "INSERT INTO T VALUES ((SELECT MAX(A) FROM U))" << false;
        QTest::newRow("update") << "UPDATE T SET A = 1" << false;
        QTest::newRow("update or insert") << "UPDATE OR INSERT INTO T VALUES (1)" << false;
    }
    void singleRowInsertsAreRecognised()
    {
        QFETCH(QString, sql);
        QFETCH(bool, single);
        QCOMPARE(SqlText::isSingleRowInsert(sql), single);
    }

    void quotedDoublesEmbeddedQuotes()
    {
        QCOMPARE(SqlText::quoted(u"O'Brien"), QString("'O''Brien'"));
        QCOMPARE(SqlText::quoted(u""), QString("''"));
        // The leading quote is doubled and follows the opening one, hence three in a row; the rest
        // stays inside the literal.
        QCOMPARE(SqlText::quoted(u"'; DROP TABLE T; --"), QString("'''; DROP TABLE T; --'"));
    }

    void rowWindowAppendsRowsClause()
    {
        // The numbers are rows to skip and rows to take: the first row is 100 + 1, the last 100 +
        // 50.
        QCOMPARE(SqlText::withRows("SELECT * FROM T ORDER BY A", 100, 50),
                 QString("SELECT * FROM T ORDER BY A\nROWS 101 TO 150"));
        // The semicolon and trailing spaces have to go before the clause is added, or it would
        // stand after the end of the statement.
        QCOMPARE(SqlText::withRows("SELECT * FROM T;  ", 0, 50), QString("SELECT * FROM T\nROWS 1 TO 50"));
        // A count of -1 means no limit, so the text comes back unchanged.
        QCOMPARE(SqlText::withRows("SELECT * FROM T", 0, -1), QString("SELECT * FROM T"));
    }

    void scriptSplitsAtSemicolonsOutsideLiteralsAndComments()
    {
        const QString script = "-- heading; with a semicolon\n"
                               "CREATE TABLE A (X VARCHAR(10));\n"
                               "INSERT INTO A VALUES ('a;b');\n"
                               "/* block; comment */\n"
                               "INSERT INTO A VALUES ('c')\n";
        QStringList parts = SqlText::splitScript(script);
        QCOMPARE(parts.size(), 3);
        // endsWith leaves open whether the heading comment stays with the statement that follows
        // it.
        QVERIFY(parts[0].endsWith("CREATE TABLE A (X VARCHAR(10))"));
        QCOMPARE(parts[1], QString("INSERT INTO A VALUES ('a;b')"));
        QVERIFY(parts[2].endsWith("INSERT INTO A VALUES ('c')"));
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
