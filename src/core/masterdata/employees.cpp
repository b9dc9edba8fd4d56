/*
 * Loads and stores employee rows of ZLEMPLOYEE and keeps the default handler setting. Both writes
 * take the same path: the operator's right is checked first, then the text lengths, and then one
 * shared set of named values is bound to the statement. Updating adds a check that the new number
 * is free, in the same transaction as the write. The default handler does not touch the database;
 * it lives in the global state and the settings file.
 */
#include "masterdata/employees.h"

#include "database/columninfo.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "text/pinyin.h"
#include "text/texthelpers.h"

namespace Employees {

namespace {
// Passes the column, the trimmed text and the caption of each field to the length check. A new
// text column needs a line here as well as in fields() and in both SQL statements.
void requireFit(Connection &db, const EmployeeRecord &r)
{
    RequireTextsFit(db, QStringLiteral("ZLEMPLOYEE"),
                    {{QStringLiteral("EMPCODE"), r.code.trimmed(), QStringLiteral("职员编码")},
                     {QStringLiteral("EMPNAME"), r.name.trimmed(), QStringLiteral("职员姓名")},
                     {QStringLiteral("EMPSEX"), r.sex.trimmed(), QStringLiteral("性别")},
                     {QStringLiteral("EMPPHONE"), r.phone.trimmed(), QStringLiteral("联系电话")},
                     {QStringLiteral("EMPADDR"), r.address.trimmed(), QStringLiteral("联系地址")},
                     {QStringLiteral("EMPNOTE"), r.note.trimmed(), QStringLiteral("备注")}});
}

// Builds the named values shared by the insert and the update; the names must match the
// placeholders in both statements.
Params fields(const EmployeeRecord &r, const QString &operatorName, const QDateTime &now)
{
    return {{"code", r.code.trimmed()},   {"name", r.name.trimmed()},   {"sex", r.sex},
            {"phone", r.phone.trimmed()}, {"addr", r.address.trimmed()}, {"indate", r.joined},
            {"note", r.note.trimmed()},   {"state", r.employed},        {"class", r.classId},
            {"im", StoredPinyin(r.pinyin, r.name)},             {"oper", operatorName},       {"stamp", StampText(now)}};
}
} // namespace

Reference own()
{
    return {QStringLiteral("ZLEMPLOYEE"), QStringLiteral("EMPCODE")};
}

bool codeTaken(Connection &db, const QString &code, const QString &except)
{
    // A null `except` is bound as SQL NULL, and IS DISTINCT FROM then holds for every stored
    // number, so any match counts. A plain <> would yield NULL and find nothing. With code 007 and
    // except 007 the row excludes itself and the result is false.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPCODE = :c AND EMPCODE IS DISTINCT FROM :x"),
                     {{"c", code.trimmed()}, {"x", except.isNull() ? QVariant() : QVariant(except)}})
               .toInt()
           > 0;
}

EmployeeRecord load(Connection &db, const QString &code)
{
    const DataSet row = db.query(QStringLiteral("SELECT * FROM ZLEMPLOYEE WHERE EMPCODE = :c"), {{"c", code}});
    if (row.isEmpty())
        throw DbError(QStringLiteral("没有这个员工：") + code);
    EmployeeRecord r;
    r.code = row.text(0, "EMPCODE");
    r.name = row.text(0, "EMPNAME");
    r.sex = row.text(0, "EMPSEX");
    r.phone = row.text(0, "EMPPHONE");
    r.address = row.text(0, "EMPADDR");
    r.note = row.text(0, "EMPNOTE");
    r.pinyin = row.text(0, "IMCODE");
    r.joined = row.date(0, "EMPINDATE");
    r.employed = row.boolean(0, "EMPSTATE");
    r.classId = int(row.integer(0, "CLASSID"));
    return r;
}

void add(Connection &db, const EmployeeRecord &record, const Actor &by, const QDateTime &now)
{
    RequireRight(db, by, QStringLiteral("mmEmp"), QStringLiteral("btnAdd"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    // The one :stamp value fills both INPUTDATE and LASTDATE, so a new row starts with equal
    // dates.
    db.execute(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSEX, EMPPHONE, EMPADDR, EMPINDATE, EMPNOTE, "
                              "EMPSTATE, CLASSID, IMCODE, OPERMAN, INPUTDATE, LASTDATE) VALUES (:code, :name, :sex, :phone, "
                              ":addr, :indate, :note, :state, :class, :im, :oper, :stamp, :stamp)"),
               fields(record, operatorName, now));
}

bool update(Connection &db, const QString &oldCode, const EmployeeRecord &record, const Actor &by,
            const QDateTime &now)
{
    RequireRight(db, by, QStringLiteral("mmEmp"), QStringLiteral("btnMod"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    // The number check and the write share one transaction; returning false leaves before the
    // UPDATE has run.
    return RunInTransaction(db, [&] {
        if (codeTaken(db, record.code, oldCode))
            return false;
        Params p = fields(record, operatorName, now);
        // The row is found by its old number because EMPCODE is itself among the columns being
        // set. INPUTDATE is left out, which preserves the date of entry.
        p.set(QStringLiteral("old"), oldCode);
        db.execute(QStringLiteral("UPDATE ZLEMPLOYEE SET EMPCODE = :code, EMPNAME = :name, EMPSEX = :sex, EMPPHONE = :phone, "
                                  "EMPADDR = :addr, EMPINDATE = :indate, EMPNOTE = :note, EMPSTATE = :state, CLASSID = :class, "
                                  "IMCODE = :im, OPERMAN = :oper, LASTDATE = :stamp WHERE EMPCODE = :old"),
                   p);
        return true;
    });
}

void makeDefaultHandler(GlobalState &state, const QString &name)
{
    // The running value is set first and the trimmed result is what goes to the file, so both hold
    // the same text.
    state.DefaultEmp = name.trimmed();
    IniWrite(state.settingsPath(), QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), state.DefaultEmp);
}

} // namespace Employees
