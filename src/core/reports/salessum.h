#pragma once

#include "reports/reportfilters.h"
#include "reports/reportstatement.h"

#include <QDate>

// Sales deliveries of a period totalled per customer or per handler (returns are not taken
// off), with one filter and the audit choice.
struct SalesSumReport
{
    const char *menu;             // "mmkhSum"
    const char *objectName;       // "frmKhSum"
    const char *caption;          // "按客户统计送货"
    const char *statementName;    // "fdKHSum"
    QStringList groupColumns;     // CUSCODE, CUSNAME or BILLMAN
    ReportFilter filter;
    QList<QPair<QString, QString>> columns;   // the grid's columns and captions
    const char *errorText;
    int printKind;                // TBillType

    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                   QString *error) const;

    static const SalesSumReport &customers();
    static const SalesSumReport &handlers();
};
