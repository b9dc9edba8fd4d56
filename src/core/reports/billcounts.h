#pragma once

#include "bills/billkinds.h"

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
        const char *name = nullptr;                        // "按供应商统计"
        QList<QPair<const char *, const char *>> leading = {};  // (expression, caption); none: goods alone
        bool department = false;                           // joins the department classes (d)
        const char *goodsName = "商品名称";                // the caption of the goods' name column
    };

    // The sides of a report: the kinds made out to `partner` that move stock in the first
    // direction give measures 1 and 2, those of the other direction measures 3 and 4.
    enum class Side { In, Out };

    const char *menu = nullptr;            // its menu item and rights row ("mmCKCount")
    const char *windowName = nullptr;      // the window's object name ("frmCKCount")
    const char *statementName = nullptr;   // the data module's statement ("fdCKCount")
    const char *caption = nullptr;         // "采购进货退货统计表"
    BillPartner partner = BillPartner::None;   // whose kinds it counts
    Side first = Side::In;                 // which of their directions comes first
    QList<Grouping> groupings = {};
    QList<ReportFilter> filters = {};
    QStringList measures = {};
    const char *errorText = nullptr;

    QString objectName() const { return QString::fromLatin1(windowName); }
    // The kinds of each side, from the kinds table: the first side's, then the other's (none
    // for a report over kinds of one direction).
    QList<QList<const BillKind *>> sides() const;
    // The header table whose captions its filters take: its first kind's.
    QString captionTable() const { return sides().value(0).value(0)->header(); }
    bool statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, int grouping, ReportStatement &out,
                   QString *error) const;

    static const QList<BillCountReport> &all();
    static const BillCountReport *byMenu(const QString &menu);
    static const QList<QPair<const char *, const char *>> &goodsColumns();
};
