#pragma once

#include "exchange/sheettable.h"

// Writes a workbook in the Office Open XML format (.xlsx), one sheet.
namespace XlsxExport {

// Returns an empty text on success, else the reason. A text longer than a cell holds is cut
// to MaxCellText characters and counted in `cutCells`.
QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress = {},
              int *cutCells = nullptr);

} // namespace XlsxExport
