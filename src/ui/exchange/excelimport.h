#pragma once

#include "exchange/masterimport.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QUrl;
class Tdm;

// The import of goods, partners or employees from a workbook (one window, the kind as data):
// load a file in the fast or the compatible mode, choose a sheet, map its columns to the
// fields, choose the class and the fixed values, import every row in one transaction.
class TfrmExcelImport : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmExcelImport)

public:
    TfrmExcelImport(Tdm &dm, ImportKind kind, QWidget *parent = nullptr);
    ~TfrmExcelImport() override;

    const ImportDefinition &definition() const { return m_def; }

    // "载入Excel文件（高速模式）" and "（兼容模式）": the file is asked with chooseFile.
    void loadFast();
    void loadCompatible();
    // "开始导入", "打开模板".
    void startImport();
    void openTemplate();

    const SheetData &sheet() const { return m_sheet; }
    bool isRunning() const { return m_running; }
    QComboBox *sheetBox() const { return m_sheets; }
    QComboBox *mappingBox(const QString &label) const { return m_mapping.value(label); }
    QComboBox *choiceBox(const QString &label) const { return m_choices.value(label); }
    QLineEdit *classBox() const { return m_class; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *button(const QString &objectName) const;
    // The class box's text as the import takes it: "12)五金类".
    void setClassText(const QString &text);

    // The template workbook of the kind, under the program folder.
    QString templatePath() const;

    // What the window asks the desktop (replaceable for tests): the file to load (empty:
    // cancelled), the class of the kind's class table, opening a file.
    std::function<QString()> chooseFile;
    std::function<QString(const QString &classTable)> chooseClass;
    std::function<bool(const QUrl &)> openUrl;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void load(bool compatible);
    void showSheet(int index);
    void clearSheet();
    void setRunning(bool running);
    ImportSettings settings() const;

    Tdm &m_dm;
    const ImportDefinition &m_def;
    std::unique_ptr<WorkbookReader> m_book;
    SheetData m_sheet;
    int m_mode = 1;   // 1 fast, 2 compatible
    QString m_compatibleError;
    bool m_running = false;
    bool m_filling = false;

    QComboBox *m_sheets;
    DataGrid *m_grid;
    QHash<QString, QComboBox *> m_mapping;
    QHash<QString, QComboBox *> m_choices;
    QLineEdit *m_class;
    QProgressBar *m_progress;
    QList<QPushButton *> m_buttons;
};
