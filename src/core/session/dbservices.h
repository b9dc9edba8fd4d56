#pragma once

#include "database/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Tdm;
struct BillKind;

// A grid as the caption lookup sees it: columns with field names and titles.
class CaptionTarget
{
public:
    virtual ~CaptionTarget() = default;
    virtual int columnCount() const = 0;
    virtual QString columnField(int column) const = 0;
    virtual QString columnTitle(int column) const = 0;
    virtual void setColumnTitle(int column, const QString &title) = 0;
};

// Which caption rows a lookup takes: by data set, optionally by field and by sub-key.
// Names compare case-insensitively.
struct CaptionFilter
{
    QString table;
    std::optional<QString> field;
    std::optional<QString> flag;
};

// A named thing the rights can switch off: a menu item or a control of a window.
struct RightsItem
{
    QString name;
    std::function<void(bool)> setEnabled;
};

// The small database services every window calls: bill numbers and master-data codes,
// existence and stock checks, class and department lookups, column captions, rights and the
// stock-limit warning. They use the data module's scratch statement fdBase.
//
// Table and column names passed here are the program's own constants; a name that is not a
// plain SQL identifier is refused. Values always travel as parameters or quoted literals.
class DbServices
{
public:
    explicit DbServices(Tdm &dm) : m_dm(dm) {}

    // Prefix + day ("yyyymmdd") + "-" + the next five-digit serial of that prefix and day,
    // e.g. "XS.20261213-00001". Empty when an argument is empty. A highest number whose serial
    // is not a number makes it throw (the caller's save fails with that error). Two
    // workstations saving at the same moment may get the same number: the second insert then
    // fails on the header's key.
    QString GetBillCode(const QString &table, const QString &column, const QString &prefix,
                        const QDate &today = QDate::currentDate());
    // The next number of a bill kind: its header table, column BillCode, its prefix.
    QString GetBillCode(const BillKind &kind, const QDate &today = QDate::currentDate());
    // Prefix + the next five-digit number after the text-highest code with that prefix
    // ("S00010" after "S9"). On a code it cannot continue it tells the user and returns empty.
    QString GetAutoCode(const QString &table, const QString &column, const QString &prefix);
    bool HaveValue(const QString &table, const QString &column, const QString &value);
    // True when the requested quantity exceeds the stock of the goods in the warehouse (no
    // stock row counts as 0).
    bool CheckStock(const QString &goodsCode, const QString &warehouse, Decimal quantity);
    QString GetDepotName(int departmentId);
    // "12)" followed by the class name, or empty.
    QString GetZlClassCodeAndName(const QString &classTable, int id);

    // Gives the grid's columns (every column of a field) their captions; without a grid returns
    // the first caption. With a flag, the table's captions without a flag stand where the
    // grid has none of its own, on the columns that still show their bare field name.
    QString GetFieldInfo(CaptionTarget *grid, const CaptionFilter &filter);
    // One caption of exactly this filter (with a flag: of that flag), else the default.
    QString GetFieldInfoOnlyOne(const QString &defaultCaption, const CaptionFilter &filter);
    // "设置列参数": each (field, caption) stored for the table under the flag (a window's own
    // captions; empty: the table's), updated where the row exists and added where not, in one
    // transaction; the running copy of the captions follows only once it is committed. Throws
    // DbError.
    void SaveFieldCaptions(const QString &table, const QString &flag, const QList<QPair<QString, QString>> &captions);

    // Enables or disables the main menu's second-level items by the operator's rights (the
    // administrator keeps everything). Loads the rights tables.
    void MenuPop(const QList<RightsItem> &menuItems);
    // Disables the controls of a function window that the operator may not use.
    void ModuleIfTrue(const QString &menuName, const QList<RightsItem> &controls);

    // True when some goods in use are outside their stock limits; the rows stay in
    // fdShowWarning.
    bool IfShowStockWarning();

private:
    Tdm &m_dm;
};
