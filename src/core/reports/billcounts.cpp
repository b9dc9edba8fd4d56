/*
 * Turns a table of count reports into one SQL statement per request. A report is looked up by its
 * menu name; sides() splits the bill kinds of its partner type by stock direction, and statement()
 * writes one SELECT for each header table of each side, chains them with UNION ALL and sums the
 * result per leading and goods column. The branches must agree in their columns, so the aliases
 * L0, Q0, M0 and so on tie the inner SELECTs to the outer one. Measure captions come in pairs,
 * quantity then amount, in the order in which sides() returns the directions.
 */
#include "reports/billcounts.h"

#include <QMap>

#include <algorithm>

namespace {

using I = FilterInput;
using G = BillCountReport::Grouping;
using Side = BillCountReport::Side;

// The names a filter of one side only is given (ReportFilter::side).
const char *const InSide = "in";
const char *const OutSide = "out";

// Filter and grouping expressions use the aliases of the FROM clause in statement(): a is the bill
// header, b its line, c the goods row.
const ReportFilter Handler = {.caption = "经  手 人", .expression = "a.BILLMAN", .input = I::Employee};
const ReportFilter Warehouse = {.caption = "仓库名称", .expression = "a.CKNAME", .input = I::Warehouse};
const G ByHandler = {.name = "按经手人统计", .leading = {{"a.BILLMAN", "经手人"}}};
const G ByGoods = {.name = "按商品统计"};
// The alias d exists only when department is set; without the flag d.CLASSNAME would name a table
// that is not in the query.
const G ByDepartment = {.name = "按部门统计", .leading = {{"d.CLASSNAME", "部门名称"}}, .department = true};

// The goods picked by `column` in the count reports' own words (no caption lookup).
ReportFilter picked(const char *caption, const char *expression, const char *column)
{
    return {.caption = caption, .expression = expression, .input = I::Goods, .goodsColumn = column};
}

// A filter given a side is meant for the branches of that direction; a null side leaves it
// unrestricted.
ReportFilter dictionary(const char *caption, const char *expression, int dictionary, const char *side = nullptr)
{
    return {.caption = caption, .expression = expression, .input = I::Dictionary, .dictionary = dictionary, .side = side};
}

// The count reports' goods filters, in their own words (no caption lookup), then the class and
// the warehouse.
QList<ReportFilter> withGoods(QList<ReportFilter> own)
{
    return own + QList<ReportFilter>{picked("货品编码", "b.SPCODE", "SPCODE"),
                                     picked("货品名称", "b.SPNAME", "SPNAME"),
                                     picked("条形码", "b.SPSN", "SPSN"),
                                     dictionary("货品规格", "b.SPKG", 3),
                                     dictionary("品牌名称", "b.SPPINPAI", 2),
                                     dictionary("颜色名称", "b.SPCOLOR", 1),
                                     {.caption = "商品类别", .expression = "c.CLASSID", .input = I::GoodsClass},
                                     Warehouse};
}

} // namespace

// The order here is the column order of the result and, after the leading columns, its sort order.
// The names must be columns of every line table counted, because each branch selects them from b.
const QList<QPair<const char *, const char *>> &BillCountReport::goodsColumns()
{
    static const QList<QPair<const char *, const char *>> c = {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"},
                                                               {"SPDW", "单位"},       {"SPCOLOR", "颜色"},     {"SPPINPAI", "品牌"},
                                                               {"SPSN", "条形码"}};
    return c;
}

// The position of a grouping in its list is the index statement() takes. A report over two
// directions needs four measures, one over a single direction two, and the first pair belongs to
// the direction named by first.
const QList<BillCountReport> &BillCountReport::all()
{
    static const QList<BillCountReport> reports = {
        {
            .menu = "mmCKCount",
            .windowName = "frmCKCount",
            .statementName = "fdCKCount",
            .caption = "采购进货退货统计表",
            .partner = BillPartner::Supplier,
            .first = Side::In,
            .groupings = {{.name = "按供应商统计",
                           .leading = {{"a.CUSCODE", "供应商编码"}, {"a.CUSNAME", "供应商名称"}},
                           .goodsName = "货品名称"},
                          ByHandler,
                          ByGoods},
            .filters = withGoods({{.caption = "供 应 商", .expression = "a.CUSNAME", .input = I::Partner}, Handler}),
            .measures = {"采购收货数量", "采购收货金额", "采购退货数量", "采购退货金额"},
            .errorText = "生成采购收货退货统计报表出错,请重试：",
        },
        {
            .menu = "mmXSCount",
            .windowName = "frmXSCount",
            .statementName = "fdXSCount",
            .caption = "销售送货退货统计表",
            .partner = BillPartner::Customer,
            .first = Side::Out,
            .groupings = {{.name = "按客户统计", .leading = {{"a.CUSCODE", "客户编码"}, {"a.CUSNAME", "客户名称"}}}, ByHandler, ByGoods},
            .filters = withGoods({{.caption = "客户名称", .expression = "a.CUSNAME", .input = I::Partner}, Handler}),
            .measures = {"销售送货数量", "销售送货金额", "销售退货数量", "销售退货金额"},
            .errorText = "生成销售送货退货统计报表出错,请重试：",
        },
        {
            .menu = "mmLRCount",
            .windowName = "frmLRCount",
            .statementName = "fdLRCount",
            .caption = "领用出库退回统计",
            .partner = BillPartner::Requisitioner,
            .first = Side::Out,
            .groupings = {ByDepartment, ByHandler, ByGoods, {.name = "按领用退回人统计", .leading = {{"a.LRMAN", "领用/退回人"}}}},
            .filters = withGoods({{.caption = "部门", .expression = "a.DEPTID", .input = I::Department},
                                  Handler,
                                  {.caption = "领用人", .expression = "a.LRMAN", .input = I::Employee}}),
            .measures = {"领用数量", "领用金额", "退回数量", "退回金额"},
            .errorText = "生成领用出库退回统计报表出错,请重试：",
        },
        {
            .menu = "mmOtherCount",
            .windowName = "frmOtherCount",
            .statementName = "fdOtherCount",
            .caption = "其它入库出库统计表",
            .partner = BillPartner::Unit,
            .first = Side::Out,
            .groupings = {{.name = "按往来单位统计", .leading = {{"a.CUSCODE", "单位编码"}, {"a.CUSNAME", "单位名称"}}}, ByHandler, ByGoods},
            .filters = withGoods({{.caption = "单位名称", .expression = "a.CUSNAME", .input = I::Partner},
                                  Handler,
                                  dictionary("出库类型", "a.INOUTTYPE", 11, OutSide),
                                  dictionary("入库类型", "a.INOUTTYPE", 10, InSide)}),
            .measures = {"出库数量", "出库金额", "入库数量", "入库金额"},
            .errorText = "生成其它入库出库统计报表出错,请重试：",
        },
        {
            .menu = "mmSCCount",
            .windowName = "frmSCCount",
            .statementName = "fdSCCount",
            .caption = "生产入库统计",
            .partner = BillPartner::Department,
            .first = Side::In,
            .groupings = {ByDepartment, ByHandler, ByGoods},
            .filters = withGoods({{.caption = "部门", .expression = "a.DEPTID", .input = I::Department}, Handler}),
            .measures = {"入库数量", "入库金额"},
            .errorText = "生成生产入库统计报表出错,请重试：",
        },
    };
    return reports;
}

// The pointer leads into the static list of all(), so it stays valid and is not the caller's to
// delete; an unknown menu gives null.
const BillCountReport *BillCountReport::byMenu(const QString &menu)
{
    for (const BillCountReport &r : all())
        if (QString::fromLatin1(r.menu).compare(menu, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Any effect other than In counts as the out direction. Within a side the kinds keep the order of
// the kinds table, which decides whose header captionTable() takes.
QList<QList<const BillKind *>> BillCountReport::sides() const
{
    QList<const BillKind *> in, out;
    for (const BillKind &k : BillKinds::all())
        if (k.partner == partner)
            (k.effect == StockEffect::In ? in : out) << &k;
    QList<QList<const BillKind *>> both = first == Side::In ? QList{in, out} : QList{out, in};
    // A report over one direction ends up with a single list, whatever first says. statement()
    // relies on this: it takes the first kind of each side without checking for an empty one.
    both.removeAll(QList<const BillKind *>());
    return both;
}

// On failure of a filter it returns false before out is touched, so the caller's old statement
// survives.
bool BillCountReport::statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, int grouping,
                                ReportStatement &out, QString *error) const
{
    // An index out of range falls to the nearest grouping: with three groupings, -1 gives 0 and 9
    // gives 2. The report needs at least one grouping. value() returns a copy, which the const
    // reference keeps alive to the end of the function.
    const Grouping &g = groupings.value(qBound(0, grouping, int(groupings.size()) - 1));
    QStringList inner;   // the leading and goods columns of each branch
    QStringList outer;
    QStringList groupBy;
    for (int i = 0; i < g.leading.size(); ++i) {
        // For the supplier grouping the first pass gives "a.CUSCODE AS L0" inside, k.L0 under its
        // caption outside, and k.L0 as the group key. The numbered alias hides from the outer
        // query which expression is behind it.
        inner << QStringLiteral("%1 AS L%2").arg(QString::fromLatin1(g.leading[i].first)).arg(i);
        outer << QStringLiteral("k.L%1 AS \"%2\"").arg(i).arg(QString::fromUtf8(g.leading[i].second));
        groupBy << QStringLiteral("k.L%1").arg(i);
    }
    for (const auto &[column, caption] : goodsColumns()) {
        // The name column's caption depends on the grouping, so it is swapped here. qstrcmp
        // compares the text; == would compare two pointers.
        const char *shown = qstrcmp(column, "SPNAME") == 0 ? g.goodsName : caption;
        inner << QStringLiteral("b.%1").arg(QString::fromLatin1(column));
        outer << QStringLiteral("k.%1 AS \"%2\"").arg(QString::fromLatin1(column), QString::fromUtf8(shown));
        groupBy << QStringLiteral("k.%1").arg(QString::fromLatin1(column));
    }
    // One parameter set serves the whole statement: every branch repeats :d1 and :d2, and the
    // filters of each side work on the same set.
    Params params{{"d1", from}, {"d2", to}};
    const QList<QList<const BillKind *>> kinds = sides();
    QStringList branches;
    for (int side = 0; side < kinds.size(); ++side) {
        const BillKind &any = *kinds[side].first();
        // The text is appended after the join conditions of a branch, hence the leading AND;
        // whatever auditCondition() returns must likewise be empty or bring its own.
        QString cond = QStringLiteral(" AND a.DDATE BETWEEN :d1 AND :d2") + ReportFilters::auditCondition(audit);
        if (!ReportFilters::conditions(filters, values, QString::fromLatin1(any.effect == StockEffect::In ? InSide : OutSide), cond,
                                       params, error))
            return false;
        // Each branch fills its own pair and puts typed zeros in the other, so that the UNION
        // columns match. With two sides, side 0 selects SPQTY and SPMONEY as Q0 and M0, and zeros
        // as Q1 and M1. This local list hides the report's captions of the same name until the
        // loop body ends.
        QStringList measures;
        for (int m = 0; m < kinds.size(); ++m)
            measures << (m == side ? QStringLiteral("b.SPQTY AS Q%1, b.SPMONEY AS M%1").arg(m)
                                   : QStringLiteral("CAST(0 AS NUMERIC(18,4)) AS Q%1, CAST(0 AS NUMERIC(18,4)) AS M%1").arg(m));
        // the side's kinds, table by table (a kind of a table of its own has no BILLTYPE)
        QMap<QString, QStringList> byTable;
        // Kinds sharing a header table go into one branch with an IN list, so the table is read
        // once per side. The map sorts by table name, which keeps the branch order stable.
        for (const BillKind *k : kinds[side])
            byTable[k->header()] << QStringLiteral("'%1'").arg(k->codeText());
        for (auto t = byTable.cbegin(); t != byTable.cend(); ++t) {
            // The search cannot fail, as the key came from this same list. The first kind found
            // speaks for the whole table, so kinds with the same header must also agree on lines()
            // and hasKindColumn().
            const BillKind &of = **std::find_if(kinds[side].cbegin(), kinds[side].cend(), [&](const BillKind *k) { return k->header() == t.key(); });
            const QString kindCond = of.hasKindColumn() ? QStringLiteral("a.BILLTYPE IN (%1) AND ").arg(t.value().join(QStringLiteral(", "))) : QString();
            // The eight texts go in with a single arg() call, so a percent sign inside an inserted
            // condition is not taken for a placeholder. The joins are inner: a line whose goods
            // code has no ZLSPINFO row is not counted, nor, when grouping by department, a bill
            // without a matching class.
            branches << QStringLiteral("SELECT %1, %2 FROM %3 a, %4 b, ZLSPINFO c%5 WHERE %6a.BILLCODE = b.BILLCODE "
                                       "AND b.SPCODE = c.SPCODE%7%8")
                            .arg(inner.join(QStringLiteral(", ")), measures.join(QStringLiteral(", ")), t.key(), of.lines(),
                                 g.department ? QStringLiteral(", ZLEMPLOYEECLASS d") : QString(), kindCond,
                                 g.department ? QStringLiteral(" AND a.DEPTID = d.ID") : QString(), cond);
        }
    }
    // Out here measures is the report's caption list again: side 0 takes captions 0 and 1, side 1
    // takes 2 and 3.
    for (int m = 0; m < kinds.size(); ++m)
        outer << QStringLiteral("SUM(k.Q%1) AS \"%2\", SUM(k.M%1) AS \"%3\"").arg(m).arg(measures.value(2 * m), measures.value(2 * m + 1));
    out = ReportStatement();
    // UNION ALL matters, since a plain UNION would merge identical lines and count them once.
    // Grouping covers every goods column, not just the code, so lines of one code with differing
    // names or colours stay separate rows.
    out.sql = QStringLiteral("SELECT %1 FROM (%2) k GROUP BY %3 ORDER BY %3")
                  .arg(outer.join(QStringLiteral(", ")), branches.join(QStringLiteral(" UNION ALL ")), groupBy.join(QStringLiteral(", ")));
    out.params = params;
    // The totals go by caption because the outer SELECT names its sum columns that way.
    out.sums = measures;
    return true;
}
