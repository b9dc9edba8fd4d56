#pragma once

#include "bills/billform.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;

// The line grid of the bill entry windows: 200 lines (grid rows 0 to 199 are lines 1 to 200),
// column 0 the line number. The kind names its columns, which of them can be edited, which take
// numbers only (digits, "-", "."), and the order Enter walks through; Enter on the last stop of
// the last line asks to save. Every edit is written into the cell as it is typed and announced
// with cellsEdited(), so that the window can run its line computation.
class BillGrid : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(BillGrid)

public:
    static constexpr int Lines = 200;

    explicit BillGrid(QWidget *parent = nullptr);

    void setColumns(const QStringList &titles);
    // The columns as a bill kind describes them, with their captions: names, editable, number
    // and hidden columns, the Enter order, the price column and the widths.
    void describe(const QList<GridColumn> &columns, const QStringList &titles);
    // A column's cell format (Text for a column the grid does not have).
    CellFormat formatOf(const QString &name) const;
    // Every line with goods has its required cells filled, and there is one at least.
    bool linesComplete() const;
    // The first cell a line with goods still lacks (x the column, y the row), or (-1, -1).
    QPoint firstIncompleteCell() const;
    // The line column each grid column holds ("SH", "SPCODE", "SPQTY", ...), in order; cells are
    // addressed by these names wherever the kind's description decides which columns exist.
    void setColumnNames(const QStringList &names) { m_names = names; }
    const QStringList &columnNames() const { return m_names; }
    // The grid column of a line column, or -1.
    int column(const QString &name) const { return int(m_names.indexOf(name)); }
    QString text(int row, const QString &name) const { return text(row, column(name)); }
    void setText(int row, const QString &name, const QString &text) { setText(row, column(name), text); }
    void setEditableColumns(const QSet<int> &columns) { m_editable = columns; }
    void setNumberColumns(const QSet<int> &columns) { m_numbers = columns; }
    // The columns Enter visits in a line; after the last one, column `firstColumn` of the next line.
    void setEnterOrder(const QList<int> &columns) { m_enterOrder = columns; }
    bool isEditableColumn(int column) const { return m_editable.contains(column); }
    bool isNumberColumn(int column) const { return m_numbers.contains(column); }

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    // Every line as its cells (for the line computation), and back.
    QList<QStringList> lines() const;
    void setLines(const QList<QStringList> &lines);
    // Empties every line and numbers them 1 to 200.
    void clearLines();
    // Lines whose code (column 1) is not empty.
    int filledCount() const;
    // Those lines, each as its cells joined by tabs.
    QStringList filledLines() const;
    // The first line whose code is empty, or -1.
    int firstEmptyLine() const;
    // Removes a line: the lines below move up, the last line is empty (numbered after the last).
    void removeLine(int row);
    // A check of every keystroke in a cell before it is taken (row, column, the new text):
    // a refused text leaves the cell as it was and says why beside the editor.
    void setCellCheck(std::function<bool(int row, int column, const QString &text)> check) { m_cellCheck = std::move(check); }
    // The line menu: the window's own actions first (printing), then "删除选中行" and
    // "清除表格数据" (each asks first; linesRemoved() follows) and "复制表格信息" (the lines with
    // goods and the titles as tab-separated text on the clipboard).
    void addLineMenu(QAction *windowAction);
    // Whether deleting a line and emptying the grid are offered (not while viewing a bill;
    // emptying only for a new bill).
    void allowLineRemoval(bool deleteLine, bool clearAll);
    void deleteCurrentLine();
    void clearAllLines();
    void copyToClipboard() const;
    // The column widths in a window's layout file ([FormGrid], by column number; the line
    // number column keeps its width).
    void readWidths(const QString &layoutFile);
    void writeWidths(const QString &layoutFile) const;
    // Moves to a cell and opens its editor when it can be edited.
    void goTo(int row, int column);
    // Enter at the current cell (as the key does).
    void enter();
    // Whether Tab (with these modifiers) leaves the grid for the window's next control: Ctrl+Tab
    // always, Tab from the last column of the last line with goods.
    bool tabLeaves(Qt::KeyboardModifiers modifiers) const;
    // Gives the focus to the window's next (or previous) control.
    void leave(bool forward);
    // Commits and closes a cell's editor and announces the edit.
    void finishEditing(QLineEdit *edit);

    // The goods button that floats over the current cell in the code and name columns.
    QPushButton *goodsButton() const { return m_goods; }
    // The price lookup button over the current cell of a price column (-1: none).
    void setPriceColumn(int column) { m_priceColumn = column; }
    QPushButton *priceButton() const { return m_price; }

signals:
    void cellsEdited(int row, int column);
    // Lines were deleted from the line menu.
    void linesRemoved();
    void saveRequested();
    void goodsRequested();
    void priceRequested();
    // Enter in the code column with text: a typed search.
    void searchRequested(int row, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A cell whose text is cut off shows it whole as its tooltip.
    bool viewportEvent(QEvent *event) override;

private:
    void placeGoodsButton();
    friend class BillGridDelegate;

    QAction *m_deleteLine = nullptr;
    QAction *m_clearLines = nullptr;
    std::function<bool(int, int, const QString &)> m_cellCheck;
    QStringList m_names;
    QList<GridColumn> m_described;
    QSet<int> m_editable;
    QSet<int> m_numbers;
    QList<int> m_enterOrder;
    QPushButton *m_goods;
    QPushButton *m_price;
    int m_priceColumn = -1;
    bool m_filling = false;
};
