#include "support/testsupport.h"

#include "exchange/sheetreader.h"
#include "exchange/xlsxexport.h"
#include "exchange/xlswriter.h"
#include "exchange/zipreader.h"

#include <QFile>
#include <QTemporaryDir>

// The spreadsheet readers on files written here: texts as typed (inline strings, Excel's
// escapes), and the compatible mode's refusals of what is no workbook.
class TestSheetReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_files;

    static SheetTable goodsTable(int rows)
    {
        SheetTable t;
        t.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称")};
        for (int i = 1; i <= rows; ++i)
            t.rows.append({QStringLiteral("G%1").arg(i), QStringLiteral("青枢保温杯%1号").arg(i)});
        return t;
    }

private slots:
    // A damaged, truncated or foreign file: the load error with a reason, no sheet, nothing
    // written.
    // An ".xlsx" whose texts are inline strings (as our own export writes them) keeps "00123"
    // as text, and Excel's escapes are decoded: a line break stored as "_x000D_", a literal
    // "_x0041_" stored as "_x005F_x0041_".
    void inlineStringsAndExcelEscapesAreReadAsTyped()
    {
        SheetTable t;
        t.captions = {QStringLiteral("编码"), QStringLiteral("备注")};
        t.rows.append({QStringLiteral("00123"), QStringLiteral("第一行\r\n第二行")});
        t.rows.append({QStringLiteral("_x0041_"), QStringLiteral("a_b")});
        const QString path = m_files.filePath("inline.xlsx");
        QCOMPARE(XlsxExport::write(path, "S", t, {}, nullptr), QString());
        QByteArray xml;
        {
            QString why;
            ZipReader zip;
            QVERIFY(zip.open(path, &why));
            xml = zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &why).value_or(QByteArray());
        }
        QVERIFY2(xml.contains("inlineStr"), xml.left(300).constData());
        QVERIFY2(xml.contains("_x000D_"), xml.constData());
        QString error;
        const SheetData sheet = TestSupport::firstSheet(SheetReader::openFast(path, &error), error);
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.cell(0, QStringLiteral("编码")), QStringLiteral("00123"));
        QCOMPARE(sheet.cell(0, QStringLiteral("备注")), QStringLiteral("第一行\r\n第二行"));
        QCOMPARE(sheet.cell(1, QStringLiteral("编码")), QStringLiteral("_x0041_"));
        QCOMPARE(sheet.cell(1, QStringLiteral("备注")), QStringLiteral("a_b"));
    }

    // The compatible mode refuses what is no workbook as the fast mode does, before LibreOffice
    // imports it as text: an empty file, a text file renamed ".xls", a truncated ".xls".
    void compatibleModeRefusesWhatIsNoWorkbook()
    {
        if (SheetReader::libreOfficeProgram().isEmpty())
            QSKIP("LibreOffice is not installed");
        const QString goodXls = m_files.filePath(QStringLiteral("whole.xls"));
        QCOMPARE(XlsWriter::write(goodXls, QStringLiteral("商品"), goodsTable(300)), QString());
        QFile gx(goodXls);
        QVERIFY(gx.open(QIODevice::ReadOnly));
        const QByteArray xlsBytes = gx.readAll();
        const struct
        {
            const char *name;
            QByteArray content;
            QString reason;
        } cases[] = {
            {"empty.xls", QByteArray(), QStringLiteral("文件是空的")},
            {"text.xls", QByteArray("商品编码,商品名称\nA1,杯子\n"), QStringLiteral("不是Excel工作簿文件")},
            {"cut.xls", xlsBytes.left(xlsBytes.size() / 3), QStringLiteral("文件已损坏，不是完整的Excel工作簿")},
        };
        // a workbook without a single cell, as LibreOffice converts it
        SheetTable nothing;
        QCOMPARE(XlsxExport::write(m_files.filePath("nothing.xlsx"), "S", nothing, {}, nullptr), QString());
        QString why;
        QVERIFY(!SheetReader::openCompatible(m_files.filePath("nothing.xlsx"), &why));
        QCOMPARE(why, QStringLiteral("工作簿中没有数据"));
        for (const auto &c : cases) {
            const QString path = m_files.filePath(QString::fromLatin1(c.name));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.content);
            f.close();
            QString error;
            QVERIFY2(!SheetReader::openCompatible(path, &error), c.name);
            QCOMPARE(error, c.reason);
        }
    }
};

QS_TEST_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
