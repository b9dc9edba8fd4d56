#pragma once

#include "printing/reportlayout.h"

#include <QImage>

class QPainter;
class QPrinter;

// Draws prepared pages with QPainter: on screen, on a printer and into PDF files.
namespace ReportPainter {

// Draws one page; the painter's coordinates must be millimetres scaled by pxPerMm.
void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm);
// Draws one object in a painter whose unit is 1/100 mm (used by the designer too).
void paintItem(QPainter &painter, const PreparedItem &item);
// The font of a text object in 1/100 mm units.
QFont fontFor(const ReportFont &font);
// `font`, made smaller when a line of `text` is wider than `width` (in the font's units): to
// fit, but to no less than 60 % of its size.
QFont fittedFont(const QFont &font, const QString &text, double width);

// Sets the printer's paper to the report's page size, without margins.
void setUpPrinter(QPrinter &printer, const PreparedReport &report);
// Prints every page to a printer set up already; false when the printer cannot be opened.
bool print(QPrinter &printer, const PreparedReport &report);
bool writePdf(const PreparedReport &report, const QString &path, QString *error);
QImage pageImage(const PreparedReport &report, int page, double dpi);

} // namespace ReportPainter
