#pragma once

#include "shell/functionpage.h"

#include <functional>

class DataGrid;
class DataSet;

class QWidget;

// Saves a grid's visible columns and rows as a spreadsheet file the user names (`chooseFile`,
// empty: cancelled) under the sheet name given, and offers to open it (`openFile`): the one
// export of every list, report and dialog with a grid.
void ExportGridToFile(QWidget *parent, DataGrid *grid, const DataSet &rows, const QString &sheetName,
                      const std::function<QString()> &chooseFile, const std::function<void(const QString &)> &openFile);
// The save dialog of an export, and opening the file written in the desktop's program.
QString ChooseExportFile(QWidget *parent);
void OpenExportedFile(const QString &path);

// The tab-page frame with an export to a spreadsheet.
class TfrmBaseManager : public FunctionPage
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseManager)

public:
    TfrmBaseManager(const QString &menuName, const QString &caption, QWidget *parent = nullptr);
    // Saves the grid's visible columns and rows as a spreadsheet file the user names.
    virtual void ToExcel(DataGrid *grid, const DataSet &rows, const QString &sheetName);

    // How the file is chosen (empty: cancelled) and how opening it is offered; replaceable
    // for tests.
    std::function<QString()> chooseExportFile;
    std::function<void(const QString &path)> openFile;
};
