#pragma once

#include "exchange/sheettable.h"

// Writes a workbook in the Excel 97-2003 format (.xls: BIFF8 records in an OLE2 compound
// file). Text cells are Unicode; a cell holds at most 255 characters in this format (longer
// text is cut). A sheet holds at most 65,536 rows: more rows continue on further sheets named
// after the first ("报表", "报表2", ...), each with the caption row.
namespace XlsWriter {

inline constexpr int MaxRowsPerSheet = 65536;
inline constexpr int MaxTextLength = 255;

// Returns an empty text on success, else the reason.
QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress = {});

} // namespace XlsWriter
