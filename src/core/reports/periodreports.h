#pragma once

#include "reports/reportfilters.h"
#include "reports/reportstatement.h"

#include <QDate>

// How a report's window opens its period, and the quick choices it offers beside it.
enum class PeriodSpan { Month, Year };
enum class QuickPeriods { None, Months, Years };

// A chart beside a report's grid, over the whole result: per value of `label` the sum of
// `value` as a bar; by label in order, or the `top` largest values.
struct ReportChart
{
    const char *label = nullptr;   // null: no chart
    const char *value = nullptr;
    int top = 0;                   // 0: every label, in order
    const char *title = nullptr;
};

// A report over the bills of a period whose statement is its parts: what it selects, its fixed
// conditions, the period's column, its filters (and the audit choice, where it has one), its
// grouping and order. Sales per customer and per handler, the profit reports, sales by day,
// month and year, the stock movements and their summary are all of these.
struct PeriodReport
{
    const char *menu = nullptr;            // its menu item ("mmkhSum")
    const char *objectName = nullptr;      // the window's object name ("frmKhSum")
    const char *caption = nullptr;         // "按客户统计送货"
    const char *statementName = nullptr;   // the data module's statement ("fdKHSum")
    QString select = {};                   // "SELECT ... FROM BUSBILL a, ..."
    const char *conditions = nullptr;      // "a.BILLTYPE = 'XS' AND ..."
    const char *groupBy = "";              // "a.CUSCODE, a.CUSNAME", or empty
    const char *orderBy = nullptr;
    QList<ReportFilter> filters = {};
    bool auditChoice = false;              // "统计已审核单据" ...; else its conditions say which bills count
    QList<QPair<QString, QString>> columns = {};   // the grid's columns and captions
    QStringList sums = {};                 // footer sums
    QStringList counts = {};               // shown in the quantity pattern (the other sums in money's)
    const char *note = nullptr;            // the red note of the panel, or null
    const char *errorText = nullptr;
    int printKind = -1;                    // TBillType; -1: it does not print
    const char *captionFlag = nullptr;     // the caption rows of BUSBILL for the grid and filters, or null

    // Where a report differs from the common case.
    const char *rightsKey = nullptr;       // the module whose rights apply when not `menu`; "" for none
    const char *periodColumn = "a.DDATE";  // null: the select binds the period (:d1, :d2) itself
    PeriodSpan span = PeriodSpan::Month;
    QuickPeriods quick = QuickPeriods::None;
    bool auditUnchosen = false;            // the audit choice starts with none chosen: every bill
    QStringList amounts = {};              // shown in money's pattern besides the sums
    ReportChart chart = {};
    // The footer sums come beside the rows (ReportStatement::sumsBeside); the order's columns
    // must then be result columns, as the order is applied to the result by their names.
    bool sumsBeside = false;
    bool errorsAsWarnings = false;         // a failed run in the warning box ("系统警告")
    // With sumsBeside: the statement that gives the sorted rows, with their sums, their final
    // columns ("SELECT ...%3 FROM (%2) W JOIN ..."; %2 the sorted rows as W, %3 where the sums'
    // columns go), or empty for the rows as they are.
    QString describe = {};
    // The caption rows applied to the grid: the goods table's, or (BUSBILL) the delivery's of
    // `captionFlag`, or none.
    const char *gridCaptions = "ZLSPINFO";

    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                   QString *error) const;

    static const QList<PeriodReport> &all();
    // The families kept in files of their own.
    static QList<PeriodReport> salesByPeriod();
    static QList<PeriodReport> movements();
    static const PeriodReport *byMenu(const QString &menu);
};
