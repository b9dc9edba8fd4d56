// The print dialog, the report engine and the default templates, against a real account set:
// bills rendered to PDF and read back with pdftotext, page breaks, barcodes, the designer's
// round trip through export and import, the dialog's refusals, and printing to a CUPS printer.

#include "support/modalscript.h"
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
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF as a grey picture at 50 dpi (pdftoppm).
QImage pdfPage(const QString &path)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), path, dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(30000);
    QImage image(dir.filePath(QStringLiteral("page.png")));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

// Mean absolute difference of two grey pictures of one size (0 equal, 255 opposite), taken on
// quarter-size copies so that a shift of a pixel or two in thin lines does not count.
double meanDifference(QImage a, QImage b)
{
    if (b.isNull() || b.size() != a.size())
        return 255;
    a = a.scaled(a.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    b = b.scaled(b.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(ra[x]) - int(rb[x]));
    }
    return double(sum) / (qint64(a.width()) * a.height());
}

// Lines holding nothing but a number: the numbered blank rows of a padded slip.
QList<int> bareNumbers(const QString &text)
{
    QList<int> numbers;
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\s*$"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const auto m = re.match(line);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    return numbers;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;
    QTemporaryDir m_out;

    Tdm &dm() { return *m_set.dm; }

    // A sales delivery with the given lines (name, quantity, price, amount).
    void addDelivery(const QString &code, const QList<std::tuple<QString, QString, QString, QString>> &lines)
    {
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
            p.set(QStringLiteral("code"), QStringLiteral("SP%1").arg(sh, 3, 10, QLatin1Char('0')));
            p.set(QStringLiteral("name"), name);
            p.set(QStringLiteral("qty"), QVariant::fromValue(*Decimal::parse(qty)));
            p.set(QStringLiteral("price"), QVariant::fromValue(*Decimal::parse(price)));
            p.set(QStringLiteral("money"), QVariant::fromValue(*Decimal::parse(money)));
            rows << p;
        }
        if (!rows.isEmpty())
            db.executeArray(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPDW, SPQTY, SPPRICE, SPMONEY) "
                                           "VALUES (:c, :sh, :code, :name, '个', :qty, :price, :money)"),
                            rows);
    }

    bool isPrinted(const QString &code)
    {
        return dm().connection().scalar(QStringLiteral("SELECT ISPRINT FROM BUSBILL WHERE BILLCODE=:c"), {{"c", code}}).toBool();
    }

    void selectTemplate(TfrmBillReport &dialog, const QString &name)
    {
        for (int r = 0; r < dialog.reportList().rowCount(); ++r)
            if (dialog.reportList().text(r, QStringLiteral("REPORTNAME")) == name)
                dialog.setCurrentRow(r);
        QCOMPARE(dialog.currentName(), name);
    }

    // Runs "打印预览" and keeps what the preview showed, closing it at once.
    PreparedReport previewed(TfrmBillReport &dialog)
    {
        PreparedReport shown;
        dialog.engine().previewOpened = [&shown](ReportPreviewDialog &preview) {
            shown = preview.report();
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        dialog.previewClicked();
        dialog.engine().previewOpened = nullptr;
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
    }

    void init()
    {
        QVERIFY(m_set.open());
    }

    void cleanup()
    {
        m_set.dm.reset();
    }

    void deliverySlipRendersTitleCompanyLinesPaddingAndCapitalTotal()
    {
        addDelivery(QStringLiteral("XS20261201-0001"), {{QStringLiteral("可口可乐 330ml"), "2", "5", "10"},
                                                       {QStringLiteral("农夫山泉 550ml"), "1", "2.5", "2.5"},
                                                       {QStringLiteral("退回康师傅面"), "-5", "5", "-25"}});
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral(" XS20261201-0001 ")));
        QCOMPARE(dialog.detail().rowCount(), 3);
        selectTemplate(dialog, QStringLiteral("销售出货单"));
        const PreparedReport report = previewed(dialog);
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join(QLatin1Char('\n'))));
        QCOMPARE(report.pages.size(), 1);

        const QString pdf = m_out.filePath(QStringLiteral("slip.pdf"));
        QString error;
        QVERIFY2(ReportPainter::writePdf(report, pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        for (const QString &expected : {QStringLiteral("销售出货单"), QStringLiteral("我的公司"), QStringLiteral("XS20261201-0001"),
                                        QStringLiteral("华联超市"), QStringLiteral("可口可乐 330ml"), QStringLiteral("农夫山泉 550ml"),
                                        QStringLiteral("退回康师傅面"), QStringLiteral("负壹拾贰元伍角零分"), QStringLiteral("-12.50")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        QCOMPARE(bareNumbers(text), (QList<int>{4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(ReportFunctions::SmallToBig(*Decimal::parse("-12.5")), QStringLiteral("负壹拾贰元伍角零分"));

        // The picture of the slip, kept for a look by eye.
        QVERIFY(ReportPainter::pageImage(report, 0, 150).save(m_out.filePath(QStringLiteral("slip.png"))));
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR"))
            QFile::copy(pdf, QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("sales-delivery.pdf")));
    }

    void longBillBreaksOverPagesWithTheHeaderRepeated()
    {
        QList<std::tuple<QString, QString, QString, QString>> lines;
        for (int i = 1; i <= 45; ++i)
            lines << std::tuple{QStringLiteral("商品第%1行").arg(i), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
        addDelivery(QStringLiteral("XS-LONG"), lines);
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-LONG")));
        selectTemplate(dialog, QStringLiteral("销售出货单"));
        const PreparedReport report = previewed(dialog);
        QVERIFY(report.pages.size() >= 3);

        const QString pdf = m_out.filePath(QStringLiteral("long.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), report.pages.size());
        QList<int> seen;
        for (int p = 0; p < pages.size(); ++p) {
            const QString packed = QString(pages[p]).remove(QLatin1Char(' '));
            for (const QString &header : {QStringLiteral("我的公司"), QStringLiteral("XS-LONG"), QStringLiteral("商品名称"),
                                          QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size())})
                QVERIFY2(packed.contains(header), qPrintable(QStringLiteral("page %1 lacks %2:\n%3").arg(p + 1).arg(header, pages[p])));
            static const QRegularExpression row(QStringLiteral("商品第(\\d+)行"));
            for (auto it = row.globalMatch(pages[p]); it.hasNext();)
                seen << it.next().captured(1).toInt();
        }
        QList<int> all;
        for (int i = 1; i <= 45; ++i)
            all << i;
        QCOMPARE(seen, all);   // every line once, in order, no padding past the lines
        QVERIFY(pages.last().contains(QStringLiteral("肆拾伍元")));
        QVERIFY(!pages.first().contains(QStringLiteral("肆拾伍元")));
    }

    void barcodesEncodeWithTheRightCheckDigit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("ean13 from 12 digits") << int(BarcodeType::Ean13) << "690123456789" << true << "6901234567892";
        QTest::newRow("ean13 with its check digit") << int(BarcodeType::Ean13) << "6901234567892" << true << "6901234567892";
        QTest::newRow("ean13 with a wrong check digit") << int(BarcodeType::Ean13) << "6901234567891" << false << "";
        QTest::newRow("ean13 with letters") << int(BarcodeType::Ean13) << "69012345678A" << false << "";
        QTest::newRow("code128") << int(BarcodeType::Code128) << "SP-0001" << true << "SP-0001";
        QTest::newRow("qr with chinese") << int(BarcodeType::QrCode) << "可口可乐" << true << "可口可乐";
        QTest::newRow("empty") << int(BarcodeType::Code128) << "  " << false << "";
    }

    void barcodesEncodeWithTheRightCheckDigit()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(bool, ok);
        QFETCH(QString, encoded);
        const BarcodeSymbol symbol = encodeBarcode(BarcodeType(type), data, true);
        QCOMPARE(symbol.ok, ok);
        if (!ok)
            return;
        QCOMPARE(symbol.encodedText, encoded);
        QVERIFY(!symbol.bars.isEmpty());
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
        for (int i = 0; i < 3; ++i)
            labels.appendRow({QStringLiteral("SP001"), QStringLiteral("可口可乐"), QStringLiteral("330ml"), QStringLiteral("红色"),
                              QStringLiteral("690123456789"), QVariant::fromValue(*Decimal::parse("3.5"))});
        dm().fmPrintBarCode = labels;
        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btBarCodeBySn, QString()));
        QCOMPARE(dialog.reportList().rowCount(), 3);
        selectTemplate(dialog, QStringLiteral("条码标签 40x30 EAN-13"));
        const PreparedReport report = previewed(dialog);
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join(QLatin1Char('\n'))));
        QCOMPARE(report.pages.size(), 3);
        QCOMPARE(report.pageWidth, 40.0);
        bool hasBarcode = false;
        for (const PreparedItem &item : report.pages[0].items)
            if (item.kind == ObjectKind::Barcode) {
                hasBarcode = true;
                QCOMPARE(item.text, QStringLiteral("690123456789"));
            }
        QVERIFY(hasBarcode);
        const QString pdf = m_out.filePath(QStringLiteral("label.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        const QString text = pdfText(pdf);
        // under each barcode its digits as EAN-13 prints them: the first, then two groups of six
        // (the check digit 2 computed from 690123456789)
        static const QRegularExpression digits(QStringLiteral("(^|\\s)6\\s+901234\\s+567892(\\s|$)"));
        QCOMPARE(text.count(digits), 3);
        QVERIFY(text.contains(QStringLiteral("3.50")));
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR"))
            QFile::copy(pdf, QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("barcode-label.pdf")));
    }

    void designedTemplateSurvivesExportAndImport()
    {
        addDelivery(QStringLiteral("XS-D"), {{QStringLiteral("雪碧"), "3", "3", "9"}});
        TfrmBillReport dialog(dm());
        dialog.printfclosefrm = 1;
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-D")));
        selectTemplate(dialog, QStringLiteral("销售出货单"));

        dialog.engine().designerOpened = [](ReportDesigner &designer) {
            QVERIFY(designer.loadError().isEmpty());
            const ReportTemplate original = designer.currentTemplate();
            int summary = -1;
            for (int b = 0; b < original.bands.size(); ++b)
                if (original.bands[b].type == BandType::ReportSummary)
                    summary = b;
            QVERIFY(summary >= 0);
            designer.select(summary, -1);
            designer.addObject(ObjectKind::Text);
            designer.setSelectedText(QStringLiteral("谢谢惠顾，[主表.CUSNAME]"));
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
            QTimer::singleShot(0, &designer, &QDialog::reject);
        };
        dialog.designClicked();
        QVERIFY(QFile::exists(m_set.dir.filePath(QStringLiteral("Reports/temp.fr3"))));
        const PreparedReport designed = previewed(dialog);
        QVERIFY(designed.pages.first().texts().contains(QStringLiteral("谢谢惠顾，华联超市")));

        const QString exported = m_out.filePath(QStringLiteral("slip-copy"));
        QString info;
        dialog.chooseExportFile = [&] { return exported; };
        ModalScript exportBox({ModalScript::answerBox(&info)});
        dialog.exportClicked();
        QTRY_VERIFY(exportBox.finished());
        QCOMPARE(info, QStringLiteral("已成功导出到：") + exported + QStringLiteral(".fr3"));

        dialog.importOpened = [&](TfrmImPortReport &import) {
            import.nameEdit()->setText(QStringLiteral(" 出货单副本 "));
            import.fileEdit()->setText(exported + QStringLiteral(".fr3"));
            QTimer::singleShot(0, &import, &TfrmImPortReport::importClicked);
        };
        ModalScript importBox({ModalScript::answerBox(&info)});
        dialog.importClicked();
        QTRY_VERIFY(importBox.finished());
        QCOMPARE(info, QStringLiteral("导入成功，如需更改显示顺序，可点击更改序号进行排序"));
        selectTemplate(dialog, QStringLiteral("出货单副本"));
        const PreparedReport imported = previewed(dialog);
        QCOMPARE(imported.pages.size(), designed.pages.size());
        for (int p = 0; p < designed.pages.size(); ++p)
            QCOMPARE(imported.pages[p].texts(), designed.pages[p].texts());
        QCOMPARE(ReportPainter::pageImage(imported, 0, 100), ReportPainter::pageImage(designed, 0, 100));
    }

    void designerInsertsAndDeletesTableColumns()
    {
        ReportTemplate slip;
        QString error;
        QFile f(QStringLiteral(":/schema/reports/kind00-1.fr3"));
        Q_INIT_RESOURCE(schema);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ReportTemplate::fromXml(f.readAll(), &slip, &error));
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
        const double tableWidth = widthSum(BandType::DetailData);
        const int columns = int(texts(BandType::DetailData).size());
        designer.select(header, nameColumn);
        QVERIFY(designer.insertColumn());
        QVERIFY(texts(BandType::DetailHeader).contains(QStringLiteral("新列")));
        QCOMPARE(texts(BandType::DetailData).size(), columns + 1);
        QCOMPARE(widthSum(BandType::DetailData), tableWidth);   // the table keeps its width
        // the new cell in the detail row takes a field
        designer.select(bandIndex(BandType::DetailData), int(texts(BandType::DetailData).size()) - 1);
        designer.insertField(QStringLiteral("[从表.SPCOLOR]"));
        QVERIFY(texts(BandType::DetailData).contains(QStringLiteral("[从表.SPCOLOR]")));
        // and goes again
        designer.select(header, int(texts(BandType::DetailHeader).indexOf(QStringLiteral("新列"))));
        QVERIFY(designer.deleteColumn());
        QCOMPARE(texts(BandType::DetailData).size(), columns);
        QVERIFY(!texts(BandType::DetailData).contains(QStringLiteral("[从表.SPCOLOR]")));
        QCOMPARE(widthSum(BandType::DetailData), tableWidth);
        // all of it can be taken back
        while (designer.editor().canUndo())
            designer.undo();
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
        QVERIFY(dialog.prepare(TBillType::btSXSK, none, none));
        QCOMPARE(dialog.grid()->item(0, 0)->text(), QStringLiteral("无格式数据"));
        QString seen;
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
        QFile(file).open(QIODevice::WriteOnly);
        for (const auto &[name, path, message] :
             {std::tuple{QStringLiteral(""), file, QStringLiteral("请输入报表格式名称。")},
              std::tuple{QStringLiteral("新格式"), QStringLiteral(" "), QStringLiteral("请选择格式文件。")},
              std::tuple{QStringLiteral("销售出货单"), file, QStringLiteral("已存在该格式名称，请重新输入另外一个名称。")},
              std::tuple{QStringLiteral("新格式"), m_out.filePath(QStringLiteral("gone.fr3")), QStringLiteral("选择的格式文件已不存在，请重新选择。")}}) {
            dialog.importOpened = [&, name = name, path = path](TfrmImPortReport &import) {
                import.nameEdit()->setText(name);
                import.fileEdit()->setText(path);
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
        dialog.showHiddenBox()->setChecked(false);
        QCOMPARE(dialog.reportList().rowCount(), 3);
        selectTemplate(dialog, QStringLiteral("二维码标签 40x30"));
        dialog.hideClicked();
        QCOMPARE(dialog.reportList().rowCount(), 2);
        dialog.showHiddenBox()->setChecked(true);
        QCOMPARE(dialog.reportList().rowCount(), 3);
        IniFile ini(m_set.state.settingsPath());
        ini.load();
        QCOMPARE(ini.readInteger(QStringLiteral("SysSet"), QStringLiteral("reportsstate"), 0), 1);
        selectTemplate(dialog, QStringLiteral("二维码标签 40x30"));
        QCOMPARE(dialog.grid()->item(dialog.currentRow(), 2)->text(), QStringLiteral("隐藏"));
        dialog.showClicked();
        dialog.showHiddenBox()->setChecked(false);
        QCOMPARE(dialog.reportList().rowCount(), 3);
    }

    void onlyARealPrintMarksTheBillPrinted()
    {
        addDelivery(QStringLiteral("XS-P"), {{QStringLiteral("雪碧"), "1", "3", "3"}});
        TfrmBillReport dialog(dm());
        dialog.printfclosefrm = 1;
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-P")));
        selectTemplate(dialog, QStringLiteral("销售出货单"));

        previewed(dialog);   // looked at, not printed
        QVERIFY(!isPrinted(QStringLiteral("XS-P")));

        // a printer that is not installed: the print dialog, cancelled
        dialog.printerBox()->clear();
        dialog.printerBox()->addItem(QStringLiteral("已经拆掉的打印机"));
        int dialogs = 0;
        dialog.engine().printDialog = [&](QPrinter &, QWidget *) { ++dialogs; return false; };
        dialog.printClicked();
        QCOMPARE(dialogs, 1);
        QVERIFY(!isPrinted(QStringLiteral("XS-P")));

        // printed from the preview (into a PDF file through the print dialog)
        const QString pdf = m_out.filePath(QStringLiteral("from-preview.pdf"));
        dialog.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            preview.confirmPrint = [&](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            };
            QTimer::singleShot(0, &preview, [&preview] {
                preview.printReport();
                preview.accept();
            });
        };
        dialog.previewClicked();
        QVERIFY(isPrinted(QStringLiteral("XS-P")));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("XS-P")));
    }

    void directPrintGoesToTheNamedPrinterWithoutADialog()
    {
        const QString printer = qEnvironmentVariable("QS_TEST_PRINTER");
        const QString spool = qEnvironmentVariable("QS_TEST_PRINTER_OUT");
        if (printer.isEmpty()) {
            if (qEnvironmentVariableIsSet("QS_TEST_REQUIRE_PRINTER"))
                QFAIL("QS_TEST_PRINTER is not set");
            QSKIP("no CUPS PDF printer (./test installs one)");
        }
        QVERIFY2(ReportEngine::installedPrinters().contains(printer), qPrintable(ReportEngine::installedPrinters().join(',')));
        addDelivery(QStringLiteral("XS-CUPS"), {{QStringLiteral("矿泉水"), "12", "1.5", "18"}});
        const QStringList before = QDir(spool).entryList({QStringLiteral("*.pdf")}, QDir::Files);

        TfrmBillReport dialog(dm());
        QVERIFY(dialog.prepare(TBillType::btSXCH, QStringLiteral("XS-CUPS")));
        selectTemplate(dialog, QStringLiteral("销售出货单"));
        dialog.printerBox()->clear();
        dialog.printerBox()->addItem(printer);
        int dialogs = 0;
        dialog.engine().printDialog = [&](QPrinter &, QWidget *) { ++dialogs; return false; };
        dialog.printClicked();
        QCOMPARE(dialogs, 0);
        QVERIFY(isPrinted(QStringLiteral("XS-CUPS")));
        QVERIFY(!dialog.isVisible());

        // cups-pdf writes the job into its folder
        QString made;
        QElapsedTimer clock;
        clock.start();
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
        QTRY_VERIFY_WITH_TIMEOUT(!(printed = pdfPage(made)).isNull(), 20000);
        drawn = pdfPage(ours);
        // 241 x 140 mm, one page (the printer rounds the size to whole points)
        QVERIFY(std::abs(printed.width() - drawn.width()) <= 2 && std::abs(printed.height() - drawn.height()) <= 2);
        printed = printed.scaled(drawn.size());
        if (qEnvironmentVariableIsSet("QS_RENDER_DIR")) {
            printed.save(QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("cups-printed.png")));
            drawn.save(QDir(qEnvironmentVariable("QS_RENDER_DIR")).filePath(QStringLiteral("cups-drawn.png")));
        }
        // Closer to the slip than to an empty page by far (a page of another bill differs in a
        // few words only; the text itself is checked in the PDF tests above).
        QImage blank(printed.size(), QImage::Format_Grayscale8);
        blank.fill(255);
        const double toSlip = meanDifference(printed, drawn), toBlank = meanDifference(drawn, blank);
        QVERIFY2(toSlip * 2 < toBlank, qPrintable(QStringLiteral("%1 %2").arg(toSlip).arg(toBlank)));
    }

    // The label list: goods without a barcode are skipped, each line gives as many labels as
    // its count, in order; bad counts are refused before any row is made.
    void theLabelListExpandsToOneRowPerCopy()
    {
        DataSet picked(Labels::columns());
        const QStringList barcodes = {QStringLiteral("6901234567892"), QString(), QStringLiteral("6920000000017"), QStringLiteral("  "),
                                      QStringLiteral("6930000000014")};
        for (int i = 0; i < barcodes.size(); ++i) {
            const int r = picked.appendRow();
            picked.setValue(r, QStringLiteral("SPCODE"), QStringLiteral("SP%1").arg(i + 1));
            picked.setValue(r, QStringLiteral("SPNAME"), QStringLiteral("商品%1").arg(i + 1));
            picked.setValue(r, QStringLiteral("SPSN"), barcodes.at(i));
            picked.setValue(r, QStringLiteral("SPOUTPRICE"), QVariant::fromValue(*Decimal::parse("3.5")));
        }
        TfrmPrintBarCode window(dm());
        QVERIFY(window.emptyHint()->isVisibleTo(&window));
        window.pickGoods = [&picked] { return picked; };
        window.addGoods();
        QCOMPARE(window.grid()->rowCount(), 3);
        QCOMPARE(dm().fmBarCode.text(1, QStringLiteral("SPCODE")), QStringLiteral("SP3"));
        QCOMPARE(window.grid()->item(0, 8)->text(), QStringLiteral("1"));
        QVERIFY(!window.emptyHint()->isVisibleTo(&window));

        // counts typed in the grid: 3, 2 and 0 (no label)
        window.grid()->item(0, 8)->setText(QStringLiteral("3"));
        window.grid()->item(1, 8)->setText(QStringLiteral("2"));
        window.grid()->item(2, 8)->setText(QStringLiteral("0"));
        const DataSet rows = Labels::expand(dm().fmBarCode);
        QCOMPARE(rows.rowCount(), 5);
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, QStringLiteral("SPCODE"));
        QCOMPARE(codes, QStringList({"SP1", "SP1", "SP1", "SP3", "SP3"}));

        // refused counts: no print dialog, the list unchanged
        bool opened = false;
        window.printDialogOpened = [&opened](TfrmBillReport &) { opened = true; };
        for (const QString &bad : {QStringLiteral("10001"), QStringLiteral("-1"), QStringLiteral("2.5"), QStringLiteral("三"),
                                   QStringLiteral("99999999999")}) {
            window.grid()->item(1, 8)->setText(bad);
            QString seen;
            {
                ModalScript script({ModalScript::answerBox(&seen)});
                window.printLabels();
                QVERIFY(script.finished());
            }
            QVERIFY2(seen.startsWith(QStringLiteral("第 2 行（商品3）的打印份数“%1”无效").arg(bad)), qPrintable(seen));
            QVERIFY(!opened);
        }
        window.grid()->item(1, 8)->setText(QStringLiteral("2"));

        // printed through the print dialog with the label template: five labels in a PDF
        PreparedReport report;
        window.printDialogOpened = [&](TfrmBillReport &dialog) {
            opened = true;
            selectTemplate(dialog, QStringLiteral("条码标签 40x30 EAN-13"));
            report = previewed(dialog);
        };
        window.printLabels();
        QVERIFY(opened);
        QCOMPARE(dm().fmPrintBarCode.rowCount(), 5);
        QCOMPARE(report.pages.size(), 5);
        const QString pdf = m_out.filePath(QStringLiteral("labels.pdf"));
        QVERIFY(ReportPainter::writePdf(report, pdf, nullptr));
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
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

QS_TEST_GUI_MAIN(PrintingTest)
#include "tst_printing.moc"
