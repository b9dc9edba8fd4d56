/*
 * Opens the sales delivery form for the list of such bills and names the columns which that list
 * works with. openEntry prepares a TfrmSXCHBill for adding, editing, viewing or copying and hands
 * it to showEntry, which by default runs it as a modal dialog. The three column methods return
 * pairs of database column and caption.
 */
#include "bills/sxchlist.h"

#include "bills/sxchbill.h"
#include "session/dbservices.h"
#include "session/tdm.h"

TfrmSXCH::TfrmSXCH(Tdm &dm, QWidget *parent) : TfrmBaseDataLeftManager(dm, *BillKinds::byCode(QStringLiteral("XS")), parent)
{
    // Kept as a replaceable function, so that a caller can work with the prepared form without the
    // modal loop of exec.
    showEntry = [](TfrmSXCHBill &entry) { entry.exec(); };
}

// Each call builds a fresh form, so nothing carries over from the bill opened before. The form is
// filled before it is shown and destroyed on return, so showEntry must be finished with it by then
// and must not keep the reference. The code is not used for Add.
void TfrmSXCH::openEntry(Open how, const QString &code)
{
    TfrmSXCHBill entry(m_dm, this);
    switch (how) {
    case Open::Add:
        entry.AddRecord();
        break;
    case Open::Edit:
        entry.EditRecord(code);
        break;
    case Open::View:
        entry.ViewRecord(code);
        break;
    case Open::Copy:
        entry.CopyRecord(code);
        break;
    }
    showEntry(entry);
}

// The captions listed here are defaults: each goes through GetFieldInfoOnlyOne with table BUSBILL,
// its column and the key SXCH, so the caption returned can differ from the one written here. The
// order of the list is kept.
QList<QPair<QString, QString>> TfrmSXCH::FillComboBoxField() const
{
    const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},      {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
        {QStringLiteral("BILLMan"), QStringLiteral("经手人")},       {QStringLiteral("CusName"), QStringLiteral("客户名称")},
        {QStringLiteral("CusCode"), QStringLiteral("客户编码")},     {QStringLiteral("CusMan"), QStringLiteral("联系人")},
        {QStringLiteral("CusPhone"), QStringLiteral("联系电话")},    {QStringLiteral("CusAddr"), QStringLiteral("联系地址")},
        {QStringLiteral("DBillCode"), QStringLiteral("订单号码")},   {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式")},      {QStringLiteral("CarNo"), QStringLiteral("送货车号")},
        {QStringLiteral("BillNote"), QStringLiteral("摘要说明")},    {QStringLiteral("MoneyType"), QStringLiteral("结算方式")}};
    QList<QPair<QString, QString>> fields;
    DbServices services(m_dm);
    for (const auto &[column, caption] : defaults)
        fields.append({column, services.GetFieldInfoOnlyOne(caption, CaptionFilter{QStringLiteral("BUSBILL"), column, QStringLiteral("SXCH")})});
    return fields;
}

// Unlike the captions in FillComboBoxField, these are fixed and not looked up.
QList<QPair<QString, QString>> TfrmSXCH::mainColumns() const
{
    QList<QPair<QString, QString>> columns;
    const char *pairs[][2] = {{"BILLCODE", "单据编号"},   {"DDATE", "业务日期"},     {"BILLMAN", "经手人"},      {"CUSCODE", "客户编码"},
                              {"CUSNAME", "客户名称"},    {"CUSADDR", "联系地址"},   {"CUSPHONE", "联系电话"},   {"CUSMAN", "联系人"},
                              {"DBILLCODE", "订单号"},    {"BILLMONEY", "单据金额"}, {"BILLQTY", "单据数量"},    {"YHMONEY", "优惠金额"},
                              {"YSMONEY", "应收金额"},    {"GETEDMONEY", "已收金额"}, {"BILLNOTE", "摘要说明"},  {"ISSH", "审核状态"},
                              {"ISPRINT", "打印状态"},    {"OPERMAN", "操作员"},     {"INPUTDATE", "录入时间"},  {"LASTDATE", "最后修改时间"},
                              {"FPCODE", "发票编码"},     {"SHMAN", "审核人"},       {"MONEYTYPE", "结算方式"},  {"SHTYPE", "送货方式"},
                              {"WLMONEY", "运输费用"},    {"BILLTYPE", "单据类型"},  {"ISOVER", "结算状态"},     {"MYBILLCODE", "自定义单号"},
                              {"CARNO", "送货车号"},      {"CKNAME", "发货仓库"},    {"NOGET", "未收金额"}};
    // The captions are Chinese and must be read as UTF-8; the column names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto &p : pairs)
        columns.append({QString::fromLatin1(p[0]), QString::fromUtf8(p[1])});
    return columns;
}

// Columns of the goods lines, again with fixed captions. JK is the discount and JKPRICE the price
// after it; the cost price that the form carries in its hidden column is not listed.
QList<QPair<QString, QString>> TfrmSXCH::detailColumns() const
{
    QList<QPair<QString, QString>> columns;
    const char *pairs[][2] = {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "计量单位"},
                              {"SPPINPAI", "品牌名称"}, {"SPCOLOR", "颜色"},   {"SPSN", "条形码"},    {"SPQTY", "数量"},
                              {"SPPRICE", "单价"},      {"JK", "折扣"},        {"JKPRICE", "折后价"}, {"SPMONEY", "金额"},
                              {"SPNOTE", "备注说明"}};
    for (const auto &p : pairs)
        columns.append({QString::fromLatin1(p[0]), QString::fromUtf8(p[1])});
    return columns;
}
