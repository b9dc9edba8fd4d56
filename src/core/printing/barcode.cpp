/*
 * Turns a piece of text into barcode shapes with the zint library. The input is trimmed and, for
 * EAN-13, checked here first, so the user gets an exact message; zint then encodes it and lays it
 * out as vectors, which are copied into Qt types. Each early return leaves ok false and puts a
 * message in error.
 */
#include "printing/barcode.h"

#include "masterdata/goods.h"

#include <zint.h>

#include <memory>

namespace {
// Why the barcode library could not make a symbol, in words for the user.
QString failureText(int code, const QString &data)
{
    switch (code) {
    case ZINT_ERROR_TOO_LONG: return QStringLiteral("条码“%1”的长度不适合这种条码").arg(data);
    case ZINT_ERROR_INVALID_DATA: return QStringLiteral("条码“%1”含有这种条码不能使用的字符").arg(data);
    case ZINT_ERROR_INVALID_CHECK: return QStringLiteral("条码“%1”的校验位不正确").arg(data);
    case ZINT_ERROR_MEMORY: return QStringLiteral("内存不足，条码无法生成");
    default: return QStringLiteral("条码“%1”无法生成（错误 %2）").arg(data).arg(code);
    }
}
} // namespace

BarcodeSymbol encodeBarcode(BarcodeType type, const QString &data, bool showText)
{
    BarcodeSymbol out;
    const QString trimmed = data.trimmed();
    if (trimmed.isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    // The deleter frees the symbol on each return path. The vector with its rectangles and strings
    // belongs to the symbol too, so nothing in the result may point into it.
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
    // Matches the UTF-8 bytes passed to the encoder below.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    if (type == BarcodeType::Ean13) {
        // Compares with '0' and '9' because QChar::isDigit also accepts digits of other scripts,
        // such as full-width ones.
        for (QChar c : trimmed)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                out.error = QStringLiteral("EAN-13 条码只能是数字：%1").arg(trimmed);
                return out;
            }
        if (trimmed.size() != 12 && trimmed.size() != 13) {
            out.error = QStringLiteral("EAN-13 条码应为 12 或 13 位数字：%1").arg(trimmed);
            return out;
        }
        // With 12 digits there is nothing to verify: 690123456789 is completed to 6901234567892 by
        // the library.
        if (const std::optional<int> expected = trimmed.size() == 13 ? Goods::wrongCheckDigit(trimmed) : std::nullopt) {
            out.error = QStringLiteral("条码“%1”的校验位不正确，应为 %2").arg(trimmed).arg(*expected);
            return out;
        }
    }
    const QByteArray bytes = trimmed.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    // Codes below ZINT_ERROR are warnings; the symbol is still usable and is kept.
    if (rc >= ZINT_ERROR) {
        out.error = failureText(rc, trimmed);
        return out;
    }
    if (const int drawn = ZBarcode_Buffer_Vector(symbol.get(), 0); drawn >= ZINT_ERROR || !symbol->vector) {
        out.error = failureText(drawn, trimmed);
        return out;
    }
    out.encodedText = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    // The trimmed input stands in when the library gives no text, and for a QR code in any case.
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
