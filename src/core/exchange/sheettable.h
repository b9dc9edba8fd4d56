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

// done and total in rows
using ExportProgress = std::function<void(qint64 done, qint64 total)>;
