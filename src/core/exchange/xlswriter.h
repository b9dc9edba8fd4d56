#pragma once

#include "exchange/sheettable.h"

// Writes a workbook in the Excel 97-2003 format (.xls: BIFF8 records in an OLE2 compound
// file). Texts are Unicode, kept once in the workbook's shared-string table; a cell holds at
// most MaxCellText characters (a longer text is cut and counted in `cutCells`). A sheet holds at most 65,536 rows: more rows continue on further sheets named
// after the first ("报表", "报表2", ...), each with the caption row.
namespace XlsWriter {

inline constexpr int MaxRowsPerSheet = 65536;

// Returns an empty text on success, else the reason.
QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress = {},
              int *cutCells = nullptr);

} // namespace XlsWriter
