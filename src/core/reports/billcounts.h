#pragma once

#include "reports/reportfilters.h"
#include "reports/reportstatement.h"

#include <QDate>

// A count report: the lines of a period summed per goods item, two opposite kinds side by side
// (receipts and returns, issues and receipts) or one, grouped by the chosen leading columns
// (partner, handler, department, person, or goods alone).
struct BillCountReport
{
    struct Grouping
    {
        const char *name;                                // "按供应商统计"
        QList<QPair<const char *, const char *>> leading;  // (expression, caption)
        bool department = false;                         // joins the department classes (d)
        const char *goodsName = "商品名称";              // the caption of the goods' name column
    };

    const char *menu;            // "mmCKCount"
    const char *caption;         // "采购进货退货统计表"
    const char *statementName;   // "fdCKCount"
    const char *table;           // the header table; its lines are table + "_2"
    const char *firstKind;       // measures 1 and 2
    const char *secondKind;      // measures 3 and 4, or null
    QList<Grouping> groupings;
    QList<ReportFilter> filters;
    QStringList measures;
    const char *errorText;

    QString objectName() const;   // "frmCKCount"
    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, int grouping, ReportStatement &out,
                   QString *error) const;

    static const QList<BillCountReport> &all();
    static const BillCountReport *byMenu(const QString &menu);
    static const QList<QPair<const char *, const char *>> &goodsColumns();
};
