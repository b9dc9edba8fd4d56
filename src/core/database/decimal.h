#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// An exact decimal with four places: quantities, prices and amounts.
//
// Stored as a count of ten-thousandths in 64 bits, which covers the database's NUMERIC(18,4)
// whole. Sums are exact; products and quotients are rounded to four places with ties to even.
// Arithmetic that leaves the range throws std::overflow_error, division by zero
// std::domain_error: a wrong amount is never produced silently.
class Decimal
{
public:
    static constexpr int Places = 4;
    static constexpr qint64 Unit = 10000;   // raw units per 1

    constexpr Decimal() = default;

    static constexpr Decimal fromRaw(qint64 units) { Decimal d; d.m_raw = units; return d; }
    static Decimal fromInt(qint64 value);
    // value × 10^exponent, rounded to four places with ties to even (a database NUMERIC of
    // scale −2 arrives as value, −2; a product of two scale −4 values as value, −8).
    static Decimal fromScaled(qint64 value, int exponent);
    // "12.5", "-0.0001", "+3", " 7. ", "1,234.50": more than four decimals round to even.
    // Anything else (empty, letters, two points, too large) gives no value.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(const QString &text) { return parse(QStringView(text)); }

    constexpr qint64 raw() const { return m_raw; }
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }
    // Whole part, truncated toward zero.
    qint64 toInt() const { return m_raw / Unit; }
    // Only for showing a value where a floating-point number is required (charts); never
    // for computing with it.
    double toDouble() const { return double(m_raw) / double(Unit); }

    // Round to `places` (0 to 4) decimals, ties to even (the rule for stored results).
    Decimal roundedToEven(int places) const;
    // Round to `places` decimals, halves away from zero (the rule for display).
    Decimal roundedHalfUp(int places) const;

    // The shortest exact text: "12.5", "-3", "0.0001".
    QString toString() const;
    // Fixed number of decimals (0 to 4), halves away from zero: toFixed(2) of 2.345 is "2.35".
    QString toFixed(int places) const;
    // Display with a pattern "0." followed by 0 to 4 zeros ("0.00", "0."); the number of
    // decimals is the count of characters after the first "."; no "." means none.
    QString format(QStringView pattern) const;
    static int decimalsOfPattern(QStringView pattern);

    Decimal operator-() const;
    Decimal operator+(Decimal other) const;
    Decimal operator-(Decimal other) const;
    Decimal operator*(Decimal other) const;
    Decimal operator/(Decimal other) const;
    Decimal &operator+=(Decimal other) { return *this = *this + other; }
    Decimal &operator-=(Decimal other) { return *this = *this - other; }
    Decimal &operator*=(Decimal other) { return *this = *this * other; }
    Decimal &operator/=(Decimal other) { return *this = *this / other; }

    friend constexpr bool operator==(Decimal a, Decimal b) { return a.m_raw == b.m_raw; }
    friend constexpr std::strong_ordering operator<=>(Decimal a, Decimal b) { return a.m_raw <=> b.m_raw; }

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Decimal)
