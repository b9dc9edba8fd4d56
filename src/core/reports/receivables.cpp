/*
 * Nets one kind of bill against its opposite kind per partner, and holds the two ready
 * descriptions that do so, one for customers and one for suppliers. Both run the same statement(),
 * which reads nothing of a description but saleKind and returnKind. The select list, columns() and
 * each description's captions share one order of seven columns, so a change to one must be made in
 * all.
 */
#include "reports/receivables.h"

#include "printing/billtype.h"

// The two partner columns must stay in front: statement() takes its footer sums from what follows
// them.
const QStringList &ReceivablesReport::columns()
{
    static const QStringList c = {"CUSCODE", "CUSNAME", "BILLMONEY", "YHMONEY", "YSMONEY", "GETEDMONEY", "NOGETMONEY"};
    return c;
}

ReportStatement ReceivablesReport::statement(const QDate &from, const QDate &to, const QString &partnerName) const
{
    ReportStatement s;
    // The second half of the union negates its sums, so the outer SUM subtracts: sales of 1000 and
    // returns of 200 give 800. A partner with returns alone shows negative amounts.
    s.sql = QStringLiteral(
                "SELECT CUSCODE, CUSNAME, SUM(BILLMONEY) AS BILLMONEY, SUM(YHMONEY) AS YHMONEY, SUM(YSMONEY) AS YSMONEY, "
                "SUM(GETEDMONEY) AS GETEDMONEY, SUM(NOGETMONEY) AS NOGETMONEY FROM ("
                "SELECT CUSCODE, CUSNAME, SUM(BILLMONEY) AS BILLMONEY, SUM(YHMONEY) AS YHMONEY, SUM(YSMONEY) AS YSMONEY, "
                "SUM(GETEDMONEY) AS GETEDMONEY, SUM(YSMONEY - GETEDMONEY) AS NOGETMONEY FROM BUSBILL "
                "WHERE ISSH = TRUE AND BILLTYPE = '%1' AND DDATE BETWEEN :dDate1 AND :dDate2 GROUP BY CUSCODE, CUSNAME "
                "UNION ALL "
                "SELECT CUSCODE, CUSNAME, 0 - SUM(BILLMONEY), 0 - SUM(YHMONEY), 0 - SUM(YSMONEY), 0 - SUM(GETEDMONEY), "
                "0 - SUM(YSMONEY - GETEDMONEY) FROM BUSBILL "
                "WHERE ISSH = TRUE AND BILLTYPE = '%2' AND DDATE BETWEEN :dDate3 AND :dDate4 GROUP BY CUSCODE, CUSNAME) T "
                "WHERE 1 = 1")
                .arg(QString::fromLatin1(saleKind), QString::fromLatin1(returnKind));
    // Both halves need the same period, or returns would be netted against other days; BETWEEN
    // includes both end dates.
    s.params = {{"dDate1", from}, {"dDate2", to}, {"dDate3", from}, {"dDate4", to}};
    // The name has to go in before GROUP BY is appended; the base text ends in "WHERE 1 = 1" so
    // that an AND can follow. A blank name keeps all partners.
    if (!partnerName.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND CUSNAME = :name");
        s.params.set(QStringLiteral("name"), partnerName.trimmed());
    }
    s.sql += QStringLiteral(" GROUP BY CUSCODE, CUSNAME ORDER BY CUSCODE, CUSNAME");
    s.sums = columns().mid(2);
    return s;
}

const ReceivablesReport &ReceivablesReport::customers()
{
    static const ReceivablesReport r{
        .menu = "mmYs",
        .objectName = "frmYsGetCount",
        .caption = "客户应收款统计",
        .statementName = "fdYsGetCount",
        .saleKind = "XS",
        .returnKind = "XT",
        .partnerBox = "客户名称",
        .rule = "应收款=销售单减去销退单",
        .captionGroup = "SXCH",
        .captions = {"客户编码", "客户名称", "单据总金额", "优惠总金额", "应收总金额", "已收总金额", "未收总金额"},
        .errorText = "统计应收款时发生错误：",
        .printKind = int(TBillType::btNotGetMoney),
    };
    return r;
}

// The supplier's code and name come from the same CUSCODE and CUSNAME columns; only the bill kinds
// and the captions turn the result into payables.
const ReceivablesReport &ReceivablesReport::suppliers()
{
    static const ReceivablesReport r{
        .menu = "mmYf",
        .objectName = "frmYfGetCount",
        .caption = "供应商应付款统计",
        .statementName = "fdYfGetCount",
        .saleKind = "JH",
        .returnKind = "TH",
        .partnerBox = "供应商",
        .rule = "应付款=采购单减去退货单",
        .captionGroup = "CKJH",
        .captions = {"供应商编码", "供应商名称", "单据总金额", "优惠总金额", "应付总金额", "已付总金额", "未付总金额"},
        .errorText = "统计应付款时发生错误：",
        .printKind = int(TBillType::btNotPayMoney),
    };
    return r;
}
