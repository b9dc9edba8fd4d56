/*
 * Tests the spreadsheet readers on files the tests make themselves: exported workbooks, a
 * hand-built zip package, an ".xls" converted by LibreOffice, and a BIFF stream assembled record
 * by record. Two zip helpers swap the first sheet of a real workbook for generated XML, which
 * gives a valid package with extreme content. The tests open a file in the fast or the compatible
 * mode, then compare cells, row counts or the exact Chinese refusal text. Files land in one
 * temporary folder shared by the test functions, so their names must not clash. Tests that need
 * LibreOffice skip themselves when it is not installed.
 */
#include "support/testsupport.h"

#include "exchange/biffcells.h"
#include "exchange/sheetreader.h"
#include "exchange/workbookformats.h"
#include "exchange/xlsxexport.h"
#include "exchange/xlswriter.h"
#include "exchange/zipreader.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>

#include <cstring>

#include <zlib.h>

namespace {

// Writes a zip package of deflated entries, in the given order.
bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    // The package is built in memory in one pass: `out` takes the entries as they come, while
    // `directory` collects their central records, which have to follow the last entry.
    QByteArray out, directory;
    // Zip fields are little-endian whatever the host is, so the bytes are split off by shifting,
    // low byte first.
    const auto u16 = [](QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto u32 = [&](QByteArray &b, quint32 v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    for (const auto &[name, data] : entries) {
        z_stream z{};
        // The negative window size makes zlib write a raw deflate stream without its own header
        // and checksum, which is the form zip method 8 expects.
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        // deflateBound() gives the worst-case size, so the single deflate() call with Z_FINISH has
        // room to reach the end of the stream; anything but Z_STREAM_END counts as a failure.
        QByteArray packed(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(packed.data());
        z.avail_out = uInt(packed.size());
        const bool whole = deflate(&z, Z_FINISH) == Z_STREAM_END;
        // The buffer was sized for the worst case and is cut to the bytes really produced.
        // total_out is read before deflateEnd() releases the stream.
        packed.truncate(int(z.total_out));
        deflateEnd(&z);
        if (!whole)
            return false;
        // The checksum covers the unpacked bytes, not the packed ones; a zip reader compares it
        // after inflating.
        const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        const QByteArray file = name.toUtf8();
        // Taken before the local header is appended, because the central record has to point at
        // the start of that header and not at the packed data.
        const quint32 offset = quint32(out.size());
        // The local header: signature, version 2.0, no flags, method 8 (deflate), zero time and
        // date. Checksum and sizes are already known here, so no data descriptor has to follow the
        // data.
        u32(out, 0x04034b50); u16(out, 20); u16(out, 0); u16(out, 8); u16(out, 0); u16(out, 0);
        u32(out, crc); u32(out, quint32(packed.size())); u32(out, quint32(data.size()));
        u16(out, quint32(file.size())); u16(out, 0);
        out += file;
        out += packed;
        // The central record repeats the method, checksum and sizes of the local header, with no
        // extra field and no comment, and ends with the entry's offset. The two must agree, or
        // readers reject the entry.
        u32(directory, 0x02014b50); u16(directory, 20); u16(directory, 20); u16(directory, 0); u16(directory, 8);
        u16(directory, 0); u16(directory, 0); u32(directory, crc); u32(directory, quint32(packed.size()));
        u32(directory, quint32(data.size())); u16(directory, quint32(file.size())); u16(directory, 0); u16(directory, 0);
        u16(directory, 0); u16(directory, 0); u32(directory, 0); u32(directory, offset);
        directory += file;
    }
    // The directory's position is the length of `out` before the directory is appended; the end
    // record below needs it.
    const quint32 at = quint32(out.size());
    out += directory;
    // The end record gives the entry count twice, for this disk and for the whole archive, in 16
    // bits each, then the directory's size and position and an empty comment.
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, quint32(entries.size())); u16(out, quint32(entries.size()));
    u32(out, quint32(directory.size())); u32(out, at); u16(out, 0);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// A workbook of `path`'s parts with its first sheet replaced by `sheet`.
bool withSheet(const QString &path, const QByteArray &sheet, const QString &target)
{
    ZipReader zip;
    QString why;
    if (!zip.open(path, &why))
        return false;
    // The parts keep the order in which the source package lists them. A part that cannot be read
    // goes in as empty bytes; it does not make the function return false.
    QList<std::pair<QString, QByteArray>> entries;
    for (const QString &name : zip.names())
        entries.append({name, name == QLatin1String("xl/worksheets/sheet1.xml") ? sheet : zip.read(name, &why).value_or(QByteArray())});
    return writeZip(target, entries);
}

} // namespace

// The spreadsheet readers on files written here: texts as typed (inline strings, Excel's
// escapes), and the compatible mode's refusals of what is no workbook.
class TestSheetReader : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file left by one test function is still there for the
    // next; hence the different file names.
    QTemporaryDir m_files;

    // Numbers the goods from 1, so goodsTable(2) gives G1 and G2 under two captions. The row count
    // lets a caller choose how big the file gets.
    static SheetTable goodsTable(int rows)
    {
        SheetTable t;
        t.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称")};
        for (int i = 1; i <= rows; ++i)
            t.rows.append({QStringLiteral("G%1").arg(i), QStringLiteral("青枢保温杯%1号").arg(i)});
        return t;
    }

private slots:
    // A sheet that holds more than a shop's master data can need is refused by its size before
    // its cells are kept: a few megabytes of a package can unpack to millions of cells.
    void aSheetBeyondTheBoundsIsRefusedInWords_data()
    {
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<int>("padding");   // bytes of blank space inside each cell
        QTest::addColumn<QString>("message");
        // One cell over the limit, without padding, so that the cell count and not the unpacked
        // size is the reason for the refusal.
        QTest::newRow("more cells than the bound") << SheetReader::MaxSheetCells + 1 << 0 << QStringLiteral("工作表太大：超过 3000000 个单元格");
        // 1000 cells with 300 × 1024 blanks each make 307,200,000 bytes. That is 292.97 MB, shown
        // as 292, and over the 256 MB limit while the cell count stays far below its own.
        QTest::newRow("more unpacked bytes than the bound") << qint64(1000) << 300 * 1024 << QStringLiteral("工作表太大：解压后有 292 MB，最多 256 MB");
        // An empty message marks the case that must be accepted: the limit itself is still
        // allowed.
        QTest::newRow("at the bound") << SheetReader::MaxSheetCells << 0 << QString();
    }
    void aSheetBeyondTheBoundsIsRefusedInWords()
    {
        QFETCH(qint64, cells);
        QFETCH(int, padding);
        QFETCH(QString, message);
        const QString small = m_files.filePath("small.xlsx");
        // The data rows run this function again in the same folder, so the small workbook of the
        // previous row is removed first.
        QFile::remove(small);
        QCOMPARE(XlsxExport::write(small, "S", goodsTable(1), {}, nullptr), QString());
        // rows of 20 number cells
        QByteArray xml = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        const QByteArray blank(padding, ' ');
        // Reserves enough at once: a cell takes 15 bytes plus its padding, a row change 11, and
        // the opening and closing tags fit in the last 200. Without it the array could be copied
        // repeatedly while it grows to hundreds of megabytes.
        xml.reserve(qsizetype(cells) * 16 + qsizetype(cells / 20) * 16 + qsizetype(cells) * padding + 200);
        for (qint64 c = 0; c < cells; ++c) {
            // A new row starts at every 20th cell; at cell 0 there is no row to close yet.
            if (c % 20 == 0)
                xml += c ? "</row><row>" : "<row>";
            xml += "<c><v>7</v>" + blank + "</c>";
        }
        xml += "</row></sheetData></worksheet>";
        const QString big = m_files.filePath("big.xlsx");
        QVERIFY(withSheet(small, xml, big));
        // Blanks and repeated cells pack very well. The check proves that the package itself is
        // small, so a refusal has to come from what it unpacks to.
        QVERIFY2(QFileInfo(big).size() < 8 * 1024 * 1024, qPrintable(QString::number(QFileInfo(big).size())));
        // Frees the text, up to about 300 MB, before the reader unpacks its own copy of the sheet.
        xml = QByteArray();
        QString error;
        std::unique_ptr<WorkbookReader> book = SheetReader::openFast(big, &error);
        // Opening succeeds in all three cases; the limits take effect when the sheet is read.
        QVERIFY2(book, qPrintable(error));
        SheetData sheet;
        const bool read = book->readSheet(0, sheet, &error);
        if (message.isEmpty()) {
            QVERIFY2(read, qPrintable(error));
            // The first row becomes the captions: 3,000,000 cells / 20 = 150,000 rows, of which
            // 149,999 are data.
            QCOMPARE(sheet.rows.size(), qsizetype(cells / 20 - 1));
        } else {
            QVERIFY(!read);
            // Only the beginning is compared, so the message may go on after the part named in the
            // data row.
            QVERIFY2(error.startsWith(message), qPrintable(error));
        }
    }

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
        // The literal "_x0041_" would come back as "A" if the export did not protect its
        // underscore or the reader decoded twice. "a_b" checks that an underscore outside an
        // escape is left alone.
        t.rows.append({QStringLiteral("_x0041_"), QStringLiteral("a_b")});
        const QString path = m_files.filePath("inline.xlsx");
        QCOMPARE(XlsxExport::write(path, "S", t, {}, nullptr), QString());
        QByteArray xml;
        {
            // The block ends the ZipReader's life before the same file is opened through
            // SheetReader.
            QString why;
            ZipReader zip;
            QVERIFY(zip.open(path, &why));
            xml = zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &why).value_or(QByteArray());
        }
        // These two checks guard the premise of the test: if the export stopped writing inline
        // strings or escapes, the comparisons below could pass without touching the code they are
        // meant for.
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

    // An ".xls" whose cells are formulas (a price, a date, a flag) and whose dates lie past
    // February 2100: the fast mode reads the results the workbook keeps with its formulas and
    // takes dates from their serial numbers, and gives the table the compatible mode gives.
    // (LibreOffice keeps no result for a formula whose result is a text: the record reader's
    // own test below holds that case.)
    void xlsFormulasAndLateDatesReadAsInBothModes()
    {
        const QString program = SheetReader::libreOfficeProgram();
        if (program.isEmpty())
            QSKIP("LibreOffice is not installed");
        // a flat OpenDocument sheet, made into an ".xls" by LibreOffice as a user's would be
        const QString fods = m_files.filePath(QStringLiteral("formulas.fods"));
        {
            // The file object lives in this block only, so the content is flushed and closed
            // before LibreOffice opens it.
            QFile f(fods);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const auto text = [](const char *t) {
                return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>").arg(QString::fromUtf8(t));
            };
            // Builds a cell that holds both a formula and its result. The formula goes in as XML,
            // so ">" has to be written "&gt;"; `dated` adds the style that makes the number show
            // as a date.
            const auto formula = [](const char *f, const char *type, const char *valueAttr, const char *shown, bool dated = false) {
                return QStringLiteral("<table:table-cell %1table:formula=\"of:%2\" office:value-type=\"%3\" %4><text:p>%5</text:p></table:table-cell>")
                    .arg(dated ? QStringLiteral("table:style-name=\"ce1\" ") : QString(), QString::fromUtf8(f), QString::fromUtf8(type),
                         QString::fromUtf8(valueAttr), QString::fromUtf8(shown));
            };
            const QString rows[] = {
                text("编码") + text("名称") + text("单价") + text("日期") + text("在用"),
                text("A1") + text("保温杯")
                    + formula("=2*3.5", "float", "office:value=\"7\"", "7")
                    + QStringLiteral("<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\"2100-03-01\"><text:p>2100-03-01</text:p></table:table-cell>")
                    + formula("=1&gt;0", "boolean", "office:boolean-value=\"true\"", "TRUE"),
                text("A2") + text("盘子") + formula("=ROUND(10/3;2)", "float", "office:value=\"3.33\"", "3.33")
                    + formula("=DATE(2100;3;1)+1", "date", "office:date-value=\"2100-03-02\"", "2100-03-02", true)
                    + formula("=1&gt;2", "boolean", "office:boolean-value=\"false\"", "FALSE"),
            };
            QString body;
            for (const QString &r : rows)
                body += QStringLiteral("<table:table-row>") + r + QStringLiteral("</table:table-row>\n");
            // The whole document is one pattern whose %1 takes the rows, so no other percent sign
            // may be put into it. Style "ce1" refers to the date format "N1", year-month-day with
            // dashes.
            f.write(QStringLiteral(
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
                        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
                        "<office:automatic-styles><number:date-style style:name=\"N1\"><number:year number:style=\"long\"/><number:text>-</number:text>"
                        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/></number:date-style>"
                        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/></office:automatic-styles>\n"
                        "<office:body><office:spreadsheet><table:table table:name=\"商品\">\n%1</table:table></office:spreadsheet></office:body></office:document>\n")
                        .arg(body)
                        .toUtf8());
        }
        QProcess soffice;
        soffice.setProcessChannelMode(QProcess::MergedChannels);
        // A profile of its own inside the temporary folder keeps the conversion apart from a
        // LibreOffice the user has running, which could otherwise take over the request or hold
        // the profile locked.
        soffice.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_files.filePath(QStringLiteral("profile"))).toString(),
                                QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), m_files.path(), fods});
        QVERIFY(soffice.waitForFinished(180000));
        const QString xls = m_files.filePath(QStringLiteral("formulas.xls"));
        // The output file decides whether the conversion worked, not the exit code. Both output
        // channels were merged, so the failure text shows whatever LibreOffice said.
        QVERIFY2(QFile::exists(xls), soffice.readAll().constData());

        QString error;
        const SheetData fast = TestSupport::firstSheet(SheetReader::openFast(xls, &error), error);
        // Flags are expected as "1" and "0", not as the TRUE and FALSE shown in the cells, and
        // dates as year-month-day text.
        const QStringList expected[] = {
            {QStringLiteral("A1"), QStringLiteral("保温杯"), QStringLiteral("7"), QStringLiteral("2100-03-01"), QStringLiteral("1")},
            {QStringLiteral("A2"), QStringLiteral("盘子"), QStringLiteral("3.33"), QStringLiteral("2100-03-02"), QStringLiteral("0")},
        };
        QCOMPARE(fast.rows.size(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < fast.fields.size(); ++c)
                QCOMPARE(fast.cell(r, fast.fields.at(c)), expected[r].at(c));
        const SheetData compatible = TestSupport::firstSheet(SheetReader::openCompatible(xls, &error), error);
        // The fast result has just been checked against fixed values, so equality with it proves
        // the compatible mode's table as well.
        QCOMPARE(compatible.fields, fast.fields);
        QCOMPARE(compatible.rows, fast.rows);
    }

    // The cell records of a workbook stream as Excel writes them: formula results of every
    // kind (a text in a STRING record continued over a CONTINUE, with a shared-formula record
    // between), numbers in RK and MULRK form, the cell's format for dates, and the 1904 system.
    void theCellRecordsOfAWorkbookStream()
    {
        // A BIFF record is a 16-bit type, a 16-bit length that counts the data alone, and then the
        // data.
        const auto record = [](quint16 type, const QByteArray &data) {
            QByteArray r;
            QDataStream out(&r, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            out << type << quint16(data.size());
            return r + data;
        };
        // Writes each value in `width` bytes, lowest first: le({0x0600}, 2) gives 00 06.
        const auto le = [](std::initializer_list<quint32> values, int width) {
            QByteArray b;
            for (quint32 v : values)
                for (int i = 0; i < width; ++i)
                    b.append(char((v >> (8 * i)) & 0xFF));
            return b;
        };
        // Copies the double in the host's byte order, which is the order of the file on a
        // little-endian machine.
        const auto f64 = [](double v) {
            QByteArray b(8, Qt::Uninitialized);
            std::memcpy(b.data(), &v, 8);
            return b;
        };
        // Characters as UTF-16 with the low byte first: "保", U+4FDD, becomes DD 4F.
        const auto wide = [](const QString &t) {
            QByteArray b;
            for (QChar c : t)
                b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            return b;
        };
        // a formula cell: its cached result (8 bytes), then flags, a cache id and an empty formula
        const auto formula = [&](quint16 row, quint16 column, quint16 xf, const QByteArray &result) {
            return record(0x0006, le({row, column, xf}, 2) + result + le({0}, 2) + le({0}, 4) + le({0}, 2));
        };
        // The 8 bytes in place of a number: the kind at byte 0, the value at byte 2 and 0xFFFF in
        // the last two. As a double that pattern is not a number, so it cannot be mistaken for a
        // numeric result.
        const auto special = [&](quint8 kind, quint8 value) {   // a text, a flag, an error
            return QByteArray(1, char(kind)) + QByteArray(1, 0) + QByteArray(1, char(value)) + QByteArray(3, 0) + le({0xFFFF}, 2);
        };
        for (const bool date1904 : {false, true}) {
            QByteArray globals = record(0x0809, le({0x0600, 0x0005, 0, 0}, 2) + le({0, 0}, 4));
            if (date1904)
                globals += record(0x0022, le({1}, 2));
            globals += record(0x041E, le({164, 10}, 2) + QByteArray(1, 0) + "yyyy-mm-dd");
            // Seventeen cell formats, of which the last, index 16, uses the date format 164. A
            // cell with xf 15 is therefore plain and one with xf 16 a date.
            for (int xf = 0; xf < 17; ++xf)
                globals += record(0x00E0, le({0, quint32(xf == 16 ? 164 : 0)}, 2) + QByteArray(16, 0));
            const QByteArray sheetName = QByteArray("S");
            // Remembers where the sheet's entry begins. Its first four data bytes hold the sheet's
            // position in the stream, unknown until the globals are complete, so zeros stand there
            // for now.
            const qsizetype boundAt = globals.size();
            globals += record(0x0085, le({0}, 4) + QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, char(sheetName.size())) + QByteArray(1, 0) + sheetName);
            globals += record(0x000A, {});
            QByteArray sheet = record(0x0809, le({0x0600, 0x0010, 0, 0}, 2) + le({0, 0}, 4));
            // The result says "a text" without giving it; the text follows in the STRING record
            // two records later.
            sheet += formula(1, 0, 15, special(0, 0));
            sheet += record(0x04BC, QByteArray(10, 0));   // the shared formula it refers to
            // The length announces three characters but the record holds two; the third comes with
            // the CONTINUE, which starts with a width flag of its own that must not be read as
            // text.
            sheet += record(0x0207, le({3}, 2) + QByteArray(1, 1) + wide(QStringLiteral("保温")));
            sheet += record(0x003C, QByteArray(1, 1) + wide(QStringLiteral("杯")));
            sheet += formula(1, 1, 15, f64(7));
            sheet += formula(1, 2, 16, f64(73110));
            sheet += formula(1, 3, 15, special(1, 1));
            sheet += formula(1, 4, 15, special(2, 0x07));
            // Kind 3 is an empty text, so no STRING record follows it.
            sheet += formula(1, 5, 15, special(3, 0));
            // The low two bits of an RK value are flags: 2 means a whole number, 1 means divided
            // by 100. (42 << 2) | 2 is 170 and reads as 42.
            sheet += record(0x027E, le({2, 0, 15}, 2) + le({(42u << 2) | 2u}, 4));
            // Two numbers in one record, for columns 1 to 2. 0x3FF80000 has no flags and is the
            // upper half of the double 1.5; (314 << 2) | 3 is the whole number 314 divided by 100,
            // so 3.14.
            sheet += record(0x00BD, le({2, 1, 15}, 2) + le({0x3FF80000u}, 4) + le({15}, 2) + le({(314u << 2) | 3u}, 4) + le({2}, 2));
            sheet += record(0x0203, le({3, 0, 16}, 2) + f64(1));
            sheet += record(0x000A, {});
            QByteArray stream = globals + sheet;
            // The sheet starts where the globals end. The position is patched in at boundAt + 4,
            // past the entry's type and length.
            const quint32 at = quint32(globals.size());
            for (int i = 0; i < 4; ++i)
                stream[boundAt + 4 + i] = char((at >> (8 * i)) & 0xFF);

            BiffCells::Book book;
            QVERIFY(BiffCells::read(stream, &book));
            QCOMPARE(book.date1904, date1904);
            QCOMPARE(book.sheets.size(), 1);
            const BiffCells::Sheet &cells = book.sheets.first();
            const auto cell = [&](quint32 row, quint32 column) { return cells.cells.value(BiffCells::key(row, column)); };
            using K = BiffCells::Cell::Kind;
            QCOMPARE(cell(1, 0).kind, K::Text);
            QCOMPARE(cell(1, 0).text, QStringLiteral("保温杯"));
            QVERIFY(cell(1, 0).formula);
            QCOMPARE(cell(1, 1).number, 7.0);
            QCOMPARE(cell(1, 2).number, 73110.0);
            // A date is recognised in two steps: the cell's xf 16 leads to format number 164, and
            // that to the format text.
            QCOMPARE(book.formats.value(book.xfFormats.value(cell(1, 2).xf)), QStringLiteral("yyyy-mm-dd"));
            QCOMPARE(cell(1, 3).kind, K::Boolean);
            QCOMPARE(cell(1, 3).number, 1.0);
            QCOMPARE(cell(1, 4).kind, K::Error);
            QCOMPARE(cell(1, 4).text, QStringLiteral("#DIV/0!"));
            QCOMPARE(cell(1, 5).kind, K::Text);
            QVERIFY(cell(1, 5).text.isEmpty());
            QCOMPARE(cell(2, 0).number, 42.0);
            QCOMPARE(cell(2, 1).number, 1.5);
            QCOMPARE(cell(2, 2).number, 3.14);
            QVERIFY(!cell(2, 2).formula);
            // Counts, not last indexes: the lowest cell is in row 3 and the rightmost in column 5,
            // both counted from 0.
            QCOMPARE(cells.rows, 4);
            QCOMPARE(cells.columns, 6);
            // the same serial, shown by each system
            QCOMPARE(SheetReader::dateText(73110, SheetReader::DateKind::Date, book.date1904),
                     date1904 ? QStringLiteral("2104-03-02") : QStringLiteral("2100-03-01"));
        }
        // what is not a BIFF8 stream is left to freexl
        BiffCells::Book none;
        QVERIFY(!BiffCells::read(QByteArray("not a workbook"), &none));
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
        // The bytes of a proper workbook, 300 goods long. The "cut.xls" case keeps their first
        // third, so the file begins like a workbook and must be reported as damaged, not as
        // foreign.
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
        // Neither captions nor rows: the package itself is sound, so the refusal has to come from
        // its having no data.
        QCOMPARE(XlsxExport::write(m_files.filePath("nothing.xlsx"), "S", nothing, {}, nullptr), QString());
        QString why;
        QVERIFY(!SheetReader::openCompatible(m_files.filePath("nothing.xlsx"), &why));
        QCOMPARE(why, QStringLiteral("工作簿中没有数据"));
        for (const auto &c : cases) {
            const QString path = m_files.filePath(QString::fromLatin1(c.name));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.content);
            // Closed before the reader opens the path, so that the content is on disk.
            f.close();
            QString error;
            QVERIFY2(!SheetReader::openCompatible(path, &error), c.name);
            QCOMPARE(error, c.reason);
        }
    }
};

// The test class is declared in this source file, so the output of moc has to be included after
// it.
QS_TEST_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
