#pragma once

#include "reports/reportfilters.h"
#include "reports/reportstatement.h"

#include <QDate>

// A report over the bills of a period whose statement is its parts: what it selects, its fixed
// conditions, the period's column, its filters (and the audit choice, where it has one), its
// grouping and order. Sales per customer and per handler, the profit per goods line and per
// delivery are four of these.
struct PeriodReport
{
    const char *menu;             // "mmkhSum"
    const char *objectName;       // "frmKhSum"
    const char *caption;          // "按客户统计送货"
    const char *statementName;    // "fdKHSum"
    const char *select;           // "SELECT ... FROM BUSBILL a, ..."
    const char *conditions;       // "a.BILLTYPE = 'XS' AND ..."
    const char *groupBy;          // "a.CUSCODE, a.CUSNAME", or empty
    const char *orderBy;
    QList<ReportFilter> filters;
    bool auditChoice;             // "统计已审核单据" ...; else its conditions say which bills count
    QList<QPair<QString, QString>> columns;   // the grid's columns and captions
    QStringList sums;             // footer sums
    QStringList counts;           // shown in the quantity pattern (the other sums in money's)
    const char *note;             // the red note of the panel, or null
    const char *errorText;
    int printKind;                // TBillType
    const char *captionFlag;      // the caption rows of BUSBILL for the grid and filters, or null

    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                   QString *error) const;

    static const QList<PeriodReport> &all();
    static const PeriodReport *byMenu(const QString &menu);
};
