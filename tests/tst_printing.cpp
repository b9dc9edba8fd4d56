// The print dialog, the report engine and the default templates, against a real account set:
// bills rendered to PDF and read back with pdftotext, page breaks, barcodes, the designer's
// round trip through export and import, the dialog's refusals, and printing to a CUPS printer.

#include "support/modalscript.h"
#include "support/printsupport.h"
#include "support/testsupport.h"

#include "printing/barcode.h"
#include "printing/barcodelabels.h"
#include "printing/labels.h"
#include "printing/billreportdialog.h"
#include "printing/printkinds.h"
#include "printing/reportdesigner.h"
#include "printing/reporttemplate.h"
#include "printing/reportfunctions.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "settings/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>

// Drives the print dialog the way a user would and judges what comes out: text read back from
// PDFs, pixels, message boxes and the bill's printed flag. Qt Test runs the private slots in the
// order they are declared, with init() and cleanup() around each one, so a test starts from an
// opened account set and adds the bills it needs itself. Modal windows would block a test, so
// hooks on the dialog and its engine, zero timers and ModalScript are put in place before the
// click that opens the window.
class PrintingTest : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    // Lives as long as the test object, so the tests share one folder. Give a new test's files
    // names of their own; gone.fr3 in particular must stay unwritten, because the refusal test
    // needs it to be absent.
    QTemporaryDir m_out;

    // Dereferences the pointer directly, so it may be used only between init() and cleanup().
    Tdm &dm() { return *m_set.dm; }

    // A sales delivery with the given lines (name, quantity, price, amount).
    void addDelivery(const QString &code, const QList<std::tuple<QString, QString, QString, QString>> &lines)
    {
        // Amounts are stored as given and not worked out from quantity and price, so a test can
        // set up a return or a discounted line freely. The number strings must parse, since the
        // result of Decimal::parse is dereferenced without a check.
        Connection &db = dm().connection();
        db.execute(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, CUSNAME, CUSPHONE, BILLMAN, OPERMAN, CKNAME) "
                                  "VALUES (:c, '2026-12-01', 'XS', '华联超市', '0571-88886666', '张三', '管理员', '总仓')"),
                   {{"c", code}});
        QList<Params> rows;
        int sh = 0;
        for (const auto &[name, qty, price, money] : lines) {
            Params p;
            p.set(QStringLiteral("c"), code);
            p.set(QStringLiteral("sh"), ++sh);
            // The line number counts from 1 and is padded to three digits, so the first line gets
            // SH 1 and SPCODE SP001.
            p.set(QStringLiteral("code"), QStringLiteral("SP%1").arg(sh, 3, 10, QLatin1Char('0')));
            p.set(QStringLiteral("name"), name);
            p.set(QStringLiteral("qty"), QVariant::fromValue(*Decimal::parse(qty)));
            p.set(QStringLiteral("price"), QVariant::fromValue(*Decimal::parse(price)));
            p.set(QStringLiteral("money"), QVariant::fromValue(*Decimal::parse(money)));
            rows << p;
        }
        // An empty list leaves a bill with a header row and no goods lines.
        if (!rows.isEmpty())
            db.executeArray(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPDW, SPQTY, SPPRICE, SPMONEY) "
                                           "VALUES (:c, :sh, :code, :name, '个', :qty, :price, :money)"),
                            rows);
    }

    bool isPrinted(const QString &code)
    {
        // addDelivery leaves ISPRINT out of its insert, so a new bill carries the column's
        // default; a null value reads as false here.
        return dm().connection().scalar(QStringLiteral("SELECT ISPRINT FROM BUSBILL WHERE BILLCODE=:c"), {{"c", code}}).toBool();
    }

private slots:
    void initTestCase()
    {
        // When this check fails Qt Test runs none of the tests, which would otherwise fail one by
        // one for want of a folder.
        QVERIFY(m_out.isValid());
    }

    void init()
    {
        QVERIFY(m_set.open());
    }

    void cleanup()
    {
        // Runs after a failed or skipped test too. The dialogs are locals of the test functions
        // and are gone by now, which matters because they were built on the object released here.
        m_set.dm.reset();
    }

    void deliverySlipRendersTitleCompanyLinesPaddingAndCapitalTotal()
    {
        // The amounts add up to 10 + 2.5 - 25 = -12.5, so one bill covers a return line, a
        // negative total in figures and the same total in capitals.
        addDelivery(QStringLiteral("XS20261201-0001"), {{QStringLiteral("可口可乐 330ml"), "2", "5", "10"},
                                                       {QStringLiteral("农夫山泉 550ml"), "1", "2.5", "2.5"},
                                                       {QStringLiteral("退回康师傅面"), "-5", "5", "-25"}});
        TfrmBillReport dialog(dm());
        // The code is passed with a blank on either side; finding the three lines shows that
        // prepare() copes with the padding.
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral(" XS20261201-0001 ")));
        QCOMPARE(dialog.detail().rowCount(), 3);
        PrintSupport::selectTemplate(dialog, QStringLiteral("销售送货单"));
        const PreparedReport report = PrintSupport::previewed(dialog);
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join(QLatin1Char('\n'))));
        QCOMPARE(report.pages.size(), 1);

        const QString pdf = m_out.filePath(QStringLiteral("slip.pdf"));
        QString error;
        QVERIFY2(ReportPainter::writePdf(report, pdf, &error), qPrintable(error));
        const QString text = PrintSupport::pdfText(pdf);
        for (const QString &expected : {QStringLiteral("销售送货单"), QStringLiteral("我的公司"), QStringLiteral("XS20261201-0001"),
                                        QStringLiteral("华联超市"), QStringLiteral("可口可乐 330ml"), QStringLiteral("农夫山泉 550ml"),
                                        QStringLiteral("退回康师傅面"), QStringLiteral("负壹拾贰元伍角零分"), QStringLiteral("-12.50")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        // Three goods lines fill rows 1 to 3 of the slip, and the blank rows after them still
        // print their numbers, 4 to 10.
        QCOMPARE(PrintSupport::bareNumbers(text), (QList<int>{4, 5, 6, 7, 8, 9, 10}));
        // Checks the conversion apart from the template, so a failure in the PDF can be told from
        // one in the function: minus, twelve yuan, five jiao, zero fen.
        QCOMPARE(ReportFunctions::SmallToBig(*Decimal::parse("-12.5")), QStringLiteral("负壹拾贰元伍角零分"));

        // a discounted line adds up on paper: price, discount, discounted price and amount
        addDelivery(QStringLiteral("XS20261201-0002"), {{QStringLiteral("保温杯"), "5", "2", "9"}});
        // addDelivery has no discount argument, so the two columns are set afterwards. The figures
        // agree with each other: 2 × 0.9 = 1.80, and 5 × 1.80 = 9.00.
        dm().connection().execute(QStringLiteral("UPDATE BUSBILL_2 SET JK = 0.9, JKPRICE = 1.8 WHERE BILLCODE = 'XS20261201-0002'"));
        TfrmBillReport discounted(dm());
        QVERIFY(discounted.prepare(TBillType::btSXCH, QStringLiteral("XS20261201-0002")));
        PrintSupport::selectTemplate(discounted, QStringLiteral("销售送货单"));
        const QString discountedPdf = m_out.filePath(QStringLiteral("discounted.pdf"));
        QVERIFY2(ReportPainter::writePdf(PrintSupport::previewed(discounted), discountedPdf, &error), qPrintable(error));
        const QString discountedText = PrintSupport::pdfText(discountedPdf);
        // Fixes the order of the columns and their decimals: quantity 5, price 2.00, discount 0.9,
        // discounted price 1.80, amount 9.00. The gaps are matched loosely because pdftotext pads
        // columns with a varying number of blanks.
        static const QRegularExpression line(QStringLiteral("保温杯\\s.*\\s5\\s+2\\.00\\s+0\\.9\\s+1\\.80\\s+9\\.00"));
        QVERIFY2(discountedText.contains(line), qPrintable(discountedText));
        QVERIFY2(discountedText.contains(QStringLiteral("折后价")), qPrintable(discountedText));
        // The temporary folder is deleted with the test object, so a copy goes to the folder named
        // in the environment when someone wants to look at the result.
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR"))
            QFile::copy(discountedPdf, QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("sales-delivery-discounted.pdf")));

        // The picture of the slip, kept for a look by eye.
        QVERIFY(ReportPainter::pageImage(report, 0, 150).save(m_out.filePath(QStringLiteral("slip.png"))));
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR"))
            QFile::copy(pdf, QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("sales-delivery.pdf")));
    }

    // A text longer than its box (a goods model in the slip's narrow 规格型号 column) is drawn
    // smaller to fit, not cut at the column's edge; a text that fits keeps its size, and a much
    // longer one is cut only below 60 % of it.
    void aTextLongerThanItsBoxShrinksToFit()
    {
        // the ink of `text` drawn in a box `widthMm` wide, in pixels of 0.1 mm
        const auto ink = [](const QString &text, double widthMm) {
            PreparedItem item;
            item.rect = QRectF(2, 2, widthMm, 6);
            item.text = text;
            item.font.size = 9;
            // Leaves 2 mm before the box and 4 mm after it, so that ink running over the right
            // edge still lands in the picture and can be measured. A 24 mm box gives an image 300
            // pixels wide, with the box from 20 to 260.
            QImage image(int((widthMm + 6) * 10), 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(0.1, 0.1);   // the item's units are 1/100 mm
            ReportPainter::paintItem(painter, item);
            painter.end();
            // Starts as a null rectangle, which the union with the first dark pixel replaces; it
            // then grows to enclose the rest. Pixels of grey 128 or lighter are left out, so faint
            // smoothing at the edges of letters does not count.
            QRect box;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 128)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QString model = QStringLiteral("500ml×24瓶/箱 不锈钢");
        const QRect wide = ink(model, 80);
        const QRect narrow = ink(model, 24);
        // 240 pixels are 24 mm, the width of the narrow box. Without this check the test could
        // pass with a text that never needed shrinking.
        QVERIFY2(wide.width() > 240, qPrintable(QString::number(wide.width())));   // it needs more than the column
        // drawn whole in the column: as wide as the column lets it, its letters smaller
        QVERIFY2(narrow.right() <= 20 + 240, qPrintable(QString::number(narrow.right())));
        // The lower height tells shrinking from clipping: a text cut at the edge would be just as
        // narrow but keep its full height.
        QVERIFY2(narrow.height() < wide.height() * 0.85, qPrintable(QStringLiteral("%1 %2").arg(narrow.height()).arg(wide.height())));
        // The counterpart: this text fits both boxes, so the narrower one must not change its
        // size.
        QCOMPARE(ink(QStringLiteral("300ml"), 24).height(), ink(QStringLiteral("300ml"), 80).height());
        const QFont font = ReportPainter::fontFor(ReportFont{});
        // Two hundred wide letters cannot fit in 2000 units even at the smallest size allowed, so
        // the result is the lower limit itself. The conversion to int drops the fraction: a font
        // of 317 pixels would stop at 190.
        QCOMPARE(ReportPainter::fittedFont(font, QString(200, u'M'), 2000).pixelSize(), int(font.pixelSize() * 0.6));
    }

    void longBillBreaksOverPagesWithTheHeaderRepeated()
    {
        QList<std::tuple<QString, QString, QString, QString>> lines;
        // Each name carries its own number, which lets the lines be checked for order, loss and
        // repetition after the page breaks. With an amount of 1 each, the total is 45.
        for (int i = 1; i <= 45; ++i)
            lines << std::tuple{QStringLiteral("商品第%1行").arg(i), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
        addDelivery(QStringLiteral("XS-LONG"), lines);
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-LONG")));
        PrintSupport::selectTemplate(dialog, QStringLiteral("销售送货单"));
        const PreparedReport report = PrintSupport::previewed(dialog);
        QVERIFY(report.pages.size() >= 3);

        const QString pdf = m_out.filePath(QStringLiteral("long.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        // pdftotext ends each page with a form feed, so the empty piece after the last one is
        // skipped; otherwise there would be one page too many.
        const QStringList pages = PrintSupport::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), report.pages.size());
        QList<int> seen;
        for (int p = 0; p < pages.size(); ++p) {
            // pdftotext may set blanks between pieces of text that stand apart on the page, as in
            // the page count, so they are taken out before the search. None of the expected
            // headers contains a blank.
            const QString packed = QString(pages[p]).remove(QLatin1Char(' '));
            for (const QString &header : {QStringLiteral("我的公司"), QStringLiteral("XS-LONG"), QStringLiteral("商品名称"),
                                          QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size())})
                QVERIFY2(packed.contains(header), qPrintable(QStringLiteral("page %1 lacks %2:\n%3").arg(p + 1).arg(header, pages[p])));
            static const QRegularExpression row(QStringLiteral("商品第(\\d+)行"));
            // The numbers are gathered page after page into one list, so a line repeated or lost
            // at a page break shows up in the comparison with 1 to 45.
            for (auto it = row.globalMatch(pages[p]); it.hasNext();)
                seen << it.next().captured(1).toInt();
        }
        QList<int> all;
        for (int i = 1; i <= 45; ++i)
            all << i;
        QCOMPARE(seen, all);   // every line once, in order, no padding past the lines
        // The total in capitals belongs after the last goods line, so it must be on the last page
        // and not on the first.
        QVERIFY(pages.last().contains(QStringLiteral("肆拾伍元")));
        QVERIFY(!pages.first().contains(QStringLiteral("肆拾伍元")));
    }

    void designedTemplateSurvivesExportAndImport()
    {
        addDelivery(QStringLiteral("XS-D"), {{QStringLiteral("雪碧"), "3", "3", "9"}});
        TfrmBillReport dialog(dm());
        dialog.printfclosefrm = 1;
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-D")));
        PrintSupport::selectTemplate(dialog, QStringLiteral("销售送货单"));

        // Called with the designer while designClicked() is running, so the whole editing session
        // has to be written here, before the click. A failed QVERIFY inside it leaves only this
        // lambda, not the test function.
        dialog.engine().designerOpened = [](ReportDesigner &designer) {
            QVERIFY(designer.loadError().isEmpty());
            const ReportTemplate original = designer.currentTemplate();
            int summary = -1;
            for (int b = 0; b < original.bands.size(); ++b)
                if (original.bands[b].type == BandType::ReportSummary)
                    summary = b;
            QVERIFY(summary >= 0);
            // Index -1 chooses the band itself and no object in it. The new text then goes into
            // that band as its last object, and the following calls act on it.
            designer.select(summary, -1);
            designer.addObject(ObjectKind::Text);
            designer.setSelectedText(QStringLiteral("谢谢惠顾，[主表.CUSNAME]"));
            // The two directions are moved separately to make two steps for undo: taking back one
            // leads from (100, 1) to (100, 0), not to where the object was first put.
            designer.moveSelected(100, 0);
            designer.moveSelected(0, 1);
            QCOMPARE(designer.currentTemplate().bands[summary].objects.last().rect.topLeft(), QPointF(100, 1));
            // undo and redo the last move
            designer.undo();
            QCOMPARE(designer.currentTemplate().bands[summary].objects.last().rect.topLeft(), QPointF(100, 0));
            designer.redo();
            QCOMPARE(designer.currentTemplate().bands[summary].objects.last().rect.topLeft(), QPointF(100, 1));
            QVERIFY(designer.isModified());
            QVERIFY(designer.save());
            QVERIFY(!designer.isModified());
            // Queued so that the designer is closed from the event loop once this hook has
            // returned; designClicked() can then come back to the test.
            QTimer::singleShot(0, &designer, &QDialog::reject);
        };
        dialog.designClicked();
        QVERIFY(QFile::exists(m_set.dir.filePath(QStringLiteral("Reports/temp.fr3"))));
        // The bill has a single line, so the summary with the added text is on the first page. The
        // field in brackets must have become the customer's name while the words around it stay as
        // typed.
        const PreparedReport designed = PrintSupport::previewed(dialog);
        QVERIFY(designed.pages.first().texts().contains(QStringLiteral("谢谢惠顾，华联超市")));

        // Given without an extension, to show that the export adds .fr3 itself; the message and
        // the import below both use the full name.
        const QString exported = m_out.filePath(QStringLiteral("slip-copy"));
        QString info;
        dialog.chooseExportFile = [&] { return exported; };
        // Must be set up before the click, because the message box holds up exportClicked() until
        // it is answered. The text of the box ends up in info.
        ModalScript exportBox({ModalScript::answerBox(&info)});
        dialog.exportClicked();
        QTRY_VERIFY(exportBox.finished());
        QCOMPARE(info, QStringLiteral("已成功导出到：") + exported + QStringLiteral(".fr3"));

        // The name is typed with a blank at both ends, yet the template is looked up without them
        // below, so the import has to trim it.
        dialog.importOpened = [&](TfrmImPortReport &import) {
            import.nameEdit()->setText(QStringLiteral(" 出货单副本 "));
            import.fileEdit()->setText(exported + QStringLiteral(".fr3"));
            QTimer::singleShot(0, &import, &TfrmImPortReport::importClicked);
        };
        ModalScript importBox({ModalScript::answerBox(&info)});
        dialog.importClicked();
        QTRY_VERIFY(importBox.finished());
        QCOMPARE(info, QStringLiteral("导入成功，如需更改显示顺序，可点击更改序号进行排序"));
        PrintSupport::selectTemplate(dialog, QStringLiteral("出货单副本"));
        const PreparedReport imported = PrintSupport::previewed(dialog);
        QCOMPARE(imported.pages.size(), designed.pages.size());
        for (int p = 0; p < designed.pages.size(); ++p)
            QCOMPARE(imported.pages[p].texts(), designed.pages[p].texts());
        // Equal texts say nothing of positions, lines or fonts, so the first page is compared as a
        // picture too. Both reports come from the same bill and are drawn at the same size, so the
        // images must match exactly.
        QCOMPARE(ReportPainter::pageImage(imported, 0, 100), ReportPainter::pageImage(designed, 0, 100));
    }

    void designerInsertsAndDeletesTableColumns()
    {
        ReportTemplate slip;
        QString error;
        QFile f(QStringLiteral(":/schema/reports/kind00-1.fr3"));
        // Resources linked in from a static library are not registered by themselves. This has to
        // run before the open() below; creating the QFile earlier does no harm.
        Q_INIT_RESOURCE(schema);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ReportTemplate::fromXml(f.readAll(), &slip, &error));
        // The designer loads from a path, so the built-in template is written out first and closed
        // to get it onto the disk. The parsed slip stays unchanged in memory as the yardstick for
        // the last undo.
        const QString file = m_out.filePath(QStringLiteral("columns.fr3"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(slip.toXml());
        out.close();

        ReportDesigner designer(file);
        // the variables in two groups, as the print dialog names them
        designer.setDataFields({"BILLCODE"}, {"SPNAME"}, {"SumRow", "RecordCount", "dBeginDate", "dEndDate", "CompanyName", "CompanyURL"});
        QStringList groups;
        for (int i = 0; i < designer.fieldTree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *g = designer.fieldTree()->topLevelItem(i);
            QStringList children;
            for (int c = 0; c < g->childCount(); ++c)
                children << g->child(c)->text(0);
            groups << g->text(0) + ":" + children.join(",");
        }
        QVERIFY2(groups.contains(" 用户变量:SumRow,RecordCount,dBeginDate,dEndDate"), qPrintable(groups.join(" | ")));
        QVERIFY2(groups.contains(" 公司信息:CompanyName,CompanyURL"), qPrintable(groups.join(" | ")));
        // Looks at the designer's current template on each call, since the inserts, deletions and
        // undos below change it; -1 means that there is no such band.
        const auto bandIndex = [&](BandType type) {
            for (int b = 0; b < designer.currentTemplate().bands.size(); ++b)
                if (designer.currentTemplate().bands[b].type == type)
                    return b;
            return -1;
        };
        const auto texts = [&](BandType type) {
            QStringList t;
            for (const ReportObject &o : designer.currentTemplate().bands[bandIndex(type)].objects)
                t << o.text;
            return t;
        };
        const auto widthSum = [&](BandType type) {
            double w = 0;
            for (const ReportObject &o : designer.currentTemplate().bands[bandIndex(type)].objects)
                w += o.rect.width();
            return w;
        };
        const int header = bandIndex(BandType::DetailHeader);
        const int nameColumn = int(texts(BandType::DetailHeader).indexOf(QStringLiteral("商品名称")));
        // Width and number of cells of the detail row before any change, which the checks after
        // the insert and after the deletion refer to.
        const double tableWidth = widthSum(BandType::DetailData);
        const int columns = int(texts(BandType::DetailData).size());
        designer.select(header, nameColumn);
        QVERIFY(designer.insertColumn());
        QVERIFY(texts(BandType::DetailHeader).contains(QStringLiteral("新列")));
        QCOMPARE(texts(BandType::DetailData).size(), columns + 1);
        // One cell more at the same total width means that other cells gave up room. QCOMPARE
        // allows for rounding between doubles, which the resizing may bring.
        QCOMPARE(widthSum(BandType::DetailData), tableWidth);   // the table keeps its width
        // the new cell in the detail row takes a field
        designer.select(bandIndex(BandType::DetailData), int(texts(BandType::DetailData).size()) - 1);
        designer.insertField(QStringLiteral("[从表.SPCOLOR]"));
        QVERIFY(texts(BandType::DetailData).contains(QStringLiteral("[从表.SPCOLOR]")));
        // and goes again
        designer.select(header, int(texts(BandType::DetailHeader).indexOf(QStringLiteral("新列"))));
        // The column is picked by its header cell, yet the detail cell and the field put into it
        // must go as well.
        QVERIFY(designer.deleteColumn());
        QCOMPARE(texts(BandType::DetailData).size(), columns);
        QVERIFY(!texts(BandType::DetailData).contains(QStringLiteral("[从表.SPCOLOR]")));
        QCOMPARE(widthSum(BandType::DetailData), tableWidth);
        // all of it can be taken back
        while (designer.editor().canUndo())
            designer.undo();
        // Insertion, field and deletion are undone until the stack is empty; comparing whole
        // templates also catches a width or position that was not put back.
        QCOMPARE(designer.currentTemplate(), slip);
        designer.select(-1, -1);
        QVERIFY(!designer.insertColumn());   // nothing chosen
    }

    void dialogRefusesWhatItCannotDo()
    {
        TfrmBillReport dialog(dm());
        dialog.printfclosefrm = 1;
        // a kind without templates
        const DataSet none;
        // Takes data sets in place of a bill code. It still succeeds when the kind has no
        // templates, and the grid then holds a single row with a notice.
        QVERIFY(dialog.prepare(TBillType::btSXSK, none, none));
        QCOMPARE(dialog.grid()->item(0, 0)->text(), QStringLiteral("无格式数据"));
        QString seen;
        // Each of the nine actions has to stop at the same message. Import is not among them, as
        // it needs no existing template.
        for (auto action : {&TfrmBillReport::previewClicked, &TfrmBillReport::printClicked, &TfrmBillReport::designClicked,
                            &TfrmBillReport::deleteClicked, &TfrmBillReport::orderClicked, &TfrmBillReport::exportClicked,
                            &TfrmBillReport::renameClicked, &TfrmBillReport::showClicked, &TfrmBillReport::hideClicked}) {
            ModalScript script({ModalScript::answerBox(&seen)});
            (dialog.*action)();
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("没有报表记录"));
        }
        // a row with a blank name
        dm().connection().execute(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE) VALUES (' ', 1, TRUE, 1)"));
        // The row was inserted behind the dialog's back, so the list is read again. There is now a
        // record, but its name is blank, which counts as nothing chosen and brings a different
        // message.
        dialog.LoadReportList(int(TBillType::btSXSK));
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.previewClicked();
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("请选择报表"));
        }

        QVERIFY(dialog.prepare(TBillType::btCKJH, none, none));
        // a name that another kind uses, then a file that is gone
        const QString file = m_out.filePath(QStringLiteral("x.fr3"));
        // Creates an empty file, closed again when the temporary object goes. It only has to
        // exist, so that the cases using it are refused for their name and not for a missing file.
        QFile(file).open(QIODevice::WriteOnly);
        for (const auto &[name, path, message] :
             {std::tuple{QStringLiteral(""), file, QStringLiteral("请输入报表格式名称。")},
              std::tuple{QStringLiteral("新格式"), QStringLiteral(" "), QStringLiteral("请选择格式文件。")},
              std::tuple{QStringLiteral("销售送货单"), file, QStringLiteral("已存在该格式名称，请重新输入另外一个名称。")},
              std::tuple{QStringLiteral("新格式"), m_out.filePath(QStringLiteral("gone.fr3")), QStringLiteral("选择的格式文件已不存在，请重新选择。")}}) {
            // The name and path are captured by explicit copies, because C++17 does not let a
            // lambda capture structured bindings implicitly.
            dialog.importOpened = [&, name = name, path = path](TfrmImPortReport &import) {
                import.nameEdit()->setText(name);
                import.fileEdit()->setText(path);
                // The inner timer is started only after importClicked() has returned, that is,
                // after the script has answered the refusal box. The import dialog is therefore
                // closed after the refusal and not underneath its message.
                QTimer::singleShot(0, &import, [&import] {
                    import.importClicked();   // refused: a box, the dialog stays
                    QTimer::singleShot(0, &import, &QDialog::reject);
                });
            };
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.importClicked();
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, message);
        }
        // The kind still has its one template, so none of the four refused imports left a record
        // behind.
        QCOMPARE(dialog.reportList().rowCount(), 1);

        // order: not a number
        dialog.askText = [](const QString &, const QString &, const QString &, bool *ok) { *ok = true; return QStringLiteral("abc"); };
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.orderClicked();
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("不是合法的数字，请输入数字。"));
        }
    }

    void hiddenTemplatesAreListedOnlyWhenAsked()
    {
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btBarCodeBySn, DataSet(), DataSet()));
        // Sets the starting state outright, so the counts do not depend on a remembered setting.
        // The list goes from 3 to 2 when one template is hidden, and back to 3 when hidden ones
        // are shown.
        dialog.showHiddenBox()->setChecked(false);
        QCOMPARE(dialog.reportList().rowCount(), 3);
        PrintSupport::selectTemplate(dialog, QStringLiteral("二维码标签 40x30"));
        dialog.hideClicked();
        QCOMPARE(dialog.reportList().rowCount(), 2);
        dialog.showHiddenBox()->setChecked(true);
        QCOMPARE(dialog.reportList().rowCount(), 3);
        IniFile ini(m_set.state.settingsPath());
        ini.load();
        // Read through a separate IniFile from the disk, with 0 as the fallback, so a 1 can only
        // come from the choice having been saved.
        QCOMPARE(ini.readInteger(QStringLiteral("SysSet"), QStringLiteral("reportsstate"), 0), 1);
        PrintSupport::selectTemplate(dialog, QStringLiteral("二维码标签 40x30"));
        QCOMPARE(dialog.grid()->item(dialog.currentRow(), 2)->text(), QStringLiteral("隐藏"));
        dialog.showClicked();
        // With hidden templates left out again, the count of 3 proves that the template itself was
        // made visible.
        dialog.showHiddenBox()->setChecked(false);
        QCOMPARE(dialog.reportList().rowCount(), 3);
    }

    void onlyARealPrintMarksTheBillPrinted()
    {
        addDelivery(QStringLiteral("XS-P"), {{QStringLiteral("雪碧"), "1", "3", "3"}});
        TfrmBillReport dialog(dm());
        dialog.printfclosefrm = 1;
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-P")));
        PrintSupport::selectTemplate(dialog, QStringLiteral("销售送货单"));

        PrintSupport::previewed(dialog);   // looked at, not printed
        QVERIFY(!isPrinted(QStringLiteral("XS-P")));

        // a printer that is not installed: the print dialog, cancelled
        dialog.printerBox()->clear();
        dialog.printerBox()->addItem(QStringLiteral("已经拆掉的打印机"));
        int dialogs = 0;
        // Stands in for the system's print dialog and answers as if cancelled. The counter shows
        // that an unknown printer leads to this question once, and the bill must stay unmarked.
        dialog.engine().printDialog = [&](QPrinter &, QWidget *) { ++dialogs; return false; };
        dialog.printClicked();
        QCOMPARE(dialogs, 1);
        QVERIFY(!isPrinted(QStringLiteral("XS-P")));

        // printed from the preview (into a PDF file through the print dialog)
        const QString pdf = m_out.filePath(QStringLiteral("from-preview.pdf"));
        dialog.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            // Takes the place of the choice of printer in the preview: it turns the output into a
            // PDF file and agrees, so the real printing path runs without a device.
            preview.confirmPrint = [&](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            };
            // Runs inside the preview's event loop: prints first, then closes it, which lets
            // previewClicked() return. By then the bill must already be marked.
            QTimer::singleShot(0, &preview, [&preview] {
                preview.printReport();
                preview.accept();
            });
        };
        dialog.previewClicked();
        QVERIFY(isPrinted(QStringLiteral("XS-P")));
        QVERIFY(PrintSupport::pdfText(pdf).contains(QStringLiteral("XS-P")));
    }

    void directPrintGoesToTheNamedPrinterWithoutADialog()
    {
        const QString printer = qEnvironmentVariable("QS_TEST_PRINTER");
        const QString spool = qEnvironmentVariable("QS_TEST_PRINTER_OUT");
        if (printer.isEmpty()) {
            // Where a printer is demanded by the environment, its absence is a failure; elsewhere
            // the test is skipped.
            if (qEnvironmentVariableIsSet("QS_TEST_REQUIRE_PRINTER"))
                QFAIL("QS_TEST_PRINTER is not set");
            QSKIP("no CUPS PDF printer (./test installs one)");
        }
        QVERIFY2(ReportEngine::installedPrinters().contains(printer), qPrintable(ReportEngine::installedPrinters().join(',')));
        addDelivery(QStringLiteral("XS-CUPS"), {{QStringLiteral("矿泉水"), "12", "1.5", "18"}});
        // Taken before printing, so that files left from earlier jobs are not mistaken for this
        // one.
        const QStringList before = QDir(spool).entryList({QStringLiteral("*.pdf")}, QDir::Files);

        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-CUPS")));
        PrintSupport::selectTemplate(dialog, QStringLiteral("销售送货单"));
        dialog.printerBox()->clear();
        dialog.printerBox()->addItem(printer);
        int dialogs = 0;
        // Returns false, so a question asked by mistake would cancel the job as well as raise the
        // counter.
        dialog.engine().printDialog = [&](QPrinter &, QWidget *) { ++dialogs; return false; };
        dialog.printClicked();
        QCOMPARE(dialogs, 0);
        QVERIFY(isPrinted(QStringLiteral("XS-CUPS")));
        QVERIFY(!dialog.isVisible());

        // cups-pdf writes the job into its folder
        QString made;
        QElapsedTimer clock;
        clock.start();
        // The spooler works in a process of its own, so the folder is looked at every 250 ms for
        // up to a minute. qWait keeps events running meanwhile.
        while (made.isEmpty() && clock.elapsed() < 60000) {
            for (const QString &f : QDir(spool).entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!before.contains(f))
                    made = QDir(spool).filePath(f);
            if (made.isEmpty())
                QTest::qWait(250);
        }
        QVERIFY2(!made.isEmpty(), "cups-pdf wrote no file");
        // The PDF printer re-renders the job through PostScript, which keeps the look but not
        // the text: compare the printed page with the slip drawn here.
        const QString ours = m_out.filePath(QStringLiteral("ours.pdf"));
        QVERIFY(ReportPainter::writePdf(dialog.engine().prepare(), ours, nullptr));
        QImage printed, drawn;
        // The file may appear before it is completely written, so reading it is tried again until
        // a page comes out. The assignment inside the condition keeps the image of the successful
        // try.
        QTRY_VERIFY_WITH_TIMEOUT(!(printed = PrintSupport::pdfPage(made)).isNull(), 20000);
        drawn = PrintSupport::pdfPage(ours);
        // 241 x 140 mm, one page (the printer rounds the size to whole points)
        QVERIFY(std::abs(printed.width() - drawn.width()) <= 2 && std::abs(printed.height() - drawn.height()) <= 2);
        // The sizes may differ by up to two pixels, and the comparison needs both pictures to have
        // the same dimensions.
        printed = printed.scaled(drawn.size());
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR")) {
            printed.save(QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("cups-printed.png")));
            drawn.save(QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("cups-drawn.png")));
        }
        // Closer to the slip than to an empty page by far (a page of another bill differs in a
        // few words only; the text itself is checked in the PDF tests above).
        QImage blank(printed.size(), QImage::Format_Grayscale8);
        blank.fill(255);
        // The print must differ from the slip by less than half of what the slip differs from
        // white paper: if the blank page is off by 10, the print has to stay below 5. An empty or
        // badly shifted page fails this.
        const double toSlip = PrintSupport::meanDifference(printed, drawn), toBlank = PrintSupport::meanDifference(drawn, blank);
        QVERIFY2(toSlip * 2 < toBlank, qPrintable(QStringLiteral("%1 %2").arg(toSlip).arg(toBlank)));
    }

};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it
// and not compiled separately.
QS_TEST_GUI_MAIN(PrintingTest)
#include "tst_printing.moc"
