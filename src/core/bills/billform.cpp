/*
 * Finds the window description that belongs to a bill kind and supplies column lists that
 * descriptions can share. The first call of of() gathers the trade and the warehouse descriptions
 * into one table keyed by kind code, and later calls read that same table. The two BillForm
 * members search a description's own grid and header, front to back.
 */
#include "bills/billform.h"

#include "bills/tradeforms.h"

#include <QHash>

bool BillForm::hasColumn(const QString &name) const
{
    for (const GridColumn &c : grid)
        if (name == QLatin1String(c.name))
            return true;
    return false;
}

// A field that is stored nowhere has a null column and is passed over. The result points into this
// form's header list, so it must not outlive that list or a change to it.
const HeaderField *BillForm::fieldOf(const char *column) const
{
    for (const HeaderField &f : header)
        if (f.column && qstrcmp(f.column, column) == 0)
            return &f;
    return nullptr;
}

namespace BillForms {

QList<GridColumn> goodsColumns()
{
    // the goods' own columns take their captions from the goods table's caption rows
    return {{.name = "SH", .caption = "序号"},
            {.name = "SPCODE", .caption = "商品编码", .editable = true, .goodsCaption = true},
            {.name = "SPNAME", .caption = "商品名称", .required = true, .goodsCaption = true},
            {.name = "SPKG", .caption = "规格型号", .goodsCaption = true},
            {.name = "SPDW", .caption = "单位", .goodsCaption = true},
            {.name = "SPSN", .caption = "条形码", .goodsCaption = true},
            {.name = "SPPINPAI", .caption = "品牌", .goodsCaption = true},
            {.name = "SPCOLOR", .caption = "颜色", .goodsCaption = true}};
}

// The Enter key's path follows the order here: SPQTY, SPPRICE, SPMONEY, SPNOTE. The goods columns
// in front are no Enter stops.
QList<GridColumn> plainGrid()
{
    using C = CellFormat;
    return goodsColumns() +
           QList<GridColumn>{
               {.name = "SPQTY", .caption = "数量", .format = C::Count, .editable = true, .enterStop = true, .required = true},
               {.name = "SPPRICE", .caption = "单价", .format = C::Price, .editable = true, .enterStop = true, .required = true},
               {.name = "SPMONEY", .caption = "金额", .format = C::Money, .editable = true, .enterStop = true, .required = true},
               {.name = "SPNOTE", .caption = "备注", .editable = true, .enterStop = true}};
}

QList<ListColumn> goodsListColumns()
{
    return {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "计量单位"},
            {"SPSN", "条形码"},     {"SPPINPAI", "品牌名称"}, {"SPCOLOR", "颜色"}};
}

const BillForm *of(const BillKind &kind)
{
    // Built once and const afterwards, so the pointers handed out below stay valid. Should two
    // descriptions carry one kind code, the later one replaces the earlier.
    static const QHash<QString, BillForm> forms = [] {
        QHash<QString, BillForm> h;
        for (const BillForm &f : tradeForms() + warehouseForms())
            h.insert(QString::fromLatin1(f.kindCode), f);
        return h;
    }();
    // The code must match in letter case here, unlike in BillKinds::byCode().
    const auto found = forms.constFind(kind.codeText());
    return found == forms.constEnd() ? nullptr : &found.value();
}

} // namespace BillForms
