#pragma once

#include "bills/countfile.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QTableWidget;

// "盘点机数据导入": the counting terminal's text files read into a grid of barcodes and
// quantities (1000 rows; a second file goes below the first), checked, and handed to the
// stock-taking as its counts.
class TfrmExportInPD : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmExportInPD)

public:
    static constexpr int Rows = 1000;

    explicit TfrmExportInPD(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QComboBox *separatorBox() const { return m_separator; }
    QLineEdit *countBox() const { return m_count; }

    // "导入TXT文件", "生成盘点", "清空表格".
    void importFile();
    void generate();
    void clearRows();

    // Whether the user generated a count, and the rows with a barcode.
    bool generated() const { return m_generated; }
    QList<CountFile::Row> rows() const;

    // How the file is chosen (empty: cancelled); replaceable for tests.
    std::function<QString()> chooseFile;

private:
    QTableWidget *m_grid;
    QComboBox *m_separator;
    QLineEdit *m_count;
    bool m_generated = false;
};
