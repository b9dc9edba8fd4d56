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
    const char *kindCode = nullptr;
    const char *menuName = nullptr;        // its menu item and rights row ("mmSXCHDetail")
    const char *windowName = nullptr;      // the window's object name ("frmSXCHDetail")
    const char *statementName = nullptr;   // the data module's statement ("fdSXCHDetail")
    const char *caption = nullptr;         // "销售送货明细表"
    QList<ReportFilter> filters = {};      // in the order of the panel and of the conditions
    const char *emptyText = nullptr;       // "查看" on an empty result
    const char *errorText = nullptr;       // before the database's message
    bool fullFormats = false;              // discounts and the amounts of a trade bill
    QStringList sums = {};                 // footer sums (line columns)

    const BillKind &kind() const;
    QString menu() const { return QString::fromLatin1(menuName); }
    QString objectName() const { return QString::fromLatin1(windowName); }
    QString statement() const { return QString::fromLatin1(statementName); }
    // The statement of the period, filters (`values` as in ReportFilters::conditions) and audit
    // choice; false with the reason for an unreadable class or department.
    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                   QString *error) const;

    static const QList<BillDetailReport> &all();
    static const BillDetailReport *byMenu(const QString &menu);
};
