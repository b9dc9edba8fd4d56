#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What an export writes: a first row of captions and one row per record. A cell is a QString
// (text), a number (int, qint64 or double), or invalid (empty).
struct SheetTable
{
    QStringList captions;
    QList<QList<QVariant>> rows;
};

// A spreadsheet cell holds at most this many characters (both .xls and .xlsx).
inline constexpr int MaxCellText = 32767;

// The text as a cell can hold it: cut to MaxCellText UTF-16 units, never inside a surrogate
// pair; `cut` counts the texts that were cut.
inline QString cellText(const QString &text, int *cut)
{
    if (text.size() <= MaxCellText)
        return text;
    if (cut)
        ++*cut;
    const int keep = text.at(MaxCellText - 1).isHighSurrogate() ? MaxCellText - 1 : MaxCellText;
    return text.left(keep);
}

// done and total in rows
using ExportProgress = std::function<void(qint64 done, qint64 total)>;
