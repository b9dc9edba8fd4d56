#pragma once

#include "reports/billcounts.h"
#include "reports/billdetails.h"
#include "reports/queryleftmanager.h"
#include "reports/periodreports.h"

class QComboBox;
class ReportFilterPanel;

// A bill detail report ("销售送货明细表", ...): the report frame over the kind's description,
// its filters and audit choice; "查看" opens the bill read-only.
class TfrmBillDetail : public TfrmBaseQueryLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBillDetail)

public:
    TfrmBillDetail(Tdm &dm, const BillDetailReport &report, QWidget *parent = nullptr);
    ReportFilterPanel *filters() const { return m_filters; }
    // How a bill is shown (read-only, modal); replaceable for tests.
    std::function<void(const QString &billCode)> showBill;

protected:
    bool statement(ReportStatement &out, QString *error) const override;
    void printReport() override {}   // these reports print nothing beyond the frame's check
    void showPage(bool first) override;

private:
    const BillDetailReport &m_report;
    ReportFilterPanel *m_filters;
};

// A bill count report ("采购进货退货统计表", ...): the report frame over its description, its
// filters, audit choice and grouping.
class TfrmBillCount : public TfrmBaseQueryLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBillCount)

public:
    TfrmBillCount(Tdm &dm, const BillCountReport &report, QWidget *parent = nullptr);
    ReportFilterPanel *filters() const { return m_filters; }
    QComboBox *groupingBox() const { return m_grouping; }

protected:
    bool statement(ReportStatement &out, QString *error) const override;
    void printReport() override {}   // these reports print nothing beyond the frame's check
    void showPage(bool first) override;

private:
    const BillCountReport &m_report;
    ReportFilterPanel *m_filters;
    QComboBox *m_grouping;
};

class ReportChartView;
class QLabel;

// A report over a period's bills from its description: sales per customer and per handler,
// the profit reports, sales by day, month and year, the stock movements and their summary;
// with the quick period list and the chart where the description has them.
class TfrmPeriodReport : public TfrmBaseQueryLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmPeriodReport)

public:
    TfrmPeriodReport(Tdm &dm, const PeriodReport &report, QWidget *parent = nullptr);
    ReportFilterPanel *filters() const { return m_filters; }
    QComboBox *quickPeriods() const { return m_quick; }
    ReportChartView *chart() const { return m_chart; }
    // Which bills the figures count, for the reports with an audit-state filter; else null.
    QLabel *scope() const { return m_scope; }
    // Where "导出图表" saves the chart (a save dialog unless replaced).
    std::function<QString()> choosePngFile;
    // How the report is printed (the print dialog of its print kind); replaceable for tests.
    std::function<void(const DataSet &rows)> print;

protected:
    bool statement(ReportStatement &out, QString *error) const override;
    void printReport() override;
    void showPage(bool first) override;

private:
    void drawChart();

    const PeriodReport &m_report;
    ReportFilterPanel *m_filters;
    QComboBox *m_quick = nullptr;
    ReportChartView *m_chart = nullptr;
    QLabel *m_scope = nullptr;
};
