/*
 * Independent helpers without shared state that write money in words, check and format dates, cut
 * text at a separator and decode files of uncertain encoding.
 */
#include "text/texthelpers.h"

#include <QStringDecoder>
#include <QStringList>

#include <unicode/ucnv.h>

QString MoneyToChinese(Decimal amount)
{
    static const QString numerals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    // positions -2 .. 15; 12 and above continue the pattern for amounts of 10^12 or more
    static const QString units[] = {"分", "角", "元", "拾", "佰", "仟", "万", "拾", "佰", "仟",
                                    "亿", "十", "佰", "仟", "万", "拾", "佰", "仟"};
    const bool negative = amount.isNegative();
    // The sign is taken off first, so the loop meets only digits and the point. Its position count
    // relies on exactly two decimals.
    const QString digits = (negative ? -amount : amount).toFixed(2);
    QString result;
    int position = -2;
    // Walking from the right lets the position alone choose the unit: 105.20 yields 零分, 贰角, 伍元, 零拾
    // and 壹佰, each put in front of the last.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits[i];
        if (c == u'.')
            continue;
        const int unitIndex = position + 2;
        // A digit beyond the 18 units is still written, but without a unit.
        const QString unit = unitIndex < int(std::size(units)) ? units[unitIndex] : QString();
        result.prepend(numerals[c.digitValue()] + unit);
        ++position;
    }
    if (negative)
        result.prepend(QStringLiteral("负"));
    return result;
}

bool IsValidDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 10)
        return false;
    // The parse also refuses days that do not exist, such as 2023-02-30.
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
}

QDate EndOfMonth(const QDate &date)
{
    const QDate first = QDate(date.year(), date.month(), 1);
    // Stepping back from the next month's first day handles every month length: 2024-02-15 goes to
    // 2024-02-01, then 2024-03-01, then 2024-02-29.
    return first.addMonths(1).addDays(-1);
}

QString CutAtWhere(const QString &sql)
{
    const QString upper = sql.toUpper();
    const qsizetype at = upper.indexOf(QLatin1String("WHERE"));
    // The index belongs to the upper-cased copy, whose length can differ from the original ("ß"
    // becomes "SS"), so the cut is made there.
    return at < 0 ? sql : upper.left(at);
}

QString TextBefore(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString TextAfter(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + 1);
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') && !name.contains(QChar(0));
}

QString StampText(const QDateTime &when)
{
    // The comparison includes milliseconds, so half a second past midnight still shows its time.
    if (when.time() == QTime(0, 0))
        return when.date().toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DecodeLocalText(const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString is what runs the decoder, so hasError() means something only after
    // this line.
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // GBK through ICU (Qt's own converters may lack it)
    UErrorCode status = U_ZERO_ERROR;
    UConverter *gbk = ucnv_open("GBK", &status);
    if (U_FAILURE(status))
        return text;
    // GBK never gives more UTF-16 units than it has bytes; one more leaves room for the
    // terminator.
    QString out(body.size() + 1, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(gbk, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), body.constData(),
                                    int32_t(body.size()), &status);
    ucnv_close(gbk);
    if (U_FAILURE(status))
        return text;
    out.truncate(n);
    return out;
}
