/*
 * Describes the detail reports, one bill kind each, and writes the query that lists the bill lines
 * of a period. The helpers at the top assemble each filter list from header filters, the shared
 * goods filters and a tail; byMenu() picks a report, and statement() turns it into SQL. The FROM
 * and WHERE text is built once and used twice, inside the sorted key query and as the body for the
 * totals, so both cover the same rows. The aliases are fixed: a is the bill header, b its line, c
 * the goods row, and d the department class, joined for the header table LRBILL alone.
 */
#include "reports/billdetails.h"

namespace {

using I = FilterInput;

// The shared goods filters always sit between head and tail, so a report controls only what comes
// before and after them.
QList<ReportFilter> withGoods(QList<ReportFilter> head, QList<ReportFilter> tail = {})
{
    return head + ReportFilters::goodsFilters() + tail;
}

// A filter of the bill's own header: the caption rows of the report's header table may rename
// its box, by the header column `column`.
ReportFilter own(const char *caption, const char *expression, FilterInput input, const char *column, int dictionary = 0)
{
    return ReportFilters::captioned(caption, expression, input, "", column, dictionary);
}

// This and the next constant are built by a call during static initialisation, so captioned() must
// not depend on objects that another source file sets up at that stage. For the same reason all()
// should first be called once this file's constants exist.
const ReportFilter Handler = own("经手人", "a.BILLMAN", I::Employee, "BILLMAN");
const ReportFilter Warehouse = own("仓库名称", "a.CKNAME", I::Warehouse, "CKNAME");
const ReportFilter Note = {.caption = "商品备注", .expression = "b.SPNOTE", .input = I::Like};

// Deliveries and receipts (with the order number) and their returns.
QList<ReportFilter> trade(const char *partner, bool order)
{
    // The order number follows the warehouse and is offered only when order is true, as for the XS
    // and JH reports; the returns XT and TH go without it.
    QList<ReportFilter> tail = {Warehouse};
    if (order)
        tail << ReportFilter{.caption = "订单号", .expression = "a.DBILLCODE", .input = I::Typed};
    return withGoods({own(partner, "a.CUSNAME", I::Partner, "CUSNAME"), Handler,
                      own("结算方式", "a.MONEYTYPE", I::Dictionary, "MONEYTYPE", 7), own("送货方式", "a.SHTYPE", I::Dictionary, "SHTYPE", 8)},
                     tail);
}

// Both directions filter the same column, a.INOUTTYPE; only the caption and the dictionary number
// differ, 10 for RK and 11 for CK.
QList<ReportFilter> other(const char *type, int dictionary)
{
    return withGoods({own("单位名称", "a.CUSNAME", I::Partner, "CUSNAME"), Handler,
                      {.caption = type, .expression = "a.INOUTTYPE", .input = I::Dictionary, .dictionary = dictionary}},
                     {Note, Warehouse});
}

QList<ReportFilter> requisition(bool note)
{
    // The note filter is put in front of the warehouse, giving the same tail order as other(). The
    // department filter has a fixed caption, while the handler's and the person's may be renamed
    // by the caption rows.
    QList<ReportFilter> tail = {Warehouse};
    if (note)
        tail.prepend(Note);
    return withGoods({{.caption = "部门", .expression = "a.DEPTID", .input = I::Department}, Handler, own("领用人", "a.LRMAN", I::Employee, "LRMAN")},
                     tail);
}

// These must be columns of the line table, because statement() prefixes each with "b." for the
// totals.
const QStringList Lines = {"SPQTY", "SPMONEY"};

} // namespace

// Each kindCode must be known to BillKinds, as kind() depends on it. Fields an entry leaves out
// keep the defaults of the struct. The list is built on the first call and not changed afterwards,
// so pointers to its entries stay valid.
const QList<BillDetailReport> &BillDetailReport::all()
{
    static const QList<BillDetailReport> reports = {
        {
            .kindCode = "XS",
            .menuName = "mmSXCHDetail",
            .windowName = "frmSXCHDetail",
            .statementName = "fdSXCHDetail",
            .caption = "销售送货明细表",
            .filters = trade("客户名称", true),
            .emptyText = "当前没有送货单明细报表。",
            .errorText = "生成销售送货单明细报表出错：",
            .fullFormats = true,
            .sums = {"SPPRICE", "SPQTY", "SPMONEY"},
        },
        {
            .kindCode = "XT",
            .menuName = "mmSXTHDetail",
            .windowName = "frmSXTHDetail",
            .statementName = "fdSXTHDetail",
            .caption = "销售退货明细表",
            .filters = trade("客户名称", false),
            .emptyText = "当前没有销售退货单明细报表。",
            .errorText = "生成销售退货单明细报表出错：",
            .sums = Lines,
        },
        {
            .kindCode = "JH",
            .menuName = "mmCKJHDetail",
            .windowName = "frmCKJHDetail",
            .statementName = "fdCKJHDetail",
            .caption = "采购进货明细表",
            .filters = trade("供应商", true),
            .emptyText = "当前没有采购单明细报表。",
            .errorText = "生成采购单明细报表出错：",
            .fullFormats = true,
            .sums = Lines,
        },
        {
            .kindCode = "TH",
            .menuName = "mmCKTHDetail",
            .windowName = "frmCKTHDetail",
            .statementName = "fdCKTHDetail",
            .caption = "采购退货明细表",
            .filters = trade("供应商", false),
            .emptyText = "当前没有采购退货单明细报表。",
            .errorText = "生成采购退货单明细报表出错：",
            .sums = Lines,
        },
        {
            .kindCode = "RK",
            .menuName = "mmSPRKDetail",
            .windowName = "frmSPRKDetail",
            .statementName = "fdSPRKDetail",
            .caption = "其它入库明细表",
            .filters = other("入库类型", 10),
            .emptyText = "当前没有其它入库单明细报表。",
            .errorText = "生成其它入库单明细报表出错：",
            .sums = Lines,
        },
        {
            .kindCode = "CK",
            .menuName = "mmSPCKDetail",
            .windowName = "frmSPCKDetail",
            .statementName = "fdSPCKDetail",
            .caption = "其它出库明细表",
            .filters = other("出库类型", 11),
            .emptyText = "当前没有其它出库单明细报表。",
            .errorText = "生成其它出库单明细报表出错：",
        },
        {
            .kindCode = "LR",
            .menuName = "mmLRCHDetail",
            .windowName = "frmLRCHDetail",
            .statementName = "fdLRCHDetail",
            .caption = "领用出库明细表",
            .filters = requisition(true),
            .emptyText = "当前没有领用出库单明细报表。",
            .errorText = "生成领用出库单明细报表出错：",
        },
        {
            .kindCode = "LT",
            .menuName = "mmLRTHDetail",
            .windowName = "frmLRTHDetail",
            .statementName = "fdLRTHDetail",
            .caption = "领用退回明细表",
            .filters = requisition(true),
            .emptyText = "当前没有领用退回单明细报表。",
            .errorText = "生成领用退回单明细报表出错：",
        },
        {
            .kindCode = "SC",
            .menuName = "mmSCRKDetail",
            .windowName = "frmSCRKDetail",
            .statementName = "fdSCRKDetail",
            .caption = "生产入库明细表",
            .filters = requisition(false),
            .emptyText = "当前没有生产入库单明细报表。",
            .errorText = "生成生产入库单明细报表出错：",
        },
        {
            .kindCode = "PD",
            .menuName = "mmKCPDDetail",
            .windowName = "frmKCPDDetail",
            .statementName = "fdKCPDDetail",
            .caption = "仓库盘点明细表",
            .filters = withGoods({Handler}, {Warehouse}),
            .emptyText = "当前没有仓库盘点单明细报表。",
            .errorText = "生成仓库盘点单明细报表出错：",
        },
        {
            .kindCode = "DB",
            .menuName = "mmCKDBDetail",
            .windowName = "frmCKDBDetail",
            .statementName = "fdCKDBDetail",
            .caption = "仓库调货明细表",
            .filters = withGoods({Handler}, {own("调入仓库", "a.INCK", I::Warehouse, "INCK"), own("调出仓库", "a.OUTCK", I::Warehouse, "OUTCK")}),
            .emptyText = "当前没有调货单明细报表。",
            .errorText = "生成仓库调货单明细报表出错：",
        },
    };
    return reports;
}

// Case does not matter in the menu name; an unknown one gives null, and a found report still
// belongs to the static list.
const BillDetailReport *BillDetailReport::byMenu(const QString &menu)
{
    for (const BillDetailReport &r : all())
        if (r.menu().compare(menu, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

const BillKind &BillDetailReport::kind() const
{
    // The lookup result is dereferenced at once, with no fallback for a code that the kinds table
    // lacks.
    return *BillKinds::byCode(QString::fromLatin1(kindCode));
}

// Conditions are collected first and out is written only after the filters have succeeded, so a
// false return leaves it as it was.
bool BillDetailReport::statement(const QDate &from, const QDate &to, const QStringList &values, AuditChoice audit, ReportStatement &out,
                                 QString *error) const
{
    const BillKind &k = kind();
    // This one flag controls four places that must agree: the join condition, the inner FROM, the
    // extra CLASSNAME column and the outer join.
    const bool department = k.header() == QLatin1String("LRBILL");
    QString where = QStringLiteral(" WHERE ");
    Params params;
    // Kinds that share a header table are told apart by BILLTYPE. A table without that column gets
    // no condition, and then :kind is not set either, so the parameters match the text.
    if (k.hasKindColumn()) {
        where += QStringLiteral("a.BILLTYPE = :kind AND ");
        params.set(QStringLiteral("kind"), k.codeText());
    }
    // This is an inner join: a bill whose DEPTID has no class row is missing from the list and
    // from the totals alike.
    if (department)
        where += QStringLiteral("a.DEPTID = d.ID AND ");
    where += QStringLiteral("a.BILLCODE = b.BILLCODE AND b.SPCODE = c.SPCODE AND a.DDATE BETWEEN :d1 AND :d2");
    params.set(QStringLiteral("d1"), from);
    params.set(QStringLiteral("d2"), to);
    // The filters extend the WHERE text and its parameters together. No side name is passed, since
    // a detail report covers a single kind.
    if (!ReportFilters::conditions(filters, values, QString(), where, params, error))
        return false;
    where += ReportFilters::auditCondition(audit);
    // Kept apart from the SELECT so that the totals can reuse it. Its comma joins get their
    // conditions from the WHERE text built above, which is why the two must be used together.
    const QString tables = QStringLiteral(" FROM %1 a, %2 b, ZLSPINFO c%3").arg(k.header(), k.lines(), department ? QStringLiteral(", ZLEMPLOYEECLASS d") : QString());
    // The aliases inside the derived table k are not visible outside it, so the outer query joins
    // the tables again under the same letters. It needs no filter of its own: k already holds just
    // the wanted pairs of header and line.
    out = ReportStatement();
    // The engine sorts whole rows, and a header and its line hold dozens of long text columns:
    // sorted as they are, a month of lines is hundreds of megabytes of sort. So the rows are
    // sorted as their two record keys alone and then read by key, in that order (the sorted
    // keys drive the join, each row fetched directly by its key); the same rows in the same
    // order as "SELECT a.*, b.*, c.CLASSID ... ORDER BY a.DDATE, a.BILLCODE, b.SH".
    out.sql = QStringLiteral("SELECT a.*, b.*, c.CLASSID%1 FROM (SELECT a.RDB$DB_KEY AS QS_A, b.RDB$DB_KEY AS QS_B")
                  .arg(department ? QStringLiteral(", d.CLASSNAME") : QString()) +
              tables + where +
              QStringLiteral(" ORDER BY a.DDATE, a.BILLCODE, b.SH) k JOIN %1 a ON a.RDB$DB_KEY = k.QS_A JOIN %2 b ON b.RDB$DB_KEY = k.QS_B "
                             "JOIN ZLSPINFO c ON c.SPCODE = b.SPCODE%3")
                  .arg(k.header(), k.lines(), department ? QStringLiteral(" JOIN ZLEMPLOYEECLASS d ON d.ID = a.DEPTID") : QString());
    out.params = params;
    // The sums name result columns, and sumExpressions runs parallel to them: "SPQTY" becomes
    // "b.SPQTY", qualified because the body joins several tables.
    out.sums = sums;
    // The body has no ORDER BY, which totals do not need, but it contains the same named
    // parameters as the main query, so it has to run with out.params.
    out.sumsBody = tables + where;
    for (const QString &s : sums)
        out.sumExpressions << QStringLiteral("b.") + s;
    return true;
}
