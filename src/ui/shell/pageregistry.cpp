/*
 * Maps menu names to factories that build the matching function page. The table fills itself on
 * first use, from a fixed list and then from the descriptions of bill kinds and reports, so a
 * newly described report needs no line here. factoryFor and add share this one table and
 * lower-case their names, which makes lookups independent of case. A factory creates its page
 * without a parent, and the main window's tab widget takes it over.
 */
#include "shell/pageregistry.h"

#include "admin/operatorpage.h"
#include "masterdata/customerlist.h"
#include "masterdata/employeelist.h"
#include "bills/kindbilllist.h"
#include "bills/billform.h"
#include "masterdata/goodslist.h"
#include "masterdata/warehouselist.h"
#include "reports/billreports.h"
#include "reports/getcount.h"
#include "reports/viewstock.h"

#include <QHash>

namespace {

// The program's function pages, by menu name (in lower case). A new list, report or
// administration window is added here:
//     {QStringLiteral("mmckinfo"), [](Tdm &dm) -> FunctionPage * { return new TfrmZlCkInfo(dm); }},
QHash<QString, PageRegistry::Factory> &table()
{
    // The lambda runs once, on the first call, so add() finds the built-in pages already present
    // and can replace them. Within the lambda, insert() also replaces: when two sources give the
    // same name, the later one wins.
    static QHash<QString, PageRegistry::Factory> pages = [] {
        QHash<QString, PageRegistry::Factory> h = {
            {QStringLiteral("mmckinfo"), [](Tdm &dm) -> FunctionPage * { return new TfrmZlCkInfo(dm); }},
            {QStringLiteral("mmemp"), [](Tdm &dm) -> FunctionPage * { return new TfrmZlEmployee(dm); }},
            {QStringLiteral("mmcustom"), [](Tdm &dm) -> FunctionPage * { return new TfrmZlCustom(dm); }},
            {QStringLiteral("mmspinfo"), [](Tdm &dm) -> FunctionPage * { return new TfrmZlSp(dm); }},
            {QStringLiteral("mmviewstock"), [](Tdm &dm) -> FunctionPage * { return new TfrmViewStock(dm); }},
            {QStringLiteral("mmys"), [](Tdm &dm) -> FunctionPage * { return new TfrmGetCount(dm, ReceivablesReport::customers()); }},
            {QStringLiteral("mmyf"), [](Tdm &dm) -> FunctionPage * { return new TfrmGetCount(dm, ReceivablesReport::suppliers()); }},
            {QStringLiteral("mmoperman"), [](Tdm &dm) -> FunctionPage * { return new TfrmOperMan(dm); }},
        };
        // every kind with a description: its list under its rights module
        for (const BillKind &kind : BillKinds::all())
            if (BillForms::of(kind))
                h.insert(kind.module().toLower(), [&kind](Tdm &dm) -> FunctionPage * { return new TfrmKindBillList(dm, kind); });
        // the bill reports, from their descriptions
        for (const BillDetailReport &r : BillDetailReport::all())
            h.insert(r.menu().toLower(), [&r](Tdm &dm) -> FunctionPage * { return new TfrmBillDetail(dm, r); });
        // The factory keeps a reference to the description and uses it whenever the page is
        // opened. The list behind all() must therefore live as long as the table, and its elements
        // must not move.
        for (const PeriodReport &r : PeriodReport::all())
            h.insert(QString::fromLatin1(r.menu).toLower(), [&r](Tdm &dm) -> FunctionPage * { return new TfrmPeriodReport(dm, r); });
        for (const BillCountReport &r : BillCountReport::all())
            h.insert(QString::fromLatin1(r.menu).toLower(), [&r](Tdm &dm) -> FunctionPage * { return new TfrmBillCount(dm, r); });
        return h;
    }();
    return pages;
}

} // namespace

namespace PageRegistry {

Factory factoryFor(const QString &menuName)
{
    // An unknown name yields a default-constructed, empty function, so test the result before
    // calling it.
    return table().value(menuName.toLower());
}

void add(const QString &menuName, Factory factory)
{
    // Replacing an entry affects the next opening; a page that is already open stays as it is.
    table().insert(menuName.toLower(), std::move(factory));
}

} // namespace PageRegistry
