#pragma once

#include "database/decimal.h"

#include <QDate>
#include <QString>

// Text, date and money helpers used across the program. SQL string literals are written by
// SqlText::quoted() (db/sqltext.h).

// Capital money words for printed bills: every digit with its unit, zeros included, no "整".
// MoneyToChinese(105.20) == "壹佰零拾伍元贰角零分"; negative amounts start with "负".
QString MoneyToChinese(Decimal amount);

// True when the trimmed text is a real date written "yyyy-mm-dd".
bool IsValidDate(const QString &text);

// The last day of the date's month.
QDate EndOfMonth(const QDate &date);

// The statement before its first "WHERE", upper-cased; the statement unchanged when it has no
// "WHERE". A plain substring search, as callers rely on.
QString CutAtWhere(const QString &sql);

// The part before the first separator, or empty when it does not occur.
QString TextBefore(const QString &text, const QString &separator);
// The part after the first occurrence of the one-character separator, or empty.
QString TextAfter(const QString &text, QChar separator);

// True when a name can be a file's name inside a folder and nothing else: no path separator,
// no leading "." (no "..", no hidden file), no NUL.
bool IsPlainFileName(const QString &name);

// "yyyy-mm-dd hh:mm:ss", without the time when it is exactly midnight: the form of the
// INPUTDATE and LASTDATE columns.
QString StampText(const QDateTime &when);

// A text file written on this or an older Chinese desktop: UTF-8 (a leading byte-order mark
// dropped), or GBK where the bytes are not UTF-8.
QString DecodeLocalText(const QByteArray &bytes);
