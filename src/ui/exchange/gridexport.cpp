/*
 * Turns what a grid shows into a SheetTable and passes it to the writer that fits the file name.
 * tableOf takes the snapshot, and write adds a sheet name derived from the caption and returns the
 * writer's answer unchanged. The grid isn't needed once the table exists.
 */
#include "exchange/gridexport.h"

#include "text/pinyin.h"
#include "grid/datagrid.h"
#include "exchange/xlswriter.h"
#include "exchange/xlsxexport.h"

#include <QHeaderView>

namespace GridExport {

SheetTable tableOf(const DataGrid *grid)
{
    SheetTable table;
    if (!grid)
        return table;
    QList<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the positions on screen and translates each to its logical column, so columns the user
    // has moved are exported in the order seen.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!header->isSectionHidden(c)) {
            columns.append(c);
            table.captions.append(grid->columnTitle(c));
        }
    }
    const DataSet &rows = grid->dataModel()->dataSet();
    table.rows.reserve(grid->model()->rowCount());
    for (int visibleRow = 0; visibleRow < grid->model()->rowCount(); ++visibleRow) {
        // The visible row is mapped back through the sort, so the file follows the sorted order.
        const int r = grid->sourceRow(visibleRow);
        QList<QVariant> cells;
        cells.reserve(columns.size());
        for (int c : std::as_const(columns)) {
            const QVariant &v = rows.value(r, c);
            // A missing value stays an empty cell; converting it would write 0 or 是/否 as if it
            // were data.
            if (!v.isValid()) {
                cells.append(QVariant());
                continue;
            }
            switch (rows.field(c).type) {
            case FieldType::Decimal:
                cells.append(v.value<Decimal>().toDouble());   // a spreadsheet number
                break;
            case FieldType::Integer:
            case FieldType::BigInt:
                cells.append(v.toLongLong());
                break;
            case FieldType::Double:
                cells.append(v.toDouble());
                break;
            case FieldType::Boolean:
                cells.append(v.toBool() ? QStringLiteral("是") : QStringLiteral("否"));
                break;
            default:
                cells.append(rows.text(r, rows.field(c).name));
                break;
            }
        }
        table.rows.append(std::move(cells));
    }
    return table;
}

QString sheetNameFor(const QString &caption)
{
    const QString code = GetPinYinCode(caption, PinYinMarkUnknown, 255);
    // Excel accepts at most 31 characters in a sheet name, so a longer code is cut.
    return code.isEmpty() ? QStringLiteral("Sheet1") : code.left(31);
}

QString write(const QString &path, const QString &caption, const SheetTable &table, const ExportProgress &progress,
              int *cutCells)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return XlsxExport::write(path, sheetNameFor(caption), table, progress, cutCells);
    return XlsWriter::write(path, sheetNameFor(caption), table, progress, cutCells);
}

} // namespace GridExport
