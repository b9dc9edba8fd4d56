/*
 * Streams a table into a one-sheet .xlsx file through libxlsxwriter: the captions in row 0, then
 * the data rows in order. Texts are cut to the cell limit and then escaped, while numbers are
 * stored as numbers. The library writes to a ".part" file, which replaces the target only after
 * the workbook has closed without error.
 */
#include "exchange/xlsxexport.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace XlsxExport {

namespace {
// A text that reads like one of Excel's escapes ("_x000D_") is stored with its underscore
// escaped ("_x005F_x000D_"), so that Excel and our reader show it as typed; the writer escapes
// real control characters itself.
QByteArray stored(const QString &text)
{
    static const QRegularExpression looksEscaped(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    // Most texts hold no "_x", and this test spares them the regular expression.
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString out = text;
    out.replace(looksEscaped, QStringLiteral("_x005F_\\1"));
    return out.toUtf8();
}
} // namespace

QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress,
              int *cutCells)
{
    const QString partial = path + QStringLiteral(".part");
    lxw_workbook_options options{};
    // In this mode a row is final once a later one is begun, so cells must be written row by row
    // from the top, captions first.
    options.constant_memory = LXW_TRUE;   // rows go to disk as they are written
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(partial).constData(), &options);
    if (!book)
        return QStringLiteral("不能建立文件");
    // Excel allows sheet names of at most 31 characters.
    const QByteArray name = (sheetName.trimmed().isEmpty() ? QStringLiteral("Sheet") : sheetName.trimmed()).left(31).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
    // The library refuses some names, such as those with "/" or "?"; with a null name it chooses
    // its own default.
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < table.captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), stored(cellText(table.captions.at(c), cutCells)).constData(), nullptr);
    const qint64 total = table.rows.size();
    for (qint64 r = 0; r < total; ++r) {
        const QList<QVariant> &row = table.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid())
                continue;
            const QMetaType t = v.metaType();
            if (t == QMetaType::fromType<double>() || t == QMetaType::fromType<int>() || t == QMetaType::fromType<qint64>())
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), stored(cellText(v.toString(), cutCells)).constData(), nullptr);
        }
        if (progress && ((r + 1) % 2000 == 0 || r + 1 == total))
            progress(r + 1, total);
    }
    // Assembles the file and frees the book, even on an error, so `book` must not be used
    // afterwards.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(partial);
        return QString::fromUtf8(lxw_strerror(result));
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("写入文件失败");
    }
    return QString();
}

} // namespace XlsxExport
