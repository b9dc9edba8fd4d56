#pragma once

#include "database/decimal.h"

#include <QString>

// Functions print templates may call.
namespace ReportFunctions {

// The capital money words of an amount ("负壹拾贰元伍角零分" for -12.5).
QString SmallToBig(Decimal amount);

// The EAN-13 check digit of a 12-digit code, or -1 when the code is not 12 digits.
int ean13CheckDigit(const QString &twelveDigits);
// The 13-digit EAN code of a 12-digit code (its check digit appended), or empty.
QString ean13(const QString &twelveDigits);

} // namespace ReportFunctions
