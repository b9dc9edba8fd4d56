#pragma once

#include "bills/billkinds.h"
#include "reports/reportfilters.h"
#include "reports/reportstatement.h"

#include <QDate>

// The line-level report of a bill kind ("销售送货明细表"): every line of the period with its
// header and goods class, its filters and the audit choice. The eleven reports are eleven of
// these, one per kind of the kinds table.
struct BillDetailReport
{
    const char *kindCode;
    const char *caption;          // "销售送货明细表"
    QList<ReportFilter> filters;  // in the order of the panel and of the conditions
    const char *emptyText;        // "查看" on an empty result
    const char *errorText;        // before the database's message
    bool fullFormats;             // discounts and the amounts of a trade bill
    QStringList sums;             // footer sums (line columns)

    const BillKind &kind() const;
    QString menu() const;         // "mmSXCHDetail"
    QString objectName() const;   // "frmSXCHDetail"
    // The statement of the period, filters (`values` as in ReportFilters::conditions) and audit
    // choice; false with the reason for an unreadable class or department.
    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                   QString *error) const;

    static const QList<BillDetailReport> &all();
    static const BillDetailReport *byMenu(const QString &menu);
};
