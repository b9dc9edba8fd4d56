/*
 * Answers small questions for the windows from the database: the next number, whether a value
 * exists or stock falls short, captions, rights and stock limits. Table and column names that
 * arrive as arguments are checked before they go into a statement. Some lookups share one scratch
 * statement, so the rows of one last only until the next. Captions are read from the copy in
 * GlobalState, which SaveFieldCaptions brings up to date after its transaction. MenuPop puts the
 * rights rows into the data module; ModuleIfTrue refreshes them and falls back on the stored ones
 * when that read fails.
 */
#include "session/dbservices.h"

#include "admin/operators.h"
#include "bills/billkinds.h"
#include "bills/billrecords.h"

#include "session/globals.h"
#include "text/texthelpers.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"
#include "session/tdm.h"
#include "session/userfeedback.h"

#include <QRegularExpression>

namespace {

// Table and column names cannot be bound as SQL parameters, so this check stands between them and
// the statement text. "ZlSpInfo" passes; "1x", "a b" and an empty string throw DbError. Callers
// check the trimmed name and must go on to use that same trimmed name.
void requireIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("非法的表名或字段名：") + name);
}

bool isAdministrator(const GlobalState &g)
{
    return Operators::isAdministrator(g.sUserCode);
}

// The logged-in operator's rights rows.
DataSet rightsOf(Tdm &dm)
{
    // UPKEY ties a control's row to the MAINKEY of the menu row above it, which is how
    // ModuleIfTrue picks out one window's controls. MenuPop looks only at rows whose IFFORM is 1.
    return dm.connection().query(QStringLiteral("Select MAINKEY, UPKEY, ModuleEnName,CanPop, IFFORM from ZlUserModule Where UserCode=:sCode"),
                                 {{"sCode", dm.state().sUserCode.trimmed()}});
}

// How well a caption row fits a lookup: 0 not at all; with a flag, 2 for a row of that flag and
// 1 for the table's row without one (the grid has not renamed that column); without a flag, 2.
int fit(const DataSet &captions, int row, const CaptionFilter &filter)
{
    auto same = [&](const char *column, const QString &value) {
        return captions.text(row, QString::fromLatin1(column)).trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (!same("FTABLENAME", filter.table) || (filter.field && !same("FFIELDNAME", *filter.field)))
        return 0;
    if (!filter.flag || same("FLAG", *filter.flag))
        return 2;
    return captions.text(row, QStringLiteral("FLAG")).trimmed().isEmpty() ? 1 : 0;
}

// Runs a lookup on the data module's scratch statement and returns its rows.
const DataSet &openBase(Tdm &dm, const QString &sql, const Params &params = {})
{
    // fdBase is shared by name, so text, parameters and row window are all replaced before it
    // opens; a window left over from paging could cut off rows. The returned reference points into
    // the statement, so take what is needed from it before the next openBase call.
    Query &base = dm.q(QStringLiteral("fdBase"));
    base.close();
    base.setSql(sql);
    base.params() = params;
    base.setWindow({});
    base.open();
    return base.data();
}

} // namespace

QString DbServices::GetBillCode(const QString &table, const QString &column, const QString &prefix, const QDate &today)
{
    // Comes before the identifier check, which would throw on an empty name: an empty argument
    // gives an empty number, a malformed name gives DbError.
    if (table.trimmed().isEmpty() || column.trimmed().isEmpty() || prefix.trimmed().isEmpty())
        return QString();
    requireIdentifier(table.trimmed());
    requireIdentifier(column.trimmed());
    return BillNumbers::next(m_dm.connection(), table.trimmed(), column.trimmed(), prefix, today);
}

QString DbServices::GetBillCode(const BillKind &kind, const QDate &today)
{
    return GetBillCode(kind.header(), QStringLiteral("BillCode"), kind.numberPrefix(), today);
}

QString DbServices::GetAutoCode(const QString &table, const QString &column, const QString &prefix)
{
    if (table.trimmed().isEmpty() || column.trimmed().isEmpty() || prefix.trimmed().isEmpty())
        return QString();
    try {
        requireIdentifier(table.trimmed());
        requireIdentifier(column.trimmed());
        // One arg() call fills all places at once, so the percent sign added for LIKE is not taken
        // for a placeholder. Prefix "S" searches for LIKE 'S%'.
        const DataSet &rows = openBase(m_dm, QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 LIKE %3")
                                                 .arg(column.trimmed(), table.trimmed(), SqlText::quoted(prefix + u'%')));
        // MAX without a match still yields one row, holding null, so the text and not the row
        // count tells that there is no code yet.
        const QString maxNo = rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("MAXNO"));
        if (maxNo.isEmpty())
            return prefix + QStringLiteral("00001");
        bool ok = false;
        // Skips the first character and reads up to five after it: "S00041" gives 41 and then
        // "S00042". Letters there, or nothing, leave ok false.
        const int next = maxNo.mid(1, 5).toInt(&ok) + 1;
        // Serves only to reach the handler below, which answers this, a refused name and a
        // database error with the same message and an empty code.
        if (!ok)
            throw DbError(QStringLiteral("not a number"));
        return prefix + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
    } catch (const DbError &) {
        feedback().show(Outcome::refused(QStringLiteral("获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"),
                                         Outcome::Box::Info));
        return QString();
    }
}

bool DbServices::HaveValue(const QString &table, const QString &column, const QString &value)
{
    requireIdentifier(table.trimmed());
    requireIdentifier(column.trimmed());
    // One row is enough to prove that the value exists. A database error goes on to the caller and
    // is not read as "no such value".
    return !openBase(m_dm, QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1=%3")
                               .arg(column.trimmed(), table.trimmed(), SqlText::quoted(value.trimmed())))
                .isEmpty();
}

bool DbServices::CheckStock(const QString &goodsCode, const QString &warehouse, Decimal quantity)
{
    const DataSet &rows = openBase(m_dm, QStringLiteral("SELECT FIRST 1 SpQty FROM StockInfo WHERE SpCode=:sCode AND CKNAME=:sname"),
                                   {{"sCode", goodsCode.trimmed()}, {"sname", warehouse.trimmed()}});
    const Decimal stock = rows.isEmpty() ? Decimal() : rows.decimal(0, QStringLiteral("SpQty"));
    // Asking for 5 with 3 in stock gives true; asking for exactly 3 gives false.
    return quantity > stock;
}

QString DbServices::GetDepotName(int departmentId)
{
    try {
        // Runs on the connection with a DataSet of its own, so the rows in fdBase survive this
        // call. An unknown id and a failed query both give an empty name.
        DataSet d = m_dm.connection().query(QStringLiteral("SELECT ClassName FROM ZlEmployeeClass WHERE id=:iID"),
                                            {{"iID", departmentId}});
        return d.isEmpty() ? QString() : d.text(0, QStringLiteral("ClassName")).trimmed();
    } catch (const DbError &) {
        return QString();
    }
}

QString DbServices::GetZlClassCodeAndName(const QString &classTable, int id)
{
    try {
        requireIdentifier(classTable.trimmed());
        // The first arg() fills in the table name; having passed the check, it holds no percent
        // sign that the second could mistake for a place. A refused name also ends in the handler
        // below and gives an empty string.
        DataSet d = m_dm.connection().query(
            QStringLiteral("SELECT ClassName FROM %1 WHERE ID=%2").arg(classTable.trimmed()).arg(id));
        if (d.isEmpty())
            return QString();
        return QString::number(id) + u')' + d.text(0, QStringLiteral("ClassName")).trimmed();
    } catch (const DbError &) {
        return QString();
    }
}

QString DbServices::GetFieldInfo(CaptionTarget *grid, const CaptionFilter &filter)
{
    const DataSet &captions = m_dm.state().fieldCaptions;
    if (!captions.hasField(QStringLiteral("FTABLENAME")))
        return QString();
    if (!grid)
        return GetFieldInfoOnlyOne(QString(), filter);
    // the table's captions first, then the grid's own over them
    for (const int wanted : {1, 2})
        for (int r = 0; r < captions.rowCount(); ++r) {
            // Row order in the cache does not decide between the two kinds of caption, because
            // rows that fit 1 are all handled before those that fit 2. Without a flag no row fits
            // 1, and the first pass changes nothing.
            if (fit(captions, r, filter) != wanted)
                continue;
            const QString caption = captions.text(r, QStringLiteral("SHOWNAME")).trimmed();
            const QString field = captions.text(r, QStringLiteral("FFIELDNAME")).trimmed();
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (grid->columnField(c).compare(field, Qt::CaseInsensitive) != 0)
                    continue;
                const QString now = grid->columnTitle(c).trimmed();
                // A column of field SPQTY titled "SpQty" takes the table's "Stock" in the first
                // pass, and the second replaces that with the flagged row's "Counted". A column
                // already titled "On hand" ignores the first pass but not the second.
                if (wanted == 2 || now.isEmpty() || now.compare(field, Qt::CaseInsensitive) == 0)
                    grid->setColumnTitle(c, caption);
            }
        }
    return QString();
}

QString DbServices::GetFieldInfoOnlyOne(const QString &defaultCaption, const CaptionFilter &filter)
{
    // the caller's default is the window's own word: only a caption of this grid replaces it
    const DataSet &captions = m_dm.state().fieldCaptions;
    if (!captions.hasField(QStringLiteral("FTABLENAME")))
        return defaultCaption;
    for (int r = 0; r < captions.rowCount(); ++r)
        if (fit(captions, r, filter) == 2)
            return captions.text(r, QStringLiteral("SHOWNAME"));
    return defaultCaption;
}

void DbServices::MenuPop(const QList<RightsItem> &menuItems)
{
    const GlobalState &g = m_dm.state();
    // For the administrator no rights are read and the stored rows stay as they were; ModuleIfTrue
    // makes the same test before it touches them.
    if (isAdministrator(g))
        return;
    try {
        const DataSet rights = rightsOf(m_dm);
        m_dm.FDMemRight = rights;
        m_dm.fdMemRight_2 = rights;
        // An item without a matching row keeps its present state; where several rows match, the
        // last one decides.
        for (const RightsItem &item : menuItems)
            for (int r = 0; r < rights.rowCount(); ++r)
                if (rights.integer(r, QStringLiteral("IFFORM")) == 1
                    && rights.text(r, QStringLiteral("ModuleEnName")).trimmed().compare(item.name, Qt::CaseInsensitive) == 0)
                    item.setEnabled(rights.integer(r, QStringLiteral("CanPop")) == 1);
    } catch (const DbError &e) {
        // rights that cannot be read allow nothing: the windows then disable their controls too
        m_dm.FDMemRight = DataSet();
        m_dm.fdMemRight_2 = DataSet();
        for (const RightsItem &item : menuItems)
            item.setEnabled(false);
        feedback().show(Outcome::failed(QStringLiteral("读取操作员权限失败：") + e.message()));
    }
}

void DbServices::ModuleIfTrue(const QString &menuName, const QList<RightsItem> &controls)
{
    if (isAdministrator(m_dm.state()))
        return;
    // read again as the window opens, so that a change of the operator's rights reaches the
    // next window without a new login (the menu keeps the rights of the login)
    try {
        // A failed read throws before the assignment, so the former rows remain whole.
        m_dm.FDMemRight = rightsOf(m_dm);
    } catch (const DbError &) {
        // the rights read at login stay
    }
    const DataSet &rights = m_dm.FDMemRight;
    // Tests for the column, not for rows: a DataSet reset by MenuPop after a failure lacks
    // MAINKEY, while an operator with no rights rows still has the columns and goes on to the
    // loops below.
    if (!rights.hasField(QStringLiteral("MAINKEY"))) {
        // the operator's rights were not read: nothing that needs a right is enabled
        for (const RightsItem &control : controls)
            control.setEnabled(false);
        return;
    }
    qint64 key = 0;
    for (int r = 0; r < rights.rowCount(); ++r)
        if (rights.text(r, QStringLiteral("ModuleEnName")).trimmed().compare(menuName, Qt::CaseInsensitive) == 0) {
            key = rights.integer(r, QStringLiteral("MAINKEY"));
            break;
        }
    // This loop only switches off. With the menu's MAINKEY 12, a control is disabled by a row of
    // its name with UPKEY 12 and CanPop 0; one such row is enough, and a control without one stays
    // as the window set it.
    for (const RightsItem &control : controls)
        for (int r = 0; r < rights.rowCount(); ++r)
            if (rights.integer(r, QStringLiteral("UPKEY")) == key
                && rights.text(r, QStringLiteral("ModuleEnName")).trimmed().compare(control.name, Qt::CaseInsensitive) == 0
                && rights.integer(r, QStringLiteral("CanPop")) == 0)
                control.setEnabled(false);
}

bool DbServices::IfShowStockWarning()
{
    Query &warning = m_dm.q(QStringLiteral("fdShowWarning"));
    try {
        // The statement keeps the text set below, so on a later call it already carries this
        // condition, which has to come off before it is added again. A null or 0 limit counts as
        // not set and a null quantity as 0: SpLow 10 with no quantity is listed, while goods with
        // both limits 0 are not.
        const QString sql = CutAtWhere(warning.sql())
                            + QStringLiteral(" WHERE a.spstate=true and a.SpCode=b.SpCode and (((COALESCE(b.SpQty,0) < "
                                             "COALESCE(a.SpLow,0)) and (COALESCE(a.Splow,0)<>0)) OR ((COALESCE(b.SpQty,0) > "
                                             "COALESCE(a.SpHi,0)) and (COALESCE(a.SpHI,0) <> 0)))");
        warning.close();
        warning.setSql(sql);
        warning.open();
        // The formats go on the fields of the result just opened; a column that is not in it gives
        // a negative index and is skipped.
        for (const char *name : {"SPQTY", "SPLOW", "SPHI"}) {
            const int column = warning.data().indexOf(QString::fromLatin1(name));
            if (column >= 0)
                warning.data().field(column).displayFormat = m_dm.state().CountSet;
        }
        return !warning.data().isEmpty();
    } catch (const DbError &) {
        return false;
    }
}

void DbServices::SaveFieldCaptions(const QString &table, const QString &flag, const QList<QPair<QString, QString>> &captions)
{
    Connection &db = m_dm.connection();
    const QString f = flag.trimmed();
    RunInTransaction(db, [&] {
        for (const auto &[field, caption] : captions) {
            Params key{{"sTName", table}, {"sFName", field}, {"sShow", caption}, {"sNewFlag", f}};
            // Bound only when the statement below contains :sFlag, which it does just for a
            // non-empty flag.
            if (!f.isEmpty())
                key.set(QStringLiteral("sFlag"), f);
            const qint64 updated = db.execute(
                QStringLiteral("UPDATE SYSFIELDINFO SET SHOWNAME=:sShow, FLAG=:sNewFlag WHERE FTABLENAME=:sTName AND FFIELDNAME=:sFName")
                    + (f.isEmpty() ? QStringLiteral(" AND 1=1") : QStringLiteral(" AND FLAG=:sFlag")) + QStringLiteral(" ROWS 1"),
                key);
            // No updated row means the caption is not stored yet. Pairs run in order, so a field
            // listed twice is inserted or updated first and then updated again, and its last
            // caption stays.
            if (updated == 0)
                db.execute(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES (:t, :f, :s, :g)"),
                           {{"t", table}, {"f", field}, {"s", caption}, {"g", f}});
        }
    });
    // the copy in memory, for windows opened later in this run
    DataSet &cache = m_dm.state().fieldCaptions;
    // A cache without columns has not been loaded and has no fields to set; the captions just
    // stored come in with the next load.
    if (cache.columnCount() == 0)
        return;
    for (const auto &[field, caption] : captions) {
        int found = -1;
        // Stops at the first match, as ROWS 1 does in the UPDATE.
        for (int i = 0; i < cache.rowCount() && found < 0; ++i)
            if (cache.text(i, QStringLiteral("FTABLENAME")).trimmed().compare(table, Qt::CaseInsensitive) == 0
                && cache.text(i, QStringLiteral("FFIELDNAME")).trimmed().compare(field, Qt::CaseInsensitive) == 0
                && (f.isEmpty() || cache.text(i, QStringLiteral("FLAG")).trimmed() == f))
                found = i;
        if (found < 0)
            found = cache.appendRow();
        cache.setValue(found, QStringLiteral("FTABLENAME"), table);
        cache.setValue(found, QStringLiteral("FFIELDNAME"), field);
        cache.setValue(found, QStringLiteral("SHOWNAME"), caption);
        cache.setValue(found, QStringLiteral("FLAG"), f);
    }
}
