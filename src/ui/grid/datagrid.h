#pragma once

#include "grid/datasetmodel.h"
#include "grid/gridlayout.h"
#include "session/dbservices.h"

#include <QTableView>

struct GlobalState;

class QSortFilterProxyModel;
class FooterBar;

// The data grid of every list and report: read-only rows of a DataSet, whole-row selection,
// sorting by a click on a title, light grey odd rows, "暂无数据显示" when empty, captions from
// the field-caption table, amounts in the settings' patterns, an optional footer row of sums,
// and a layout (position, width, visibility of columns) saved per window.
class DataGrid : public QTableView, public CaptionTarget
{
    Q_OBJECT
    Q_DISABLE_COPY(DataGrid)

public:
    explicit DataGrid(QWidget *parent = nullptr);

    // The settings' font size and amount pattern (a new grid uses 8 points and "0.00").
    void useSettings(const GlobalState &state);

    // Shows rows; the grid counts as open until closeRows().
    void setRows(const DataSet &rows);
    void closeRows();
    bool isOpen() const { return m_open; }
    DataSetModel *dataModel() const { return m_model; }
    // The row of the data set behind a visible row (after sorting).
    int sourceRow(int visibleRow) const;

    // CaptionTarget: columns by field name.
    int columnCount() const override;
    QString columnField(int column) const override;
    void setColumnTitle(int column, const QString &title) override;
    QString columnTitle(int column) const override;
    int columnOf(const QString &field) const;

    // Footer sums of the columns whose upper-cased titles are listed (kind 1 = sum).
    void setFooterSums(const QStringList &upperTitles);
    // Footer sums given by the caller (a report's totals over all its rows, not only the shown
    // ones), by field name in upper case; they replace the sums of the shown rows.
    void setFooterTotals(const QHash<QString, Decimal> &byField);
    // The footer text of a column (empty when it has no sum).
    QString footerText(int column) const;
    bool hasFooter() const;

    QList<GridLayout::Column> layoutColumns() const;
    void applyLayout(const QList<GridLayout::Column> &columns);

    // Shows the listed columns (field, default caption) in their order, hides the others.
    void arrangeColumns(const QList<QPair<QString, QString>> &columns);

    static QString emptyText();
    // The text an empty grid shows (emptyText() unless a list has its own).
    void setEmptyText(const QString &text) { m_emptyText = text; }
    QString shownEmptyText() const { return m_emptyText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void recomputeFooter();

    DataSetModel *m_model;
    QSortFilterProxyModel *m_proxy;
    FooterBar *m_footer;
    QStringList m_sumTitles;
    QHash<int, QString> m_sums;
    QHash<QString, Decimal> m_totals;
    bool m_givenTotals = false;
    bool m_open = false;
    QString m_moneyPattern = QStringLiteral("0.00");
    QString m_emptyText = emptyText();
};

// Saves and applies a window's grid layout (GridDB/<window>.db in the program folder).
// Nothing is read or written without a program folder.
void SaveDBGridCol(const QString &appPath, const QString &windowName, DataGrid *grid);
void GetDBGridCol(const QString &appPath, const QString &windowName, DataGrid *grid);
// Footer sums by a comma-separated list of column captions: every piece before a comma is
// upper-cased and kept when not empty, the text after the last comma is taken unchanged.
void DBGridEhSum(DataGrid *grid, const QString &captions, int kind);
