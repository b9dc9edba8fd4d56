/*
 * Turns the filled-in boxes of a report into SQL conditions, and builds the filter descriptions
 * they are read from. A filter and its value meet only by index, so the order of a list such as
 * goodsFilters() is also the order its values must arrive in. The description's expression becomes
 * SQL text, while what the user entered travels in the parameters.
 */
#include "reports/reportfilters.h"

namespace ReportFilters {

bool conditions(const QList<ReportFilter> &filters, const QStringList &values, const QString &side, QString &sql, Params &params,
                QString *error)
{
    for (int i = 0; i < filters.size(); ++i) {
        const ReportFilter &f = filters.at(i);
        // A list of values shorter than the filters is allowed: value(i) gives an empty string
        // past its end, which counts as off.
        const QString value = values.value(i).trimmed();
        if (value.isEmpty() || (f.side && side != QLatin1String(f.side)))
            continue;
        // Numbered by the filter's position, not by how many are on: with only the third filter
        // set the parameter is :f2. Two filter lists sharing one Params would therefore collide.
        const QString name = QStringLiteral("f%1").arg(i);
        if (f.input == FilterInput::GoodsClass || f.input == FilterInput::Department) {
            bool ok = false;
            // "12)五金类" gives 12. Text without ")" is taken whole, so "12" is accepted too and
            // "五金类" is refused.
            const int id = value.section(u')', 0, 0).trimmed().toInt(&ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("“%1”不是一个类别或部门。").arg(value);
                // Conditions of earlier filters are already in `sql` and `params` by now, so a
                // caller must drop both on false.
                return false;
            }
            params.set(name, id);
        } else if (f.input == FilterInput::AuditState) {
            const QString audited = QStringLiteral("已审核");
            if (value != audited && value != QStringLiteral("未审核")) {
                if (error)
                    *error = QStringLiteral("“%1”不是一个审核状态。").arg(value);
                return false;
            }
            // Bound as a boolean, true for "已审核", to match the audit column.
            params.set(name, value == audited);
        } else if (f.input == FilterInput::Like) {
            params.set(name, u'%' + value + u'%');
        } else {
            params.set(name, value);
        }
        // The leading AND means the statement must already have a WHERE condition to follow.
        sql += QStringLiteral(" AND %1 %2 :%3").arg(QString::fromLatin1(f.expression), f.input == FilterInput::Like ? QStringLiteral("LIKE") : QStringLiteral("="), name);
    }
    return true;
}

QString auditCondition(AuditChoice choice, const QString &alias)
{
    switch (choice) {
    case AuditChoice::Audited: return QStringLiteral(" AND %1.ISSH = TRUE").arg(alias);
    case AuditChoice::Unaudited: return QStringLiteral(" AND %1.ISSH = FALSE").arg(alias);
    case AuditChoice::All: break;
    }
    return QString();
}

ReportFilter captioned(const char *caption, const char *expression, FilterInput input, const char *table, const char *column,
                       int dictionary)
{
    return {.caption = caption,
            .expression = expression,
            .input = input,
            .dictionary = dictionary,
            .captionTable = table,
            .captionColumn = column};
}

ReportFilter goods(const char *caption, const char *expression, const char *column)
{
    ReportFilter f = captioned(caption, expression, FilterInput::Goods, "ZLSPINFO", column);
    f.goodsColumn = column;
    return f;
}

ReportFilter goodsDictionary(const char *caption, const char *expression, int dictionary, const char *column)
{
    return captioned(caption, expression, FilterInput::Dictionary, "ZLSPINFO", column, dictionary);
}

// The expressions expect the bill lines under alias b and the goods table, with its CLASSID, under
// alias c; a select without them cannot use this list.
QList<ReportFilter> goodsFilters()
{
    using I = FilterInput;
    return {goods("商品编码", "b.SPCODE", "SPCODE"),
            goods("商品名称", "b.SPNAME", "SPNAME"),
            goodsDictionary("规格型号", "b.SPKG", 3, "SPKG"),
            goodsDictionary("品牌名称", "b.SPPINPAI", 2, "SPPINPAI"),
            goodsDictionary("商品颜色", "b.SPCOLOR", 1, "SPCOLOR"),
            goods("条形码", "b.SPSN", "SPSN"),
            {.caption = "商品类别", .expression = "c.CLASSID", .input = I::GoodsClass}};
}

// Tests the same columns in the same order as goodsFilters(), but specification, brand and colour
// come from the goods picker instead of a dictionary.
QList<ReportFilter> deliveryGoodsFilters()
{
    using I = FilterInput;
    return {goods("货品编码", "b.SPCODE", "SPCODE"),
            goods("货品名称", "b.SPNAME", "SPNAME"),
            goods("货品规格", "b.SPKG", "SPKG"),
            goods("品牌名称", "b.SPPINPAI", "SPPINPAI"),
            goods("颜色名称", "b.SPCOLOR", "SPCOLOR"),
            goods("条形码", "b.SPSN", "SPSN"),
            {.caption = "商品类别", .expression = "c.CLASSID", .input = I::GoodsClass}};
}

} // namespace ReportFilters
