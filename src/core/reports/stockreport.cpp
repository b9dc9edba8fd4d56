/*
 * Builds the stock query from a filter and counts the rows that call for a reminder. The statement
 * starts from a fixed join of stock and goods, and each filter setting that is in use appends one
 * more AND condition before the ordering is added. The search field list doubles as the set of
 * expressions that may enter the SQL as text. The reminder works on rows already fetched, so it
 * covers just what that data set holds.
 */
#include "reports/stockreport.h"

namespace StockReport {

const QList<QPair<QString, QString>> &columns()
{
    // The order here differs from that of the select list in statement(), so the two have to be
    // matched by column name.
    static const QList<QPair<QString, QString>> c = {
        {"IMCODE", "拼音简码"}, {"CKNAME", "仓库名称"}, {"SPCOLOR", "商品颜色"}, {"SPPINPAI", "品牌名称"}, {"SPLOW", "库存下限"},
        {"SPHI", "库存上限"},   {"SPSN", "条形码"},     {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"},   {"SPKG", "规格型号"},
        {"SPDW", "计量单位"},   {"SPQTY", "库存数量"},  {"SPPRICE", "平均成本"}, {"SPMONEY", "库存金额"},  {"SPNOTE", "备注说明"},
        {"SPSTATE", "使用状态"}};
    return c;
}

const QList<QPair<QString, QString>> &searchFields()
{
    static const QList<QPair<QString, QString>> f = {{"b.SPCODE", "商品编码"}, {"b.SPNAME", "商品名称"}, {"b.SPKG", "规格型号"},
                                                     {"b.SPDW", "单位"},       {"b.SPPINPAI", "品牌名称"}, {"b.SPCOLOR", "颜色"},
                                                     {"b.SPSN", "条形码"},     {"a.SPNOTE", "备注说明"}, {"a.IMCODE", "拼音简码"}};
    return f;
}

ReportStatement statement(const Filter &f)
{
    ReportStatement s;
    // Here a is the goods table and b the stock table, unlike the sales reports, where b holds the
    // bill lines. A missing price or quantity makes the value 0 instead of null.
    s.sql = QStringLiteral("SELECT a.SPNOTE, a.SPSTATE, a.IMCODE, b.CKNAME, b.SPCOLOR, b.SPPINPAI, a.SPLOW, a.SPHI, b.SPSN, b.SPCODE, "
                           "b.SPNAME, b.SPKG, b.SPDW, b.SPQTY, b.SPPRICE, CAST(COALESCE(b.SPPRICE, 0) * COALESCE(b.SPQTY, 0) AS DECIMAL(18,4)) "
                           "AS SPMONEY FROM STOCKINFO b, ZLSPINFO a WHERE a.SPCODE = b.SPCODE");
    // COALESCE also drops rows without a quantity, since a null compared with 0 would not be true
    // or false.
    if (f.hideZero)
        s.sql += QStringLiteral(" AND COALESCE(b.SPQTY, 0) <> 0");
    if (!f.classes.isEmpty()) {
        QStringList marks;
        // One parameter per class: {3, 7} gives "IN (:k0,:k1)" with 3 and 7 bound.
        for (int i = 0; i < f.classes.size(); ++i) {
            marks << QStringLiteral(":k%1").arg(i);
            s.params.set(QStringLiteral("k%1").arg(i), f.classes[i]);
        }
        s.sql += QStringLiteral(" AND a.CLASSID IN (%1)").arg(marks.join(u','));
    }
    const QString key = f.key.trimmed();
    // A field name cannot be bound as a parameter and goes into the text itself, so it must equal
    // a listed expression exactly. With an unknown field the search is left out without an error.
    bool known = false;
    for (const auto &[expression, caption] : searchFields())
        known = known || expression == f.field;
    if (known && !key.isEmpty()) {
        s.sql += QStringLiteral(" AND %1 %2 :key").arg(f.field, f.exact ? QStringLiteral("=") : QStringLiteral("LIKE"));
        s.params.set(QStringLiteral("key"), f.exact ? key : u'%' + key + u'%');
    }
    if (!f.warehouse.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND b.CKNAME = :ck");
        s.params.set(QStringLiteral("ck"), f.warehouse.trimmed());
    }
    if (f.hideUnused)
        s.sql += QStringLiteral(" AND a.SPSTATE = TRUE");
    // Has to come after the last condition.
    s.sql += QStringLiteral(" ORDER BY b.CKNAME, b.SPCODE");
    s.sums = {QStringLiteral("SPQTY"), QStringLiteral("SPMONEY")};
    return s;
}

Reminder remind(const DataSet &rows)
{
    Reminder r;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const Decimal q = rows.decimal(i, QStringLiteral("SPQTY"));
        const Decimal hi = rows.decimal(i, QStringLiteral("SPHI"));
        const Decimal low = rows.decimal(i, QStringLiteral("SPLOW"));
        // The three counts are independent: a quantity of -2 with a lower limit of 5 adds to both
        // belowZero and belowLower. A quantity equal to a limit adds to neither limit count.
        r.belowZero += q.isNegative() ? 1 : 0;
        r.aboveUpper += !hi.isZero() && q > hi ? 1 : 0;
        r.belowLower += !low.isZero() && q < low ? 1 : 0;
    }
    return r;
}

} // namespace StockReport
