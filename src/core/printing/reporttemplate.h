#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// A print template: a page in millimetres with bands stacked from top to bottom, each band
// holding positioned objects. Stored as XML (see toXml) in the REPORTS table and in ".fr3"
// files; the XML is meant to be readable and to diff well.

enum class BandType {
    ReportTitle,    // once, at the top of the first page
    PageHeader,     // at the top of every page
    MasterData,     // once, the current row of "主表"
    DetailHeader,   // above the detail rows, repeated on every page they continue on
    DetailData,     // once per row of "从表", padded with blank rows when asked
    DetailFooter,   // once, after the last detail row (totals)
    ReportSummary,  // once, at the end (signatures)
    PageFooter,     // at the bottom of every page
};

enum class ObjectKind { Text, Line, Rect, Image, Barcode };
enum class BarcodeType { Code128, Ean13, QrCode };

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportFont
{
    QString family = QStringLiteral("宋体");
    double size = 10.5;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;          // millimetres, relative to the band's top left corner
    // Text: literal text with [expression] parts. Barcode: the expression of its data.
    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0;           // FrameSide flags (text, image, barcode)
    double lineWidth = 0.2;  // millimetres: frame, line and rectangle
    QString format;          // display format of numbers and dates in the text ("0.00", "yyyy-MM-dd")
    QByteArray image;        // Image: the picture's file bytes (PNG, JPEG ...)
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;    // Barcode: print the human-readable digits
    bool operator==(const ReportObject &) const = default;
};

struct ReportBand
{
    BandType type = BandType::DetailData;
    double height = 10;      // millimetres
    // DetailData: pad with blank numbered rows up to this expression's value (usually "SumRow").
    QString padTo;
    QList<ReportObject> objects;
    bool operator==(const ReportBand &) const = default;
};

struct ReportTemplate
{
    QString title;
    double pageWidth = 210, pageHeight = 297;   // millimetres
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<ReportBand> bands;   // in BandType order, at most one of each type

    bool operator==(const ReportTemplate &) const = default;

    double contentWidth() const { return pageWidth - marginLeft - marginRight; }
    ReportBand *band(BandType type);
    const ReportBand *band(BandType type) const;
    // Adds a band of that type in its place (or returns the existing one).
    ReportBand &addBand(BandType type, double height);
    void removeBand(BandType type);

    QByteArray toXml() const;
    // Reads a template; on failure returns false and says why in *error.
    static bool fromXml(const QByteArray &xml, ReportTemplate *out, QString *error);
};

QString bandTypeName(BandType type);      // the XML name ("PageHeader")
QString bandTypeCaption(BandType type);   // the name shown to users ("页眉")
QString barcodeTypeName(BarcodeType type);
QList<BandType> allBandTypes();
