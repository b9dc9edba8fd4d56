#include "bills/sxchlist.h"

#include "bills/sxchbill.h"
#include "session/dbservices.h"
#include "session/tdm.h"

TfrmSXCH::TfrmSXCH(Tdm &dm, QWidget *parent) : TfrmBaseDataLeftManager(dm, *BillKinds::byCode(QStringLiteral("XS")), parent)
{
    showEntry = [](TfrmSXCHBill &entry) { entry.exec(); };
}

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
