#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The cell values of an Excel 97-2003 workbook stream (BIFF8) that libfreexl does not give:
// the cached result of every formula cell, and the date serial behind every number, which
// freexl turns into dates of its own. Read from the stream's records, nothing else.
namespace BiffCells {

struct Cell
{
    enum class Kind { Number, Text, Boolean, Error };
    Kind kind = Kind::Number;
    double number = 0;   // Number; Boolean: 0 or 1
    QString text;        // Text; Error: "#DIV/0!" and the like
    int xf = 0;          // the cell's format record
    bool formula = false;
};

struct Sheet
{
    QHash<quint64, Cell> cells;   // by key(row, column)
    int rows = 0;                 // one past the last row with a cell read here
    int columns = 0;
};

inline quint64 key(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

struct Book
{
    bool date1904 = false;
    QList<int> xfFormats;          // the number format of each format record
    QHash<int, QString> formats;   // the workbook's own format codes
    QList<Sheet> sheets;           // in the order of the workbook's sheet list
};

// Reads the workbook stream. False when it is not a BIFF8 stream that can be walked record by
// record (freexl's own answer then stands).
bool read(const QByteArray &stream, Book *book);

} // namespace BiffCells
