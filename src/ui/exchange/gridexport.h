#pragma once

#include "exchange/sheettable.h"

class DataGrid;

// Export of a grid to a spreadsheet file: the visible columns in the grid's order, a first row
// of captions, one row per record with the fields' plain values (amounts and counts as numbers,
// text as text), the sheet named by the pinyin code of the window's caption.
namespace GridExport {

SheetTable tableOf(const DataGrid *grid);
QString sheetNameFor(const QString &caption);
// By the file's extension: ".xlsx" writes Office Open XML, anything else ".xls". Returns an
// empty text on success, else the reason. Texts longer than a cell holds are cut to
// MaxCellText characters and counted in `cutCells`.
QString write(const QString &path, const QString &caption, const SheetTable &table, const ExportProgress &progress = {},
              int *cutCells = nullptr);

} // namespace GridExport
