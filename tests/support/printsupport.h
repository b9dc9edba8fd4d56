#pragma once

// What the printing tests share: PDF text and pictures through poppler's tools, and choosing a
// template and previewing it in the print dialog.

#include "printing/billreportdialog.h"
#include "printing/reportengine.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace PrintSupport {

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF as a grey picture at 50 dpi (pdftoppm).
inline QImage pdfPage(const QString &path)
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
inline double meanDifference(QImage a, QImage b)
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
inline QList<int> bareNumbers(const QString &text)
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


// Chooses a template of the dialog's list by its name.
inline void selectTemplate(TfrmBillReport &dialog, const QString &name)
{
    for (int r = 0; r < dialog.reportList().rowCount(); ++r)
        if (dialog.reportList().text(r, QStringLiteral("REPORTNAME")) == name)
            dialog.setCurrentRow(r);
    QCOMPARE(dialog.currentName(), name);
}

// Runs "打印预览" and keeps what the preview showed, closing it at once.
inline PreparedReport previewed(TfrmBillReport &dialog)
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

// A period report's rows printed through its print kind's template `name` into the PDF file
// `pdf`, as "打印" does; what went wrong, or empty.
inline QString printPeriodRows(Tdm &dm, TBillType kind, const QDate &from, const QDate &to, const DataSet &rows,
                               const QString &name, const QString &pdf)
{
    TfrmBillReport dialog(dm);
    dialog.FBeginDate = from;
    dialog.FEndDate = to;
    if (!dialog.prepare(kind, DataSet(), rows))
        return QStringLiteral("the print dialog did not take the rows");
    selectTemplate(dialog, name);
    const PreparedReport report = previewed(dialog);
    if (!report.errors.isEmpty())
        return report.errors.join(u'\n');
    QString error;
    return ReportPainter::writePdf(report, pdf, &error) ? QString() : error;
}

} // namespace PrintSupport
