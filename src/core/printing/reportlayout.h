#pragma once

#include "printing/reportexpr.h"
#include "printing/reporttemplate.h"

#include <QList>
#include <QStringList>

// One object placed on a prepared page, its expressions already evaluated.
struct PreparedItem
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;          // millimetres from the page's top left corner
    QString text;         // Text: what to print; Barcode: the data to encode
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0;
    double lineWidth = 0.2;
    QByteArray image;
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;

    // The object's look at `rect`, showing `text`.
    static PreparedItem of(const ReportObject &object, const QRectF &rect, const QString &text);
};

struct PreparedPage
{
    QList<PreparedItem> items;
    QStringList texts() const;   // the texts of the page's text items, top to bottom
};

struct PreparedReport
{
    double pageWidth = 210, pageHeight = 297;
    QList<PreparedPage> pages;
    QStringList errors;   // expressions that could not be evaluated (each once)
};

// Lays a template out over pages: the title on the first page, page header and footer on every
// page, the master band once, the detail band once per detail row (padded with blank numbered
// rows up to its padTo value), the detail header again on each page the rows continue on, then
// the detail footer and the summary. Band heights are fixed; a band that does not fit in what is
// left of a page starts the next page.
PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data);
