#pragma once

#include "reports/periodreports.h"

#include <QDate>
#include <QStringList>

// The quick choices of a period beside the sales reports: "本月", "上月", ... for months and
// "今年", "去年", "近2年" ... for years. A choice only sets the two dates.
namespace QuickPeriod {

QStringList items(QuickPeriods kind);
// The period of item `index` on `today`, the month steps ("上月", "下月") from the month of
// `currentEnd`. False for an index the kind does not have.
bool range(QuickPeriods kind, int index, const QDate &today, const QDate &currentEnd, QDate &from, QDate &to);

} // namespace QuickPeriod
