/*
 * Brings an existing database to the structure the program expects, by numbered steps. The version
 * is kept in the single row of QSSCHEMA, and a database without that table counts as version 0.
 * The steps of a target form a list whose length is its latest version; upgrade runs those from
 * the stored version on and records each as it finishes. check refuses only a database newer than
 * the list, so an older one passes and needs upgrade afterwards.
 */
#include "schema/schemaupgrade.h"

#include "database/connection.h"
#include "database/transaction.h"

#include <QStringList>

namespace SchemaUpgrade {

namespace {

// An index a step makes, unless the database has it already.
struct Index
{
    const char *name;
    const char *definition;
};

// The indexes the reports read by: bill headers by kind and date, lines by bill and goods.
const Index ReportIndexes[] = {
    {"IX_BUSBILL_BILLTYPE", "BUSBILL (BILLTYPE, DDATE)"}, {"IX_BUSBILL_DDATE", "BUSBILL (DDATE)"},
    {"IX_LRBILL_BILLTYPE", "LRBILL (BILLTYPE, DDATE)"},   {"IX_RKBILL_BILLTYPE", "RKBILL (BILLTYPE, DDATE)"},
    {"IX_DBBILL_DDATE", "DBBILL (DDATE)"},                {"IX_PDBILL_DDATE", "PDBILL (DDATE)"},
    {"IX_BUSBILL_2_BILLCODE", "BUSBILL_2 (BILLCODE, SH)"}, {"IX_BUSBILL_2_SPCODE", "BUSBILL_2 (SPCODE)"},
    {"IX_LRBILL_2_BILLCODE", "LRBILL_2 (BILLCODE, SH)"},   {"IX_LRBILL_2_SPCODE", "LRBILL_2 (SPCODE)"},
    {"IX_RKBILL_2_BILLCODE", "RKBILL_2 (BILLCODE, SH)"},   {"IX_RKBILL_2_SPCODE", "RKBILL_2 (SPCODE)"},
    {"IX_DBBILL_2_BILLCODE", "DBBILL_2 (BILLCODE, SH)"},   {"IX_DBBILL_2_SPCODE", "DBBILL_2 (SPCODE)"},
    {"IX_PDBILL_2_BILLCODE", "PDBILL_2 (BILLCODE, SH)"},   {"IX_PDBILL_2_SPCODE", "PDBILL_2 (SPCODE)"},
    {"IX_STOCKINFO_SPCODE", "STOCKINFO (SPCODE)"},
};

// Names are compared as stored, and Firebird stores unquoted names in capitals, so pass them in
// capitals.
bool hasRelation(Connection &db, const char *name)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n"), {{"n", QString::fromLatin1(name)}})
               .toInt() > 0;
}

bool hasIndex(Connection &db, const char *name)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n"), {{"n", QString::fromLatin1(name)}}).toInt() > 0;
}

// Updates the row and inserts it only if none was there, which is the case right after step 1 has
// made the table.
void record(Connection &db, int version)
{
    Transaction tr(db);
    if (db.execute(QStringLiteral("UPDATE QSSCHEMA SET VERSION = :v WHERE ID = 1"), {{"v", version}}) == 0)
        db.execute(QStringLiteral("INSERT INTO QSSCHEMA (ID, VERSION) VALUES (1, :v)"), {{"v", version}});
    tr.commit();
}

// Step 1 of both: the version table itself (its row is written after the table is committed,
// as Firebird wants).
void versionTable(Connection &db)
{
    if (hasRelation(db, "QSSCHEMA"))
        return;
    Transaction tr(db);
    db.execute(QStringLiteral("CREATE TABLE QSSCHEMA (ID INTEGER NOT NULL PRIMARY KEY, VERSION INTEGER NOT NULL)"));
    tr.commit();
}

// Skips indexes already present, so the step can run again or meet a database that has some of
// them.
void reportIndexes(Connection &db)
{
    Transaction tr(db);
    for (const Index &i : ReportIndexes)
        if (!hasIndex(db, i.name))
            db.execute(QStringLiteral("CREATE INDEX %1 ON %2").arg(QString::fromLatin1(i.name), QString::fromLatin1(i.definition)));
    tr.commit();
}

using Step = void (*)(Connection &);

// The step at position n leads from version n to n + 1. Append new steps at the end: inserting or
// removing one would change what the stored versions mean.
QList<Step> steps(Target target)
{
    if (target == Target::AccountSet)
        return {versionTable, reportIndexes};
    return {versionTable};
}

} // namespace

int latest(Target target)
{
    return int(steps(target).size());
}

int version(Connection &db)
{
    if (!hasRelation(db, "QSSCHEMA"))
        return 0;
    return db.scalar(QStringLiteral("SELECT MAX(VERSION) FROM QSSCHEMA")).toInt();   // no row: 0
}

Outcome check(Connection &db, Target target)
{
    const int v = version(db);
    if (v <= latest(target))
        return Outcome::done();
    return Outcome::refused(QStringLiteral("%1由较新版本的程序建立（结构版本 %2），本程序只能打开结构版本 %3 及以前的%1。请先升级本程序。")
                                .arg(target == Target::AccountSet ? QStringLiteral("账套") : QStringLiteral("账套目录"))
                                .arg(v)
                                .arg(latest(target)));
}

bool needed(Connection &db, Target target)
{
    return version(db) < latest(target);
}

bool madeByUpgrade(const QString &table)
{
    return table.compare(QLatin1String("QSSCHEMA"), Qt::CaseInsensitive) == 0;   // the version table, step 1
}

// An account set at version 0 gets the table, is recorded as 1, gets the indexes and is recorded
// as 2; one at version 1 gets only the indexes. A step and its record are committed separately, so
// a break between them repeats the step next time, and each step must tolerate that.
void upgrade(Connection &db, Target target)
{
    const QList<Step> all = steps(target);
    for (int v = version(db); v < all.size(); ++v) {
        all[v](db);
        record(db, v + 1);
    }
}

} // namespace SchemaUpgrade
