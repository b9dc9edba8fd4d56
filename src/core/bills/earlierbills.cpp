/*
 * Builds the statements with which a picker shows earlier bills: the bills of one kind in a
 * period, the lines of one bill, and the prices a partner had for one goods item. Nothing is run
 * here; each function returns SQL text with its named parameters. bills and lines choose their
 * columns by the header table that tableOf finds for the kind, while recentPrices reads the trade
 * bill tables directly. For a kind whose table they do not list, bills and lines return a
 * statement without SQL, so a caller has to check for that before running it.
 */
#include "bills/earlierbills.h"

#include "bills/billkinds.h"

namespace EarlierBills {

namespace {
// The header table of the kind whose bills the picker lists, or empty.
QString tableOf(const QString &kindCode)
{
    // An unknown code gives a null kind and so an empty name, which matches no table in the
    // callers and ends in their early return.
    const BillKind *kind = BillKinds::byCode(kindCode);
    return kind ? kind->header() : QString();
}
} // namespace

Pickers::Statement bills(const QString &kindCode, const QDate &from, const QDate &to)
{
    const QString k = kindCode.trimmed().toUpper();
    const QString table = tableOf(k);
    Pickers::Statement s;
    // The names after AS are the column names of the result, so a reader finds the bill number
    // under "单据编号" and not under BILLCODE. Each SELECT stops right after its table name, because
    // the shared condition is appended below.
    if (table == QLatin1String("BUSBILL"))
        s.sql = QStringLiteral(
            "SELECT BILLCODE AS \"单据编号\", BILLMAN AS \"经手人\", DDATE AS \"业务日期\", CUSCODE AS \"单位编码\", CUSNAME AS \"单位名称\", "
            "MONEYTYPE AS \"结算方式\", SHTYPE AS \"送货方式\", DBILLCODE AS \"订单号码\", CKNAME AS \"仓库名称\", ISSH AS \"审核状态\", "
            "SHMAN AS \"审核人\", INPUTDATE AS \"录入时间\", LASTDATE AS \"最后修改时间\", BILLMONEY AS \"单据金额\", BILLQTY AS \"单据数量\", "
            "YHMONEY AS \"优惠金额\", YSMONEY AS \"应结算金额\", GETEDMONEY AS \"已结算金额\", BILLNOTE AS \"摘要说明\" FROM BUSBILL");
    else if (table == QLatin1String("RKBILL"))
        s.sql = QStringLiteral(
            "SELECT BILLCODE AS \"单据编号\", BILLMAN AS \"经手人\", DDATE AS \"业务日期\", CUSCODE AS \"单位编码\", CUSNAME AS \"单位名称\", "
            "INOUTTYPE AS \"出入库类型\", CKNAME AS \"仓库名称\", ISSH AS \"审核状态\", SHMAN AS \"审核人\", INPUTDATE AS \"录入时间\", "
            "LASTDATE AS \"最后修改时间\", BILLMONEY AS \"单据金额\", BILLQTY AS \"单据数量\", BILLNOTE AS \"摘要说明\" FROM RKBILL");
    else if (table == QLatin1String("LRBILL"))
        s.sql = QStringLiteral(
            "SELECT BILLCODE AS \"单据编号\", BILLMAN AS \"经手人\", DDATE AS \"业务日期\", LRMAN AS \"领用人\", CKNAME AS \"仓库名称\", "
            "ISSH AS \"审核状态\", SHMAN AS \"审核人\", INPUTDATE AS \"录入时间\", LASTDATE AS \"最后修改时间\", BILLMONEY AS \"单据金额\", "
            "BILLQTY AS \"单据数量\", BILLNOTE AS \"摘要说明\" FROM LRBILL");
    else
        return s;
    // BILLTYPE keeps out bills of other kinds in the same header table. BETWEEN takes in both
    // days.
    s.sql += QStringLiteral(" WHERE BILLTYPE = :kind AND DDATE BETWEEN :d1 AND :d2 ORDER BY BILLCODE");
    s.params = {{"kind", k}, {"d1", from}, {"d2", to}};
    return s;
}

Pickers::Statement lines(const QString &kindCode, const QString &billCode)
{
    const QString table = tableOf(kindCode);
    Pickers::Statement s;
    // Ends in a comma and a blank so that the columns of each table can follow directly.
    const QString common = QStringLiteral("SPCODE AS \"商品编码\", SPNAME AS \"商品名称\", SPKG AS \"规格型号\", SPDW AS \"计量单位\", "
                                          "SPCOLOR AS \"颜色\", SPPINPAI AS \"品牌\", SPSN AS \"条形码\", SPQTY AS \"数量\", SPPRICE AS \"单价\", ");
    // Both forms end in a SPINPRICE column, a constant 0 outside BUSBILL_2, so that a reader can
    // ask for the cost price whichever table was used.
    if (table == QLatin1String("BUSBILL"))
        s.sql = QStringLiteral("SELECT ") + common +
                QStringLiteral("JK AS \"折扣\", JKPRICE AS \"折后价\", SPMONEY AS \"金额\", SPNOTE AS \"备注\", SPINPRICE FROM BUSBILL_2");
    else if (table == QLatin1String("RKBILL") || table == QLatin1String("LRBILL"))
        s.sql = QStringLiteral("SELECT ") + common + QStringLiteral("SPMONEY AS \"金额\", SPNOTE AS \"备注\", 0 AS SPINPRICE FROM %1_2").arg(table);
    else
        return s;
    // Goes before the first " FROM ", as the last column: "0 AS SPINPRICE FROM RKBILL_2" becomes
    // "0 AS SPINPRICE, BILLCODE FROM RKBILL_2". It relies on the return above, since an empty
    // statement has no " FROM " to find.
    s.sql.insert(s.sql.indexOf(QStringLiteral(" FROM ")), QStringLiteral(", BILLCODE"));   // whose lines they are
    s.sql += QStringLiteral(" WHERE BILLCODE = :code ORDER BY SH");
    s.params = {{"code", billCode.trimmed()}};
    return s;
}

// Newest first, and within one day the greater bill number first. SPPRICE is the price before the
// line discount. There is no condition on ISSH, so unaudited bills count too, and a bill with the
// goods on two lines gives two rows.
Pickers::Statement recentPrices(const QString &kindCode, const QString &goodsCode, const QString &partnerCode, const QDate &from,
                                const QDate &to)
{
    Pickers::Statement s;
    s.sql = QStringLiteral("SELECT a.BILLCODE, a.DDATE, a.BILLMAN, b.SPPRICE FROM BUSBILL a, BUSBILL_2 b WHERE a.BILLTYPE = :kind "
                           "AND a.BILLCODE = b.BILLCODE AND b.SPCODE = :goods AND a.CUSCODE = :partner AND a.DDATE BETWEEN :d1 AND :d2 "
                           "ORDER BY a.DDATE DESC, a.BILLCODE DESC");
    s.params = {{"kind", kindCode.trimmed().toUpper()}, {"goods", goodsCode.trimmed()}, {"partner", partnerCode.trimmed()}, {"d1", from}, {"d2", to}};
    return s;
}

} // namespace EarlierBills
