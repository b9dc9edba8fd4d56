/*
 * Does exact decimal arithmetic on a 64-bit integer that counts ten-thousandths, so 1.5 is held as
 * 15000. Operations that scale or divide widen to 128 bits, round through divideRounded() and
 * return through a range check. Results out of range throw overflow_error, while parse() answers
 * with nullopt. Arithmetic sends ties to the even digit; text output and roundedHalfUp() send them
 * away from zero.
 */
#include "database/decimal.h"

#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

// The modes differ only on an exact half: 2.5 becomes 2 or 3, and -2.5 becomes -2 or -3.
enum class Rounding { TiesToEven, HalfAwayFromZero };

// n / d rounded to an integer; d > 0.
Wide divideRounded(Wide n, Wide d, Rounding mode)
{
    Wide q = n / d;
    Wide r = n % d;               // same sign as n
    if (r == 0)
        return q;
    // Doubling the remainder compares it with one half without fractions. For 35 / 10, q is 3 and
    // twice is 10, a tie; 3 is odd, so both modes give 4. For 25 / 10, q is 2 and ties-to-even
    // keeps it.
    Wide twice = (r < 0 ? -r : r) * 2;
    bool away;
    if (twice > d)
        away = true;
    else if (twice < d)
        away = false;
    else
        away = (mode == Rounding::HalfAwayFromZero) || (q % 2 != 0);
    // The direction comes from n because q may be 0 and has lost the sign: -7 / 10 gives q = 0 and
    // must become -1.
    if (away)
        q += (n < 0) ? -1 : 1;
    return q;
}

qint64 checked(Wide v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal value out of range");
    return qint64(v);
}

// The result must fit 128 bits, so n can be at most 38; zero or less gives 1.
Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::fromInt(qint64 value)
{
    return fromRaw(checked(Wide(value) * Unit));
}

Decimal Decimal::fromScaled(qint64 value, int exponent)
{
    // raw = value × 10^(exponent + 4)
    int shift = exponent + Places;
    // The value 12345 with exponent -2 has shift 2 and becomes raw 1234500, which is 123.45.
    if (shift >= 0) {
        if (shift > 30)
            throw std::overflow_error("decimal value out of range");
        return fromRaw(checked(Wide(value) * pow10(shift)));
    }
    if (-shift > 36)
        return Decimal();
    // The value 1234550 with exponent -6 is divided by 100. The tie at 12345.5 goes to the even
    // 12346, so 1.23455 becomes 1.2346.
    return fromRaw(checked(divideRounded(Wide(value), pow10(-shift), Rounding::TiesToEven)));
}

// Accepts an optional sign, digits and one point, with at least one digit somewhere. Commas after
// the first digit and before the point are skipped wherever they stand, so "1,234.5" is 1234.5.
std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    Wide whole = 0;
    Wide fraction = 0;     // digits after the point, as an integer
    int fractionDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    bool sticky = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            int digit = c.unicode() - u'0';
            if (seenPoint) {
                // Eighteen digits plus the sticky one keep the combined number below within 128
                // bits, even for the largest whole part let through.
                if (fractionDigits < 18) {
                    fraction = fraction * 10 + digit;
                    ++fractionDigits;
                } else if (digit != 0) {
                    sticky = true;   // only tells a tie from "just above a tie"
                }
            } else {
                whole = whole * 10 + digit;
                // Tested after each digit, so a long run of digits stops here before it could
                // overflow the 128-bit value.
                if (whole > Wide(std::numeric_limits<qint64>::max()))
                    return std::nullopt;
            }
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (c == u',' && !seenPoint && seenDigit) {
            continue; // thousands separator
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    // A final 1 stands for all dropped digits. 0.00005 alone is a tie and rounds to 0, but with a
    // nonzero nineteenth digit it lies above the tie and rounds to 0.0001.
    if (sticky) {
        fraction = fraction * 10 + 1;
        ++fractionDigits;
    }
    // Round the magnitude: the parity that decides a tie is that of the last kept digit,
    // which may carry into the whole part ("0.99995" is 1.0000).
    Wide raw;
    if (fractionDigits <= Places) {
        raw = whole * Unit + fraction * pow10(Places - fractionDigits);
    } else {
        // For "0.99995" exact is 99995, and dividing by 10 ties at 9999.5; 9999 is odd, so raw
        // becomes 10000.
        Wide exact = whole * pow10(fractionDigits) + fraction;
        raw = divideRounded(exact, pow10(fractionDigits - Places), Rounding::TiesToEven);
    }
    if (negative)
        raw = -raw;
    // Checked after the sign is applied, because the negative range reaches one step further than
    // the positive.
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return fromRaw(qint64(raw));
}

Decimal Decimal::roundedToEven(int places) const
{
    if (places >= Places)
        return *this;
    if (places < 0)
        places = 0;
    // To two places step is 100: 1.2250 is raw 12250, ties at 122.5 and gives 1.22, while 1.2350
    // gives 1.24. The product is checked because rounding outwards near the limit can leave the
    // range.
    Wide step = pow10(Places - places);
    return fromRaw(checked(divideRounded(m_raw, step, Rounding::TiesToEven) * step));
}

Decimal Decimal::roundedHalfUp(int places) const
{
    if (places >= Places)
        return *this;
    if (places < 0)
        places = 0;
    // Ties move away from zero on both sides: 1.2250 gives 1.23 and -1.2250 gives -1.23.
    Wide step = pow10(Places - places);
    return fromRaw(checked(divideRounded(m_raw, step, Rounding::HalfAwayFromZero) * step));
}

QString Decimal::toString() const
{
    QString s = toFixed(Places);
    // Stripping stops at the point, so "100.0000" becomes "100" and keeps the zeros of its whole
    // part.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString Decimal::toFixed(int places) const
{
    if (places < 0)
        places = 0;
    if (places > Places)
        places = Places;
    Wide step = pow10(Places - places);
    Wide scaled = divideRounded(m_raw, step, Rounding::HalfAwayFromZero);
    // The sign is taken after rounding, so -0.0040 at two places prints "0.00" and not "-0.00".
    bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    Wide unit = pow10(places);
    Wide whole = scaled / unit;
    Wide frac = scaled % unit;
    // __int128 has no stream operator: the whole part fits in 64 bits unsigned
    QString s = QString::number(quint64(whole));
    // The fraction is padded on the left: 1.05 has frac 5, which must print as "05".
    if (places > 0)
        s += u'.' + QString::number(quint64(frac)).rightJustified(places, u'0');
    if (negative)
        s.prepend(u'-');
    return s;
}

int Decimal::decimalsOfPattern(QStringView pattern)
{
    qsizetype dot = pattern.indexOf(u'.');
    if (dot < 0)
        return 0;
    // Counts every character after the first point, whatever it is, up to the four stored places:
    // "0.00" gives 2.
    qsizetype n = pattern.size() - dot - 1;
    return int(n > Places ? Places : n);
}

QString Decimal::format(QStringView pattern) const
{
    return toFixed(decimalsOfPattern(pattern));
}

Decimal Decimal::operator-() const
{
    // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
    if (m_raw == std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal value out of range");
    return fromRaw(-m_raw);
}

Decimal Decimal::operator+(Decimal other) const
{
    qint64 r;
    if (__builtin_add_overflow(m_raw, other.m_raw, &r))
        throw std::overflow_error("decimal value out of range");
    return fromRaw(r);
}

Decimal Decimal::operator-(Decimal other) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r))
        throw std::overflow_error("decimal value out of range");
    return fromRaw(r);
}

Decimal Decimal::operator*(Decimal other) const
{
    // The product carries the scale twice, so one division by Unit restores it: 1.5 × 2.25 is
    // 15000 × 22500 / 10000 = 33750, or 3.375.
    Wide product = Wide(m_raw) * Wide(other.m_raw);
    return fromRaw(checked(divideRounded(product, Unit, Rounding::TiesToEven)));
}

Decimal Decimal::operator/(Decimal other) const
{
    if (other.m_raw == 0)
        throw std::domain_error("division by zero");
    // Scaling up first keeps four places in the quotient: 2 / 3 is 200000000 / 30000, rounded to
    // 6667, or 0.6667.
    Wide n = Wide(m_raw) * Unit;
    Wide d = other.m_raw;
    // divideRounded() needs a positive divisor, so the sign moves to the numerator.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return fromRaw(checked(divideRounded(n, d, Rounding::TiesToEven)));
}
