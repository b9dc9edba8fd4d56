#pragma once

#include "common/pagedlist.h"
#include "reports/reportstatement.h"

#include <functional>

class QDateEdit;
class QVBoxLayout;

// The report frame with a left panel: "查询信息" with the period ("开始日期 ", "结束日期 "),
// the report's own filters and "生成报表"; the toolbar 查看, 刷新, 导出, 打印, 更多 (column
// settings, default widths) and 退出; the result paged through the data module, its footer
// sums over the whole result from one aggregate statement, rows of unaudited bills in red.
// A report is its statement (from the panel), its columns and formats, what 查看 opens and how
// it prints.
class TfrmBaseQueryLeftManager : public TfrmPagedList
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseQueryLeftManager)

public:
    // `errorText` goes before the database's message when the statement fails.
    TfrmBaseQueryLeftManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption, const QString &errorText,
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

protected:
    // The report's statement for the panel's period and filters; false (with the reason) when
    // a filter cannot be read, and nothing runs.
    virtual bool statement(ReportStatement &out, QString *error) const = 0;
    // Prints the result (all its rows, read again by `current()`).
    virtual void printReport() = 0;
    // What "查看" opens for a row of the loaded page, and what it says without one; a report
    // without it hides the button.
    void setViewer(std::function<void(int row)> viewer, const QString &emptyText = QStringLiteral("没有数据可查看。"));
    // Where a report puts its filters, above "生成报表".
    QVBoxLayout *filterLayout() const { return m_filters; }
    // The result's columns in their order, with their default captions; the others hidden.
    void setColumns(const QList<QPair<QString, QString>> &columns) { m_columns = columns; }
    void showPage(bool first) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_errorText;
    QDateEdit *m_begin;
    QDateEdit *m_end;
    QVBoxLayout *m_filters;
    std::function<void(int row)> m_viewer;
    QString m_viewEmptyText;
    QList<QPair<QString, QString>> m_columns;
    ReportStatement m_current;
    QHash<QString, Decimal> m_totals;
    bool m_shown = false;
};
