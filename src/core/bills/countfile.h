#pragma once

#include "database/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The text file of a hand-held counting terminal: one line per count, the barcode and the
// quantity separated by a comma or a tab (blanks also separate, double quotes group a field).
namespace CountFile {

enum class Separator { Comma, Tab };

struct Row
{
    QString barcode;
    Decimal qty;
};

struct Reading
{
    QList<Row> rows;        // the lines read before any error, in file order
    QString error;          // "第 N 行的数量不是合法的数字", or empty
};

// The file's text: UTF-8 when its bytes are valid UTF-8, else GBK (what Chinese Windows
// terminals write). A UTF-8 byte order mark is dropped.
QString decode(const QByteArray &bytes);
// The largest terminal file read: far more counts than a stock-taking holds.
inline constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
// Reads the file at `path` as read() does, refusing (in `error`, nothing read) a file larger
// than MaxFileBytes and one written in UTF-16 or UTF-32.
Reading readFile(const QString &path, Separator separator);
// Reads the lines of the file's bytes; empty lines are skipped. Bytes that announce UTF-16 or
// UTF-32 by their mark are refused by that name. A line without a quantity, or
// whose quantity is not a number, stops the reading there with its line number.
Reading read(const QByteArray &bytes, Separator separator);
// A line's fields as the terminal's format splits them.
QStringList fields(const QString &line, QChar separator);

// The counted goods of a stock-taking, one line per goods item.
struct CountedGoods
{
    QString code, name, specification, unit, barcode, brand, colour, note;
    Decimal bookQty;     // the warehouse's stock when read
    Decimal countedQty;  // all counts of the goods added up
};

struct Placement
{
    QList<CountedGoods> lines;
    QStringList unplaced;   // "6901（没有此条码的商品）", ...
};

// The counts of `rows` on the goods of their barcodes that have a stock row in `warehouse`: a
// barcode counted on several rows (or two barcodes of one goods item) adds up on one line. A
// barcode of no goods, goods without a stock row there, and rows beyond `maxLines` lines are
// listed as unplaced.
Placement place(Connection &db, const QString &warehouse, const QList<Row> &rows, int maxLines);

} // namespace CountFile
