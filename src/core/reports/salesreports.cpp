/*
 * Expands a small table of period units into report descriptions, two for each unit. One builder
 * groups bill lines by unit and goods, the other groups bill headers by unit alone. Nothing is
 * queried here: the result is SQL pieces, filters, captions and chart settings for other code to
 * run. Descriptions hold plain char pointers, so composed names are stored for the life of the
 * program, while literals are passed on directly.
 */
#include "reports/periodreports.h"

#include "printing/billtype.h"

// Sales deliveries per day, month and year: by goods within each period unit, and the bill
// amounts of each unit. Six reports over one shape; they differ in the unit's expression.

namespace {

using I = FilterInput;

// One row feeds both the goods and the bill window, which share the caption, error text, print
// kind, span and quick periods.
struct Unit
{
    // Goes into the composed names: "Day" yields mmDaySaleByGoods, frmDaySale and fdDaySale for
    // goods, and mmDaySaleByBill, frmDaySaleBill and fdDaySaleBill for bills.
    const char *name;         // "Day", "Month", "Year"
    // Serves both as the selected column and as the grouping, so it must be valid SQL in either
    // place and use the alias a.
    const char *expression;   // the period unit of a bill
    const char *caption;      // the window's caption
    const char *unitCaption;  // the unit column's caption, goods and bill windows
    const char *billUnitCaption;
    const char *qtyCaption;
    const char *errorText;
    TBillType printKind;
    PeriodSpan span;
    QuickPeriods quick;
};

// LEFT works on the date's text form: 2024-03-15 cut to 7 characters is 2024-03, and cut to 4 it
// is 2024. Those texts still sort in time order.
const Unit Units[] = {
    {"Day", "a.DDATE", "每日商品送货统计", "业务日期", "日期", "总送货数量", "生成每日送货统计报表错误：", TBillType::btDaySale, PeriodSpan::Month,
     QuickPeriods::None},
    {"Month", "LEFT(a.DDATE, 7)", "每月商品送货统计", "月份", "月份", "送货总数量", "生成每月送货统计报表错误：", TBillType::btMonthSale,
     PeriodSpan::Month, QuickPeriods::Months},
    {"Year", "LEFT(a.DDATE, 4)", "年终销售报表", "年份", "年份", "送货总数量", "生成年终送货统计报表错误：", TBillType::btYearSale,
     PeriodSpan::Year, QuickPeriods::Years},
};

// Names that live as long as the program: the descriptions keep pointers to them.
const char *keep(const QString &text)
{
    // Growing the list may move the QByteArray objects, but their character data stays where it
    // is, so pointers handed out earlier remain valid. Entries must therefore never be removed or
    // modified.
    static QList<QByteArray> texts;
    texts.append(text.toUtf8());
    return texts.last().constData();
}

// Shared by the goods windows and the daily bill window. The expressions of these three filters
// rely on BUSBILL having the alias a.
const ReportFilter Partner{"客户名称", "a.CUSNAME", I::Partner, 0, nullptr, "BUSBILL", "CUSNAME"};
const ReportFilter Handler{"经手人", "a.BILLMAN", I::Employee, 0, nullptr, "BUSBILL", "BILLMAN"};
const ReportFilter State{"审核状态", "a.ISSH", I::AuditState};

PeriodReport goodsWindow(const Unit &u)
{
    const QString unit = QString::fromLatin1(u.expression);
    // Used in both the select list and the grouping. Keeping one string guarantees that the two
    // agree, as SQL requires for columns that are not aggregated.
    const QString goods = QStringLiteral("b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPPINPAI, b.SPCOLOR, b.SPSN");
    // The initialisers are matched by position, so a value added or dropped here shifts the
    // meaning of those after it.
    PeriodReport r{keep(QStringLiteral("mm%1SaleByGoods").arg(QString::fromLatin1(u.name))),
                   keep(QStringLiteral("frm%1Sale").arg(QString::fromLatin1(u.name))),
                   u.caption,
                   keep(QStringLiteral("fd%1Sale").arg(QString::fromLatin1(u.name))),
                   QStringLiteral("SELECT %1 AS DDATE, %2, SUM(b.SPQTY) AS SPQTY, SUM(b.SPMONEY) AS SPMONEY FROM BUSBILL a, BUSBILL_2 b, ZLSPINFO c")
                       .arg(unit, goods),
                   "a.BILLTYPE = 'XS' AND a.BILLCODE = b.BILLCODE AND b.SPCODE = c.SPCODE",
                   keep(unit + QStringLiteral(", ") + goods),
                   "1, 2",
                   QList<ReportFilter>{Partner, Handler, {"结算方式", "a.MONEYTYPE", I::Dictionary, 7, nullptr, "BUSBILL", "MONEYTYPE"},
                                       {"送货方式", "a.SHTYPE", I::Dictionary, 8, nullptr, "BUSBILL", "SHTYPE"}} +
                       ReportFilters::deliveryGoodsFilters() + QList<ReportFilter>{State},
                   false,
                   {{"DDATE", QString::fromUtf8(u.unitCaption)},
                    {"SPCODE", "商品编码"},
                    {"SPNAME", "商品名称"},
                    {"SPKG", "规格型号"},
                    {"SPDW", "计量单位"},
                    {"SPPINPAI", "品牌名称"},
                    {"SPCOLOR", "颜色名称"},
                    {"SPSN", "条形码"},
                    {"SPQTY", QString::fromUtf8(u.qtyCaption)},
                    {"SPMONEY", "商品总金额"}},
                   {"SPQTY", "SPMONEY"},
                   {},   // the quantity too in money's pattern
                   nullptr,
                   u.errorText,
                   int(u.printKind),
                   "SXCH"};
    // Follows a different pattern from the window's own name: mmDaySaleReport, not
    // mmDaySaleByGoods.
    r.rightsKey = keep(QStringLiteral("mm%1SaleReport").arg(QString::fromLatin1(u.name)));
    r.span = u.span;
    r.quick = u.quick;
    // DDATE and SPMONEY are aliases from the select list above; renaming one there means renaming
    // it here too.
    r.chart = {"DDATE", "SPMONEY", 0, "送货金额"};
    return r;
}

// Reads bill headers without joining their lines. A join with BUSBILL_2 would repeat a header once
// per line and multiply its amounts: a bill of 100 with three lines would count as 300.
PeriodReport billWindow(const Unit &u)
{
    const QString unit = QString::fromLatin1(u.expression);
    PeriodReport r{keep(QStringLiteral("mm%1SaleByBill").arg(QString::fromLatin1(u.name))),
                   keep(QStringLiteral("frm%1SaleBill").arg(QString::fromLatin1(u.name))),
                   u.caption,
                   keep(QStringLiteral("fd%1SaleBill").arg(QString::fromLatin1(u.name))),
                   QStringLiteral("SELECT %1 AS DDATE, SUM(a.BILLMONEY) AS BILLMONEY, SUM(a.YHMONEY) AS YHMONEY, SUM(a.YSMONEY) AS YSMONEY, "
                                  "SUM(a.GETEDMONEY) AS GETEDMONEY FROM BUSBILL a")
                       .arg(unit),
                   "a.BILLTYPE = 'XS'",
                   u.expression,
                   "1",
                   // the daily window takes the delivery's captions for its filters; the others keep theirs
                   QLatin1String(u.name) == QLatin1String("Day")
                       ? QList<ReportFilter>{Partner, Handler, State}
                       : QList<ReportFilter>{{"客户名称", "a.CUSNAME", I::Partner}, {"经手人", "a.BILLMAN", I::Employee}, State},
                   false,
                   {{"DDATE", QString::fromUtf8(u.billUnitCaption)},
                    {"BILLMONEY", "单据总金额"},
                    {"YHMONEY", "优惠总金额"},
                    {"YSMONEY", "应收总金额"},
                    {"GETEDMONEY", "已收总金额"}},
                   {"BILLMONEY", "YHMONEY", "YSMONEY", "GETEDMONEY"},
                   {},
                   nullptr,
                   u.errorText,
                   int(u.printKind),
                   "SXCH"};
    // Set to an empty string, whereas the goods window gets a composed key.
    r.rightsKey = "";
    r.span = u.span;
    r.quick = u.quick;
    r.chart = {"DDATE", "BILLMONEY", 0, "单据金额"};
    r.gridCaptions = nullptr;
    return r;
}

} // namespace

QList<PeriodReport> PeriodReport::salesByPeriod()
{
    QList<PeriodReport> out;
    // The order is goods then bill within a unit, with units in table order: daily goods, daily
    // bills, monthly goods and so on.
    for (const Unit &u : Units)
        out << goodsWindow(u) << billWindow(u);
    return out;
}
