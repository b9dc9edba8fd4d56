#pragma once

#include "exchange/sheetreader.h"

class QIODevice;

// The two readers behind SheetReader::openFast and openCompatible: the Office Open XML
// workbook (.xlsx, our zip reader and QXmlStreamReader) and the Excel 97-2003 workbook (.xls,
// libfreexl). Nothing, with the reason, for a file they cannot read.
namespace SheetReader {

std::unique_ptr<WorkbookReader> openXlsx(const QString &path, QString *error);
// The .xls reader in a process of its own (qsxlsread beside the executable): what it read,
// or the reason; a reader that dies or hangs is told as a file that cannot be read fast.
std::unique_ptr<WorkbookReader> openXls(const QString &path, QString *error);
// The .xls reader itself, in this process (what qsxlsread runs).
std::unique_ptr<WorkbookReader> openXlsHere(const QString &path, QString *error);
// qsxlsread's answer: the workbook read in this process, every sheet, written to `out`; and
// that answer read back. False / nothing when the stream breaks.
bool writeXlsWorkbook(const QString &path, QIODevice &out);
std::unique_ptr<WorkbookReader> readXlsWorkbook(QIODevice &in, QString *error);
QString xlsHelperProgram();
// The address space the ".xls" reader's process may take, and the largest ".xls" file read.
inline constexpr long long XlsReaderMemoryCap = 2LL << 30;
inline constexpr long long MaxXlsFileBytes = 128LL << 20;
// Whether an OLE2 file holds an Excel workbook stream that can be read whole (a truncated
// or damaged file cannot).
bool readableOle2Workbook(const QString &path);

// How a number format shows a cell's number, by its id and (for ids from 164) its code.
enum class DateKind { None, Date, Time, DateTime };
DateKind kindOfFormat(int id, const QString &code);
// A date serial of the workbook (the 1900 or the 1904 system) as "yyyy-MM-dd", "HH:mm:ss" or
// both; a number outside the dates Excel shows as a number.
QString dateText(double serial, DateKind kind, bool date1904);

} // namespace SheetReader
