/*
 * Builds the grouped sales statement from a report description, and holds the two descriptions, by
 * customer and by handler. The statement method combines the fixed bill type and period with the
 * optional filter and audit choice, then sums the same list of amounts whatever the grouping. The
 * finished statement also names those amounts as its footer sums.
 */
#include "reports/salessum.h"

#include "printing/billtype.h"

namespace {
// These names serve as BUSBILL columns, result aliases and footer sums at once, so an entry must
// be a real column of that table.
const QStringList Amounts = {"BILLMONEY", "BILLQTY", "YHMONEY", "YSMONEY", "GETEDMONEY"};
}

bool SalesSumReport::statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                               QString *error) const
{
    // BETWEEN includes both end dates.
    QString where = QStringLiteral(" WHERE a.BILLTYPE = 'XS' AND a.DDATE BETWEEN :d1 AND :d2");
    Params params{{"d1", from}, {"d2", to}};
    // With a single filter, only values[0] counts and its parameter is :f0, which cannot clash
    // with :d1 and :d2.
    if (!ReportFilters::conditions({filter}, values, QString(), where, params, error))
        return false;
    where += ReportFilters::auditCondition(audit);
    QStringList sums;
    for (const QString &a : Amounts)
        sums << QStringLiteral("SUM(a.%1) AS %1").arg(a);
    // {"CUSCODE", "CUSNAME"} becomes "a.CUSCODE, a.CUSNAME". The list must not be empty, or a bare
    // "a." would remain.
    const QString group = QStringLiteral("a.") + groupColumns.join(QStringLiteral(", a."));
    // Assigned only once the filter was accepted, so a refused value leaves the caller's statement
    // untouched.
    out = ReportStatement();
    out.sql = QStringLiteral("SELECT %1, %2 FROM BUSBILL a%3 GROUP BY %1 ORDER BY %1").arg(group, sums.join(QStringLiteral(", ")), where);
    out.params = params;
    out.sums = Amounts;
    return true;
}

const SalesSumReport &SalesSumReport::customers()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SalesSumReport r{"mmkhSum", "frmKhSum", "按客户统计送货", "fdKHSum", {"CUSCODE", "CUSNAME"},
                                  {"客户名称", "a.CUSNAME", FilterInput::Partner},
                                  {{"CUSCODE", "客户编码"}, {"CUSNAME", "客户名称"}, {"BILLMONEY", "单据总金额"}, {"BILLQTY", "送货总数量"},
                                   {"YHMONEY", "优惠总金额"}, {"YSMONEY", "应收总金额"}, {"GETEDMONEY", "已收总金额"}},
                                  "按客户统计报表出错：", int(TBillType::btKhSum)};
    return r;
}

const SalesSumReport &SalesSumReport::handlers()
{
    static const SalesSumReport r{"mmEmpSum", "frmEmpSum", "按经手人统计报表", "fdEmpSum", {"BILLMAN"},
                                  {"经手人", "a.BILLMAN", FilterInput::Employee},
                                  {{"BILLMAN", "经手人"}, {"BILLMONEY", "单据总金额"}, {"YHMONEY", "优惠总金额"}, {"YSMONEY", "应收总金额"},
                                   {"GETEDMONEY", "已收总金额"}, {"BILLQTY", "送货总数量"}},
                                  "按经手人统计报表出错：", int(TBillType::btEmpSum)};
    return r;
}
