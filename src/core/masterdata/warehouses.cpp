/*
 * Maintains warehouses in ZLCKINFO, where the name is the key, and keeps the running default
 * warehouse in step with them. Plain edits go through add and update with one shared parameter
 * set; a change of name goes through rename, which has References rewrite the tables and then
 * moves the default. Database errors from rename come back as an Outcome, whereas the other
 * functions let them propagate.
 */
#include "masterdata/warehouses.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "text/texthelpers.h"

namespace Warehouses {

namespace {
// The record's own place, kept apart from references() so that inUse doesn't find every warehouse
// in its own row.
const Reference Own{QStringLiteral("ZLCKINFO"), QStringLiteral("CKNAME")};

// The placeholder names are shared by the INSERT in add and the UPDATE in update; a field added
// here needs its column in both texts.
Params fields(const WarehouseRecord &r, const QString &operatorName, const QDateTime &now)
{
    return {{"name", r.name.trimmed()},    {"addr", r.address.trimmed()}, {"man", r.keeper.trimmed()},
            {"phone", r.phone.trimmed()},  {"note", r.note.trimmed()},    {"state", r.inUse},
            {"oper", operatorName},        {"stamp", StampText(now)}};
}
} // namespace

QList<Reference> references()
{
    // DBBILL appears twice because a transfer names two warehouses, INCK and OUTCK, and either one
    // must count as use and be rewritten.
    return {{QStringLiteral("BUSBILL"), QStringLiteral("CKNAME")}, {QStringLiteral("RKBILL"), QStringLiteral("CKNAME")},
            {QStringLiteral("LRBILL"), QStringLiteral("CKNAME")},  {QStringLiteral("PDBILL"), QStringLiteral("CKNAME")},
            {QStringLiteral("DBBILL"), QStringLiteral("INCK")},    {QStringLiteral("DBBILL"), QStringLiteral("OUTCK")},
            {QStringLiteral("STOCKINFO"), QStringLiteral("CKNAME")}};
}

QStringList names(Connection &db, bool inUseOnly)
{
    const DataSet rows = db.query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO%1 ORDER BY CKNAME")
                                      .arg(inUseOnly ? QStringLiteral(" WHERE CKSTATE = TRUE") : QString()));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.text(r, QStringLiteral("CKNAME")).trimmed();
    return out;
}

bool inUse(Connection &db, const QString &name)
{
    return References::inUse(db, references(), name);
}

bool exists(Connection &db, const QString &name)
{
    return !db.query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO WHERE CKNAME = :n"), {{"n", name}}).isEmpty();
}

WarehouseRecord load(Connection &db, const QString &name)
{
    const DataSet row = db.query(
        QStringLiteral("SELECT CKNAME, ADDR, CKMAN, CKPHONE, CKNOTE, CKSTATE FROM ZLCKINFO WHERE CKNAME = :n"), {{"n", name}});
    if (row.isEmpty())
        throw DbError(QStringLiteral("没有这个仓库：") + name);
    // The values fill WarehouseRecord by position, so their order must follow the order of its
    // members.
    return {row.text(0, "CKNAME"), row.text(0, "ADDR"),   row.text(0, "CKMAN"),
            row.text(0, "CKPHONE"), row.text(0, "CKNOTE"), row.boolean(0, "CKSTATE")};
}

void add(Connection &db, const WarehouseRecord &record, const QString &operatorName, const QDateTime &now)
{
    db.execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, ADDR, CKMAN, CKPHONE, CKNOTE, CKSTATE, OPERMAN, INPUTDATE, LASTDATE) "
                              "VALUES (:name, :addr, :man, :phone, :note, :state, :oper, :stamp, :stamp)"),
               fields(record, operatorName, now));
}

void update(Connection &db, const WarehouseRecord &record, const QString &operatorName, const QDateTime &now)
{
    // The name is only the search key here; record.name must already be the stored name, because a
    // changed one would not find the old row.
    db.execute(QStringLiteral("UPDATE ZLCKINFO SET ADDR = :addr, CKMAN = :man, CKPHONE = :phone, CKNOTE = :note, "
                              "CKSTATE = :state, OPERMAN = :oper, LASTDATE = :stamp WHERE CKNAME = :name"),
               fields(record, operatorName, now));
}

Outcome rename(Connection &db, GlobalState &state, const QString &oldName, const QString &newName)
{
    // Trimmed before the test for a taken name, so " A " is compared and stored as "A".
    const QString to = newName.trimmed();
    if (to.isEmpty())
        return Outcome::nothing();
    try {
        if (!References::rename(db, references(), Own, oldName, to))
            return Outcome::refused(QStringLiteral("系统已存在该名称，请输入另一个。")).asBox(Outcome::Box::Warning);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("错误：") + e.message()).asBox(Outcome::Box::Info);
    }
    // Reached only once the tables are rewritten, so a refused or failed rename leaves the default
    // on the old name. Both sides are trimmed because the stored setting may carry blanks.
    if (state.DefaultCK.trimmed() == oldName.trimmed())
        makeDefault(state, to);
    return Outcome::done(QStringLiteral("名称修改成功")).asBox(Outcome::Box::Info);
}

void makeDefault(GlobalState &state, const QString &name)
{
    // The running value is set first, and the trimmed text it then holds is what goes into the
    // settings file.
    state.DefaultCK = name.trimmed();
    IniWrite(state.settingsPath(), QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), state.DefaultCK);
}

void forgetDeleted(GlobalState &state, const QString &name)
{
    if (state.DefaultCK.trimmed() == name.trimmed())
        state.DefaultCK.clear();
}

} // namespace Warehouses
