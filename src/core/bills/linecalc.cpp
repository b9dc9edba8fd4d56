/*
 * Recalculates the text cells of a bill grid in place and adds up its totals. A grid with book and
 * counted columns takes a separate path that only fills in differences. The other grids go through
 * two passes: the first derives each line forwards, or just the current line backwards from its
 * typed amount, and the second sums the cells as they then stand. Arithmetic that throws is caught
 * line by line, so one bad line does not stop the rest.
 */
#include "bills/linecalc.h"

#include <algorithm>
#include <stdexcept>

namespace LineCalc {

// A name that is not in the list gives -1, which is how the rest of the code recognises an absent
// column. The values must stay in the order in which the struct declares its fields.
Columns Columns::named(const QStringList &names)
{
    auto at = [&](const char *name) { return int(names.indexOf(QString::fromLatin1(name))); };
    return {at("SPCODE"), at("SPQTY"), at("SPPRICE"), at("JK"), at("JKPRICE"), at("SPMONEY"), at("SPSYSQTY"), at("SPPDQTY")};
}

namespace {

// A cell holding "0" counts as filled; one holding only blanks, or lying beyond a short row, does
// not.
bool filled(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() && !row.at(column).trimmed().isEmpty();
}

QString cell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

// Pads a short row with empty cells up to the column. The column must not be -1.
void setCell(QStringList &row, int column, const QString &text)
{
    while (row.size() <= column)
        row.append(QString());
    row[column] = text;
}

} // namespace

Decimal number(const QString &cell)
{
    return Decimal::parse(cell.trimmed()).value_or(Decimal());
}

QString discountText(Decimal discount)
{
    return discount.roundedToEven(4).toString();
}

namespace {

// One line: derived backwards from its typed amount, or forwards from quantity, price and
// discount. Throws std::overflow_error / std::domain_error beyond the four-place range.
void computeLine(QStringList &row, const Columns &c, bool discounted, bool fromAmount, const Formats &f)
{
    // With amount 90, quantity 4 and discount 0.9, the discounted price is 22.5 and the price 22.5
    // / 0.9 = 25. Zero divisors are first replaced by 1, in the cell too, so that the line still
    // multiplies out.
    if (fromAmount) {
        Decimal qty = number(cell(row, c.qty));
        if (qty.isZero()) {
            qty = Decimal::fromInt(1);
            setCell(row, c.qty, qty.format(f.count));
        }
        const Decimal amount = number(cell(row, c.amount));
        const Decimal unit = amount / qty;
        if (discounted) {
            Decimal discount = number(cell(row, c.discount));
            if (discount.isZero()) {
                discount = Decimal::fromInt(1);
                setCell(row, c.discount, discountText(discount));
            }
            setCell(row, c.discountedPrice, unit.format(f.price));
            setCell(row, c.price, (unit / discount).format(f.price));
        } else {
            setCell(row, c.price, unit.format(f.price));
        }
        return;
    }
    const Decimal qty = number(cell(row, c.qty));
    Decimal unit = number(cell(row, c.price));
    if (discounted) {
        // The unformatted product goes on into the amount: 3.33 × 0.85 = 2.8305 shows as 2.83
        // under "0.00", yet 100 pieces come to 283.05, not 283.00.
        unit = unit * number(cell(row, c.discount));
        setCell(row, c.discountedPrice, unit.format(f.price));
    }
    setCell(row, c.amount, (qty * unit).format(f.money));
}

} // namespace

namespace {

// The counting grid: every line with its book and counted quantities gets their difference.
Totals computeCounts(QList<QStringList> &rows, const Columns &c)
{
    Totals t;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList &row = rows[r];
        if (!filled(row, c.code) || !filled(row, c.book) || !filled(row, c.counted))
            continue;
        try {
            const Decimal difference = number(cell(row, c.counted)) - number(cell(row, c.book));
            setCell(row, c.qty, difference.toString());
            t.qty = t.qty + difference;
        } catch (const std::exception &) {
            if (t.outOfRange < 0)
                t.outOfRange = r;
        }
    }
    return t;
}

} // namespace

Totals compute(QList<QStringList> &rows, const Columns &c, int currentRow, int currentColumn, const Formats &f)
{
    if (c.book >= 0 && c.counted >= 0)
        return computeCounts(rows, c);
    const bool discounted = c.discount >= 0 && c.discountedPrice >= 0;
    // Once the amount cell is cleared this is false, and all lines are computed forwards again.
    const bool typingAmount = currentColumn == c.amount && currentRow >= 0 && currentRow < rows.size()
                              && filled(rows.at(currentRow), c.amount);
    Totals t;
    QList<int> refused;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList &row = rows[r];
        if (!filled(row, c.code) || !filled(row, c.qty) || !filled(row, c.price) || (discounted && !filled(row, c.discount)))
            continue;
        if (typingAmount && r != currentRow)
            continue;   // only the line being typed is derived; the others keep their cells
        // Cells are written one by one, so a later step can throw after the quantity, say, has
        // already become 1; the copy undoes that.
        const QStringList before = row;
        try {
            computeLine(row, c, discounted, typingAmount, f);
        } catch (const std::exception &) {
            row = before;   // out of the four-place range: the line keeps its cells
            refused << r;
        }
    }
    // Totals come from the formatted cells, so they agree with what the grid shows. Lines that the
    // first pass left alone count too if their cells are filled.
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        if (!filled(row, c.code) || !filled(row, c.qty) || !filled(row, c.price) || !filled(row, c.amount) || refused.contains(r))
            continue;
        try {
            // Both sums are formed before either is stored, so a line that overflows one of them
            // enters neither total.
            const Decimal qty = t.qty + number(cell(row, c.qty));
            const Decimal amount = t.amount + number(cell(row, c.amount));
            t.qty = qty;
            t.amount = amount;
        } catch (const std::exception &) {
            refused << r;
        }
    }
    // The list is not sorted, as the second pass may add row 2 after the first added row 5; the
    // smallest index is the one reported.
    if (!refused.isEmpty())
        t.outOfRange = *std::min_element(refused.cbegin(), refused.cend());
    return t;
}

} // namespace LineCalc
