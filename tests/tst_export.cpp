/*
 * Writes workbooks in both spreadsheet formats and checks them by reading the files back. The .xls
 * files are read with FreeXL or the program's own readers; the .xlsx package is either opened by
 * the fast reader or unpacked by the small zip reader below, so its XML can be searched. The later
 * tests go one step further out, from the grid's visible columns to the full export with its
 * questions. Boxes are answered by a ModalScript set up before the call, and the tests write to
 * differently named files in one temporary directory.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "exchange/gridexport.h"
#include "exchange/sheetreader.h"
#include "exchange/xlsxexport.h"
#include "exchange/xlswriter.h"
#include "masterdata/basemanager.h"
#include "grid/datagrid.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>

#include <freexl.h>
#include <zlib.h>

namespace {


// What a spreadsheet reader finds in an .xls file.
struct Read
{
    // Stays 0 when the file could not be opened or has another format version, so a check of the
    // count or names also reveals a failed read.
    int sheets = 0;
    QStringList names;
    // Rows and columns of each sheet, in sheet order; the caption row is counted.
    QList<QPair<quint32, quint16>> dimensions;
    // At most the first ten rows, enough for the small tables.
    QList<QList<QVariant>> firstSheet;   // rows of cells
};

// Reads names and sizes of all sheets but cells of the first one only. Once the file is open, each
// way out has to close the handle.
Read readXls(const QString &path)
{
    Read out;
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return out;
    unsigned int version = 0;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &version);
    // Accepts just BIFF8, the format of Excel 97 to 2003; a file in an older one counts as
    // unreadable.
    if (version != FREEXL_BIFF_VER_8) {
        freexl_close(handle);
        return out;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    out.sheets = int(count);
    for (unsigned short s = 0; s < count; ++s) {
        const char *name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        // fromUtf8 makes a copy, so the text outlives the handle that owns the original.
        out.names << QString::fromUtf8(name);
        // Sizes and cell values are those of the active sheet, so it must be selected before they
        // are asked for.
        freexl_select_active_worksheet(handle, s);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(handle, &rows, &cols);
        out.dimensions.append({rows, cols});
        if (s != 0)
            continue;
        // The cap keeps a sheet of 65536 rows from being read cell by cell.
        for (unsigned int r = 0; r < rows && r < 10; ++r) {
            QList<QVariant> cells;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                freexl_get_cell_value(handle, r, c, &v);
                // A text can sit in the cell itself or in the workbook's shared-string table; both
                // count as text here.
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    cells.append(QString::fromUtf8(v.value.text_value));
                else if (v.type == FREEXL_CELL_INT)
                    cells.append(double(v.value.int_value));
                else if (v.type == FREEXL_CELL_DOUBLE)
                    cells.append(v.value.double_value);
                else
                    cells.append(QVariant());
            }
            out.firstSheet.append(cells);
        }
    }
    freexl_close(handle);
    return out;
}

// One entry of a zip package, or nothing. (A zip reader of its own: the zip library inside
// the workbook writer and other zip libraries cannot share one process.)
QByteArray unzipEntry(const QString &path, const QString &entry)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    // Zip fields are little-endian: bytes 0x34 0x12 give 0x1234. The quint8 casts stop bytes from
    // 0x80 up from being sign-extended.
    auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | (quint8(zip[at + 1]) << 8)); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); };
    // The record that ends the package is searched from the back, as it is the last one and a
    // comment of variable length may follow its fixed part.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    const int count = u16(end + 10);
    qsizetype at = u32(end + 16);   // the central directory
    for (int i = 0; i < count; ++i) {
        // The fixed part of a directory record is 46 bytes; the name, extra field and comment
        // follow it.
        const quint16 method = u16(at + 10);
        const quint32 compressed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint16 nameLength = u16(at + 28);
        const quint16 extraLength = u16(at + 30);
        const quint16 commentLength = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // Moves on to the next record before the name is compared, so that continue finds the
        // position ready.
        at += 46 + nameLength + extraLength + commentLength;
        if (name != entry)
            continue;
        // The data follows the 30 fixed bytes of the local header plus its own name and extra
        // field. Those lengths are read again here, since the local extra field can differ from
        // the directory's. For "xl/workbook.xml" without an extra field, the data starts 45 bytes
        // after the header.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        // Method 0 means stored without compression; what is left is treated as deflate.
        if (method == 0)
            return zip.mid(data, size);
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        z_stream z{};
        // Negative window bits tell zlib to expect no zlib header or checksum, as is usual inside
        // a zip package.
        inflateInit2(&z, -MAX_WBITS);   // raw deflate
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
        z.avail_in = compressed;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = size;
        // Input and output are both complete, so one call has to reach the end of the stream. Any
        // other status yields an empty result, as for a missing entry.
        const int status = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return status == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

// Makes sample rows with codes "001", "002" and so on, and a price with more decimals than the
// grid shows, so a test can tell the value from its display.
DataSet goods(int rows)
{
    DataSet d({Field{"SPCODE", FieldType::Text}, Field{"SPNAME", FieldType::Text}, Field{"SPPRICE", FieldType::Decimal},
               Field{"SPKG", FieldType::Text}, Field{"SH", FieldType::Integer}});
    for (int r = 0; r < rows; ++r)
        d.appendRow({QStringLiteral("00%1").arg(r + 1), QStringLiteral("保温杯%1号").arg(r + 1),
                     QVariant::fromValue(*Decimal::parse("12.3456")), QStringLiteral("500ml"), r + 1});
    return d;
}

} // namespace

// Spreadsheet export: the files are read back with a spreadsheet reader.
class TestExport : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes.
    QTemporaryDir m_dir;

private slots:

    void anXlsWorkbookHoldsCaptionsTextAndNumbers()
    {
        SheetTable t;
        t.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单价")};
        t.rows = {{QStringLiteral("00123"), QStringLiteral("青枢牌「保温杯」"), 12.3456},
                  {QStringLiteral("S2"), QVariant(), qint64(7)}};
        const QString path = m_dir.filePath("goods.xls");
        // An empty string means success; otherwise the text says what went wrong, and QCOMPARE
        // prints it.
        QCOMPARE(XlsWriter::write(path, "SPZL", t), QString());
        const Read r = readXls(path);
        QCOMPARE(r.sheets, 1);
        QCOMPARE(r.names, QStringList{"SPZL"});
        // Three rows: the captions and two data rows.
        QCOMPARE(r.dimensions.first(), (QPair<quint32, quint16>(3, 3)));
        QCOMPARE(r.firstSheet[0], QList<QVariant>({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单价")}));
        QCOMPARE(r.firstSheet[1][0].toString(), QString("00123"));   // a code stays text
        QCOMPARE(r.firstSheet[1][1].toString(), QStringLiteral("青枢牌「保温杯」"));
        QCOMPARE(r.firstSheet[1][2].toDouble(), 12.3456);
        // The null value has left an empty cell, not an empty text.
        QVERIFY(!r.firstSheet[2][1].isValid());
        QCOMPARE(r.firstSheet[2][2].toDouble(), 7.0);
    }

    void moreRowsThanASheetHoldsContinueOnAnotherSheet()
    {
        SheetTable t;
        t.captions = {"A"};
        // A sheet of this format ends at 65536 rows, so 70000 need a second one.
        for (int i = 0; i < 70000; ++i)
            t.rows.append(QList<QVariant>{qint64(i)});
        const QString path = m_dir.filePath("many.xls");
        qint64 last = 0;
        QCOMPARE(XlsWriter::write(path, "BB", t, [&last](qint64 done, qint64) { last = done; }), QString());
        // The last progress report gives the full count, so a progress display does reach its end.
        QCOMPARE(last, 70000);
        const Read r = readXls(path);
        QCOMPARE(r.names, QStringList({"BB", "BB2"}));
        // The first sheet is full: one caption row and 65535 data rows.
        QCOMPARE(r.dimensions[0].first, quint32(65536));
        // The captions are repeated on the second sheet: 4465 remaining rows plus one are 4466.
        QCOMPARE(r.dimensions[1].first, quint32(70000 - 65535 + 1));
    }

    // Long texts go through the shared-string table and its continuation records; a text
    // longer than a cell holds is cut at the limit and counted, never cut silently.
    void longTextsAreWrittenWholeAndOverlongOnesCutAndCounted()
    {
        // 300 characters, more than the 255 that a one-byte length could count. The factor and the
        // remainder vary them and keep them among the Chinese characters from U+4E00 on.
        QString chinese;
        for (int i = 0; i < 300; ++i)
            chinese += QChar(0x4E00 + (i * 37) % 20000);
        // 40000 characters, above the limit of 32767 for a cell.
        QString huge;
        for (int i = 0; i < 40000; ++i)
            huge += QChar(0x4E00 + i % 20000);
        SheetTable t;
        t.captions = {QStringLiteral("备注"), QStringLiteral("序号")};
        // The long text stands before and after the huge one, so the third row shows whether
        // reading is still in step after the cut.
        t.rows = {{chinese, qint64(1)}, {huge, qint64(2)}, {chinese, qint64(3)}};
        // Numbers run on from the three rows above: the last i is 2999 and gives 3003, which is
        // also the row count.
        for (int i = 0; i < 3000; ++i)   // several continuation records of short strings after the long ones
            t.rows.append({QStringLiteral("说明文字%1").arg(i), qint64(i + 4)});
        const QString last = t.rows.last().first().toString();
        // Takes the reader over and returns its first sheet. A failed read gives an empty sheet,
        // so the row count after it fails, and the reason is logged.
        auto readBack = [](std::unique_ptr<WorkbookReader> book, const QString &why) {
            SheetData sheet;
            QString error = why;
            if (book && !book->readSheet(0, sheet, &error))
                sheet = SheetData();
            if (!error.isEmpty())
                qWarning() << error;
            return sheet;
        };

        // .xls: written whole; LibreOffice reads it back whole (it once came out with 255
        // characters)
        const QString xls = m_dir.filePath("long.xls");
        int cut = 0;
        QCOMPARE(XlsWriter::write(xls, "BZ", t, {}, &cut), QString());
        // One cell was cut: the count is of cells, not of characters lost.
        QCOMPARE(cut, 1);
        QString why;
        SheetData sheet = readBack(SheetReader::openCompatible(xls, &why), why);
        QCOMPARE(sheet.rows.size(), 3003);
        // Data rows count from 0 without the captions, and columns are found by caption.
        QCOMPARE(sheet.cell(0, QStringLiteral("备注")), chinese);
        QCOMPARE(sheet.cell(1, QStringLiteral("备注")), huge.left(MaxCellText));
        QCOMPARE(sheet.cell(2, QStringLiteral("备注")), chinese);
        QCOMPARE(sheet.cell(3002, QStringLiteral("备注")), last);
        // The reader hands numbers over as text, without a decimal point for whole ones.
        QCOMPARE(sheet.cell(3002, QStringLiteral("序号")), QString("3003"));
        // the fast reader cannot follow a text over many records: it says so instead of
        // reading past them
        why.clear();
        QVERIFY(!SheetReader::openFast(xls, &why));
        // The message has to name the compatible mode, so the user learns which way of reading
        // will work.
        QVERIFY2(why.contains(QStringLiteral("兼容模式")), qPrintable(why));
        // without the overlong text it reads the long and the many short ones
        SheetTable shorter = t;
        // Row 1 is the huge text. The two equal long texts move to rows 0 and 1, and 3002 rows
        // remain.
        shorter.rows.removeAt(1);
        QCOMPARE(XlsWriter::write(xls, "BZ", shorter), QString());
        why.clear();
        sheet = readBack(SheetReader::openFast(xls, &why), why);
        QCOMPARE(sheet.rows.size(), 3002);
        QCOMPARE(sheet.cell(0, QStringLiteral("备注")), chinese);
        QCOMPARE(sheet.cell(1, QStringLiteral("备注")), chinese);
        QCOMPARE(sheet.cell(3001, QStringLiteral("备注")), last);

        // .xlsx: the same limit
        const QString xlsx = m_dir.filePath("long.xlsx");
        // Set back to 0, so the 1 checked below comes from this write and not from the .xls one.
        cut = 0;
        QCOMPARE(XlsxExport::write(xlsx, "BZ", t, {}, &cut), QString());
        QCOMPARE(cut, 1);
        why.clear();
        sheet = readBack(SheetReader::openFast(xlsx, &why), why);
        QCOMPARE(sheet.rows.size(), 3003);
        QCOMPARE(sheet.cell(0, QStringLiteral("备注")), chinese);
        QCOMPARE(sheet.cell(1, QStringLiteral("备注")), huge.left(MaxCellText));
        QCOMPARE(sheet.cell(3002, QStringLiteral("备注")), last);
    }

    void anXlsxWorkbookIsWrittenToo()
    {
        SheetTable t;
        t.captions = {QStringLiteral("名称")};
        t.rows = {{QStringLiteral("保温杯")}, {2.5}};
        const QString path = m_dir.filePath("goods.xlsx");
        QCOMPARE(XlsxExport::write(path, "SPZL", t), QString());
        // No partly written file may be left beside the finished one.
        QVERIFY(!QFile::exists(path + ".part"));
        // unpack the sheet: the caption and every row are there
        const QString xml = QString::fromUtf8(unzipEntry(path, "xl/worksheets/sheet1.xml"));
        // Texts may be stored in the sheet or in the shared table, so both are searched together.
        // A missing table gives an empty string.
        const QString strings = QString::fromUtf8(unzipEntry(path, "xl/sharedStrings.xml"));
        QVERIFY2(!xml.isEmpty(), "no sheet in the package");
        QVERIFY((xml + strings).contains(QStringLiteral("名称")));
        QVERIFY((xml + strings).contains(QStringLiteral("保温杯")));
        // The number is a plain numeric value in the sheet's XML, not a text.
        QVERIFY(xml.contains("<v>2.5</v>"));
        // The captions and two data rows.
        QCOMPARE(xml.count("<row "), 3);
        QVERIFY(QString::fromUtf8(unzipEntry(path, "xl/workbook.xml")).contains("name=\"SPZL\""));
    }

    void theGridsVisibleColumnsAndPlainValuesAreExported()
    {
        DataGrid grid;
        grid.setRows(goods(3));
        // Columns 1 and 4 get no title and are exported under their field names.
        grid.setColumnTitle(0, QStringLiteral("商品编码"));
        grid.setColumnTitle(2, QStringLiteral("单价"));
        grid.horizontalHeader()->setSectionHidden(3, true);   // hidden: not exported
        // Positions here are those on screen: the price goes to the front, which gives the order
        // 2, 0, 1, 4 with column 3 hidden.
        grid.horizontalHeader()->moveSection(2, 0);           // the grid's order
        const SheetTable t = GridExport::tableOf(&grid);
        QCOMPARE(t.captions, QStringList({QStringLiteral("单价"), QStringLiteral("商品编码"), "SPNAME", "SH"}));
        QCOMPARE(t.rows.size(), 3);
        QCOMPARE(t.rows[0][0].toDouble(), 12.3456);   // the value, not the grid's "12.35"
        QCOMPARE(t.rows[0][1].toString(), QString("001"));
        // The sheet is named by the pinyin initials of the title, one letter for each character.
        QCOMPARE(GridExport::sheetNameFor(QStringLiteral("商品资料管理")), QString("SPZLGL"));
    }

    void toExcelChecksAndAsks()
    {
        TfrmBaseManager page("mmSpInfo", QStringLiteral("商品资料管理"));
        DataGrid grid;
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            // The data set is empty, so the export stops at the notice, before a file name is
            // asked for.
            page.ToExcel(&grid, DataSet(), "x");
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("没有数据可导出。"));

        const DataSet rows = goods(5);
        grid.setRows(rows);
        const QString existing = m_dir.filePath("exists.xls");
        QFile(existing).open(QIODevice::WriteOnly);
        // Stands in for the file dialog, which would otherwise wait for a user.
        page.chooseExportFile = [existing] { return existing; };
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            page.ToExcel(&grid, rows, QStringLiteral("商品资料管理"));
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("该文件名已经存在了，请输入其它的文件名。"));
        // Still empty: the refusal came before anything was written.
        QCOMPARE(QFileInfo(existing).size(), 0);

        // a name without an extension gets ".xls"; then the offer to open it
        page.chooseExportFile = [this] { return m_dir.filePath("商品"); };
        QString opened;
        // Records the path instead of starting a program for the file.
        page.openFile = [&opened](const QString &path) { opened = path; };
        {
            // Answers yes to the offer, which is what makes openFile run.
            ModalScript script({ModalScript::answerBox(&seen, true)});
            page.ToExcel(&grid, rows, QStringLiteral("商品资料管理"));
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("文件已经成功导出，是否现在打开该文件？"));
        QCOMPARE(opened, m_dir.filePath("商品.xls"));
        const Read r = readXls(opened);
        QCOMPARE(r.names, QStringList{"SPZLGL"});
        // The captions and five rows.
        QCOMPARE(r.dimensions.first().first, quint32(6));

        // a text too long for a cell: the file is written, and the user is told it was cut
        DataSet notes({Field{"SPNOTE", FieldType::Text}});
        notes.appendRow({QString(40000, QChar(0x8BF4))});
        grid.setRows(notes);
        page.chooseExportFile = [this] { return m_dir.filePath("notes.xls"); };
        QString warned;
        {
            // The steps are used in order: the warning about the cut comes first, then the offer
            // to open, declined here.
            ModalScript script({ModalScript::answerBox(&warned), ModalScript::answerBox(&seen, false)});
            page.ToExcel(&grid, notes, QStringLiteral("商品资料管理"));
            QVERIFY(script.finished());
        }
        // The message names the number of cells and the limit: one text of 40000 characters
        // against 32767.
        QVERIFY2(warned.contains(QStringLiteral("有 1 个单元格的文字超过 32767 个字符")), qPrintable(warned));
        QCOMPARE(seen, QStringLiteral("文件已经成功导出，是否现在打开该文件？"));
    }
};

QS_TEST_GUI_MAIN(TestExport)
#include "tst_export.moc"
