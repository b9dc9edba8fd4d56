/*
 * Turns a workbook file into an open reader and raw sheet cells into a table of named fields and
 * records. Opening goes by the leading bytes: the fast route picks a reader for the file as it
 * stands, while the compatible route has LibreOffice write an .xlsx into a temporary folder and
 * opens that with the same .xlsx reader. Failures come back as a null reader with the reason
 * written through the error pointer, which is not tested and so must be valid. Nothing is shared
 * between calls.
 */
#include "exchange/sheetreader.h"

#include "exchange/workbookformats.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>


#include <cmath>

QString SheetData::cell(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0 || row < 0 || row >= rows.size())
        return QString();
    // value() rather than at() gives a null string, not an assertion, if a record is shorter than
    // the field list.
    return rows.at(row).value(column);
}

namespace SheetReader {

QString tooManyCells()
{
    return QStringLiteral("工作表太大：超过 %1 个单元格。一次最多导入 %1 个单元格（例如 15 万行、每行 20 列），请把数据分成几个工作表导入。")
        .arg(MaxSheetCells);
}

QString tooManyBytes(qint64 bytes)
{
    // Whole megabytes, rounded down: 300,000,000 bytes reads as 286.
    return QStringLiteral("工作表太大：解压后有 %1 MB，最多 %2 MB。请把数据分成几个工作表导入。")
        .arg(bytes / (1024 * 1024))
        .arg(MaxSheetBytes / (1024 * 1024));
}

QString numberText(double value)
{
    // The finite test must come first, since infinity equals its own floor and cannot be cast to
    // qint64. Below 1e15 whole numbers are written in full, so 6901234567890 never becomes
    // 6.90123456789e+12.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

SheetData tableFromRows(QList<QStringList> rows)
{
    SheetData out;
    if (rows.isEmpty())
        return out;
    int columns = 0;
    // The width is the last non-empty cell of any row, header included. Each row is scanned from
    // its right end and only beyond the width found so far, so trailing empty cells add no fields.
    for (const QStringList &row : rows)
        for (int c = int(row.size()) - 1; c >= columns; --c)
            if (!row.at(c).isEmpty()) {
                columns = c + 1;
                break;
            }
    const QStringList header = rows.takeFirst();
    QHash<QString, int> seen;
    for (int c = 0; c < columns; ++c) {
        // The header may be narrower than the data; value() then yields an empty name. Header
        // cells "Name", "", "Name" become "Name", "F2", "Name_2".
        QString name = header.value(c).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c + 1);
        const int times = ++seen[name];
        if (times > 1)
            name += QStringLiteral("_%1").arg(times);
        out.fields.append(name);
    }
    int sheetRow = 1;   // the field names' row
    for (QStringList &row : rows) {
        // Counted before the blank test, so a record after one blank row still gets sheet row 3.
        ++sheetRow;
        bool anything = false;
        for (const QString &cell : std::as_const(row))
            if (!cell.isEmpty()) {
                anything = true;
                break;
            }
        if (!anything)
            continue;
        // Only empty cells are cut here, because the width already covers the last filled cell of
        // every row.
        if (row.size() > columns)
            row = row.mid(0, columns);
        while (row.size() < columns)
            row.append(QString());
        out.rows.append(std::move(row));
        out.sheetRows.append(sheetRow);
    }
    return out;
}

std::unique_ptr<WorkbookReader> openFast(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    // A file shorter than eight bytes just gives a shorter array, which then fails the comparisons
    // below.
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) {
        return openXlsx(path, error);
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return openXls(path, error);
    *error = head.isEmpty() ? QStringLiteral("文件是空的") : QStringLiteral("不是Excel工作簿文件");
    return nullptr;
}

QString libreOfficeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

std::unique_ptr<WorkbookReader> openCompatible(const QString &path, QString *error, int timeoutSeconds)
{
    const QString program = libreOfficeProgram();
    if (program.isEmpty()) {
        *error = QStringLiteral("没有安装 LibreOffice（找不到 soffice）");
        return nullptr;
    }
    const QFileInfo source(path);
    if (!source.isFile()) {
        *error = QStringLiteral("文件不存在或不能读取");
        return nullptr;
    }
    // only workbooks go to LibreOffice: it would import anything else as text
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    const bool zip = head.startsWith(QByteArray("PK\x03\x04", 4));   // .xlsx, .ods
    const bool ole2 = head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);   // .xls, .et
    // The explicit length 4 is needed because the list starts with a zero byte, which would
    // otherwise end it.
    const bool biff = head.size() >= 2 && head.at(0) == '\x09' && QByteArray("\x00\x02\x04\x08", 4).contains(head.at(1));   // Excel 2 to 4
    if (head.isEmpty()) {
        *error = QStringLiteral("文件是空的");
        return nullptr;
    }
    if (!zip && !ole2 && !biff) {
        *error = QStringLiteral("不是Excel工作簿文件");
        return nullptr;
    }
    if (ole2 && !readableOle2Workbook(path)) {
        *error = QStringLiteral("文件已损坏，不是完整的Excel工作簿");
        return nullptr;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = work.errorString();
        return nullptr;
    }
    // A folder of its own keeps the result away from the source, which may itself be an .xlsx of
    // the same name.
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    // Declared after `work`, so it is destroyed before the folder it uses is removed.
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir,
                            source.absoluteFilePath()});
    if (!soffice.waitForStarted(30000)) {
        *error = QStringLiteral("不能启动 LibreOffice：") + soffice.errorString();
        return nullptr;
    }
    if (!soffice.waitForFinished(timeoutSeconds * 1000)) {
        soffice.kill();
        // Waits for the killed process to end, so that it no longer holds files in the temporary
        // folder when that is removed.
        soffice.waitForFinished(5000);
        *error = QStringLiteral("LibreOffice 在 %1 秒内没有完成转换").arg(timeoutSeconds);
        return nullptr;
    }
    // LibreOffice replaces only the last suffix: "a.b.xls" becomes "a.b.xlsx", hence
    // completeBaseName().
    const QString converted = QDir(outDir).filePath(source.completeBaseName() + QStringLiteral(".xlsx"));
    // A normal exit does not prove a conversion, so the output file must exist too.
    if (soffice.exitStatus() != QProcess::NormalExit || !QFile::exists(converted)) {
        const QString said = QString::fromLocal8Bit(soffice.readAll()).trimmed();
        *error = QStringLiteral("LibreOffice 不能读取这个文件") + (said.isEmpty() ? QString() : QStringLiteral("：") + said.right(300));
        return nullptr;
    }
    std::unique_ptr<WorkbookReader> book = openXlsx(converted, error);   // in memory now; the folder goes with `work`
    if (!book)
        return nullptr;
    // what LibreOffice made of a file it could not really read has no cell at all
    for (int i = 0; i < book->sheetNames().size(); ++i) {
        SheetData sheet;
        QString ignored;
        if (book->readSheet(i, sheet, &ignored) && !sheet.fields.isEmpty())
            return book;
    }
    *error = QStringLiteral("工作簿中没有数据");
    return nullptr;
}

} // namespace SheetReader
