/*
 * Checks how CountFile turns a counting terminal's file into rows and places them on goods. The
 * first tests go from raw bytes to text, from text to barcode and quantity rows, and through
 * readFile, which refuses unsuitable files with a message. The last one passes ready-made rows to
 * CountFile::place with an open account set and compares the placed lines and the list of unplaced
 * counts. The data rows compare whole results as text, so one expected string covers the rows and
 * the error together.
 */
#include "support/testsupport.h"

#include "bills/countfile.h"
#include "database/connection.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The parse result is dereferenced without a check, so pass only literals that are valid decimals.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Puts a reading into one line, such as "6901=5 6902=3|message". The bar appears only with an
// error, so a reading that failed at its first line begins with it.
QString shown(const CountFile::Reading &r)
{
    QStringList rows;
    for (const CountFile::Row &row : r.rows)
        rows << row.barcode + u'=' + row.qty.toString();
    return rows.join(u' ') + (r.error.isEmpty() ? QString() : u'|' + r.error);
}

} // namespace

// A counting terminal's file: its encoding, its fields, its bad lines, and its counts placed on
// the goods of a warehouse.
class TestCountFile : public QObject
{
    Q_OBJECT

private slots:
    void theEncodingIsTakenFromTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87,1") << QStringLiteral("中文,1");
        // The literal is split because a hex escape takes in all hex digits that follow: \xBF6901
        // would be read as one escape. The mark must not become part of the first barcode.
        QTest::newRow("utf-8 with its mark") << QByteArray("\xEF\xBB\xBF" "6901,2") << QStringLiteral("6901,2");
        // The same text as the first row in two bytes per character. D6 opens a two-byte sequence
        // in UTF-8, but D0 is no continuation byte, so the bytes cannot be UTF-8.
        QTest::newRow("gbk") << QByteArray("\xD6\xD0\xCE\xC4,1") << QStringLiteral("中文,1");
        QTest::newRow("ascii") << QByteArray("6901\t3") << QStringLiteral("6901\t3");
    }
    void theEncodingIsTakenFromTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CountFile::decode(bytes), text);
    }

    void linesAreSplitAsTheTerminalWritesThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<QString>("read");
        QTest::newRow("comma") << QByteArray("6901,5\r\n6902,3\r\n") << false << QStringLiteral("6901=5 6902=3");
        QTest::newRow("tab, blank lines") << QByteArray("6901\t5\n\n  \n6902\t0.5\n") << true << QStringLiteral("6901=5 6902=0.5");
        // Quotes and outer blanks are dropped, while the blank inside "69 01" belongs to the
        // barcode. The second line shows a blank accepted as separator in comma mode.
        QTest::newRow("blanks and quotes") << QByteArray("\"69 01\" , 5\n6902 7\n") << false << QStringLiteral("69 01=5 6902=7");
        // Rows before the bad line are kept, and the good fourth line is no longer read.
        QTest::newRow("a bad quantity stops at its line")
            << QByteArray("6901,5\n6902,3\n6903,x\n6904,1\n") << false << QStringLiteral("6901=5 6902=3|第3行的数量不是合法的数字");
        QTest::newRow("no quantity") << QByteArray("6901\n") << false << QStringLiteral("|第1行的数量不是合法的数字");
        QTest::newRow("the wrong separator") << QByteArray("6901\t5\n") << false << QStringLiteral("6901=5");
        // The tolerance is one-sided: comma mode accepts a tab, but tab mode takes the whole of
        // "6901,5" as the barcode and finds no quantity.
        QTest::newRow("comma file read with tabs") << QByteArray("6901,5\n") << true << QStringLiteral("|第1行的数量不是合法的数字");
    }
    void linesAreSplitAsTheTerminalWritesThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, tab);
        QFETCH(QString, read);
        QCOMPARE(shown(CountFile::read(file, tab ? CountFile::Separator::Tab : CountFile::Separator::Comma)), read);
    }

    // Files a terminal does not write, refused by what they are before anything is placed.
    void filesOfAnotherEncodingOrTooLargeAreRefusedInWords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");   // made this long (without writing it) when not 0
        QTest::addColumn<QString>("message");
        // Starts with the little-endian mark. The loop then adds each character as its low byte
        // and a zero byte, which is correct only for characters below 256, as these are.
        QByteArray utf16("\xFF\xFE", 2);
        for (QChar c : QStringLiteral("6901,5\r\n"))
            utf16 += char(c.unicode()) + QByteArray(1, '\0');
        QTest::newRow("UTF-16, little-endian") << utf16 << qint64(0) << QStringLiteral("盘点机文件是 UTF-16 编码的");
        // The length is given because the zero byte would otherwise end the string.
        QTest::newRow("UTF-16, big-endian") << QByteArray("\xFE\xFF\x00" "6", 4) << qint64(0) << QStringLiteral("UTF-16");
        // These bytes begin with the UTF-16 little-endian mark FF FE, so UTF-32 has to be
        // recognized first or the message would name the wrong encoding.
        QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\x00\x00", 4) << qint64(0) << QStringLiteral("UTF-32");
        QTest::newRow("200 MB") << QByteArray("6901,5\n") << qint64(200) * 1024 * 1024
                                << QStringLiteral("盘点机文件太大：counts.txt 有 200 MB，最多只能读入 8 MB。");
        QTest::newRow("at the bound") << QByteArray("6901,5\n") << CountFile::MaxFileBytes << QStringLiteral("第2行的数量不是合法的数字");
    }
    void filesOfAnotherEncodingOrTooLargeAreRefusedInWords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("counts.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            if (size)
                QVERIFY(f.resize(size));   // a sparse file: nothing of it is in memory
        }
        const CountFile::Reading r = CountFile::readFile(path, CountFile::Separator::Comma);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        // The padded case at the limit is left out, since its first line is read before the error.
        if (!size)
            QVERIFY(r.rows.isEmpty());
    }

    // One barcode on two rows adds up on one line; a barcode of no goods and goods without a
    // stock row in the warehouse are listed; lines beyond the grid are listed too.
    void countsArePlacedOnTheGoodsOfTheWarehouse()
    {
        TestSupport::OpenAccountSet set;
        QVERIFY(set.open());
        Connection &db = set.db();
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPNOTE) VALUES ('S1', '保温杯', '6901', '易碎')");
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN) VALUES ('S2', '水杯', '6902')");
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN) VALUES ('S3', '茶杯', '6903')");
        db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S1', 10)");
        db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S2', 2.6)");
        db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('东仓', 'S3', 1)");
        const QList<CountFile::Row> rows = {{"6901", d("5")}, {"6902", d("3")}, {"9999", d("1")}, {"6901", d("2")}, {"6903", d("4")}};
        // S1 gets 5 + 2 = 7 from its two rows and S2 gets 3. 9999 belongs to no goods, and 6903 is
        // S3, which has stock only in 东仓. The last argument is the number of lines the grid can
        // take.
        const CountFile::Placement p = CountFile::place(db, QStringLiteral("主仓"), rows, 200);
        QCOMPARE(p.lines.size(), 2);
        QCOMPARE(p.lines[0].code, QStringLiteral("S1"));
        QCOMPARE(p.lines[0].countedQty, d("7"));
        QCOMPARE(p.lines[0].bookQty, d("10"));
        QCOMPARE(p.lines[0].note, QStringLiteral("易碎"));
        QCOMPARE(p.lines[1].bookQty, d("2.6"));
        QCOMPARE(p.unplaced.size(), 2);
        // Unplaced counts keep the order of the file, and each text starts with the barcode so
        // that the user can find it.
        QVERIFY(p.unplaced[0].startsWith(QStringLiteral("9999")));
        QVERIFY(p.unplaced[1].startsWith(QStringLiteral("6903")));

        // 201 goods on a grid of 200 lines: the last is listed, not lost without a word
        QList<Params> goods, stock;
        QList<CountFile::Row> many;
        // Gives goods M000 to M200 with barcodes 7000 to 7200, which do not collide with those
        // used above. The last, 7200, is the one beyond 200 lines.
        for (int i = 0; i < 201; ++i) {
            const QString code = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
            goods << Params{{"c", code}, {"sn", QStringLiteral("7%1").arg(i, 3, 10, QLatin1Char('0'))}};
            stock << Params{{"c", code}};
            many.append({QStringLiteral("7%1").arg(i, 3, 10, QLatin1Char('0')), d("1")});
        }
        // :c occurs twice and fills both code and name from one entry.
        db.executeArray("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN) VALUES (:c, :c, :sn)", goods);
        db.executeArray("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', :c, 3)", stock);
        const CountFile::Placement full = CountFile::place(db, QStringLiteral("主仓"), many, 200);
        QCOMPARE(full.lines.size(), 200);
        QCOMPARE(full.unplaced.size(), 1);
        QVERIFY(full.unplaced[0].startsWith(QStringLiteral("7200")));
    }
};

QS_TEST_MAIN(TestCountFile)
#include "tst_countfile.moc"
