/*
 * Exports a grid to a spreadsheet file and then offers to open it. The manager page holds two
 * replaceable functions, one choosing the path and one opening the result, and passes them to the
 * free export function, which does the work for any grid. That function checks for data, settles
 * the path, writes with a progress window and reports the outcome.
 */
#include "common/managerpage.h"

#include "common/messagebox.h"
#include "exchange/gridexport.h"
#include "exchange/sheettable.h"
#include "grid/datagrid.h"
#include "common/filedialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>

TfrmBaseManager::TfrmBaseManager(const QString &menuName, const QString &caption, QWidget *parent)
    : FunctionPage(menuName, caption, parent)
{
    // These defaults can be replaced before ToExcel is called, which hands over whatever they hold
    // at that moment.
    chooseExportFile = [this] { return ChooseExportFile(this); };
    openFile = OpenExportedFile;
}

void ExportGridToFile(QWidget *parent, DataGrid *grid, const DataSet &rows, const QString &sheetName,
                      const std::function<QString()> &chooseFile, const std::function<void(const QString &)> &openFile)
{
    // rows is used only for this emptiness test; the exported content comes from the grid itself.
    if (!grid || rows.isEmpty() || grid->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有数据可导出。"), QStringLiteral("系统警告"));
        return;
    }
    QString path = chooseFile().trimmed();
    if (path.isEmpty())
        return;
    // Runs before the existence test so that the final name is the one tested: "report" is checked
    // as "report.xls". An existing file is refused, not overwritten.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xls");
    if (QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("该文件名已经存在了，请输入其它的文件名。"), QStringLiteral("系统警告"));
        return;
    }
    const SheetTable table = GridExport::tableOf(grid);
    // The empty button text leaves out the cancel button, so the export runs to its end. The
    // window appears only if the work is expected to exceed 300 milliseconds.
    QProgressDialog progress(QStringLiteral("正在导出数据，请稍等。请不要执行任何操作..."), QString(), 0, int(table.rows.size()), parent);
    progress.setWindowTitle(QStringLiteral("导出EXCEL"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    int cutCells = 0;
    const QString error = GridExport::write(
        path, sheetName, table,
        [&progress](qint64 done, qint64) {
            progress.setValue(int(done));   // a modal progress dialog keeps the window painted
        },
        &cutCells);
    progress.close();
    if (!error.isEmpty()) {
        ShowError(QStringLiteral("导出文件失败，请您重新试一下次。") + u'\n' + error, QStringLiteral("错误提示"));
        return;
    }
    // Shortened cells do not fail the export; the user is told how many there were and is still
    // asked about opening the file.
    if (cutCells > 0)
        ShowInfo(QStringLiteral("有 %1 个单元格的文字超过 %2 个字符（表格单元格能保存的上限），导出的文件中只保留了前 %2 个字符。")
                     .arg(cutCells)
                     .arg(MaxCellText),
                 QStringLiteral("系统警告"));
    if (AskYesNo(QStringLiteral("文件已经成功导出，是否现在打开该文件？"), QStringLiteral("系统询问")))
        openFile(path);
}

QString ChooseExportFile(QWidget *parent)
{
    return FileDialogs::saveFile(parent, QStringLiteral("导出EXCEL"), QString(),
                                        QStringLiteral("Excel文件类型 (*.xls);;Excel 2007 工作簿 (*.xlsx)"));
}

void OpenExportedFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmBaseManager::ToExcel(DataGrid *grid, const DataSet &rows, const QString &sheetName)
{
    ExportGridToFile(this, grid, rows, sheetName, chooseExportFile, openFile);
}
