/*
 * Decides whether a database file can serve as an account set by comparing its tables and columns
 * with the template's. check() reads the template first, then opens the candidate, has
 * SchemaUpgrade judge its version, and compares in both directions: what the candidate lacks
 * refuses it, what it has beyond the template is only noted. The facts are gathered in a local
 * object and handed over at the very end, so the caller's Facts stay unchanged unless the result
 * is done.
 */
#include "backup/accountsetcheck.h"

#include "bills/billkinds.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "schema/schemaupgrade.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace AccountSetCheck {

namespace {

// Every user table and view with its columns.
QMap<QString, QSet<QString>> columnsOf(Connection &db)
{
    // The system tables pad names with blanks; without TRIM the names would carry them into
    // messages and lookups. COALESCE is needed because the system flag may be null, and a plain
    // comparison with 0 would drop such a table.
    const DataSet rows = db.query(QStringLiteral(
        "SELECT TRIM(f.RDB$RELATION_NAME), TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"));
    QMap<QString, QSet<QString>> tables;
    for (int r = 0; r < rows.rowCount(); ++r)
        tables[rows.value(r, 0).toString()].insert(rows.value(r, 1).toString());
    return tables;
}

} // namespace

QString listedNames(QStringList names)
{
    // The names come from hashed sets with no fixed order; sorting gives the same message each
    // time. For seven names A to G the result is "A、B、C、D、E 等 7 个", where 7 is the full count, not
    // the number left out.
    names.sort();
    constexpr int Shown = 5;
    if (names.size() <= Shown)
        return names.join(QStringLiteral("、"));
    return QStringLiteral("%1 等 %2 个").arg(names.mid(0, Shown).join(QStringLiteral("、"))).arg(names.size());
}

namespace {

void readFacts(Connection &db, Facts *facts)
{
    facts->company = db.scalar(QStringLiteral("SELECT FIRST 1 COMPANYNAME FROM ZLCOMPANY")).toString().trimmed();
    QSet<QString> seen;
    for (const BillKind &kind : BillKinds::all()) {
        // Bill kinds can share a header table; each table is asked once.
        if (seen.contains(kind.header()))
            continue;
        seen.insert(kind.header());
        // MAX over an empty table is null and becomes an invalid date, which the next test skips.
        // The table name is put into the text because SQL parameters can stand only for values.
        const QDate d = db.scalar(QStringLiteral("SELECT MAX(DDATE) FROM %1").arg(kind.header())).toDate();
        if (d.isValid() && (!facts->newestBill.isValid() || d > facts->newestBill))
            facts->newestBill = d;
    }
}

} // namespace

Outcome check(const ConnectionParams &candidate, const ConnectionParams &templ, Facts *facts)
{
    QMap<QString, QSet<QString>> expected;
    // A template that cannot be read gives failed, not refused: the fault is then not in the file
    // the user chose. The template's connection ends with this block, before the candidate is
    // opened.
    try {
        Connection t;
        t.open(templ);
        expected = columnsOf(t);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("不能读取账套模板 %1：%2").arg(templ.database, e.message()));
    }
    try {
        Connection db;
        db.open(candidate);
        // Comes before the comparison, so that a file of an unsuitable version is turned down for
        // that reason and not with a list of missing tables.
        const Outcome version = SchemaUpgrade::check(db, SchemaUpgrade::Target::AccountSet);
        if (!version)
            return version;
        const QMap<QString, QSet<QString>> present = columnsOf(db);
        QStringList missingTables;
        QStringList missingColumns;
        for (auto t = expected.cbegin(); t != expected.cend(); ++t) {
            // what the upgrade steps make, an older account set gets at its next open
            if (SchemaUpgrade::madeByUpgrade(t.key()))
                continue;
            const auto have = present.constFind(t.key());
            // A missing table is listed once, without its columns.
            if (have == present.cend()) {
                missingTables << t.key();
                continue;
            }
            for (const QString &column : t.value())
                if (!have->contains(column))
                    missingColumns << t.key() + u'.' + column;
        }
        // Missing columns are reported only when no table is missing.
        if (!missingTables.isEmpty())
            return Outcome::refused(notAnAccountSet() + QStringLiteral("它缺少数据表 %1。").arg(listedNames(missingTables)));
        if (!missingColumns.isEmpty())
            return Outcome::refused(notAnAccountSet() + QStringLiteral("它的数据表缺少字段 %1。").arg(listedNames(missingColumns)));
        Facts read;
        // The same comparison the other way round. A table the template lacks is noted by name
        // alone; in a shared table each extra column is noted as "TABLE.COLUMN".
        for (auto t = present.cbegin(); t != present.cend(); ++t) {
            const auto known = expected.constFind(t.key());
            if (known == expected.cend()) {
                read.unknown << t.key();
                continue;
            }
            for (const QString &column : t.value())
                if (!known->contains(column))
                    read.unknown << t.key() + u'.' + column;
        }
        read.version = SchemaUpgrade::version(db);
        readFacts(db, &read);
        db.close();
        // The caller may pass no Facts when only the verdict matters.
        if (facts)
            *facts = read;
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::refused(QStringLiteral("这个文件不是可用的账套数据库，可能已经损坏，或者不是数据库文件。\n（数据库的说明：%1）").arg(e.message()));
    }
}

} // namespace AccountSetCheck
