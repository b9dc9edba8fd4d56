#pragma once

#include <QDialog>

#include <functional>

class DataGrid;
class QPlainTextEdit;
class QRadioButton;
class Tdm;

// "SQL脚本维护工具": runs the typed or loaded text on the account set, as a query shown in the
// grid or as a command. The text stays after an error, for correction.
class TfrmSQL : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSQL)

public:
    explicit TfrmSQL(Tdm &dm, QWidget *parent = nullptr);

    QPlainTextEdit *text() const { return m_text; }
    QRadioButton *queryChoice() const { return m_query; }
    QRadioButton *updateChoice() const { return m_update; }
    DataGrid *grid() const { return m_grid; }

    void execute();    // "执行"
    void loadFile();   // "载入SQL文件"
    // The file chooser, replaceable for tests; empty = cancelled.
    std::function<QString()> chooseFile;

private:
    Tdm &m_dm;
    QPlainTextEdit *m_text;
    QRadioButton *m_query;
    QRadioButton *m_update;
    DataGrid *m_grid;
};
