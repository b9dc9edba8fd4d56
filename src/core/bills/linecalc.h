#pragma once

#include "database/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

// The line computation of the bill entry windows, on the grid's cells as text (a line is a
// row of cells indexed by grid column; column 0 is the line number).
//
// The discount grid (sales deliveries, purchase receipts): quantity, price, discount,
// discounted price, amount. Normally discounted price = price × discount and amount =
// quantity × discounted price for every line. While the user types an amount (the current
// cell is the current line's amount), the typed amount stays and that line alone is derived
// backwards: a quantity of 0 becomes 1, discounted price = amount ÷ quantity, a discount of 0
// becomes 1, price = discounted price ÷ discount; every other line keeps its cells.
//
// The plain grid (returns and the warehouse kinds): quantity, price, amount, the same way
// without the discount.
//
// The counting grid (stock-taking): book quantity, counted quantity and their difference, the
// difference = counted − book written exactly (a display pattern would post a wrong one).
//
// Products and quotients are exact to four places (ties to even); cells are written in the
// settings' patterns, discounts in their own precision (up to four places).
namespace LineCalc {

struct Columns
{
    int code = 1;
    int qty = 8;
    int price = 9;
    int discount = -1;          // -1 on the plain grid
    int discountedPrice = -1;   // -1 on the plain grid
    int amount = 10;
    int book = -1;              // the counting grid's book and counted quantities; the
    int counted = -1;           // difference goes into `qty`

    // By the line columns a grid holds, in order (SPCODE, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY,
    // SPSYSQTY, SPPDQTY): a grid without JK and JKPRICE is a plain grid, one with SPSYSQTY and
    // SPPDQTY a counting grid.
    static Columns named(const QStringList &names);
};

struct Formats
{
    QString count = QStringLiteral("0.00");
    QString price = QStringLiteral("0.00");
    QString money = QStringLiteral("0.00");
};

struct Totals
{
    Decimal qty;
    Decimal amount;
    // The first line whose amounts go beyond the four-place range (a barcode typed into the
    // quantity), or -1. That line's derived cells are left as they were and it is not totalled.
    int outOfRange = -1;
};

// A cell as a number: empty or unreadable text counts as 0.
Decimal number(const QString &cell);
// A discount as text: its own value, up to four places, trailing zeros dropped ("0.8", "1").
QString discountText(Decimal discount);

// Runs the computation over `rows` (index = grid row; rows with an empty code are skipped)
// with the current cell at (currentRow, currentColumn), and returns the totals.
Totals compute(QList<QStringList> &rows, const Columns &columns, int currentRow, int currentColumn, const Formats &formats);

} // namespace LineCalc
