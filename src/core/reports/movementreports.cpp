#include "reports/periodreports.h"

#include "bills/stockmovements.h"
#include "printing/billtype.h"

// How bills moved goods: line by line with a signed quantity (over every kind, over the kinds
// with a trading partner, over the kinds with a department), and the movement summary per
// goods item and warehouse.

namespace {

using I = FilterInput;

// The order the movement reports list the kinds' lines in; a kind not named here comes after.
const QStringList DetailOrder = {"JH", "TH", "XS", "XT", "LR", "LT", "SC", "DB+", "DB-", "RK", "CK", "PD"};
const QStringList SummaryOrder = {"JH", "TH", "XS", "XT", "RK", "CK", "LR", "LT", "SC", "PD", "DB+", "DB-"};

using StockMovements::Side;

// The kinds named to a trading partner (or another unit) and those named to a department.
bool namesPartner(const BillKind &k)
{
    return k.isTrade() || k.partner == BillPartner::Unit;
}
bool namesDepartment(const BillKind &k)
{
    return k.partner == BillPartner::Requisitioner || k.partner == BillPartner::Department;
}

enum class Scope { Every, Partner, Department };

// The expression of result column `column` in the select of side `m`.
QString expression(const Side &m, const QString &column)
{
    const bool other = !m.kind->isTrade();   // lines without discounts or an order number
    if (column == QLatin1String("CKNAME"))
        return QStringLiteral("a.") + m.warehouseColumn;
    if (column == QLatin1String("STYPE"))
        return QStringLiteral("CAST('%1' AS VARCHAR(20))").arg(m.kind->movementType());
    if (column == QLatin1String("SPQTY") || column == QLatin1String("SPMONEY"))
        return m.sign < 0 ? QStringLiteral("0 - COALESCE(b.%1, 0)").arg(column) : QStringLiteral("b.") + column;
    if (column == QLatin1String("DBILLCODE") && other)
        return QStringLiteral("CAST('' AS VARCHAR(20))");
    if (column == QLatin1String("JK") && other)
        return QStringLiteral("CAST(1 AS NUMERIC(18, 4))");
    if (column == QLatin1String("JKPRICE") && other)
        return QStringLiteral("b.SPPRICE");
    if (column == QLatin1String("CLASSNAME"))
        return QStringLiteral("c.CLASSNAME");
    static const QStringList header = {"BILLCODE", "DDATE", "BILLMAN", "ISSH", "SHMAN", "MYBILLCODE", "CUSCODE", "CUSNAME", "DBILLCODE", "DEPTID"};
    return (header.contains(column) ? QStringLiteral("a.") : QStringLiteral("b.")) + column;
}

// SELECT <columns> FROM (one select per movement of the scope) a; each select keeps the lines
// of its bills dated in the period. Rows come by movement, then date, bill and line.
QString movementSelect(Scope scope, const QStringList &columns)
{
    QStringList selects;
    int order = 0;
    for (const Side &m : StockMovements::inOrder(DetailOrder)) {
        ++order;
        if ((scope == Scope::Partner && !namesPartner(*m.kind)) || (scope == Scope::Department && !namesDepartment(*m.kind)))
            continue;
        QStringList items;
        for (const QString &c : columns)
            items << expression(m, c) + QStringLiteral(" AS ") + c;
        if (scope == Scope::Department)
            items << QStringLiteral("a.DEPTID");   // what the department filter compares
        items << QStringLiteral("%1 AS MOVEMENT").arg(order) << QStringLiteral("b.SH");
        QString from = QStringLiteral("%1 a JOIN %2 b ON b.BILLCODE = a.BILLCODE").arg(m.kind->header(), m.kind->lines());
        if (scope == Scope::Department)
            from += QStringLiteral(" JOIN ZLEMPLOYEECLASS c ON c.ID = a.DEPTID");
        QString where = QStringLiteral("a.DDATE BETWEEN :d1 AND :d2");
        if (m.kind->hasKindColumn())
            where += QStringLiteral(" AND a.BILLTYPE = '%1'").arg(m.kind->codeText());
        selects << QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(items.join(QStringLiteral(", ")), from, where);
    }
    return QStringLiteral("SELECT %1 FROM (%2) a").arg(columns.join(QStringLiteral(", ")), selects.join(QStringLiteral(" UNION ALL ")));
}

QList<ReportFilter> movementFilters(Scope scope)
{
    QList<ReportFilter> filters = {ReportFilters::goods("商品编码", "a.SPCODE", "SPCODE"),
                                   ReportFilters::goods("商品名称", "a.SPNAME", "SPNAME"),
                                   ReportFilters::goods("规格型号", "a.SPKG", "SPKG"),
                                   ReportFilters::goods("颜色名称", "a.SPCOLOR", "SPCOLOR"),
                                   ReportFilters::goods("品牌名称", "a.SPPINPAI", "SPPINPAI"),
                                   ReportFilters::goods("条形码", "a.SPSN", "SPSN"),
                                   {.caption = "仓库选择", .expression = "a.CKNAME", .input = I::Warehouse},
                                   {.caption = "经手人", .expression = "a.BILLMAN", .input = I::Employee}};
    if (scope == Scope::Partner)
        filters.append({.caption = "客户名称", .expression = "a.CUSNAME", .input = I::Partner});
    if (scope == Scope::Department)
        filters.append({.caption = "部门名称", .expression = "a.DEPTID", .input = I::Department});
    return filters;
}

using Columns = QList<QPair<QString, QString>>;

QStringList names(const Columns &columns)
{
    QStringList out;
    for (const auto &c : columns)
        out << c.first;
    return out;
}

PeriodReport movementReport(Scope scope, const char *menu, const char *objectName, const char *caption, const char *statementName,
                            const Columns &columns, const QStringList &sums, const char *errorText, TBillType printKind)
{
    return {
        .menu = menu,
        .objectName = objectName,
        .caption = caption,
        .statementName = statementName,
        .select = movementSelect(scope, names(columns)),
        .conditions = "1 = 1",
        .orderBy = "a.MOVEMENT, a.DDATE, a.BILLCODE, a.SH",
        .filters = movementFilters(scope),
        .auditChoice = true,
        .columns = columns,
        .sums = sums,
        .counts = {"SPQTY"},
        .errorText = errorText,
        .printKind = int(printKind),
        .periodColumn = nullptr,   // the select binds the period in each of its parts
        .auditUnchosen = true,
    };
}

// The audited lines of the period, each with its stock row and kind, from every bill table in
// one pass (a transfer once for each side); grouped once by stock row into a sum per measure by
// kind and the period's totals; then the stock row of each group for its description and the
// present stock.
PeriodReport movementSummary()
{
    // Each line is taken with the record key of its stock row: the engine sorts whole records of
    // the fields it groups, and a key of eight bytes and a kind of three characters sort far
    // faster than the long goods code and warehouse name the rows are later described by. The
    // join is a left one so that the engine reads each period's headers by date first and looks
    // the stock row up per line; lines without a stock row form one group without a key, which
    // the final join drops, as the summary has no row for them.
    const QString lines = QStringLiteral(
        "SELECT S.RDB$DB_KEY AS QS_S, %2 AS K, COALESCE(b.SPQTY, 0) AS Q, %3 AS M FROM %4 a JOIN %6 b ON b.BILLCODE = a.BILLCODE "
        "LEFT JOIN STOCKINFO S ON S.SPCODE = b.SPCODE AND S.CKNAME = %1 WHERE a.ISSH = TRUE AND a.DDATE BETWEEN :d1 AND :d2%5");
    QStringList passes;
    for (const StockMovements::Pass &pass : StockMovements::passes()) {
        const bool money = pass.sides.first().money;
        const QString kinds = pass.kindCondition(QStringLiteral("a"));
        passes << lines.arg(QStringLiteral("a.") + pass.warehouseColumn, pass.sideKey(QStringLiteral("a")),
                            money ? QStringLiteral("COALESCE(b.SPMONEY, 0)") : QStringLiteral("CAST(0 AS NUMERIC(18, 4))"), pass.header,
                            kinds.isEmpty() ? QString() : QStringLiteral(" AND ") + kinds, pass.lines);
    }
    Columns columns = {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "单位"},
                       {"SPCOLOR", "颜色"},     {"SPPINPAI", "品牌"},   {"SPSN", "条形码"},     {"CKNAME", "仓库名称"}};
    QStringList sums, counts, amounts, inKinds, outKinds;
    QStringList select{QStringLiteral("T.QS_S")};
    for (const Side &m : StockMovements::inOrder(SummaryOrder)) {
        const QString &name = m.summaryName;
        const QString kind = QStringLiteral("'%1'").arg(m.key);
        (m.sign > 0 ? inKinds : outKinds) << kind;
        for (const char *what : {"QTY", "MONEY"}) {
            const bool qty = QLatin1String(what) == QLatin1String("QTY");
            if (!m.money && !qty)
                continue;
            const QString column = name + QString::fromLatin1(what);
            select << QStringLiteral("SUM(CASE WHEN T.K = %1 THEN T.%2 ELSE 0 END) AS %3").arg(kind, qty ? QStringLiteral("Q") : QStringLiteral("M"), column);
            columns.append({column, m.summaryCaption + (qty ? QStringLiteral("总数量") : QStringLiteral("总金额"))});
            sums << column;
            (qty ? counts : amounts) << column;
        }
    }
    const QString in = inKinds.join(QStringLiteral(", ")), out = outKinds.join(QStringLiteral(", "));
    select << QStringLiteral("SUM(CASE WHEN T.K IN (%1) THEN T.Q ELSE 0 END) AS RKQTY").arg(in)
           << QStringLiteral("SUM(CASE WHEN T.K IN (%1) THEN T.M ELSE 0 END) AS RKMONEY").arg(in)
           << QStringLiteral("SUM(CASE WHEN T.K IN (%1) THEN T.Q ELSE 0 END) AS CKQTY").arg(out)
           << QStringLiteral("SUM(CASE WHEN T.K IN (%1) THEN T.M ELSE 0 END) AS CKMONEY").arg(out)
           << QStringLiteral("SUM(CASE WHEN T.K IN (%1) THEN T.Q ELSE 0 - T.Q END) AS THISQTY").arg(in);
    columns += Columns{{"RKQTY", "本期入库总数量"}, {"RKMONEY", "本期入库总金额"}, {"CKQTY", "本期出库总数量"},
                       {"CKMONEY", "本期出库总金额"}, {"THISQTY", "本期结余总数量"}, {"NOWQTY", "现有库存数量"}};
    sums << QStringLiteral("RKQTY") << QStringLiteral("RKMONEY") << QStringLiteral("CKQTY") << QStringLiteral("CKMONEY")
         << QStringLiteral("THISQTY") << QStringLiteral("NOWQTY");
    counts << QStringLiteral("RKQTY") << QStringLiteral("CKQTY") << QStringLiteral("THISQTY") << QStringLiteral("NOWQTY");
    const QList<ReportFilter> goods = {ReportFilters::goods("商品编码", "S.SPCODE", "SPCODE"),
                                       ReportFilters::goods("商品名称", "S.SPNAME", "SPNAME"),
                                       ReportFilters::goods("规格型号", "S.SPKG", "SPKG"),
                                       ReportFilters::goods("颜色名称", "S.SPCOLOR", "SPCOLOR"),
                                       {.caption = "仓库选择", .expression = "S.CKNAME", .input = I::Warehouse},
                                       ReportFilters::goods("品牌名称", "S.SPPINPAI", "SPPINPAI"),
                                       ReportFilters::goods("条形码", "S.SPSN", "SPSN")};
    // Grouped by the stock row's key first; the groups go through the filters, their footer
    // sums and their sort narrow (the key, the two sort columns, the figures), and only then is
    // each row described by its key: a footer computed over (and a sort of) the long
    // descriptive texts costs as much again as reading the month's lines.
    QStringList narrow{QStringLiteral("G.QS_S, S.SPCODE, S.CKNAME")}, described{QStringLiteral(
                                                                          "D.SPCODE, D.SPNAME, D.SPKG, D.SPDW, D.SPCOLOR, D.SPPINPAI, D.SPSN, D.CKNAME")};
    for (const QString &c : sums) {
        narrow << (c == QLatin1String("NOWQTY") ? QStringLiteral("S.SPQTY AS NOWQTY") : QStringLiteral("G.") + c);
        described << QStringLiteral("W.") + c;
    }
    return {
        .menu = "mmJXCSUM",
        .objectName = "frmInOutSum",
        .caption = "进出存汇总",
        .statementName = "fdInOutSum",
        .select = QStringLiteral("SELECT %1 FROM (SELECT %2 FROM (%3) T GROUP BY T.QS_S) G JOIN STOCKINFO S ON S.RDB$DB_KEY = G.QS_S")
                      .arg(narrow.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")), passes.join(QStringLiteral(" UNION ALL "))),
        .conditions = "1 = 1",
        .orderBy = "S.SPCODE, S.CKNAME",
        .filters = goods,
        .columns = columns,
        .sums = sums,
        .counts = counts,
        .note = "未审核单据不在汇总范围",
        .errorText = "生成商品进出存汇总表出错,请重试：",
        .rightsKey = "mmInOutSum",
        .periodColumn = nullptr,   // the select binds the period in each of its passes
        .amounts = amounts,
        // a month of lines is read once for the page and its footer
        .sumsBeside = true,
        .errorsAsWarnings = true,
        .describe = QStringLiteral("SELECT %1%3 FROM (%2) W JOIN STOCKINFO D ON D.RDB$DB_KEY = W.QS_S").arg(described.join(QStringLiteral(", "))),
    };
}

} // namespace

QList<PeriodReport> PeriodReport::movements()
{
    const Columns goods = {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "单位"},
                           {"SPCOLOR", "颜色"},     {"SPPINPAI", "品牌"},   {"SPSN", "条形码"}};
    const Columns detail = Columns{{"CKNAME", "仓库名称"}, {"BILLCODE", "单据编号"}, {"BILLMAN", "经手人"}, {"STYPE", "单据类型"},
                                   {"SPQTY", "数量变动"}} +
                           goods + Columns{{"ISSH", "审核状态"}, {"DDATE", "业务日期"}};
    const Columns byPartner = Columns{{"CKNAME", "仓库名称"}, {"BILLCODE", "单据编号"},   {"CUSCODE", "往来单位编码"}, {"CUSNAME", "往来单位名称"},
                                      {"DBILLCODE", "订单号码"}, {"MYBILLCODE", "自定义单号"}, {"DDATE", "业务日期"},       {"BILLMAN", "经手人"},
                                      {"STYPE", "单据类型"},   {"ISSH", "审核状态"},       {"SHMAN", "审核人"},          {"SPQTY", "数量"},
                                      {"SPCODE", "商品编码"},  {"SPNAME", "商品名称"},     {"SPPRICE", "单价"},          {"JK", "折扣"},
                                      {"JKPRICE", "折后价"},   {"SPMONEY", "金额"},        {"SPNOTE", "备注说明"},       {"SPKG", "规格型号"},
                                      {"SPDW", "单位"},        {"SPCOLOR", "颜色"},        {"SPPINPAI", "品牌"},         {"SPSN", "条形码"}};
    const Columns byDept = Columns{{"CLASSNAME", "部门名称"}, {"CKNAME", "仓库名称"}, {"BILLCODE", "单据编码"},
                                   {"DDATE", "业务日期"},   {"BILLMAN", "经手人"},     {"STYPE", "单据类型"}, {"ISSH", "审核状态"},
                                   {"SHMAN", "审核人"},     {"MYBILLCODE", "自定义单号"}, {"SPQTY", "数量"},   {"SPCODE", "商品编码"},
                                   {"SPNAME", "商品名称"},  {"SPKG", "规格型号"},     {"SPPRICE", "单价"},    {"SPMONEY", "金额"},
                                   {"SPNOTE", "备注说明"},  {"SPDW", "单位"},         {"SPCOLOR", "颜色"},    {"SPPINPAI", "品牌"},
                                   {"SPSN", "条形码"}};
    PeriodReport partner = movementReport(Scope::Partner, "mmInOutDetailByUnit", "frmInOutDetailByUnit", "往来单位出入库明细", "fdInOutDetailByUnit",
                                          byPartner, {"SPQTY"}, "生成往来单位出入库明细报表错误,请重试：", TBillType::btInOutDetailByUnit);
    partner.amounts = {"SPMONEY"};
    PeriodReport department = movementReport(Scope::Department, "mmInOutDetailByDept", "frmInOutDetailByDept", "部门出入明细表",
                                             "fdInOutDetailByDept", byDept, {"SPQTY", "SPMONEY"}, "生成商品出入库明细报表错误,请重试：",
                                             TBillType::btInOutDetailByDept);
    return {movementReport(Scope::Every, "mmJXCDetail", "frmInOutDetail", "库存出入明细报表", "fdInOutDetail", detail, {"SPQTY"},
                           "生成商品出入库明细报表错误,请重试：", TBillType::btInOutDetail),
            partner, department, movementSummary()};
}
