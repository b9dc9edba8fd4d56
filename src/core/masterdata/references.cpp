/*
 * Shared handling of values that other tables repeat: testing for use, rewriting, renaming,
 * guarded deletion and filling IMCODE. Table and column names are put into the SQL text, while the
 * values are always bound. rename builds on rewrite inside its own transaction, and
 * removeUnlessInUse takes its usage test from the caller.
 */
#include "masterdata/references.h"

#include "database/connection.h"
#include "database/retry.h"
#include "text/pinyin.h"

#include <QStringList>

namespace References {

bool inUse(Connection &db, const QList<Reference> &places, const QString &value)
{
    if (places.isEmpty())
        return false;
    QStringList selects;
    // FIRST 1 stops each place at its first match, and the single bound :v serves every SELECT of
    // the union.
    for (const Reference &r : places)
        selects << QStringLiteral("SELECT FIRST 1 %1 AS FOUND FROM %2 WHERE %1 = :v").arg(r.column, r.table);
    return !db.query(selects.join(QStringLiteral(" UNION ALL ")), {{"v", value}}).isEmpty();
}

void rewrite(Connection &db, const QList<Reference> &places, const Reference &own, const QString &oldValue,
             const QString &newValue)
{
    RunInTransaction(db, [&] {
        for (const Reference &r : places + QList<Reference>{own})
            db.execute(QStringLiteral("UPDATE %1 SET %2 = :n WHERE %2 = :o").arg(r.table, r.column),
                       {{"n", newValue}, {"o", oldValue}});
    });
}

Removal removeUnlessInUse(Connection &db, const Reference &own, const QString &key,
                          const std::function<bool(Connection &, const QString &)> &inUse)
{
    // A type private to this function, so the catch below can only meet the throw from the lambda
    // and database errors pass through to the caller.
    struct Named {};
    try {
        return RunInTransaction(db, [&] {
            if (db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(own.table, own.column), {{"key", key}}) == 0)
                return Removal::Missing;
            if (inUse && inUse(db, key))
                throw Named{};   // rolls the delete back
            return Removal::Removed;
        });
    } catch (const Named &) {
        return Removal::InUse;
    }
}

bool rename(Connection &db, const QList<Reference> &places, const Reference &own, const QString &oldValue,
            const QString &newValue)
{
    return RunInTransaction(db, [&] {
        // The record's own row matches too, so renaming an existing record to the value it already
        // has returns false.
        if (!db.query(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 = :v").arg(own.column, own.table), {{"v", newValue}})
                 .isEmpty())
            return false;
        // Runs within this transaction, so the test for a taken name and the rewriting belong
        // together.
        rewrite(db, places, own, oldValue, newValue);
        return true;
    });
}

void writePinyin(Connection &db, const Reference &key, const QList<QPair<QString, QString>> &keysAndNames)
{
    QList<Params> rows;
    rows.reserve(keysAndNames.size());
    for (const auto &[code, name] : keysAndNames)
        rows << Params{{"p1", GetPinYinCode(name, 2, 255).trimmed()}, {"p2", code.trimmed()}};
    db.executeArray(QStringLiteral("UPDATE %1 SET IMCODE = :p1 WHERE %2 = :p2").arg(key.table, key.column), rows);
}

} // namespace References
