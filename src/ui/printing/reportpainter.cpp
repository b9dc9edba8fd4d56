/*
 * Draws prepared report pages with QPainter, so that printer, PDF and raster image share one
 * drawing path. Each output works out its pixels per millimetre and hands it to paintPage, which
 * scales the painter and passes the page's items to paintItem in list order, later ones on top.
 * Item geometry is in millimetres from the paper corner and becomes hundredths of a millimetre
 * before drawing. A printer must go through setUpPrinter before print, which doesn't set the page
 * size itself.
 */
#include "printing/reportpainter.h"

#include "printing/barcode.h"

#include <cmath>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace ReportPainter {

namespace {

// QFont pixel sizes are whole numbers, so a fine unit keeps rounding of font sizes to about a
// hundredth of a millimetre.
constexpr double kUnit = 100.0;   // painter units per millimetre inside paintItem
// A single-line text shrinks to fit its box down to this share of its size, and is cut only
// past it (a goods model or a name longer than its column stays readable on the slip).
constexpr double MinimumShrink = 0.6;

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

void drawFrame(QPainter &p, const QRectF &r, int frame, double width)
{
    if (!frame)
        return;
    // Square caps reach half the line width past each end, which fills the corner where two sides
    // meet. A width of 0 gives Qt's cosmetic pen, one device pixel wide at any scale.
    p.setPen(QPen(Qt::black, width * kUnit, Qt::SolidLine, Qt::SquareCap));
    if (frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawBarcode(QPainter &p, const QRectF &r, const PreparedItem &item)
{
    const BarcodeSymbol symbol = encodeBarcode(item.barcode, item.text, item.showText);
    // The empty-size test also protects the divisions below. Blank text leaves the box empty;
    // other failures print the encoder's message in it.
    if (!symbol.ok || symbol.size.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(fontFor(ReportFont{QStringLiteral("宋体"), 7}));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, item.text.trimmed().isEmpty() ? QString() : symbol.error);
        return;
    }
    double sx = r.width() / symbol.size.width();
    double sy = r.height() / symbol.size.height();
    QPointF origin = r.topLeft();
    if (item.barcode == BarcodeType::QrCode) {   // square modules: keep the proportions
        // A 25 x 25 symbol in a 30 x 20 mm box gets min(120, 80) = 80 units per module, so it is
        // 2000 wide and moves right by 500 to sit centred. Other types stretch to fill the box
        // both ways.
        sx = sy = std::min(sx, sy);
        origin += QPointF((r.width() - symbol.size.width() * sx) / 2, (r.height() - symbol.size.height() * sy) / 2);
    }
    p.save();
    // An outline would widen the bars and narrow the gaps between them.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF &bar : symbol.bars)
        p.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    p.setPen(Qt::black);
    for (const BarcodeSymbol::Text &t : symbol.texts) {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Sized by the vertical scale alone, so a stretched symbol doesn't distort its letters.
        f.setPixelSize(std::max(1, int(t.size * sy)));
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        const double w = fm.horizontalAdvance(t.text);
        double x = origin.x() + t.baseline.x() * sx;
        // The baseline x is an anchor: 0 centres the text on it, 2 ends the text there, and other
        // values start from it.
        if (t.halign == 0) x -= w / 2;
        else if (t.halign == 2) x -= w;
        p.drawText(QPointF(x, origin.y() + t.baseline.y() * sy), t.text);
    }
    p.restore();
}

} // namespace

QFont fontFor(const ReportFont &rf)
{
    QFont f(rf.family);
    // Points to painter units: 10 pt is 10 * 25.4 / 72 * 100 = 352.8, so 353. The size is
    // independent of the device, as paintPage's scale does the rest.
    f.setPixelSize(std::max(1, qRound(rf.size * 25.4 / 72.0 * kUnit)));
    f.setBold(rf.bold);
    f.setItalic(rf.italic);
    f.setUnderline(rf.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Measures the widest line and scales the font by width / widest, rounded down. At pixel size 353,
// a 5000-unit line in 4000 units gets 282; an 8000-unit line stops at the 0.6 limit, 211, and
// still overflows. Empty text returns early, before the division.
QFont fittedFont(const QFont &font, const QString &text, double width)
{
    double widest = 0;
    const QFontMetricsF metrics(font);
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= width || widest <= 0)
        return font;
    QFont smaller = font;
    smaller.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * std::max(width / widest, MinimumShrink)))));
    return smaller;
}

void paintItem(QPainter &p, const PreparedItem &item)
{
    const QRectF r = units(item.rect);
    switch (item.kind) {
    case ObjectKind::Text: {
        p.save();
        // Leaves 1 mm of slack around the box and keeps within a clip the caller already set. The
        // restore below lifts it before the frame is drawn.
        p.setClipRect(r.adjusted(-kUnit, -kUnit, kUnit, kUnit), Qt::IntersectClip);
        p.setPen(Qt::black);
        const QRectF inside = r.adjusted(0.5 * kUnit, 0, -0.5 * kUnit, 0);
        p.setFont(item.wordWrap ? fontFor(item.font) : fittedFont(fontFor(item.font), item.text, inside.width()));
        int flags = int(item.align);
        if (item.wordWrap) flags |= Qt::TextWordWrap;
        p.drawText(inside, flags, item.text);
        p.restore();
        drawFrame(p, r, item.frame, item.lineWidth);
        break;
    }
    case ObjectKind::Line:
        p.setPen(QPen(Qt::black, item.lineWidth * kUnit, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectKind::Rect:
        p.setPen(QPen(Qt::black, item.lineWidth * kUnit));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
    case ObjectKind::Image: {
        const QImage image = QImage::fromData(item.image);
        if (!image.isNull()) {
            // Fits the picture inside the box and centres it: 400 x 200 pixels in 30 x 30 mm
            // becomes 30 x 15 mm. Data that can't be decoded leaves only the frame.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2,
                               size.width(), size.height()), image);
        }
        drawFrame(p, r, item.frame, item.lineWidth);
        break;
    }
    case ObjectKind::Barcode:
        drawBarcode(p, r, item);
        drawFrame(p, r, item.frame, item.lineWidth);
        break;
    }
}

void paintPage(QPainter &p, const PreparedPage &page, double pxPerMm)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At 300 dpi this is 11.81 / 100, so 10 mm, or 1000 units, covers about 118 pixels.
    p.scale(pxPerMm / kUnit, pxPerMm / kUnit);
    for (const PreparedItem &item : page.items)
        paintItem(p, item);
    p.restore();
}

void setUpPrinter(QPrinter &printer, const PreparedReport &report)
{
    const QPageSize size(QSizeF(report.pageWidth, report.pageHeight), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    printer.setPageSize(size);
    // Width and height are already as the page should lie; landscape would swap them.
    printer.setPageOrientation(QPageLayout::Portrait);
    // Puts the origin at the paper corner. It precedes the margins because the standard layout
    // mode can refuse margins below the printer's minimum.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool print(QPrinter &printer, const PreparedReport &report)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is started only between pages.
        if (i > 0)
            printer.newPage();
        paintPage(p, report.pages[i], pxPerMm);
    }
    return p.end();
}

bool writePdf(const PreparedReport &report, const QString &path, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("qsCK"));
    printer.setDocName(QFileInfo(path).completeBaseName());
    setUpPrinter(printer, report);
    if (!print(printer, report)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    return true;
}

QImage pageImage(const PreparedReport &report, int page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    // Rounded up so that no part of the page is lost: 210 x 297 mm at 96 dpi gives 794 x 1123
    // pixels.
    QImage image(QSize(qCeil(report.pageWidth * pxPerMm), qCeil(report.pageHeight * pxPerMm)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A page number out of range yields a blank white sheet of the normal size.
    if (page >= 0 && page < report.pages.size()) {
        QPainter p(&image);
        paintPage(p, report.pages[page], pxPerMm);
    }
    return image;
}

} // namespace ReportPainter
