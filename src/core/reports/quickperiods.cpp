/*
 * Offers the labels of the quick period choices and turns a chosen one into a first and last day.
 * Position alone links the two: the index passed to range is the label's place in the list from
 * items, so both must change together. When range returns false, the two dates are left as they
 * were.
 */
#include "reports/quickperiods.h"

namespace QuickPeriod {

namespace {

QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate lastOfMonth(const QDate &d)
{
    // Stepping from the first avoids day clamping: 15 February 2024 goes to 1 March, then back to
    // 29 February.
    return firstOfMonth(d).addMonths(1).addDays(-1);
}

} // namespace

QStringList items(QuickPeriods kind)
{
    switch (kind) {
    case QuickPeriods::Months:
        return {QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("下月"), QStringLiteral("近2月"), QStringLiteral("近6月"),
                QStringLiteral("今年"), QStringLiteral("上半年"), QStringLiteral("下半年")};
    case QuickPeriods::Years: {
        QStringList out{QStringLiteral("今年"), QStringLiteral("去年")};
        for (int n = 2; n <= 10; ++n)
            out << QStringLiteral("近%1年").arg(n);
        return out;
    }
    case QuickPeriods::None: break;
    }
    return {};
}

bool range(QuickPeriods kind, int index, const QDate &today, const QDate &currentEnd, QDate &from, QDate &to)
{
    const int year = today.year();
    if (kind == QuickPeriods::Months) {
        switch (index) {
        case 0: from = firstOfMonth(today); to = lastOfMonth(today); return true;
        // Counts from currentEnd, so passing back the end just set moves one month further each
        // time: 31 March 2024 gives 1 to 29 February.
        case 1: from = firstOfMonth(currentEnd).addMonths(-1); to = lastOfMonth(from); return true;
        case 2: from = firstOfMonth(currentEnd).addMonths(1); to = lastOfMonth(from); return true;
        case 3: from = firstOfMonth(today).addMonths(-1); to = lastOfMonth(today); return true;
        case 4: from = firstOfMonth(today).addMonths(-5); to = lastOfMonth(today); return true;
        case 5: from = QDate(year, 1, 1); to = QDate(year, 12, 31); return true;
        case 6: from = QDate(year, 1, 1); to = QDate(year, 6, 30); return true;
        case 7: from = QDate(year, 7, 1); to = QDate(year, 12, 31); return true;
        default: return false;
        }
    }
    if (kind == QuickPeriods::Years && index >= 0 && index <= 10) {
        if (index == 1) {
            from = QDate(year - 1, 1, 1);
            to = QDate(year - 1, 12, 31);
        } else {
            const int years = index == 0 ? 1 : index;   // "近N年" is item N
            // Item 3 in 2024 gives 1 January 2022 to 31 December 2024, as the current year counts
            // as one.
            from = QDate(year - (years - 1), 1, 1);
            to = QDate(year, 12, 31);
        }
        return true;
    }
    return false;
}

} // namespace QuickPeriod
