#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QRectF>
#include <QString>

// A barcode symbol as shapes, in the symbol's own units (X-dimensions), ready to be scaled into
// the rectangle a template gives it.
struct BarcodeSymbol
{
    struct Text
    {
        QPointF baseline;   // anchor of the text's baseline
        double size = 0;    // font height
        int halign = 0;     // 0 centre, 1 left, 2 right
        QString text;
    };
    bool ok = false;
    QString error;
    QString encodedText;   // what the symbol says in digits (EAN-13 with its check digit)
    QSizeF size;
    QList<QRectF> bars;
    QList<Text> texts;
};

// Encodes data as Code 128, EAN-13 (12 digits get their check digit; 13 digits must carry the
// right one) or QR code.
BarcodeSymbol encodeBarcode(BarcodeType type, const QString &data, bool showText);
