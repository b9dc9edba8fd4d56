/*
 * Drives the spreadsheet import from file to stored row and checks what reaches the database.
 * Workbooks are written into a temporary directory, read by SheetReader directly or through a
 * TfrmExcelImport window, and imported by MasterImport::run or the window's startImport. Tests of
 * the import rules skip the file and hand over a table built in memory with complete settings.
 * Message boxes are modal, so a ModalScript that answers them has to exist before the call that
 * raises one. Each test relies on init() having opened the account set and stored a goods class.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"
#include "common/waitwindow.h"

#include "database/decimal.h"
#include "exchange/excelimport.h"
#include "exchange/masterimport.h"
#include "exchange/sheetreader.h"
#include "exchange/zipreader.h"
#include "exchange/xlsxexport.h"
#include "exchange/xlswriter.h"
#include "grid/datagrid.h"
#include "masterdata/customerlist.h"
#include "masterdata/employeelist.h"
#include "masterdata/goodslist.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

// The spreadsheet import of goods, partners and employees on a real account set, from real
// workbook files: both loading modes, the checks, one transaction for all rows.
class TestImport : public QObject
{
    Q_OBJECT

private:
    // The tests compare whole-table row counts, so they depend on the account set that init()
    // opens holding no goods, partners or employees of its own.
    TestSupport::OpenAccountSet m_set;
    // Lives as long as the test object, so files of earlier tests are still there when a later one
    // runs; names should differ or the old file be removed first.
    QTemporaryDir m_files;
    // The class as the import window writes it, number first, for example "12)杯具". It is filled by
    // init().
    QString m_goodsClass;

    Connection &db() { return m_set.db(); }

    // The table name goes into the SQL text as it stands, so pass fixed names or the table of an
    // import definition.
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // Returns the full path, or an empty string when the export reports an error. The sheet is
    // named 商品, which the window test expects to find in its sheet box.
    QString xlsx(const QString &name, const SheetTable &table)
    {
        const QString path = m_files.filePath(name);
        // The directory is shared by the tests, so a workbook left under the same name is dropped
        // before the new one is written.
        QFile::remove(path);
        const QString error = XlsxExport::write(path, QStringLiteral("商品"), table);
        return error.isEmpty() ? path : QString();
    }

    // A workbook that LibreOffice makes from a CSV file (dates and long numbers become typed cells).
    QString converted(const QString &csvText, const QString &baseName, const QString &format)
    {
        // The base name decides both file names: "same" gives same.csv here and same.xls or
        // same.xlsx from LibreOffice.
        const QString csv = m_files.filePath(baseName + QStringLiteral(".csv"));
        QFile f(csv);
        // A failure at any step returns an empty string, which the caller tests with isEmpty().
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(csvText.toUtf8());
        // Closing flushes the text to disk; LibreOffice is a separate process and would otherwise
        // see an incomplete file.
        f.close();
        // A profile of its own keeps this run apart from a LibreOffice the user may have open,
        // which would otherwise take over the call or hold the profile lock.
        QTemporaryDir profile;
        QProcess p;
        // The filter options name the comma (44) and the double quote (34) by their character
        // codes, then UTF-8 as the character set, matching toUtf8() above, and the first line to
        // read.
        p.start(SheetReader::libreOfficeProgram(),
                {"--headless", "--norestore", "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                 "--infilter=CSV:44,34,76,1", "--convert-to", format, "--outdir", m_files.path(), csv});
        // False both when the program could not start and when it runs past two minutes; the
        // process object then ends it on leaving the function.
        if (!p.waitForFinished(120000))
            return {};
        // The output takes the CSV's base name with the format as extension, so the format has to
        // be a plain extension such as "xls". Whether the conversion worked is judged by that file
        // being there.
        const QString out = m_files.filePath(baseName + u'.' + format);
        return QFile::exists(out) ? out : QString();
    }

    // The goods import window with a workbook loaded in the fast mode.
    std::unique_ptr<TfrmExcelImport> goodsWindow(const QString &path)
    {
        auto w = std::make_unique<TfrmExcelImport>(*m_set.dm, ImportKind::Goods);
        // Stands in for the file dialog, so it has to be set before loadFast() asks for a path.
        w->chooseFile = [path] { return path; };
        // The sheet is ready when this returns. A file that cannot be read raises a message box,
        // so callers with such a file set up their ModalScript first.
        w->loadFast();
        return w;
    }

    // Makes rows whose codes are unique: the number is padded to four digits, so row 7 is G0007,
    // and simply grows longer past 9999, as G40000. The price has five decimals so that rounding
    // to the price format shows in the stored value.
    static SheetTable goodsTable(int rows)
    {
        SheetTable t;
        // These captions are the same as the import's own labels, which lets the window choose the
        // columns without help.
        t.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("预设出库价"), QStringLiteral("规格型号")};
        for (int i = 1; i <= rows; ++i)
            t.rows.append({QStringLiteral("G%1").arg(i, 4, 10, QChar('0')), QStringLiteral("青枢保温杯%1号").arg(i), 3.14159,
                           QStringLiteral("500ml")});
        return t;
    }

    // Settings for a direct MasterImport::run on goodsTable(). The mapping goes from import label
    // to sheet caption; 规格型号 is left out, since only the code and name columns are required.
    ImportSettings goodsSettings() const
    {
        ImportSettings s;
        s.mapping = {{QStringLiteral("商品编码"), QStringLiteral("商品编码")}, {QStringLiteral("商品名称"), QStringLiteral("商品名称")},
                     {QStringLiteral("预设出库价"), QStringLiteral("预设出库价")}};
        s.choices = {{QStringLiteral("使用状态"), QStringLiteral("启用")}};
        s.classText = m_goodsClass;
        return s;
    }

    // A sheet without a file behind it. Messages then count its first data row as row 2, as if a
    // caption row stood above: rows[98] is reported as row 100.
    static SheetData sheetOf(const QStringList &fields, const QList<QStringList> &rows)
    {
        SheetData s;
        s.fields = fields;
        s.rows = rows;
        return s;
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so every row of
    // aBadRowWritesNothing starts from a newly opened set.
    void init()
    {
        QVERIFY(m_set.open());
        // The import stores this name in OPERMAN, which the window test reads back.
        m_set.state.sUserName = QStringLiteral("管理员");
        // Two decimals: the 3.14159 of goodsTable() has to arrive as 3.14.
        m_set.state.PriceSet = QStringLiteral("0.00");
        const int id = db().query("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '杯具') RETURNING ID").integer(0, "ID");
        // The import takes the part before the bracket as CLASSID, so the real ID of the new row
        // is put there.
        m_goodsClass = QStringLiteral("%1)杯具").arg(id);
    }

    // The same workbook through the fast readers (.xls and .xlsx) and through LibreOffice
    // gives one table: names from the first row, dates as dates, long numbers whole.
    void bothModesReadTheSameTable()
    {
        QVERIFY2(!SheetReader::libreOfficeProgram().isEmpty(), "LibreOffice is installed by the test script");
        // The rows bring a comma inside quotes, a 13-digit number that must not turn into
        // scientific notation, empty cells in the first and the last column, and the leap day of
        // 2000.
        const QString csv = QStringLiteral("商品编码,商品名称,预设出库价,入职日期,备注\n"
                                           "A-1,保温杯,3.14159,2024-03-15,\"含,逗号\"\n"
                                           "6901234567890,水杯,12,1999-12-31,\n"
                                           ",空编码,0.5,2000-02-29,最后\n");
        const QString xls = converted(csv, QStringLiteral("same"), QStringLiteral("xls"));
        const QString xlsxFile = converted(csv, QStringLiteral("same"), QStringLiteral("xlsx"));
        QVERIFY(!xls.isEmpty() && !xlsxFile.isEmpty());
        QString e1, e2, e3;
        // The fast .xls result is checked against literal values below, and the other two are then
        // compared with it, so a failure in the later lines means that the readers differ.
        const SheetData fastXls = TestSupport::firstSheet(SheetReader::openFast(xls, &e1), e1);
        const SheetData fastXlsx = TestSupport::firstSheet(SheetReader::openFast(xlsxFile, &e2), e2);
        const SheetData compatible = TestSupport::firstSheet(SheetReader::openCompatible(xls, &e3), e3);
        QCOMPARE(fastXls.fields, QStringList({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("预设出库价"),
                                              QStringLiteral("入职日期"), QStringLiteral("备注")}));
        QCOMPARE(fastXls.rows.size(), 3);
        QCOMPARE(fastXls.rows[0], QStringList({"A-1", QStringLiteral("保温杯"), "3.14159", "2024-03-15", QStringLiteral("含,逗号")}));
        // A numeric cell holds this as a floating-point value; the text must still show all 13
        // digits.
        QCOMPARE(fastXls.rows[1][0], QString("6901234567890"));
        QCOMPARE(fastXls.rows[1][3], QString("1999-12-31"));
        // An empty cell comes back as a null string, not merely as one of length zero.
        QVERIFY(fastXls.rows[1][4].isNull());
        QVERIFY(fastXls.rows[2][0].isNull());
        QCOMPARE(fastXls.rows[2][3], QString("2000-02-29"));
        QCOMPARE(fastXlsx.fields, fastXls.fields);
        QCOMPARE(fastXlsx.rows, fastXls.rows);
        QCOMPARE(compatible.fields, fastXls.fields);
        QCOMPARE(compatible.rows, fastXls.rows);
    }

    // Damages a real .xlsx and a real .xls in several ways and loads each result through the
    // window. The load must end in the error box with a reason, leave no sheet behind, and make a
    // following import stop at its first check.
    void badFilesGiveTheLoadErrorAndWriteNothing()
    {
        // Enough rows that cutting the file removes real content.
        const QString good = xlsx(QStringLiteral("good.xlsx"), goodsTable(300));
        QFile g(good);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray bytes = g.readAll();
        g.close();
        QString goodXls = m_files.filePath(QStringLiteral("good.xls"));
        // XlsWriter::write returns an error text, so an empty string means success.
        QCOMPARE(XlsWriter::write(goodXls, QStringLiteral("商品"), goodsTable(300)), QString());
        QFile gx(goodXls);
        QVERIFY(gx.open(QIODevice::ReadOnly));
        const QByteArray xlsBytes = gx.readAll();

        // Half an .xlsx lacks the directory that a zip file keeps at its end. The zipped-text case
        // keeps only the first four bytes, the zip signature, so it passes for a zip until it is
        // read further. The garbage .xls keeps its first 512 bytes and has filler after them.
        const QList<QPair<QString, QByteArray>> cases = {
            {QStringLiteral("truncated.xlsx"), bytes.left(bytes.size() / 2)},
            {QStringLiteral("text.xlsx"), QByteArray("商品编码,商品名称\nA1,杯子\n")},
            {QStringLiteral("empty.xlsx"), QByteArray()},
            {QStringLiteral("zipped-text.xlsx"), bytes.left(4) + QByteArray(4000, 'x')},
            {QStringLiteral("truncated.xls"), xlsBytes.left(xlsBytes.size() / 3)},
            {QStringLiteral("garbage.xls"), xlsBytes.left(512) + QByteArray(20000, '\x07')},
        };
        for (const auto &[name, content] : cases) {
            const QString path = m_files.filePath(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            QString seen;
            std::unique_ptr<TfrmExcelImport> w;
            {
                // The error box opens inside goodsWindow(), so the script is created first;
                // without it the box would wait for a click forever.
                ModalScript script({ModalScript::answerBox(&seen)});
                w = goodsWindow(path);
                QVERIFY2(script.finished(), qPrintable(name));
            }
            QVERIFY2(seen.startsWith(QStringLiteral("载入EXCEL文件错误，可以尝试使用兼容模式载入：")), qPrintable(name + ": " + seen));
            // The fixed text above is 25 characters long, so more than 26 means that at least two
            // characters of reason follow it.
            QVERIFY2(seen.size() > 26, qPrintable(name + ": no reason given"));
            QVERIFY(!w->grid()->isOpen());
            QVERIFY(w->sheet().rows.isEmpty());
            // With a class set, the refusal below cannot be about the class.
            w->setClassText(m_goodsClass);
            {
                ModalScript script({ModalScript::answerBox(&seen)});
                // Without a sheet there are no columns to choose from, so the goods code, first in
                // the order of checks, has no mapping.
                w->startImport();
                QVERIFY(script.finished());
            }
            QCOMPARE(seen, QStringLiteral("请选择商品编码对应的EXCEL列。"));
        }
        // Counted once after all the cases, so a row written by any of them would show.
        QCOMPARE(count("ZLSPINFO"), 0);
    }

    // Through the window: 120 rows in one go, prices to the price format, the fixed values.
    void goodsAreImportedThroughTheWindow()
    {
        const QString path = xlsx(QStringLiteral("goods.xlsx"), goodsTable(120));
        std::unique_ptr<TfrmExcelImport> w = goodsWindow(path);
        QCOMPARE(w->objectName(), QStringLiteral("TfrmExcelToSp2"));
        QCOMPARE(w->windowTitle(), QStringLiteral("从EXCEL中导入商品信息"));
        QCOMPARE(w->sheetBox()->currentText(), QStringLiteral("商品"));
        QCOMPARE(w->grid()->model()->rowCount(), 120);
        QCOMPARE(w->mappingBox(QStringLiteral("商品编码"))->currentText(), QStringLiteral("商品编码"));   // same caption: chosen
        // The sheet has no column with this caption, so the choice stays empty and the import has
        // to do without the price.
        QCOMPARE(w->mappingBox(QStringLiteral("预设入库价"))->currentText(), QString());
        QCOMPARE(w->choiceBox(QStringLiteral("使用状态"))->currentText(), QStringLiteral("启用"));

        // the checks in their order
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            // The code and name columns were chosen by caption, so the class is the first thing
            // found missing.
            w->startImport();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("请选择本次导入的分类，如果没有分类选择，请新建好对应的分类再导入。"));
        // Stands in for the class picker. It answers only for the goods class table; a request for
        // another table would give an empty text and fail the comparison below.
        w->chooseClass = [this](const QString &table) { return table == QStringLiteral("ZlSpClass") ? m_goodsClass : QString(); };
        w->findChild<QPushButton *>(QStringLiteral("btnClass"))->click();
        QCOMPARE(w->classBox()->text(), m_goodsClass);
        // Moves away from the preset 启用, so that the stored false further down proves that the
        // choice was used.
        w->choiceBox(QStringLiteral("使用状态"))->setCurrentIndex(1);   // "停用"
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            w->startImport();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("本次导入操作已完成。共计已导入 120 条记录"));
        // A finished import closes the dialog as accepted.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(count("ZLSPINFO"), 120);
        // One row from the middle stands for all: goodsTable() gives number 7 the code G0007.
        const DataSet row = db().query(QStringLiteral("SELECT * FROM ZLSPINFO WHERE SPCODE = 'G0007'"));
        QCOMPARE(row.text(0, "SPNAME"), QStringLiteral("青枢保温杯7号"));
        QCOMPARE(row.value(0, "SPOUTPRICE").value<Decimal>(), *Decimal::parse("3.14"));
        // The purchase price had no column and reads as zero.
        QCOMPARE(row.value(0, "SPINPRICE").value<Decimal>(), Decimal());
        QCOMPARE(row.text(0, "SPKG"), QStringLiteral("500ml"));
        QCOMPARE(row.text(0, "SPSN"), QString());
        // Made by the import from the name: the first letter of each character's pinyin, with
        // digits kept, so 青枢保温杯7号 gives Q S B W B 7 H.
        QCOMPARE(row.text(0, "IMCODE"), QStringLiteral("QSBWB7H"));
        QCOMPARE(row.text(0, "OPERMAN"), QStringLiteral("管理员"));
        // Takes the text before the first bracket, the number that init() put there.
        QCOMPARE(row.integer(0, "CLASSID"), m_goodsClass.section(u')', 0, 0).toInt());
        QCOMPARE(row.value(0, "SPSTATE").toBool(), false);
    }

    // Every refusal leaves the table as it was.
    void aBadRowWritesNothing_data()
    {
        // The value is cast to ImportKind in the test: the rows use 0 for goods, 1 for partners
        // and 2 for employees.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("status");
        // Only the beginning of the expected message, because a refusal may add details after it.
        QTest::addColumn<QString>("message");

        const QStringList goods = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("预设出库价")};
        QList<QStringList> emptyCode, emptyName, repeated, notANumber, lateRepeat;
        for (int i = 1; i <= 3000; ++i)   // more rows than one write batch: the first batches went in before the repeat
            lateRepeat << QStringList{i == 2990 ? QStringLiteral("C5") : QStringLiteral("C%1").arg(i), QStringLiteral("杯%1").arg(i), "1"};
        // The faulty row comes late in each list, so good rows stand before it and must not stay
        // in the table.
        for (int i = 1; i <= 100; ++i) {
            emptyCode << QStringList{i == 50 ? QString() : QStringLiteral("C%1").arg(i), QStringLiteral("杯%1").arg(i), "1"};
            // A name of two spaces has to count as empty.
            emptyName << QStringList{QStringLiteral("C%1").arg(i), i == 70 ? QStringLiteral("  ") : QStringLiteral("杯%1").arg(i), "1"};
            repeated << QStringList{i == 88 ? QStringLiteral("C17") : QStringLiteral("C%1").arg(i), QStringLiteral("杯%1").arg(i), "1"};
            // The bad price is at i = 99, and with the caption row counted that is sheet row 100,
            // as the expected message says.
            notANumber << QStringList{QStringLiteral("C%1").arg(i), QStringLiteral("杯%1").arg(i), i == 99 ? QStringLiteral("十元") : "1"};
        }
        using S = ImportResult::Status;
        QTest::newRow("empty code") << 0 << goods << emptyCode << int(S::EmptyCode) << MasterImport::EmptyCodeMessage;
        QTest::newRow("empty name") << 0 << goods << emptyName << int(S::EmptyName)
                                    << QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。");
        QTest::newRow("repeated code") << 0 << goods << repeated << int(S::Duplicate) << QStringLiteral("导入资料失败, 商品编码有重复值：");
        QTest::newRow("repeated code near the end of 3,000") << 0 << goods << lateRepeat << int(S::Duplicate)
                                                             << QStringLiteral("导入资料失败, 商品编码有重复值：");
        // "OLD" is stored by the test before the import. The new code N1 comes first, so an
        // acceptable row precedes the refused one.
        QTest::newRow("stored code") << 0 << goods << QList<QStringList>{{"N1", QStringLiteral("新"), "1"}, {"OLD", QStringLiteral("旧"), "1"}}
                                     << int(S::Duplicate) << QStringLiteral("导入资料失败, 商品编码有重复值：");
        QTest::newRow("not a number") << 0 << goods << notANumber << int(S::Failed) << QStringLiteral("导入资料失败：第 100 行“预设出库价”不是有效的数字：十元");

        const QStringList people = {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("入职日期")};
        QTest::newRow("repeated number") << 2 << people << QList<QStringList>{{"E1", QStringLiteral("张三"), {}}, {"E1", QStringLiteral("李四"), {}}}
                                         << int(S::Duplicate) << QStringLiteral("导入资料失败, 工号有重复值：");
        QTest::newRow("stored number") << 2 << people << QList<QStringList>{{"E9", QStringLiteral("张三"), {}}, {"OLD", QStringLiteral("李四"), {}}}
                                       << int(S::Duplicate) << QStringLiteral("导入资料失败, 工号有重复值：");
        // Well formed as a date, but February 2024 has 29 days.
        QTest::newRow("not a date") << 2 << people << QList<QStringList>{{"E9", QStringLiteral("张三"), "2024-02-30"}}
                                    << int(S::Failed) << QStringLiteral("导入资料失败：第 2 行“入职日期”不是有效的日期：2024-02-30");
        // 1001 characters, one more than the column takes, in the second data row, which is sheet
        // row 3. The limit counts characters, not the bytes of their encoding.
        QTest::newRow("a name longer than its column")
            << 0 << goods << QList<QStringList>{{"C1", QStringLiteral("杯"), "1"}, {"C2", QString(1001, QChar(0x676F)), "1"}}
            << int(S::Failed) << QStringLiteral("导入资料失败：第 3 行“商品名称”有 1001 个字符，这一列最多 1000 个字符");
        const QStringList partners = {QStringLiteral("编码"), QStringLiteral("名称")};
        QTest::newRow("partner empty name") << 1 << partners << QList<QStringList>{{"P1", QString()}} << int(S::EmptyName)
                                            << QStringLiteral("EXCEL文件中的名称列为空，不能导入。请填好EXCEL的名称列。");
        QTest::newRow("stored partner") << 1 << partners << QList<QStringList>{{"OLD", QStringLiteral("老客户")}} << int(S::Duplicate)
                                        << QStringLiteral("导入资料失败, 编码有重复值：");
    }

    // Stores one record, imports the faulty rows with otherwise complete settings, and expects the
    // given status, the start of the message and still one record in the table.
    void aBadRowWritesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, status);
        QFETCH(QString, message);
        const ImportDefinition &def = importDefinition(ImportKind(kind));
        // one stored record with the code "OLD"
        db().execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('OLD', 'old')").arg(def.table, def.targets[0].column, def.targets[1].column));
        // Each field is mapped to itself, each choice takes its first option and a class is given,
        // so nothing but the rows can cause the refusal.
        ImportSettings s;
        for (const QString &f : fields)
            s.mapping.insert(f, f);
        for (const ImportChoice &c : def.choices)
            s.choices.insert(c.label, c.options.first());
        s.classText = QStringLiteral("1)类");
        MasterImport::Context context;
        context.by = Actor::administrator();
        const ImportResult r = MasterImport::run(db(), def, sheetOf(fields, rows), s, context);
        QCOMPARE(int(r.status), status);
        QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
        // The one record is the "OLD" stored above; a second would mean that part of the import
        // remained.
        QCOMPARE(count(def.table), 1);
    }

    // A refused row is named by the sheet's own row number, blank rows above it counted.
    void aRefusedRowIsNamedByTheSheetsRowNumber()
    {
        SheetTable t = goodsTable(3);
        // Captions are sheet row 1 and rows[0] is row 2, so inserting at index 1 makes row 3 blank
        // and moves the later rows down by one.
        t.rows.insert(1, QList<QVariant>{QVariant(), QVariant(), QVariant(), QVariant()});   // sheet row 3 is blank
        t.rows[3][2] = QStringLiteral("十元");   // sheet row 5
        const QString path = m_files.filePath("blank-rows.xlsx");
        QCOMPARE(XlsxExport::write(path, "S", t, {}, nullptr), QString());
        QString error;
        const SheetData sheet = TestSupport::firstSheet(SheetReader::openFast(path, &error), error);
        // The reader leaves the blank row out: four rows were written and three come back.
        QCOMPARE(sheet.rows.size(), 3);
        MasterImport::Context context;
        context.by = Actor::administrator();
        const ImportResult r = MasterImport::run(db(), importDefinition(ImportKind::Goods), sheet, goodsSettings(), context);
        // The bad price is in the third row that was read. Counting from the list would give row
        // 4, so the row number has to come from the sheet itself.
        QCOMPARE(r.message, QStringLiteral("导入资料失败：第 5 行“预设出库价”不是有效的数字：十元"));
        QCOMPARE(count("ZLSPINFO"), 0);
    }

    // Barcodes to look at again are imported as they are and named after the count: a wrong
    // check digit, a barcode used twice in the sheet, one a stored goods item carries.
    void doubtfulBarcodesAreNamedAfterTheImport()
    {
        // This barcode has the right check digit. For 690123456789 the digits weighted 1 and 3 in
        // turn add up to 26 + 3 × 34 = 128, and 2 brings that to 130.
        db().execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN) VALUES ('OLD', '旧杯', '6901234567892')");
        const QStringList fields = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("商品条码")};
        // G1 ends in 1 where 2 is due, G2 and G3 share a valid barcode, G4 repeats the stored one,
        // and G5 has none and must not be mentioned.
        const QList<QStringList> rows = {{"G1", QStringLiteral("杯一"), "6901234567891"},
                                         {"G2", QStringLiteral("杯二"), "6909999999996"},
                                         {"G3", QStringLiteral("杯三"), "6909999999996"},
                                         {"G4", QStringLiteral("杯四"), "6901234567892"},
                                         {"G5", QStringLiteral("杯五"), ""}};
        ImportSettings settings = goodsSettings();
        // Replaces the mapping from goodsSettings(): the barcode column comes in and the price,
        // which this sheet lacks, goes out.
        settings.mapping = {{QStringLiteral("商品编码"), QStringLiteral("商品编码")}, {QStringLiteral("商品名称"), QStringLiteral("商品名称")},
                            {QStringLiteral("商品条码"), QStringLiteral("商品条码")}};
        MasterImport::Context context;
        context.by = Actor::administrator();
        const ImportResult r = MasterImport::run(db(), importDefinition(ImportKind::Goods), sheetOf(fields, rows), settings, context);
        QCOMPARE(int(r.status), int(ImportResult::Status::Done));
        // The five rows of the sheet and the stored one: a doubtful barcode does not hold its row
        // back.
        QCOMPARE(count("ZLSPINFO"), 6);
        // Of the two equal barcodes only the later row is named, with a reference to the earlier
        // one.
        QCOMPARE(r.message, QStringLiteral("本次导入操作已完成。共计已导入 5 条记录\n\n请核对这些条形码（已照样导入）：\n"
                                           "第 2 行：条形码“6901234567891”的校验位应为 2\n"
                                           "第 4 行：条形码“6909999999996”与第 3 行相同\n"
                                           "第 5 行：条形码“6901234567892”已用于商品 OLD)旧杯"));
    }

    // A refused duplicate is named in words first: the sheet row and the code.
    void aDuplicateNamesItsRowAndCode()
    {
        struct Case
        {
            ImportKind kind;
            QStringList fields;
            QList<QStringList> rows;
            // Text that the message has to contain, wherever it stands in it.
            QString named;
        };
        QList<QStringList> late;
        // C5 first stands in sheet row 6 and again at i = 2400, sheet row 2401. The message
        // expected for this far repeat says the code already exists, as for a stored one, while
        // the two neighbouring E1 rows are reported as repeated within the sheet.
        for (int i = 1; i <= 2500; ++i)
            late << QStringList{i == 2400 ? QStringLiteral("C5") : QStringLiteral("C%1").arg(i), QStringLiteral("杯"), "1"};
        const QStringList goods = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("预设出库价")};
        const QStringList people = {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("入职日期")};
        const QList<Case> cases = {
            {ImportKind::Goods, goods, {{"N1", QStringLiteral("新"), "1"}, {"OLD", QStringLiteral("旧"), "1"}},
             QStringLiteral("第 3 行的商品编码“OLD”已经存在")},
            {ImportKind::Goods, goods, late, QStringLiteral("第 2401 行的商品编码“C5”已经存在")},
            {ImportKind::Employees, people, {{"E1", QStringLiteral("张三"), {}}, {"E1", QStringLiteral("李四"), {}}},
             QStringLiteral("第 3 行的工号“E1”在工作表中出现了不止一次")},
            {ImportKind::Employees, people, {{"E9", QStringLiteral("张三"), {}}, {"OLD", QStringLiteral("李四"), {}}},
             QStringLiteral("第 3 行的工号“OLD”已经存在")},
        };
        for (const Case &c : cases) {
            const ImportDefinition &def = importDefinition(c.kind);
            // All cases run in one test function, so init() does not come between them; the table
            // is emptied by hand to make the count of 1 below hold for each case.
            db().execute(QStringLiteral("DELETE FROM %1").arg(def.table));
            db().execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('OLD', 'old')").arg(def.table, def.targets[0].column, def.targets[1].column));
            ImportSettings settings;
            for (const QString &f : c.fields)
                settings.mapping.insert(f, f);
            for (const ImportChoice &choice : def.choices)
                settings.choices.insert(choice.label, choice.options.first());
            settings.classText = QStringLiteral("1)类");
            MasterImport::Context context;
            context.by = Actor::administrator();
            const ImportResult r = MasterImport::run(db(), def, sheetOf(c.fields, c.rows), settings, context);
            QCOMPARE(int(r.status), int(ImportResult::Status::Duplicate));
            QVERIFY2(r.message.contains(c.named), qPrintable(r.message));
            QCOMPARE(count(def.table), 1);
        }
    }

    // Employees: the chosen sex and state, the joining date read as a date or today without a
    // date column; partners: the money owed starts at 0.
    void employeesAndPartnersGetTheirFixedValues()
    {
        const ImportDefinition &people = importDefinition(ImportKind::Employees);
        ImportSettings s;
        // The date label is mapped to a column with another caption, 入职, so the mapping has to be
        // followed rather than the label looked up in the sheet.
        s.mapping = {{QStringLiteral("工号"), QStringLiteral("工号")}, {QStringLiteral("姓名"), QStringLiteral("姓名")},
                     {QStringLiteral("入职日期"), QStringLiteral("入职")}};
        s.choices = {{QStringLiteral("性别"), QStringLiteral("女性")}, {QStringLiteral("在职状态"), QStringLiteral("离职")}};
        s.classText = QStringLiteral("3)销售部");
        MasterImport::Context context;
        context.by = Actor::administrator();
        // The four rows give the date with slashes, in Chinese notation, as a spreadsheet day
        // number and not at all.
        ImportResult r = MasterImport::run(db(), people,
                                           sheetOf({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("入职")},
                                                   {{"E1", QStringLiteral("王芳"), "2023/5/6"}, {"E2", QStringLiteral("李娜"), "2021年12月1日"},
                                                    {"E3", QStringLiteral("赵敏"), "45000"}, {"E4", QStringLiteral("钱多"), QString()}}),
                                           s, context);
        QVERIFY2(r.done(), qPrintable(r.message));
        // Sorting by code makes rows 0 to 3 the employees E1 to E4, in the order of the sheet.
        const DataSet e = db().query(QStringLiteral("SELECT * FROM ZLEMPLOYEE ORDER BY EMPCODE"));
        QCOMPARE(e.rowCount(), 4);
        QCOMPARE(e.value(0, "EMPINDATE").toDate(), QDate(2023, 5, 6));
        QCOMPARE(e.value(1, "EMPINDATE").toDate(), QDate(2021, 12, 1));
        QCOMPARE(e.value(2, "EMPINDATE").toDate(), QDate(2023, 3, 15));   // day 45000 of the spreadsheets' calendar
        // An empty cell in a mapped date column gets today's date.
        QCOMPARE(e.value(3, "EMPINDATE").toDate(), QDate::currentDate());
        QCOMPARE(e.text(0, "EMPSEX"), QStringLiteral("女性"));
        // 离职 was chosen, which is stored as false.
        QCOMPARE(e.value(0, "EMPSTATE").toBool(), false);
        // The number before the bracket of "3)销售部".
        QCOMPARE(e.integer(0, "CLASSID"), 3);

        // no date column at all: today for everyone
        s.mapping.remove(QStringLiteral("入职日期"));
        // The class and the choices in s are still those from above; only the date mapping is
        // gone.
        r = MasterImport::run(db(), people, sheetOf({QStringLiteral("工号"), QStringLiteral("姓名")}, {{"E5", QStringLiteral("孙悟")}}), s, context);
        QVERIFY2(r.done(), qPrintable(r.message));
        QCOMPARE(db().scalar("SELECT EMPINDATE FROM ZLEMPLOYEE WHERE EMPCODE = 'E5'").toDate(), QDate::currentDate());

        const ImportDefinition &partners = importDefinition(ImportKind::Partners);
        ImportSettings p;
        // The captions have nothing in common with the labels, so only the mapping can connect
        // them.
        p.mapping = {{QStringLiteral("编码"), "code"}, {QStringLiteral("名称"), "name"}, {QStringLiteral("联系人"), "man"}};
        p.choices = {{QStringLiteral("使用状态"), QStringLiteral("启用")}};
        p.classText = QStringLiteral("2)批发");
        r = MasterImport::run(db(), partners, sheetOf({"code", "name", "man"}, {{"K1", QStringLiteral("青枢商贸"), QStringLiteral("周经理")}}), p, context);
        QVERIFY2(r.done(), qPrintable(r.message));
        const DataSet c = db().query(QStringLiteral("SELECT * FROM ZLCUSTOM WHERE CUSCODE = 'K1'"));
        QCOMPARE(c.text(0, "CUSMAN"), QStringLiteral("周经理"));
        QCOMPARE(c.value(0, "YSMONEY").value<Decimal>(), Decimal());
        QCOMPARE(c.value(0, "CUSSTATE").toBool(), true);
        // The pinyin first letters of 青枢商贸, as for goods names.
        QCOMPARE(c.text(0, "IMCODE"), QStringLiteral("QSSM"));
    }

    // The checks come in each kind's order.
    void theChoicesAreCheckedInOrder()
    {
        // Goods ask for the class before the state, partners the other way round, and employees
        // have two choices before the class.
        const QList<QPair<ImportKind, QStringList>> orders = {
            {ImportKind::Goods, {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("所属类别"), QStringLiteral("使用状态")}},
            {ImportKind::Partners, {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("使用状态"), QStringLiteral("所属类别")}},
            {ImportKind::Employees,
             {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("在职状态"), QStringLiteral("所属类别")}}};
        for (const auto &[kind, order] : orders) {
            const ImportDefinition &def = importDefinition(kind);
            // Starts with nothing chosen. Each round expects the next label to be reported missing
            // and then fills in just that one, so a check out of order fails at its own label.
            ImportSettings s;
            for (const QString &label : order) {
                const ImportResult r = MasterImport::checkChoices(def, s);
                QCOMPARE(r.choice, label);
                QCOMPARE(r.title, QStringLiteral("系统警告"));
                // A label is either the class, a column to map or a fixed choice, and each kind is
                // kept in a different part of the settings.
                if (label == def.classLabel)
                    s.classText = QStringLiteral("1)类");
                else if (def.target(label))
                    s.mapping.insert(label, QStringLiteral("列"));
                else
                    s.choices.insert(label, QStringLiteral("x"));
            }
            // Passes only now that every label in the list has been filled in.
            QVERIFY(MasterImport::checkChoices(def, s).done());
        }
    }

    // A workbook is read aside: while it loads the wait window shows and the program keeps
    // running its events (painting, timers), and the sheet is there afterwards.
    void aWorkbookLoadsWithTheWindowResponsive()
    {
        // Large enough that loading lasts for many ticks of the 1 ms timer.
        const QString path = xlsx(QStringLiteral("responsive.xlsx"), goodsTable(40000));
        int ticks = 0;
        bool waitShown = false;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            // Once true it stays true, so the wait window has to be seen in only one of the ticks.
            waitShown = waitShown || WaitWindow::current() != nullptr;
        });
        tick.start(1);
        // Nothing here runs an event loop, so ticks counted before stop() come from events handled
        // during this call.
        std::unique_ptr<TfrmExcelImport> w = goodsWindow(path);
        tick.stop();
        QVERIFY2(ticks > 0, "no event ran while the workbook loaded");
        QVERIFY(waitShown);
        // The wait window must be gone once the load has returned.
        QVERIFY(!WaitWindow::current());
        QCOMPARE(w->sheet().rows.size(), 40000);
    }

    // While the rows are written the window cannot be closed and no second import starts.
    void theWindowIsLockedWhileItImports()
    {
        const QString path = xlsx(QStringLiteral("many.xlsx"), goodsTable(9000));
        std::unique_ptr<TfrmExcelImport> w = goodsWindow(path);
        w->setClassText(m_goodsClass);
        w->show();
        bool checked = false;
        // Queued now, but it runs only when events are handled, which is during startImport()
        // below; isRunning() confirms that moment.
        QTimer::singleShot(0, w.get(), [&] {
            // Set before the checks, because a failing QVERIFY leaves only the lambda. The test
            // below can then tell that the lambda ran at all.
            checked = true;
            QVERIFY(w->isRunning());
            QVERIFY(!w->button(QStringLiteral("btnImport"))->isEnabled());
            QVERIFY(!w->button(QStringLiteral("btnClose"))->isEnabled());
            QVERIFY(!w->button(QStringLiteral("btnLoadFast"))->isEnabled());
            // close() returns false when the window refuses the close event.
            QVERIFY(!w->close());
            // The way the Escape key takes out of a dialog; it bypasses close() and has to be
            // refused as well.
            QMetaObject::invokeMethod(w.get(), "reject");
            w->startImport();   // a second click would start a second import: it does nothing
            QVERIFY(w->isVisible());
        });
        QString seen;
        {
            // Holds a single answer, for the one message that a single import shows.
            ModalScript script({ModalScript::answerBox(&seen)});
            w->startImport();
            QVERIFY(script.finished());
        }
        QVERIFY(checked);
        QCOMPARE(seen, QStringLiteral("本次导入操作已完成。共计已导入 9000 条记录"));
        // A second import would have changed this count or the message above.
        QCOMPARE(count("ZLSPINFO"), 9000);
    }

    // The compatible mode without LibreOffice says why; the template opens with the desktop.
    void compatibleModeWithoutLibreOfficeAndTheTemplate()
    {
        // Kept so that the search path can be put back for the rest of the program.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir nothing;
        // With an empty directory as the whole search path, LibreOffice cannot be found while the
        // window is being constructed.
        qputenv("PATH", nothing.path().toLocal8Bit());
        TfrmExcelImport w(*m_set.dm, ImportKind::Employees);
        // Restored before loadCompatible() runs, and the failure is still expected there, so the
        // window must go by what it found at construction.
        qputenv("PATH", path);
        // A real workbook, written when the window asks for it, so that the error cannot be about
        // the file.
        w.chooseFile = [this] { return xlsx(QStringLiteral("people.xlsx"), goodsTable(2)); };
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            w.loadCompatible();
            QVERIFY(script.finished());
        }
        QVERIFY2(seen.startsWith(QStringLiteral("兼容模式初始化错误，可以选择高速模式尝试导入：")), qPrintable(seen));
        QVERIFY(!w.grid()->isOpen());

        QUrl opened;
        // Stands in for the desktop's opening of files: it notes the address and reports success.
        w.openUrl = [&opened](const QUrl &url) {
            opened = url;
            return true;
        };
        w.openTemplate();
        QCOMPARE(opened.toLocalFile(), w.templatePath());
        QVERIFY(w.templatePath().endsWith(QStringLiteral("/Excel/职员模版.xls")));
        // the template's first row holds the mapping lists' captions
        QString error;
        const SheetData t = TestSupport::firstSheet(SheetReader::openFast(w.templatePath(), &error), error);
        QStringList labels;
        for (const ImportTarget &target : w.definition().targets)
            labels << target.label;
        // Same captions in the same order as the labels, so a filled-in template has its columns
        // chosen without help, as in the goods window.
        QCOMPARE(t.fields, labels);
    }

    // The goods, partner and employee lists show their print button as "导入" and open their
    // import window from it; the goods list also offers the labels.
    void theListsOpenTheirImport()
    {
        // Held through the common base class, so one loop can press the same button on all three
        // lists.
        std::vector<std::unique_ptr<TfrmBaseBaseInfoManager>> lists;
        lists.push_back(std::make_unique<TfrmZlSp>(*m_set.dm));
        lists.push_back(std::make_unique<TfrmZlCustom>(*m_set.dm));
        lists.push_back(std::make_unique<TfrmZlEmployee>(*m_set.dm));
        // In the order of the lists above; the index ties each list to the object name of its
        // import window.
        const QStringList windows = {QStringLiteral("TfrmExcelToSp2"), QStringLiteral("TfrmExcelToCustom2"), QStringLiteral("TfrmExcelToEmp2")};
        for (int i = 0; i < 3; ++i) {
            QPushButton *b = lists[i]->button(QStringLiteral("btnPrint"));
            QCOMPARE(b->text(), QStringLiteral("导入"));
            QVERIFY(!b->isHidden() && b->isEnabled());
            QString opened;
            {
                // The reject is queued so that this step can return first; the window's own event
                // loop then closes it.
                ModalScript script({[&opened](QWidget *w) {
                    opened = w->objectName();
                    QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
                }});
                // Returns only after the import window has closed, which is why the script is set
                // up before it.
                b->click();
                QVERIFY(script.finished());
            }
            QCOMPARE(opened, windows[i]);
        }
        QVERIFY(lists[0]->findChild<QPushButton *>(QStringLiteral("btnPrintBarCode")));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after the full
// declaration.
QS_TEST_GUI_MAIN(TestImport)
#include "tst_import.moc"
