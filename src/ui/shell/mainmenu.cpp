/*
 * Holds the whole main menu as a static table and tells which items are open to every operator.
 * MainWindow::buildMenu walks the table once to create the actions, and an item's name then serves
 * as object name, as key for finding its command or page, and as rights module name. The table
 * decides order, captions and nesting, while what an item does is decided in
 * MainWindow::runMenuItem. A name changed here therefore has to be changed wherever it is used as
 * a key.
 */
#include "shell/mainmenu.h"

namespace {

// The kind matters only when runMenuItem finds no command, page factory or dictionary for the
// name: a Page then gets a placeholder tab, the other two kinds an information box.
MenuItemSpec page(const char *name, const char *caption)
{
    return {name, caption, MenuItemSpec::Page, {}};
}

MenuItemSpec dialog(const char *name, const char *caption)
{
    return {name, caption, MenuItemSpec::Dialog, {}};
}

MenuItemSpec action(const char *name, const char *caption)
{
    return {name, caption, MenuItemSpec::Action, {}};
}

// A period report: its two pages hang under it.
MenuItemSpec period(const char *name, const char *caption, const char *byBill, const char *byGoods)
{
    // An item with children becomes a submenu in buildMenu, and its own kind is not used there,
    // because only the two child pages are connected to runMenuItem.
    return {name, caption, MenuItemSpec::Action, {page(byBill, "按单据统计"), page(byGoods, "按商品统计")}};
}

} // namespace

const QList<TopMenuSpec> &mainMenu()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The accelerator letters differ between the top menus, so each Alt combination opens
    // exactly one; a new menu needs a free letter.
    static const QList<TopMenuSpec> menu = {
        {"系统管理", 'S',
         {dialog("mmSysSet", "系统参数设置"), page("mmOperMan", "操作员管理"), dialog("mmModWenTi", "修改密码提示问题"),
          dialog("mmModPas", "修改我的登陆密码"), dialog("mmBackup", "备份当前账套"), dialog("mmRest", "恢复旧的账套"),
          dialog("mmSQL", "SQL脚本维护工具"), dialog("mmClean", "清除系统数据"), action("mmClose", "关闭所有页面"),
          action("N9", "重启软件"), dialog("mmLock", "锁定系统"), action("mmOut", "退出系统")}},
        {"基础资料", 'B',
         {page("mmSpInfo", "商品资料管理"), page("mmCustom", "客户资料管理"), page("mmEmp", "员工资料管理"),
          page("mmCkInfo", "仓库设置管理"), dialog("mmColor", "商品颜色管理"), dialog("mmPinPai", "商品品牌管理"),
          dialog("mmSpKG", "规格型号管理"), dialog("mmDW", "计量单位管理"), dialog("mmMoneyType", "结算方式管理"),
          dialog("mmShType", "送货方式管理"), dialog("mmCarNO", "送货车号管理"), dialog("mmOutType", "出库类型管理"),
          dialog("mmInType", "入库类型管理")}},
        {"采购管理", 'P', {page("mmCKJH", "采购进货管理"), page("mmCKTH", "采购退货管理")}},
        {"销售管理", 'X', {page("mmSXCH", "销售送货管理"), page("mmSXTH", "销售退货管理")}},
        {"仓库管理", 'W',
         {page("mmCKPD", "仓库盘点管理"), page("mmCKDB", "仓库调货管理"), page("mmLRCH", "领用出库管理"),
          page("mmLRTH", "领用退回管理"), page("mmSCRK", "生产入库管理"), page("mmSPRK", "其它入库管理"),
          page("mmSPCK", "其它出库管理"), page("mmViewStock", "查看库存报表"), page("mmJXCSUM", "进出存汇总表"),
          page("mmJXCDetail", "库存出入明细表"), page("mmInOutDetailByDept", "部门出入明细表"),
          page("mmInOutDetailByUnit", "往来单位出入明细")}},
        {"明细报表", 'D',
         {page("mmSXCHDetail", "销售送货明细表"), page("mmSXTHDetail", "销售退货明细表"), page("mmCKJHDetail", "采购进货明细表"),
          page("mmCKTHDetail", "采购退货明细表"), page("mmSPRKDetail", "其它入库明细表"), page("mmSPCKDetail", "其它出库明细表"),
          page("mmLRCHDetail", "领用出库明细表"), page("mmLRTHDetail", "领用退回明细表"), page("mmSCRKDetail", "生产入库明细表"),
          page("mmKCPDDetail", "仓库盘点明细表"), page("mmCKDBDetail", "仓库调货明细表")}},
        {"统计报表", 'T',
         {page("mmCKCount", "采购进货退货统计"), page("mmXSCount", "销售送货退货统计"), page("mmLRCount", "领用出库退回统计"),
          page("mmOtherCount", "其它出入库统计"), page("mmSCCount", "生产入库单统计"), page("mmYs", "客户应收款统计"),
          page("mmYf", "供应商应付款统计"), page("mmSpLR", "送货商品利润明细"), page("mmBillLR", "整张送货单利润统计"),
          period("mmDaySaleReport", "每日商品销售送货统计", "mmDaySaleByBill", "mmDaySaleByGoods"),
          period("mmMonthSaleReport", "每月商品销售送货统计", "mmMonthSaleByBill", "mmMonthSaleByGoods"),
          period("mmYearSaleReport", "年终商品销售送货统计", "mmYearSaleByBill", "mmYearSaleByGoods"),
          page("mmkhsum", "按客户统计销售送货"), page("mmEmpSum", "按经手人统计销售送货")}},
        {"系统帮助", 'H', {action("mmHelp", "操作说明"), action("mmAbout", "关于...")}},
    };
    return menu;
}

bool menuItemNeedsRight(const QString &name)
{
    static const QStringList everyone = {QStringLiteral("mmModPas"), QStringLiteral("mmModWenTi"), QStringLiteral("mmLock"),
                                         QStringLiteral("mmOut"),    QStringLiteral("mmClose"),    QStringLiteral("N9"),
                                         QStringLiteral("mmHelp"),   QStringLiteral("mmAbout")};
    // An item missing from the list needs a right, so a newly added one is restricted until it is
    // entered here. Case does not matter: "MMLOCK" gives false just like "mmLock", while
    // "mmBackup" gives true.
    return !everyone.contains(name, Qt::CaseInsensitive);
}
