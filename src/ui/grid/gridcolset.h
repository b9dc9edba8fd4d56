#pragma once

#include <QDialog>

class QTableWidget;

// "表格列设置" of the bill entry grids (text grids): shows or hides their columns. The first
// column (the line number) is not listed; a column shown again gets a width of 70 pixels.
class TfrmstrGridColSet : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmstrGridColSet)

public:
    explicit TfrmstrGridColSet(QWidget *parent = nullptr);

    bool prepare(QTableWidget *grid);
    int ShowME(QTableWidget *grid);
    QTableWidget *list() const { return m_list; }
    void save();

    static constexpr int ShownWidth = 70;

private:
    QTableWidget *m_grid = nullptr;
    QTableWidget *m_list;
};
