/*
 * Expands a table of period units into report descriptions, two for each unit: one totals the bill
 * lines by goods, the other the bill headers. salesByPeriod() walks the table and passes each row
 * to goodsWindow() and billWindow(). Both give the unit's expression the result name DDATE, which
 * lets columns and chart stay the same whatever the unit is. The descriptions hold bare character
 * pointers, so text put together at run time has to pass through keep() before it is stored in
 * one.
 */
#include "reports/periodreports.h"

#include "printing/billtype.h"

// Sales deliveries per day, month and year: by goods within each period unit, and the bill
// amounts of each unit. Six reports over one shape; they differ in the unit's expression.

namespace {

using I = FilterInput;

// The pointers are copied into the descriptions as they are, so each must point to text that
// outlives them, as the literals in Units do.
struct Unit
{
    // Cuts the date's text from the left: 2024-03-15 gives 2024-03 with 7 characters and 2024 with
    // 4. With the year in front, sorting this text also sorts by time.
    const char *expression;   // the period unit of a bill
    const char *caption;      // the window's caption
    // The names of the two windows (by goods, by bill), of their statements, and of the menu
    // item that holds them (and gives the goods window its rights).
    const char *goodsMenu, *goodsWindow, *goodsStatement;
    const char *billMenu, *billWindow, *billStatement;
    const char *reportMenu;
    const char *unitCaption;  // the unit column's caption, goods and bill windows
    const char *billUnitCaption;
    const char *qtyCaption;
    const char *errorText;
    TBillType printKind;
    PeriodSpan span;
    QuickPeriods quick;
    bool billFiltersCaptioned;   // the bill window's filters take the delivery's captions
};

// The order here is the order in which salesByPeriod() returns the reports. A further row would
// add two more.
const Unit Units[] = {
    {
        .expression = "a.DDATE",
        .caption = "每日商品送货统计",
        .goodsMenu = "mmDaySaleByGoods",
        .goodsWindow = "frmDaySale",
        .goodsStatement = "fdDaySale",
        .billMenu = "mmDaySaleByBill",
        .billWindow = "frmDaySaleBill",
        .billStatement = "fdDaySaleBill",
        .reportMenu = "mmDaySaleReport",
        .unitCaption = "业务日期",
        .billUnitCaption = "日期",
        .qtyCaption = "总送货数量",
        .errorText = "生成每日送货统计报表错误：",
        .printKind = TBillType::btDaySale,
        .span = PeriodSpan::Month,
        .quick = QuickPeriods::None,
        .billFiltersCaptioned = true,
    },
    {
        .expression = "LEFT(a.DDATE, 7)",
        .caption = "每月商品送货统计",
        .goodsMenu = "mmMonthSaleByGoods",
        .goodsWindow = "frmMonthSale",
        .goodsStatement = "fdMonthSale",
        .billMenu = "mmMonthSaleByBill",
        .billWindow = "frmMonthSaleBill",
        .billStatement = "fdMonthSaleBill",
        .reportMenu = "mmMonthSaleReport",
        .unitCaption = "月份",
        .billUnitCaption = "月份",
        .qtyCaption = "送货总数量",
        .errorText = "生成每月送货统计报表错误：",
        .printKind = TBillType::btMonthSale,
        .span = PeriodSpan::Month,
        .quick = QuickPeriods::Months,
        .billFiltersCaptioned = false,
    },
    {
        .expression = "LEFT(a.DDATE, 4)",
        .caption = "年终销售报表",
        .goodsMenu = "mmYearSaleByGoods",
        .goodsWindow = "frmYearSale",
        .goodsStatement = "fdYearSale",
        .billMenu = "mmYearSaleByBill",
        .billWindow = "frmYearSaleBill",
        .billStatement = "fdYearSaleBill",
        .reportMenu = "mmYearSaleReport",
        .unitCaption = "年份",
        .billUnitCaption = "年份",
        .qtyCaption = "送货总数量",
        .errorText = "生成年终送货统计报表错误：",
        .printKind = TBillType::btYearSale,
        .span = PeriodSpan::Year,
        .quick = QuickPeriods::Years,
        .billFiltersCaptioned = false,
    },
};

// Statement parts built from a unit live as long as the program: the descriptions keep
// pointers to them.
const char *keep(const QString &text)
{
    // When the list grows, the byte arrays move but their character data stays where it is, so
    // pointers handed out earlier remain valid. Removing or changing an entry would break them.
    // Each call adds an entry, even for a text already kept.
    static QList<QByteArray> texts;
    texts.append(text.toUtf8());
    return texts.last().constData();
}

// A filter the delivery's caption rows may rename, by its header column.
ReportFilter delivery(const char *caption, const char *expression, FilterInput input, const char *column, int dictionary = 0)
{
    return ReportFilters::captioned(caption, expression, input, "BUSBILL", column, dictionary);
}

// These shared filters are built at program start, so salesByPeriod() must not be called from a
// static initialiser in another source file: they might not exist yet. Their expressions need the
// bill header under alias a, which both windows provide.
const ReportFilter Partner = delivery("客户名称", "a.CUSNAME", I::Partner, "CUSNAME");
const ReportFilter Handler = delivery("经手人", "a.BILLMAN", I::Employee, "BILLMAN");
// Neither window sets an audit choice or tests ISSH in its conditions, so with this filter off,
// audited and unaudited bills are counted together.
const ReportFilter State{.caption = "审核状态", .expression = "a.ISSH", .input = I::AuditState};

// Gives one row per unit and goods. The join repeats a bill's header for each of its lines, so
// only line amounts (b.SPQTY, b.SPMONEY) may be summed here; a header amount of a bill with three
// lines would count three times.
PeriodReport goodsWindow(const Unit &u)
{
    const QString unit = QString::fromLatin1(u.expression);
    // Used in both the select list and GROUP BY, which must name the same columns. Goods sold
    // under two names or colours come out as separate rows.
    const QString goods = QStringLiteral("b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPPINPAI, b.SPCOLOR, b.SPSN");
    // The join to ZLSPINFO is what lets the class filter test c.CLASSID; it also leaves out lines
    // whose goods code is not in that table. The order "1, 2" is the unit, then the goods code.
    // The grid has many rows per unit, and the chart adds them up to one bar for each DDATE.
    return {
        .menu = u.goodsMenu,
        .objectName = u.goodsWindow,
        .caption = u.caption,
        .statementName = u.goodsStatement,
        .select = QStringLiteral("SELECT %1 AS DDATE, %2, SUM(b.SPQTY) AS SPQTY, SUM(b.SPMONEY) AS SPMONEY FROM BUSBILL a, BUSBILL_2 b, ZLSPINFO c")
                      .arg(unit, goods),
        .conditions = "a.BILLTYPE = 'XS' AND a.BILLCODE = b.BILLCODE AND b.SPCODE = c.SPCODE",
        .groupBy = keep(unit + QStringLiteral(", ") + goods),
        .orderBy = "1, 2",
        .filters = QList<ReportFilter>{Partner, Handler, delivery("结算方式", "a.MONEYTYPE", I::Dictionary, "MONEYTYPE", 7),
                                       delivery("送货方式", "a.SHTYPE", I::Dictionary, "SHTYPE", 8)} +
                   ReportFilters::deliveryGoodsFilters() + QList<ReportFilter>{State},
        .columns = {{"DDATE", QString::fromUtf8(u.unitCaption)},
                    {"SPCODE", "商品编码"},
                    {"SPNAME", "商品名称"},
                    {"SPKG", "规格型号"},
                    {"SPDW", "计量单位"},
                    {"SPPINPAI", "品牌名称"},
                    {"SPCOLOR", "颜色名称"},
                    {"SPSN", "条形码"},
                    {"SPQTY", QString::fromUtf8(u.qtyCaption)},
                    {"SPMONEY", "商品总金额"}},
        .sums = {"SPQTY", "SPMONEY"},
        .counts = {},   // the quantity too in money's pattern
        .errorText = u.errorText,
        .printKind = int(u.printKind),
        .captionFlag = "SXCH",
        .rightsKey = u.reportMenu,
        .span = u.span,
        .quick = u.quick,
        .chart = {.label = "DDATE", .value = "SPMONEY", .title = "送货金额"},
    };
}

// Gives one row per unit from the headers alone, with no join, so each bill's amounts count once.
// For the same reason there are no goods filters: aliases b and c do not exist in this select.
PeriodReport billWindow(const Unit &u)
{
    const QString unit = QString::fromLatin1(u.expression);
    // The grouping is the unit's expression itself, a literal, and so needs no keep(). The empty
    // rights key means no module's rights apply, unlike the goods window, which uses those of
    // `reportMenu`. With null grid captions the columns keep the captions given here.
    return {
        .menu = u.billMenu,
        .objectName = u.billWindow,
        .caption = u.caption,
        .statementName = u.billStatement,
        .select = QStringLiteral("SELECT %1 AS DDATE, SUM(a.BILLMONEY) AS BILLMONEY, SUM(a.YHMONEY) AS YHMONEY, SUM(a.YSMONEY) AS YSMONEY, "
                                 "SUM(a.GETEDMONEY) AS GETEDMONEY FROM BUSBILL a")
                      .arg(unit),
        .conditions = "a.BILLTYPE = 'XS'",
        .groupBy = u.expression,
        .orderBy = "1",
        .filters = u.billFiltersCaptioned ? QList<ReportFilter>{Partner, Handler, State}
                                          : QList<ReportFilter>{{.caption = "客户名称", .expression = "a.CUSNAME", .input = I::Partner},
                                                                {.caption = "经手人", .expression = "a.BILLMAN", .input = I::Employee},
                                                                State},
        .columns = {{"DDATE", QString::fromUtf8(u.billUnitCaption)},
                    {"BILLMONEY", "单据总金额"},
                    {"YHMONEY", "优惠总金额"},
                    {"YSMONEY", "应收总金额"},
                    {"GETEDMONEY", "已收总金额"}},
        .sums = {"BILLMONEY", "YHMONEY", "YSMONEY", "GETEDMONEY"},
        .errorText = u.errorText,
        .printKind = int(u.printKind),
        .captionFlag = "SXCH",
        .rightsKey = "",
        .span = u.span,
        .quick = u.quick,
        .chart = {.label = "DDATE", .value = "BILLMONEY", .title = "单据金额"},
        .gridCaptions = nullptr,
    };
}

} // namespace

QList<PeriodReport> PeriodReport::salesByPeriod()
{
    // Built anew on each call, which also stores the goods groupings in keep() again; hold on to
    // the result instead of calling repeatedly.
    QList<PeriodReport> out;
    for (const Unit &u : Units)
        out << goodsWindow(u) << billWindow(u);
    return out;
}
