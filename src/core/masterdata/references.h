#pragma once

#include <QList>

#include <functional>
#include <QPair>
#include <QString>

class Connection;

// Where a master record's code or name is stored besides its own row: bills, stock rows and
// other records name it by value, so deleting needs a test over all of them and a new code or
// name has to be written into every one.
struct Reference
{
    QString table;
    QString column;
};

namespace References {

// Whether any of the places holds the value: one query, the value bound.
bool inUse(Connection &db, const QList<Reference> &places, const QString &value);

// Writes the new value into every place, the record's own row last, in the caller's open
// transaction or in one of its own: any failure leaves every table as it was. Throws DbError.
void rewrite(Connection &db, const QList<Reference> &places, const Reference &own, const QString &oldValue,
             const QString &newValue);

// A new code or name for a record: false when another record has it already (nothing
// written), else every place rewritten as above. Throws DbError.
bool rename(Connection &db, const QList<Reference> &places, const Reference &own, const QString &oldValue,
            const QString &newValue);

// How deleting a master record ended.
enum class Removal { Removed, InUse, Missing };
// Deletes the record whose `own` column holds `key` in one transaction, unless `inUse` finds it
// named: asked after the delete has locked the record's row, inside the same transaction, so
// that a bill saved before it by another workstation is seen (then nothing is deleted). Throws
// DbError.
Removal removeUnlessInUse(Connection &db, const Reference &own, const QString &key,
                          const std::function<bool(Connection &, const QString &)> &inUse);

// "生成拼音简码": the pinyin code (IMCODE) of each listed record (key, name) of the table that
// `key` names, one bound statement per record, in one transaction.
void writePinyin(Connection &db, const Reference &key, const QList<QPair<QString, QString>> &keysAndNames);

} // namespace References
