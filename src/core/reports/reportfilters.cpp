/*
 * Turns filter descriptions and the values entered for them into SQL text and bound parameters.
 * The fragments start with " AND ", so they must follow a WHERE that already holds a condition.
 * Values match filters by position alone, so a caller that joins a goods list with its own filters
 * must keep the values in that combined order. The expressions name table aliases such as a, b and
 * c, which the statement receiving them has to declare.
 */
#include "reports/reportfilters.h"

namespace ReportFilters {

bool conditions(const QList<ReportFilter> &filters, const QStringList &values, const QString &side, QString &sql, Params &params,
                QString *error)
{
    for (int i = 0; i < filters.size(); ++i) {
        const ReportFilter &f = filters.at(i);
        // An index past the end of values yields an empty string, so a short list just switches
        // the remaining filters off.
        const QString value = values.value(i).trimmed();
        if (value.isEmpty() || (f.side && side != QLatin1String(f.side)))
            continue;
        // The number is the filter's position, not a count of those in use: with only filters 0
        // and 2 filled, the parameters are :f0 and :f2.
        const QString name = QStringLiteral("f%1").arg(i);
        if (f.input == FilterInput::GoodsClass || f.input == FilterInput::Department) {
            bool ok = false;
            // "12)五金类" gives 12, and a bare "12" passes as well; "五金类" has no number and is
            // refused.
            const int id = value.section(u')', 0, 0).trimmed().toInt(&ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("“%1”不是一个类别或部门。").arg(value);
                // Conditions of earlier filters are already in sql and params at this point, so a
                // caller must discard both after false.
                return false;
            }
            params.set(name, id);
        } else if (f.input == FilterInput::AuditState) {
            // Only the two list texts are accepted; otherwise a misspelt state would be bound as
            // false and select the unaudited bills.
            const QString audited = QStringLiteral("已审核");
            if (value != audited && value != QStringLiteral("未审核")) {
                if (error)
                    *error = QStringLiteral("“%1”不是一个审核状态。").arg(value);
                return false;
            }
            params.set(name, value == audited);
        } else if (f.input == FilterInput::Like) {
            params.set(name, u'%' + value + u'%');
        } else {
            params.set(name, value);
        }
        sql += QStringLiteral(" AND %1 %2 :%3").arg(QString::fromLatin1(f.expression), f.input == FilterInput::Like ? QStringLiteral("LIKE") : QStringLiteral("="), name);
    }
    return true;
}

QString auditCondition(AuditChoice choice, const QString &alias)
{
    switch (choice) {
    // The alias must be the one the statement gives its bill table.
    case AuditChoice::Audited: return QStringLiteral(" AND %1.ISSH = TRUE").arg(alias);
    case AuditChoice::Unaudited: return QStringLiteral(" AND %1.ISSH = FALSE").arg(alias);
    case AuditChoice::All: break;
    }
    return QString();
}

QList<ReportFilter> goodsFilters()
{
    using I = FilterInput;
    // Fields left out at the end keep their defaults, so the class filter has no caption table.
    // Its expression needs the goods table joined as c, beside the rows in b.
    return {{"商品编码", "b.SPCODE", I::Goods, 0, "SPCODE", "ZLSPINFO", "SPCODE"},
            {"商品名称", "b.SPNAME", I::Goods, 0, "SPNAME", "ZLSPINFO", "SPNAME"},
            {"规格型号", "b.SPKG", I::Dictionary, 3, nullptr, "ZLSPINFO", "SPKG"},
            {"品牌名称", "b.SPPINPAI", I::Dictionary, 2, nullptr, "ZLSPINFO", "SPPINPAI"},
            {"商品颜色", "b.SPCOLOR", I::Dictionary, 1, nullptr, "ZLSPINFO", "SPCOLOR"},
            {"条形码", "b.SPSN", I::Goods, 0, "SPSN", "ZLSPINFO", "SPSN"},
            {"商品类别", "c.CLASSID", I::GoodsClass}};
}

QList<ReportFilter> deliveryGoodsFilters()
{
    using I = FilterInput;
    return {{"货品编码", "b.SPCODE", I::Goods, 0, "SPCODE", "ZLSPINFO", "SPCODE"},
            {"货品名称", "b.SPNAME", I::Goods, 0, "SPNAME", "ZLSPINFO", "SPNAME"},
            {"货品规格", "b.SPKG", I::Goods, 0, "SPKG", "ZLSPINFO", "SPKG"},
            {"品牌名称", "b.SPPINPAI", I::Goods, 0, "SPPINPAI", "ZLSPINFO", "SPPINPAI"},
            {"颜色名称", "b.SPCOLOR", I::Goods, 0, "SPCOLOR", "ZLSPINFO", "SPCOLOR"},
            {"条形码", "b.SPSN", I::Goods, 0, "SPSN", "ZLSPINFO", "SPSN"},
            {"商品类别", "c.CLASSID", I::GoodsClass}};
}

} // namespace ReportFilters
