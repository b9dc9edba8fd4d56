/*
 * Holds the table of period reports and turns an entry into the SQL that runs it. A caller finds
 * its report with byMenu, which searches the list built once by all, and then calls statement with
 * the period, the filter values and the audit choice. That call produces the sorted rows' query, a
 * separate body for the footer sums and the parameters they share. An entry is plain data, so its
 * select, conditions, grouping, order and sums must agree on their column names and on the table
 * aliases they use.
 */
#include "reports/periodreports.h"

#include "printing/billtype.h"


namespace {

using I = FilterInput;

// Puts a report's own leading columns before the shared delivery totals; each pair is a result
// column and its heading.
QList<QPair<QString, QString>> salesColumns(QList<QPair<QString, QString>> lead)
{
    return lead + QList<QPair<QString, QString>>{{"BILLMONEY", "单据总金额"}, {"BILLQTY", "送货总数量"}, {"YHMONEY", "优惠总金额"},
                                                 {"YSMONEY", "应收总金额"}, {"GETEDMONEY", "已收总金额"}};
}

// Each name must be a column of the select that uses this list, as the footer sums are built from
// these names.
const QStringList SalesAmounts = {"BILLMONEY", "BILLQTY", "YHMONEY", "YSMONEY", "GETEDMONEY"};

} // namespace

bool PeriodReport::statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                             QString *error) const
{
    // The conditions may not be empty, because whatever follows is joined on with AND; a report
    // without any of its own gives "1 = 1".
    QString where = QStringLiteral(" WHERE ") + QString::fromLatin1(conditions);
    if (periodColumn)
        where += QStringLiteral(" AND %1 BETWEEN :d1 AND :d2").arg(QString::fromLatin1(periodColumn));
    // Both dates are bound even without a period column, since some selects name :d1 and :d2
    // themselves: the movement reports in each part of their union, the profit per bill in its
    // inner query.
    Params params{{"d1", from}, {"d2", to}};
    // The filters extend both the condition text and the parameters. On failure the method leaves
    // before it touches out, so the caller's earlier statement stays as it was.
    if (!ReportFilters::conditions(filters, values, QString(), where, params, error))
        return false;
    if (auditChoice)
        where += ReportFilters::auditCondition(audit);
    // Starting from a fresh statement matters because the sum expressions below are appended; a
    // reused one would otherwise keep those of the last run.
    out = ReportStatement();
    out.sql = select + where;
    // Grouping has to follow the complete WHERE clause, so the filters and the audit choice pick
    // bills before they are summed. Reports that list single lines or bills leave groupBy unset.
    if (groupBy && *groupBy)
        out.sql += QStringLiteral(" GROUP BY ") + QString::fromLatin1(groupBy);
    // the footer sums the rows unsorted: a sort inside the sum's derived table is work for
    // nothing (and sorts every long text column of every row)
    out.sumsBody = QStringLiteral(" FROM (%1) R").arg(out.sql);
    // A quoted name is matched by exact case, and the engine stores unquoted aliases in upper
    // case, so the names in sums have to be written in upper case.
    for (const QString &column : sums)
        out.sumExpressions << QStringLiteral("R.\"%1\"").arg(column);
    // Here every row also carries the footer totals, so that one reading serves the page and its
    // footer. The separate sums body above is filled all the same, from the statement before it is
    // wrapped.
    if (sumsBeside) {
        QStringList columns{QStringLiteral("R.*")}, order, carried;
        for (int i = 0; i < sums.size(); ++i) {
            // An empty OVER () sums over the whole result without merging rows: rows of 3 and 4
            // both carry 7. The columns are named by their position in sums, so that order must
            // not change between here and the reading of the totals.
            columns << QStringLiteral("SUM(R.\"%1\") OVER () AS %2").arg(sums[i], Reports::besideColumn(i));
            carried << QStringLiteral(", W.") + Reports::besideColumn(i);
        }
        // Outside the derived table the inner aliases are gone, so "S.SPCODE, S.CKNAME" becomes
        // "R.SPCODE, R.CKNAME". The sort columns must therefore be in the select's output, and an
        // item may not contain a comma of its own.
        for (const QString &item : QString::fromLatin1(orderBy).split(u','))
            order << QStringLiteral("R.") + item.trimmed().section(u'.', -1);
        out.sql = QStringLiteral("SELECT %1 FROM (%2) R ORDER BY %3").arg(columns.join(QStringLiteral(", ")), out.sql, order.join(QStringLiteral(", ")));
        // The describe text still has two places open: %2 takes the sorted statement, which it
        // names W, and %3 the totals to pass on. Each carried item brings its own leading comma,
        // so an empty list leaves valid SQL.
        if (!describe.isEmpty())   // the sorted rows drive the join that describes them
            out.sql = describe.arg(out.sql, carried.join(QString()));
        out.sumsBeside = true;
    } else {
        // The order is added last, after the footer's body has taken its copy of the statement.
        out.sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(orderBy);
    }
    out.params = params;
    out.sums = sums;
    return true;
}

// The entries written out here come first, then the sales by period, then the movement reports.
// The customer report groups by code and name, so a customer billed under two names gets a row for
// each.
const QList<PeriodReport> &PeriodReport::all()
{
    // Built on the first call and kept until the program ends, so pointers into it stay valid. The
    // two profit reports count differently: per line it is SPMONEY less SPINMONEY, 120 - 90 = 30;
    // per bill it is YSMONEY less the cost of all its lines, so 190 with lines costing 90 and 60
    // gives 40.
    static const QList<PeriodReport> reports = QList<PeriodReport>{
        {.menu = "mmkhSum",
         .objectName = "frmKhSum",
         .caption = "按客户统计送货",
         .statementName = "fdKHSum",
         .select = "SELECT a.CUSCODE, a.CUSNAME, SUM(a.BILLMONEY) AS BILLMONEY, SUM(a.BILLQTY) AS BILLQTY, SUM(a.YHMONEY) AS YHMONEY, "
                   "SUM(a.YSMONEY) AS YSMONEY, SUM(a.GETEDMONEY) AS GETEDMONEY FROM BUSBILL a",
         .conditions = "a.BILLTYPE = 'XS'",
         .groupBy = "a.CUSCODE, a.CUSNAME",
         .orderBy = "a.CUSCODE, a.CUSNAME",
         .filters = {{.caption = "客户名称", .expression = "a.CUSNAME", .input = I::Partner}},
         .auditChoice = true,
         .columns = salesColumns({{"CUSCODE", "客户编码"}, {"CUSNAME", "客户名称"}}),
         .sums = SalesAmounts,
         .counts = {"BILLQTY"},
         .errorText = "按客户统计报表出错：",
         .printKind = int(TBillType::btKhSum),
         // the customers who sold most, beside the table
         .chart = {.label = "CUSNAME", .value = "BILLMONEY", .top = 10, .title = "送货金额前十名客户"}},
        {.menu = "mmEmpSum",
         .objectName = "frmEmpSum",
         .caption = "按经手人统计报表",
         .statementName = "fdEmpSum",
         .select = "SELECT a.BILLMAN, SUM(a.BILLMONEY) AS BILLMONEY, SUM(a.YHMONEY) AS YHMONEY, "
                   "SUM(a.YSMONEY) AS YSMONEY, SUM(a.GETEDMONEY) AS GETEDMONEY, SUM(a.BILLQTY) AS BILLQTY FROM BUSBILL a",
         .conditions = "a.BILLTYPE = 'XS'",
         .groupBy = "a.BILLMAN",
         .orderBy = "a.BILLMAN",
         .filters = {{.caption = "经手人", .expression = "a.BILLMAN", .input = I::Employee}},
         .auditChoice = true,
         // the quantity last, unlike per customer
         .columns = {{"BILLMAN", "经手人"}, {"BILLMONEY", "单据总金额"}, {"YHMONEY", "优惠总金额"}, {"YSMONEY", "应收总金额"},
                     {"GETEDMONEY", "已收总金额"}, {"BILLQTY", "送货总数量"}},
         .sums = SalesAmounts,
         .counts = {"BILLQTY"},
         .errorText = "按经手人统计报表出错：",
         .printKind = int(TBillType::btEmpSum),
         .chart = {.label = "BILLMAN", .value = "BILLMONEY", .top = 10, .title = "送货金额前十名经手人"}},
        {.menu = "mmSpLR",
         .objectName = "frmSpLR",
         .caption = "商品利润明细",
         .statementName = "fdSPLR",
         .select = "SELECT a.DDATE, b.BILLCODE, a.CUSCODE, a.CUSNAME, a.BILLMAN, b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPPINPAI, b.SPCOLOR, b.SPSN, "
                   "b.SPQTY, b.SPPRICE, b.JK, b.JKPRICE, b.SPMONEY, b.SPINPRICE AS MYPRICE, b.SPINMONEY, "
                   "COALESCE(b.SPMONEY, 0) - COALESCE(b.SPINMONEY, 0) AS MYMONEY FROM BUSBILL a, BUSBILL_2 b, ZLSPINFO c",
         .conditions = "a.BILLTYPE = 'XS' AND a.BILLCODE = b.BILLCODE AND a.ISSH = TRUE AND b.SPCODE = c.SPCODE",
         .orderBy = "a.DDATE, b.BILLCODE, b.SH",
         .filters = ReportFilters::deliveryGoodsFilters() +
                    QList<ReportFilter>{{.caption = "客户名称", .expression = "a.CUSNAME", .input = I::Partner},
                                        {.caption = "经手人", .expression = "a.BILLMAN", .input = I::Employee}},
         .columns = {{"DDATE", "业务日期"},   {"BILLCODE", "单据编号"}, {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"},
                     {"SPDW", "计量单位"},    {"SPPINPAI", "品牌名称"}, {"SPCOLOR", "颜色名称"}, {"SPSN", "条形码"},     {"SPQTY", "送货数量"},
                     {"SPPRICE", "商品单价"}, {"JK", "折扣"},           {"JKPRICE", "折后单价"}, {"SPMONEY", "送货金额"}, {"MYPRICE", "成本单价"},
                     {"SPINMONEY", "成本金额"}, {"MYMONEY", "商品利润"}, {"CUSCODE", "客户编码"}, {"CUSNAME", "客户名称"}, {"BILLMAN", "经手人"}},
         .sums = {"SPQTY", "JK", "SPMONEY", "SPINMONEY", "MYMONEY"},
         .note = "未审核单据不在统计范围内\n\n            利润=应收金额-成本金额",
         .errorText = "生成商品利润明细出错：",
         .printKind = int(TBillType::btSpLRSum)},
        {.menu = "mmBillLR",
         .objectName = "frmBillLRSum",
         .caption = "整张销售送货单利润统计",
         .statementName = "fdBillLR",
         // the cost of each delivery of the period summed by its bill number alone, then joined to its header
         .select = "SELECT a.BILLCODE, a.DDATE, a.CUSCODE, a.CUSNAME, a.BILLMAN, a.BILLMONEY, a.YHMONEY, a.YSMONEY, c.SPINMONEY, "
                   "COALESCE(a.YSMONEY, 0) - c.SPINMONEY AS MYMONEY FROM BUSBILL a JOIN (SELECT l.BILLCODE, SUM(COALESCE(l.SPINMONEY, 0)) AS SPINMONEY "
                   "FROM BUSBILL h JOIN BUSBILL_2 l ON l.BILLCODE = h.BILLCODE WHERE h.BILLTYPE = 'XS' AND h.ISSH = TRUE AND h.DDATE BETWEEN :d1 AND :d2 "
                   "GROUP BY l.BILLCODE) c ON c.BILLCODE = a.BILLCODE",
         .conditions = "a.BILLTYPE = 'XS' AND a.ISSH = TRUE",
         .orderBy = "a.DDATE, a.BILLCODE",
         .filters = {ReportFilters::captioned("客户名称", "a.CUSNAME", I::Partner, "BUSBILL", "CUSNAME"),
                     ReportFilters::captioned("经手人", "a.BILLMAN", I::Employee, "BUSBILL", "BILLMAN")},
         .columns = {{"BILLCODE", "单据编号"}, {"DDATE", "业务日期"},  {"CUSCODE", "客户编码"}, {"CUSNAME", "客户名称"}, {"BILLMAN", "经手人"},
                     {"BILLMONEY", "单据金额"}, {"YHMONEY", "优惠金额"}, {"YSMONEY", "应收金额"}, {"SPINMONEY", "成本金额"}, {"MYMONEY", "整单利润"}},
         .sums = {"BILLMONEY", "YHMONEY", "YSMONEY", "SPINMONEY", "MYMONEY"},
         .note = "提醒：未审核单据不在统计范围内\n\n            利润=应收金额-成本金额",
         .errorText = "生成送货单利润报表错误：",
         .printKind = int(TBillType::btBillLRSum),
         .captionFlag = "SXCH",
         .gridCaptions = "BUSBILL"},
    } + salesByPeriod() + movements();
    return reports;
}

const PeriodReport *PeriodReport::byMenu(const QString &menu)
{
    // Case is ignored, so "MMKHSUM" finds "mmkhSum". Two menu names that differ only in case would
    // clash, and the earlier entry would win. An unknown menu gives a null pointer, which the
    // caller has to check.
    for (const PeriodReport &r : all())
        if (QString::fromLatin1(r.menu).compare(menu, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}
