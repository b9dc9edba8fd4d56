#pragma once

#include <QDialog>

#include <functional>

class DataGrid;
class Tdm;
class QTableWidget;

// "表格列设置" of the data grids: shows or hides columns and, where allowed, renames them;
// new captions are stored in SYSFIELDINFO (and its copy in memory) for the next opening.
class TfrmSetCol : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSetCol)

public:
    TfrmSetCol(Tdm &dm, QWidget *parent = nullptr);

    // Fills the list from the grid; false (and nothing shown) without a grid.
    bool prepare(DataGrid *grid, const QString &tableName, bool isEdit, const QString &formName);
    int ShowMe(DataGrid *grid, const QString &tableName, bool isEdit, const QString &formName);

    // The caption sub-key of a window ("frmsxch" gives "SXCH", most windows none).
    static QString flagOf(const QString &formName);
    QTableWidget *list() const { return m_list; }
    // The table whose captions a rename stores.
    QString table() const { return m_table; }
    void checkAll(bool on);
    void renameSelected();
    void save();

    std::function<QString(const QString &current, bool *ok)> askName;

private:
    Tdm &m_dm;
    DataGrid *gGrid = nullptr;
    QString m_table;
    bool FisEdit = false;
    QString FFlag;
    QTableWidget *m_list;
    class QPushButton *m_rename;
};
