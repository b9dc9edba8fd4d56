/*
 * Answers questions about a bill kind's window description and supplies the column lists that
 * descriptions can share. The descriptions themselves come from tradeForms and warehouseForms; the
 * first lookup gathers them into one table keyed by kind code, and later lookups read that table.
 */
#include "bills/billform.h"

#include "bills/tradeforms.h"

#include <QHash>

// The comparison is case-sensitive, and hidden columns count as present.
bool BillForm::hasColumn(const QString &name) const
{
    for (const GridColumn &c : grid)
        if (name == QLatin1String(c.name))
            return true;
    return false;
}

// Fields stored in no column are skipped. The pointer leads into `header`, so it is valid only
// while that list is unchanged.
const HeaderField *BillForm::fieldOf(const char *column) const
{
    for (const HeaderField &f : header)
        if (f.column && qstrcmp(f.column, column) == 0)
            return &f;
    return nullptr;
}

namespace BillForms {

// The flags are positional, in the order of GridColumn: editable, enterStop, required, hidden,
// goodsCaption. Only the code can be edited here, and only the name is required.
QList<GridColumn> goodsColumns()
{
    using C = CellFormat;
    return {{"SH", "序号"},
            {"SPCODE", "商品编码", C::Text, true, false, false, false, true},
            {"SPNAME", "商品名称", C::Text, false, false, true, false, true},
            {"SPKG", "规格型号", C::Text, false, false, false, false, true},
            {"SPDW", "单位", C::Text, false, false, false, false, true},
            {"SPSN", "条形码", C::Text, false, false, false, false, true},
            {"SPPINPAI", "品牌", C::Text, false, false, false, false, true},
            {"SPCOLOR", "颜色", C::Text, false, false, false, false, true}};
}

QList<GridColumn> plainGrid()
{
    using C = CellFormat;
    return goodsColumns() + QList<GridColumn>{{"SPQTY", "数量", C::Count, true, true, true},
                                              {"SPPRICE", "单价", C::Price, true, true, true},
                                              {"SPMONEY", "金额", C::Money, true, true, true},
                                              {"SPNOTE", "备注", C::Text, true, true}};
}

QList<ListColumn> goodsListColumns()
{
    return {{"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "计量单位"},
            {"SPSN", "条形码"},     {"SPPINPAI", "品牌名称"}, {"SPCOLOR", "颜色"}};
}

const BillForm *of(const BillKind &kind)
{
    // Built once and const afterwards, so the returned pointers stay valid until the program ends.
    static const QHash<QString, BillForm> forms = [] {
        QHash<QString, BillForm> h;
        for (const BillForm &f : tradeForms() + warehouseForms())
            h.insert(QString::fromLatin1(f.kindCode), f);
        return h;
    }();
    const auto found = forms.constFind(kind.codeText());
    return found == forms.constEnd() ? nullptr : &found.value();
}

} // namespace BillForms
