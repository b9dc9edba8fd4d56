/*
 * Gives print templates capital money words and EAN-13 codes; ean13 leaves validation to
 * ean13CheckDigit and turns its -1 into a null string.
 */
#include "printing/reportfunctions.h"

#include "text/texthelpers.h"

namespace ReportFunctions {

QString SmallToBig(Decimal amount)
{
    return MoneyToChinese(amount);
}

int ean13CheckDigit(const QString &code)
{
    if (code.size() != 12)
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!code[i].isDigit() || code[i].unicode() > '9')
            return -1;
        const int digit = code[i].unicode() - '0';
        sum += (i % 2 == 0) ? digit : digit * 3;   // weights 1, 3, 1, 3 ... from the left
    }
    // A sum of 89 gives 1; a sum of 90 gives 10, which the outer % 10 turns into 0.
    return (10 - sum % 10) % 10;
}

QString ean13(const QString &code)
{
    const int check = ean13CheckDigit(code);
    return check < 0 ? QString() : code + QString::number(check);
}

} // namespace ReportFunctions
