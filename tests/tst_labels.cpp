// Barcode labels against a real account set: the codes' check digits, the label list that
// expands to one row per copy, and the label template printed to PDF and read back.

#include "support/modalscript.h"
#include "support/printsupport.h"
#include "support/testsupport.h"

#include "printing/barcode.h"
#include "printing/barcodelabels.h"
#include "printing/billreportdialog.h"
#include "printing/labels.h"
#include "printing/reportfunctions.h"
#include "printing/reportpainter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

// Each test function gets its own freshly opened account set, while the output directory lives as
// long as the test object. The set is opened in init() and dropped in cleanup(), so no label list
// left in the data module reaches the next test.
class LabelsTest : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    // Shared by all tests and deleted with its contents along with the test object, so each test
    // needs its own file name: label.pdf and labels.pdf.
    QTemporaryDir m_out;

    // Valid only between init() and cleanup(), because it dereferences a pointer that cleanup()
    // resets. Don't keep the reference beyond one test.
    Tdm &dm() { return *m_set.dm; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
    }

    // Qt Test runs this before each test function and again for each data row. A failed QVERIFY
    // here keeps that test from running.
    void init()
    {
        QVERIFY(m_set.open());
    }

    // Runs after a failed check too, where the test function has returned early. The dialogs and
    // windows that refer to dm() are locals of the tests, so they are gone by then.
    void cleanup()
    {
        m_set.dm.reset();
    }

    void barcodesEncodeWithTheRightCheckDigit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("encoded");   // or, for a refusal, why in words
        // The check digit by hand: digits in odd places sum to 26, those in even places to 34, and
        // 26 + 3 × 34 = 128, so 2 is needed to reach 130.
        QTest::newRow("ean13 from 12 digits") << int(BarcodeType::Ean13) << "690123456789" << true << "6901234567892";
        QTest::newRow("ean13 with its check digit") << int(BarcodeType::Ean13) << "6901234567892" << true << "6901234567892";
        QTest::newRow("ean13 with a wrong check digit") << int(BarcodeType::Ean13) << "6901234567891" << false
                                                        << "条码“6901234567891”的校验位不正确，应为 2";
        // Twelve characters, the same length as the first row, so it is the letter that gets it
        // refused.
        QTest::newRow("ean13 with letters") << int(BarcodeType::Ean13) << "69012345678A" << false << "EAN-13 条码只能是数字：69012345678A";
        QTest::newRow("code128") << int(BarcodeType::Code128) << "SP-0001" << true << "SP-0001";
        QTest::newRow("code128 too long") << int(BarcodeType::Code128) << QString(300, u'9') << false
                                          << QStringLiteral("条码“%1”的长度不适合这种条码").arg(QString(300, u'9'));
        QTest::newRow("qr with chinese") << int(BarcodeType::QrCode) << "可口可乐" << true << "可口可乐";
        // Two spaces rather than no text: blank content counts as empty.
        QTest::newRow("empty") << int(BarcodeType::Code128) << "  " << false << "条码内容为空";
    }


    void barcodesEncodeWithTheRightCheckDigit()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(bool, ok);
        QFETCH(QString, encoded);
        const BarcodeSymbol symbol = encodeBarcode(BarcodeType(type), data, true);
        QCOMPARE(symbol.ok, ok);
        // A refused row ends here, with the last column compared to the error text; the checks
        // below apply to encoded symbols only.
        if (!ok) {
            QCOMPARE(symbol.error, encoded);
            return;
        }
        QCOMPARE(symbol.encodedText, encoded);
        QVERIFY(!symbol.bars.isEmpty());
        // The report function must complete the code just as the encoder does. Its input is fixed,
        // so this holds only while the accepted EAN-13 rows all use 690123456789.
        if (BarcodeType(type) == BarcodeType::Ean13)
            QCOMPARE(symbol.encodedText, ReportFunctions::ean13(QStringLiteral("690123456789")));
    }


    void labelTemplatePrintsOneLabelPerRowWithItsBarcode()
    {
        const auto field = [](const char *name, FieldType type = FieldType::Text) {
            Field f;
            f.name = QString::fromLatin1(name);
            f.type = type;
            return f;
        };
        DataSet labels({field("SPCODE"), field("SPNAME"), field("SPKG"), field("SPCOLOR"), field("SPSN"),
                        field("SPOUTPRICE", FieldType::Decimal)});
        // Three identical rows, so every text looked for in the PDF should turn up once per label.
        for (int i = 0; i < 3; ++i)
            labels.appendRow({QStringLiteral("SP001"), QStringLiteral("可口可乐"), QStringLiteral("330ml"), QStringLiteral("红色"),
                              QStringLiteral("690123456789"), QVariant::fromValue(*Decimal::parse("3.5"))});
        // The dialog takes its rows from this data set, so it must be filled before prepare() is
        // called.
        dm().fmPrintBarCode = labels;
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btBarCodeBySn, QString()));
        QCOMPARE(dialog.reportList().rowCount(), 3);
        PrintSupport::selectTemplate(dialog, QStringLiteral("条码标签 40x30 EAN-13"));
        const PreparedReport report = PrintSupport::previewed(dialog);
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join(QLatin1Char('\n'))));
        // One page per label, with the page width matching the 40 in the template's name.
        QCOMPARE(report.pages.size(), 3);
        QCOMPARE(report.pageWidth, 40.0);
        bool hasBarcode = false;
        for (const PreparedItem &item : report.pages[0].items)
            if (item.kind == ObjectKind::Barcode) {
                hasBarcode = true;
                // The prepared item still carries the 12 digits from the data; the check digit
                // shows up only in the text read back from the PDF.
                QCOMPARE(item.text, QStringLiteral("690123456789"));
            }
        QVERIFY(hasBarcode);
        const QString pdf = m_out.filePath(QStringLiteral("label.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        const QString text = PrintSupport::pdfText(pdf);
        // under each barcode its digits as EAN-13 prints them: the first, then two groups of six
        // (the check digit 2 computed from 690123456789)
        static const QRegularExpression digits(QStringLiteral("(^|\\s)6\\s+901234\\s+567892(\\s|$)"));
        QCOMPARE(text.count(digits), 3);
        QVERIFY(text.contains(QStringLiteral("3.50")));
        // Setting QS_RENDER_DIR keeps a copy to look at after the temporary directory is gone; the
        // test result does not depend on it.
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR"))
            QFile::copy(pdf, QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("barcode-label.pdf")));
    }


    // The label list: goods without a barcode are skipped, each line gives as many labels as
    // its count, in order; bad counts are refused before any row is made.
    void theLabelListExpandsToOneRowPerCopy()
    {
        DataSet picked(Labels::columns());
        const QStringList barcodes = {QStringLiteral("6901234567892"), QString(), QStringLiteral("6920000000017"), QStringLiteral("  "),
                                      QStringLiteral("6930000000014")};
        // Builds SP1 to SP5, of which SP2 has no barcode and SP4 only spaces, so SP1, SP3 and SP5
        // should remain.
        for (int i = 0; i < barcodes.size(); ++i) {
            const int r = picked.appendRow();
            picked.setValue(r, QStringLiteral("SPCODE"), QStringLiteral("SP%1").arg(i + 1));
            picked.setValue(r, QStringLiteral("SPNAME"), QStringLiteral("商品%1").arg(i + 1));
            picked.setValue(r, QStringLiteral("SPSN"), barcodes.at(i));
            picked.setValue(r, QStringLiteral("SPOUTPRICE"), QVariant::fromValue(*Decimal::parse("3.5")));
        }
        TfrmPrintBarCode window(dm());
        // The window is never shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the hint would appear with its window.
        QVERIFY(window.emptyHint()->isVisibleTo(&window));
        // Stands in for the user's choice of goods. The lambda refers to picked, which is declared
        // before the window and so outlives it.
        window.pickGoods = [&picked] { return picked; };
        window.addGoods();
        QCOMPARE(window.grid()->rowCount(), 3);
        QCOMPARE(dm().fmBarCode.text(1, QStringLiteral("SPCODE")), QStringLiteral("SP3"));
        // Column 8 holds the number of copies, and a newly added line starts with 1.
        QCOMPARE(window.grid()->item(0, 8)->text(), QStringLiteral("1"));
        QVERIFY(!window.emptyHint()->isVisibleTo(&window));
        // only the copies are typed: no code is overwritten by accident
        for (int c = 0; c < window.grid()->columnCount(); ++c)
            QCOMPARE(bool(window.grid()->item(0, c)->flags() & Qt::ItemIsEditable), c == 8);

        // counts typed in the grid: 3, 2 and 0 (no label)
        window.grid()->item(0, 8)->setText(QStringLiteral("3"));
        window.grid()->item(1, 8)->setText(QStringLiteral("2"));
        window.grid()->item(2, 8)->setText(QStringLiteral("0"));
        // Reads the data module's list, not the grid, so the result also proves that the typed
        // counts reached it: 3 + 2 + 0 = 5 rows.
        const DataSet rows = Labels::expand(dm().fmBarCode);
        QCOMPARE(rows.rowCount(), 5);
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, QStringLiteral("SPCODE"));
        QCOMPARE(codes, QStringList({"SP1", "SP1", "SP1", "SP3", "SP3"}));

        // refused counts: no print dialog, the list unchanged
        bool opened = false;
        window.printDialogOpened = [&opened](TfrmBillReport &) { opened = true; };
        // In turn: a count too large, a negative one, a fraction, a word, and a number that does
        // not fit in 32 bits.
        for (const QString &bad : {QStringLiteral("10001"), QStringLiteral("-1"), QStringLiteral("2.5"), QStringLiteral("三"),
                                   QStringLiteral("99999999999")}) {
            window.grid()->item(1, 8)->setText(bad);
            QString seen;
            {
                // The script must exist before printLabels(), which does not return until its
                // message box is answered. finished() then proves that the box came up.
                ModalScript script({ModalScript::answerBox(&seen)});
                window.printLabels();
                QVERIFY(script.finished());
            }
            QVERIFY2(seen.startsWith(QStringLiteral("第 2 行（商品3）的打印份数“%1”无效").arg(bad)), qPrintable(seen));
            QVERIFY(!opened);
        }
        // A valid count again, since the last refused one would stop the printing below.
        window.grid()->item(1, 8)->setText(QStringLiteral("2"));

        // printed through the print dialog with the label template: five labels in a PDF
        PreparedReport report;
        // Replaces the earlier hook. The report is taken here, while the dialog is open, and
        // checked after printLabels() returns.
        window.printDialogOpened = [&](TfrmBillReport &dialog) {
            opened = true;
            PrintSupport::selectTemplate(dialog, QStringLiteral("条码标签 40x30 EAN-13"));
            report = PrintSupport::previewed(dialog);
        };
        window.printLabels();
        QVERIFY(opened);
        // Printing puts the expanded rows into fmPrintBarCode, one per copy, and leaves fmBarCode
        // with its one row per article.
        QCOMPARE(dm().fmPrintBarCode.rowCount(), 5);
        QCOMPARE(report.pages.size(), 5);
        const QString pdf = m_out.filePath(QStringLiteral("labels.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        // A form feed separates the pages; skipping empty parts keeps one at the end of the text
        // from counting as a sixth page.
        const QStringList pages = PrintSupport::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 5);
        for (int p = 0; p < 5; ++p)
            QVERIFY2(pages[p].contains(p < 3 ? QStringLiteral("商品1") : QStringLiteral("商品3")), qPrintable(pages[p]));
        QCOMPARE(dm().fmBarCode.rowCount(), 3);   // the list stays for another print

        // empty list: the box, no dialog
        opened = false;
        window.clearGoods();
        QVERIFY(window.emptyHint()->isVisibleTo(&window));
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            window.printLabels();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"));
        QVERIFY(!opened);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it, under this
// file's name.
QS_TEST_GUI_MAIN(LabelsTest)
#include "tst_labels.moc"
