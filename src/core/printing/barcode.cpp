#include "printing/barcode.h"

#include <zint.h>

#include <memory>

BarcodeSymbol encodeBarcode(BarcodeType type, const QString &data, bool showText)
{
    BarcodeSymbol out;
    const QString trimmed = data.trimmed();
    if (trimmed.isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("条码库不可用");
        return out;
    }
    switch (type) {
    case BarcodeType::Code128: symbol->symbology = BARCODE_CODE128; break;
    case BarcodeType::Ean13: symbol->symbology = BARCODE_EANX; break;
    case BarcodeType::QrCode: symbol->symbology = BARCODE_QRCODE; break;
    }
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    if (type == BarcodeType::Ean13) {
        for (QChar c : trimmed)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                out.error = QStringLiteral("EAN-13 条码只能是数字：%1").arg(trimmed);
                return out;
            }
        if (trimmed.size() != 12 && trimmed.size() != 13) {
            out.error = QStringLiteral("EAN-13 条码应为 12 或 13 位数字：%1").arg(trimmed);
            return out;
        }
    }
    const QByteArray bytes = trimmed.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    if (rc >= ZINT_ERROR) {
        out.error = QStringLiteral("条码无法生成：%1").arg(QString::fromUtf8(symbol->errtxt));
        return out;
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        out.error = QStringLiteral("条码无法生成：%1").arg(QString::fromUtf8(symbol->errtxt));
        return out;
    }
    out.encodedText = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    if (type == BarcodeType::QrCode || out.encodedText.isEmpty())
        out.encodedText = trimmed;
    const zint_vector *v = symbol->vector;
    out.size = QSizeF(v->width, v->height);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        if (r->colour != 8)   // white boxes are the background
            out.bars << QRectF(r->x, r->y, r->width, r->height);
    for (const zint_vector_string *s = v->strings; s; s = s->next)
        out.texts << BarcodeSymbol::Text{QPointF(s->x, s->y), s->fsize, s->halign,
                                         QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)};
    out.ok = true;
    return out;
}
