#pragma once

#include "common/pagedlist.h"
#include "reports/reportstatement.h"

#include <functional>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;

// The report frame: the toolbar 查看, 刷新, 导出, 打印, 更多 (column settings, default widths)
// and 退出; the result paged through the data module, its footer sums over the whole result
// from one aggregate statement, rows of unaudited bills in red. With the period panel (the
// left-panel reports) "查询信息" holds the period ("开始日期 ", "结束日期 "), the report's own
// filters and "生成报表"; without it a report puts its controls above and beside the grid.
// A report is its statement (from its controls), its columns and formats, what 查看 opens and
// how it prints.
class TfrmBaseQueryManager : public TfrmPagedList
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseQueryManager)

public:
    // A failed run in the warning box ("系统警告") rather than the error box.
    void setErrorsAsWarnings(bool on) { m_errorsAsWarnings = on; }
    // The wait window's text while the report runs (its general text when empty).
    void setWaitText(const QString &text) { m_waitText = text; }
    // `errorText` goes before the database's message when the statement fails.
    TfrmBaseQueryManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption, const QString &errorText, bool periodPanel,
                         QWidget *parent = nullptr);

    QDateEdit *beginBox() const { return m_begin; }
    QDateEdit *endBox() const { return m_end; }
    // The statement of the last RefreshRecord, and the footer totals of its whole result.
    const ReportStatement &current() const { return m_current; }
    const QHash<QString, Decimal> &totals() const { return m_totals; }

    // Builds the report's statement from the panel and shows its first page with its totals.
    void RefreshRecord();
    // "查看" with a current row; the report's warning without one.
    void ViewRecord();
    // "打印": "没有数据可打印。" on an empty result, else the report's printing.
    void PrintRecord();
    // "导出": "没有数据可导出。" on an empty result, else the spreadsheet of the result.
    void ExportRecord();
    void fetchPage() override;

signals:
    // A new statement ran (RefreshRecord), its first page and totals are shown.
    void refreshed();

protected:
    // The report's statement for the panel's period and filters; false (with the reason) when
    // a filter cannot be read, and nothing runs.
    virtual bool statement(ReportStatement &out, QString *error) const = 0;
    // Prints the result (all its rows, read again by `current()`).
    virtual void printReport() = 0;
    // What "查看" opens for a row of the loaded page, and what it says without one; a report
    // without it hides the button.
    void setViewer(std::function<void(int row)> viewer, const QString &emptyText = QStringLiteral("没有数据可查看。"));
    // Where a report puts its filters: above "生成报表" in the period panel; above the grid and
    // at its left side without it.
    QVBoxLayout *filterLayout() const { return m_filters; }
    QHBoxLayout *aboveGrid() const { return m_above; }
    QVBoxLayout *besideGrid() const { return m_beside; }
    // The row of the grid, for what a report shows at the grid's right (a chart).
    QHBoxLayout *resultRow() const { return m_resultRow; }
    // The "更多" menu (column settings, default widths), for a report's own items.
    QMenu *moreMenu() const { return m_more; }
    // The print dialog of a print kind over `rows`, with the period (the reports that print
    // their whole result).
    void printRows(int printKind, const DataSet &rows);
    // A toolbar button of the report's own, before "退出".
    QPushButton *addReportButton(const char *name, const QString &text);
    // The result's columns in their order, with their default captions; the others hidden.
    void setColumns(const QList<QPair<QString, QString>> &columns) { m_columns = columns; }
    void showPage(bool first) override;
    void showEvent(QShowEvent *event) override;

private:
    // The steps of building the window: the toolbar and its actions, the period panel (with
    // the filters when `withFilters`), the result grid, the period of this month.
    void buildToolbar();
    QGroupBox *buildPeriodPanel(bool withFilters);
    DataGrid *buildGrid();
    void startOnThisMonth();

    QString m_errorText;
    // "初始化失败。" while the report opens, its own error text afterwards
    QString errorPrefix() const;
    void showFailure(const QString &text) const;
    bool m_errorsAsWarnings = false;
    QString m_waitText;
    QDateEdit *m_begin;
    QDateEdit *m_end;
    QVBoxLayout *m_filters;
    QHBoxLayout *m_above;
    QVBoxLayout *m_beside;
    QHBoxLayout *m_toolbar;
    QPushButton *m_view = nullptr;   // "查看": what a double-clicked row opens
    QHBoxLayout *m_resultRow;
    QMenu *m_more = nullptr;
    std::function<void(int row)> m_viewer;
    QString m_viewEmptyText;
    QList<QPair<QString, QString>> m_columns;
    ReportStatement m_current;
    QHash<QString, Decimal> m_totals;
    bool m_shown = false;
    bool m_opened = false;   // the first run (at opening) is over
};

// The report frame with the period panel (every bill report).
class TfrmBaseQueryLeftManager : public TfrmBaseQueryManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseQueryLeftManager)

public:
    TfrmBaseQueryLeftManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption, const QString &errorText,
                             QWidget *parent = nullptr)
        : TfrmBaseQueryManager(dm, query, menuName, caption, errorText, true, parent)
    {
    }
};

// The report frame without the period panel (the stock report).
class TfrmBaseQueryNotLeftManager : public TfrmBaseQueryManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseQueryNotLeftManager)

public:
    TfrmBaseQueryNotLeftManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption, const QString &errorText,
                                QWidget *parent = nullptr)
        : TfrmBaseQueryManager(dm, query, menuName, caption, errorText, false, parent)
    {
    }
};
