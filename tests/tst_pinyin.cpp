/*
 * Compares the codes from GetPinYinCode with fixed expected texts, needing neither a window nor a
 * database. The surname test calls it with its default arguments, while the two data-driven tests
 * pass flags and a maximum length, so the effect of each flag shows in the rows of
 * symbolsAndFlags.
 */
#include "text/pinyin.h"

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void hundredCommonSurnamesGiveTheirInitials()
    {
        const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹"
                                                "彭萧田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金廖"
                                                "贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵钱严"
                                                "武戴莫孔向汤常温康施");
        // Runs parallel to the surnames, in lines of 30, 30, 30 and 10: the letter at position i
        // belongs to the surname at position i. A surname added or moved above needs the same
        // change here.
        const QString initials = QStringLiteral("WLZLCYHZWZXSMZHGHGLLZLXSTXHFDC"
                                                "PXTDYPYJCYDYCSWLDRSYLJCZTLWFJL"
                                                "JXWFFBZMXQQJYXYDLHLSTLHGMHGSQY"
                                                "WDMKXTCWKS");
        QCOMPARE(surnames.size(), 100);
        // Testing one surname at a time lets a failure name the character and the code it gave.
        for (int i = 0; i < surnames.size(); ++i)
            QVERIFY2(GetPinYinCode(surnames.mid(i, 1)) == initials.mid(i, 1),
                     qPrintable(surnames.mid(i, 1) + " -> " + GetPinYinCode(surnames.mid(i, 1))));
        // The whole string at once must give the same letters joined together, which also shows
        // that the default length does not cut a code of 100.
        QCOMPARE(GetPinYinCode(surnames), initials);
    }

    void namesAndGoodsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("two-character name") << "张三" << "ZS";
        QTest::newRow("three-character name") << "欧阳明" << "OYM";
        QTest::newRow("vacuum flask") << "保温杯" << "BWB";
        QTest::newRow("stainless steel") << "不锈钢" << "BXG";
        QTest::newRow("notebook computer") << "笔记本电脑" << "BJBDN";
        QTest::newRow("mineral water") << "矿泉水" << "KQS";
        QTest::newRow("instant noodles") << "方便面" << "FBM";
        QTest::newRow("washing powder") << "洗衣粉" << "XYF";
        QTest::newRow("screwdriver") << "螺丝刀" << "LSD";
        QTest::newRow("printing paper") << "打印纸" << "DYZ";
        QTest::newRow("warehouse") << "仓库" << "CK";
        // Space, hyphen and full-width brackets vanish, digits stay, and the plain letters are
        // raised to capitals: "Cup" becomes CUP.
        QTest::newRow("mixed text drops punctuation") << "青枢 Cup-500ml（特价）" << "QSCUP500MLTJ";
        QTest::newRow("traditional characters") << "電腦" << "DN";
        QTest::newRow("empty") << "" << "";
    }
    void namesAndGoodsWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(GetPinYinCode(text, PinYinMarkUnknown, 255), code);
    }

    void symbolsAndFlags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("code");
        QTest::newRow("whole syllables") << "中国" << 1 << 255 << "ZHONGGUO";
        // The full code would be ZHRMGHG; a length of 3 leaves ZHR.
        QTest::newRow("cut to length") << "中华人民共和国" << 2 << 3 << "ZHR";
        // A numbered symbol gives its whole number, so ① and ⑩ become 1 and 10, joined as 110. In
        // the same way Ⅻⅲ gives 12 and 3, and ⒛⒈ gives 20 and 1.
        QTest::newRow("circled numbers") << "①⑩" << 2 << 255 << "110";
        QTest::newRow("roman numbers") << "Ⅻⅲ" << 2 << 255 << "123";
        QTest::newRow("full stop numbers") << "⒛⒈" << 2 << 255 << "201";
        // A Greek letter may give more than one Latin letter: θ becomes TH.
        QTest::newRow("greek letters") << "αΩθ" << 2 << 255 << "AOTH";
        // Unlike plain letters, full-width ones are only narrowed and not raised to capitals.
        QTest::newRow("full-width letters keep their case") << "ＡａＢ１" << 2 << 255 << "AaB1";
        QTest::newRow("full-width punctuation dropped") << "（）" << 2 << 255 << "";
        QTest::newRow("kana has no reading") << "ぁ商品" << 2 << 255 << "?SP";
        // Same text as the row above, but without flag 2 the kana leaves no trace instead of a
        // question mark.
        QTest::newRow("without the unknown mark") << "ぁ商品" << 0 << 255 << "SP";
        // 6 joins flags 2 and 4. The hyphen is kept and the full-width brackets come out as plain
        // ones, while a and b are capitalised and the full-width ｃ stays small.
        QTest::newRow("others kept with flag 4") << "a-b（ｃ）" << 6 << 255 << "A-B(c)";
        // Under flag 2 the mark 、 gives a question mark, whereas the full-width brackets in an
        // earlier row give nothing under the same flag.
        QTest::newRow("chinese punctuation marked") << "商品、" << 2 << 255 << "SP?";
    }
    void symbolsAndFlags()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, length);
        QFETCH(QString, code);
        QCOMPARE(GetPinYinCode(text, flags, length), code);
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
