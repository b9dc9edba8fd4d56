/*
 * Builds a Latin search code from text by walking its GBK bytes. GetPinYinCode converts the whole
 * text first, then consumes one or two bytes per step, and the lead byte picks the rule: ASCII,
 * numbered symbols, full-width forms, Greek, or the pinyin table. StoredPinyin sits on top and
 * computes a code only when the caller has none.
 */
#include "text/pinyin.h"

#include "text/pinyintable.h"

#include <unicode/ucnv.h>

#include <QByteArray>

namespace {

// The text in the GBK code page; characters GBK cannot hold become "?".
QByteArray toGbk(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("GBK", &status);
    if (U_FAILURE(status))
        return text.toLatin1();
    ucnv_setSubstChars(converter, "?", 1, &status);
    // ICU calls return at once when the status already holds a failure, so a refused substitute
    // must not stop the conversion.
    status = U_ZERO_ERROR;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // A GBK character takes at most two bytes, so twice the UTF-16 length always has room.
    QByteArray out(int(text.size()) * 2 + 8, Qt::Uninitialized);
    int32_t n = ucnv_fromUChars(converter, out.data(), int32_t(out.size()), source, int32_t(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QByteArray();
    out.truncate(n);
    return out;
}

// False for bytes from 0x80 up, whether char is signed or not.
bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Lead 0xA2: circled, parenthesised and Roman numbers show their number.
QString numberedSymbol(int trail)
{
    struct Range { int first, last; };
    // Each range counts from 1 again: trail 0xB3 gives 0xB3 - 0xB1 + 1 = 3. A trail in a gap, such
    // as 0xE3, gives an empty text.
    static const Range ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const Range &r : ranges)
        if (trail >= r.first && trail <= r.last)
            return QString::number(trail - r.first + 1);
    return QString();
}

// Lead 0xA6: Greek capitals 0xA1-0xB8 and small letters 0xC1-0xD8, in alphabet order.
QString greekLetter(int trail)
{
    static const char *const names[] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                        "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    // Both cases share the table: 0xA8 and 0xC8 each give index 7, "TH".
    if (trail >= 0xA1 && trail <= 0xB8)
        return QString::fromLatin1(names[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QString::fromLatin1(names[trail - 0xC1]);
    return QString();
}

} // namespace

QString GetPinYinCode(const QString &text, int flags, int maxLength)
{
    const QByteArray gbk = toGbk(text);
    const bool markUnknown = flags & PinYinMarkUnknown;
    QString result;
    const int n = int(gbk.size());
    for (int i = 0; i < n;) {
        const int lead = static_cast<unsigned char>(gbk[i]);
        // A last byte without a partner gets trail 0 and so takes the single-byte branch.
        const int trail = i + 1 < n ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        if (lead < 0x81 || trail < 0x40) {
            const char c = gbk[i];
            if (isAsciiLetterOrDigit(c))
                result += QLatin1Char(upper(c));
            else if (flags & PinYinKeepOthers)
                result += QLatin1Char(c);
            ++i;
            continue;
        }
        i += 2;
        if (lead == 0xA2) {
            if (trail >= 0xA1)
                result += numberedSymbol(trail);
            else if (markUnknown)
                result += u'?';
        } else if (lead == 0xA3) {
            // Full-width forms lie 0x80 above ASCII: trail 0xC1 becomes 0x41, "A".
            const char c = char(trail - 0x80);
            if (isAsciiLetterOrDigit(c) || (flags & PinYinKeepOthers))
                result += QLatin1Char(c);
        } else if (lead == 0xA6) {
            result += greekLetter(trail);
        } else {
            // A row holds the 191 trails 0x40 to 0xFE; 0xFF would run into the next row. Code
            // 0xC7E0 reads entry 70 * 191 + 160 = 13530.
            const int number = trail <= 0xFE ? PinyinTable::Codes[(lead - 0x81) * 191 + (trail - 0x40)] : 0;
            if (number == 0) {
                if (markUnknown)
                    result += u'?';
            } else {
                const QString syllable = QString::fromLatin1(PinyinTable::Syllables[number]);
                result += (flags & PinYinWholeSyllable) ? syllable.toUpper() : syllable.left(1).toUpper();
            }
        }
    }
    // The cut counts letters, so it can fall inside a whole syllable.
    return result.left(maxLength);
}

// A code of spaces alone counts as none. A given code is only trimmed, neither upper-cased nor cut
// to 255.
QString StoredPinyin(const QString &given, const QString &name)
{
    const QString typed = given.trimmed();
    return typed.isEmpty() ? GetPinYinCode(name.trimmed(), PinYinMarkUnknown, 255) : typed;
}
