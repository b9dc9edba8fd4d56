/*
 * Reads and writes trading partners in ZLCUSTOM. The list from textColumns drives the length
 * check, the bound parameters, the INSERT and UPDATE texts and the loading, so these agree on the
 * columns. Both add and update first check the operator's right, then that the texts fit, and only
 * then write through the shared parameter set.
 */
#include "masterdata/partners.h"

#include "database/columninfo.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "text/pinyin.h"
#include "text/texthelpers.h"

namespace Partners {

namespace {
Params fields(const PartnerRecord &r, const QString &operatorName, const QDateTime &now)
{
    // One parameter set serves INSERT and UPDATE, so both statements must use these placeholder
    // names.
    Params p{{"code", r.code.trimmed()}, {"class", r.classId}, {"state", r.inUse},
             {"im", StoredPinyin(r.pinyin, r.texts.value(QStringLiteral("CUSNAME")))},           {"oper", operatorName}, {"stamp", StampText(now)}};
    // Each text is bound under its own column name, matching the ":CUSNAME" style placeholders
    // that add and update generate.
    for (const QString &column : textColumns())
        p.set(column, r.texts.value(column).trimmed());
    return p;
}
} // namespace

namespace {
void requireFit(Connection &db, const PartnerRecord &r)
{
    // The texts are trimmed exactly as fields trims them, so the check sees what will be stored
    // and outer blanks don't count towards the length.
    QList<ColumnText> texts{{QStringLiteral("CUSCODE"), r.code.trimmed(), QStringLiteral("编码")}};
    for (const QString &column : textColumns())
        texts.append({column, r.texts.value(column).trimmed()});
    RequireTextsFit(db, QStringLiteral("ZLCUSTOM"), texts);
}
} // namespace

QStringList textColumns()
{
    // A column added here is read, checked and written without further changes, but it must exist
    // in ZLCUSTOM.
    return {QStringLiteral("CUSNAME"), QStringLiteral("CUSMAN"),   QStringLiteral("CUSPHONE"), QStringLiteral("CUSADDR"),
            QStringLiteral("CUSFAX"),  QStringLiteral("CUSEMAIL"), QStringLiteral("CUSURL"),   QStringLiteral("CUSBANK"),
            QStringLiteral("CUSACCNO"), QStringLiteral("CUSTAXNO"), QStringLiteral("CUSNOTE")};
}

QList<Reference> references()
{
    return {{QStringLiteral("BUSBILL"), QStringLiteral("CUSCODE")}, {QStringLiteral("RKBILL"), QStringLiteral("CUSCODE")}};
}

Reference own()
{
    return {QStringLiteral("ZLCUSTOM"), QStringLiteral("CUSCODE")};
}

bool inUse(Connection &db, const QString &code)
{
    return References::inUse(db, references(), code);
}

bool exists(Connection &db, const QString &code)
{
    return !db.query(QStringLiteral("SELECT CUSCODE FROM ZLCUSTOM WHERE CUSCODE = :c"), {{"c", code.trimmed()}}).isEmpty();
}

PartnerRecord load(Connection &db, const QString &code)
{
    const DataSet row = db.query(QStringLiteral("SELECT * FROM ZLCUSTOM WHERE CUSCODE = :c"), {{"c", code}});
    if (row.isEmpty())
        throw DbError(QStringLiteral("没有这个往来单位：") + code);
    PartnerRecord r;
    r.code = row.text(0, "CUSCODE");
    // The map is keyed by column name, the same keys that fields and requireFit look up when the
    // record is saved.
    for (const QString &column : textColumns())
        r.texts.insert(column, row.text(0, column));
    r.classId = int(row.integer(0, "CLASSID"));
    r.inUse = row.boolean(0, "CUSSTATE");
    r.pinyin = row.text(0, "IMCODE");
    return r;
}

void add(Connection &db, const PartnerRecord &record, const Actor &by, const QDateTime &now)
{
    RequireRight(db, by, QStringLiteral("mmCustom"), QStringLiteral("btnAdd"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    const QStringList columns = textColumns();
    // The column list is joined twice: ", " gives "CUSNAME, CUSMAN" and ", :" gives "CUSNAME,
    // :CUSMAN", whose first colon comes from ":%2" in the pattern. One :stamp fills both INPUTDATE
    // and LASTDATE.
    db.execute(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, %1, CLASSID, CUSSTATE, IMCODE, OPERMAN, INPUTDATE, LASTDATE, "
                              "YSMONEY, YFMONEY) VALUES (:code, :%2, :class, :state, :im, :oper, :stamp, :stamp, 0, 0)")
                   .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
               fields(record, operatorName, now));
}

void update(Connection &db, const PartnerRecord &record, const Actor &by, const QDateTime &now)
{
    RequireRight(db, by, QStringLiteral("mmCustom"), QStringLiteral("btnMod"));
    requireFit(db, record);
    const QString &operatorName = by.name;
    QStringList sets;
    for (const QString &column : textColumns())
        sets << QStringLiteral("%1 = :%1").arg(column);
    // The code only selects the row here; INPUTDATE, YSMONEY and YFMONEY are absent from the SET
    // list and so keep their values.
    db.execute(QStringLiteral("UPDATE ZLCUSTOM SET %1, CLASSID = :class, CUSSTATE = :state, IMCODE = :im, OPERMAN = :oper, "
                              "LASTDATE = :stamp WHERE CUSCODE = :code")
                   .arg(sets.join(QStringLiteral(", "))),
               fields(record, operatorName, now));
}

} // namespace Partners
