#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A loaded worksheet: the texts of its first row name the fields, every later row is one
// record. A cell is its text: numbers in their shortest form ("3.14159", "6901234567890"),
// dates as "yyyy-MM-dd" (with " HH:mm:ss" when the cell has a time, "HH:mm:ss" alone for a
// time). An empty cell is a null QString. Rows that hold no value at all are left out.
struct SheetData
{
    QStringList fields;
    QList<QStringList> rows;
    // The sheet's own row number (1 is the field names' row) of each record; blank rows of
    // the sheet are left out of `rows` but counted here. Empty: the records follow row 1.
    QList<int> sheetRows;

    int fieldIndex(const QString &name) const { return int(fields.indexOf(name)); }
    // The cell of a record under a field name; null when the field does not exist.
    QString cell(int row, const QString &field) const;
    // The sheet's row number of a record, as the user sees it in the spreadsheet.
    int rowNumber(int row) const { return row < sheetRows.size() ? sheetRows.at(row) : row + 2; }
};

// One opened workbook: its sheet names, and a sheet on request.
class WorkbookReader
{
public:
    virtual ~WorkbookReader() = default;
    virtual QStringList sheetNames() const = 0;
    // false with the reason when the sheet cannot be read.
    virtual bool readSheet(int index, SheetData &out, QString *error) = 0;
};

namespace SheetReader {

// The most a sheet may hold: far more than a shop's master data needs, little enough that
// reading it keeps the memory of a desktop. A larger sheet is refused before it is read
// ("工作表太大：…").
inline constexpr qint64 MaxSheetCells = 3'000'000;
inline constexpr qint64 MaxSheetBytes = 256LL * 1024 * 1024;   // unpacked
QString tooManyCells();
QString tooManyBytes(qint64 bytes);

// The fast readers: an Excel 97-2003 workbook (.xls, BIFF) or an Office Open XML workbook
// (.xlsx), told apart by the file's first bytes rather than by its name. Nothing, with the
// reason, for any other file or a damaged one.
std::unique_ptr<WorkbookReader> openFast(const QString &path, QString *error);

// The compatible reader: the file is converted by LibreOffice (soffice, in a private profile
// and folder that are removed afterwards) to .xlsx and read by the same reader, so that it
// reads what LibreOffice reads (older Excel versions, WPS, OpenDocument).
QString libreOfficeProgram();   // the soffice to run, or empty when none is installed
std::unique_ptr<WorkbookReader> openCompatible(const QString &path, QString *error, int timeoutSeconds = 180);

// Builds the table of a sheet from its cells, row by row: the first row gives the field names
// (a blank one becomes "F" + its column number, a repeated one gets "_2", "_3" ...).
SheetData tableFromRows(QList<QStringList> rows);

// The text of a number cell.
QString numberText(double value);

} // namespace SheetReader
