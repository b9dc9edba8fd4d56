#pragma once

#include "admin/operatorrights.h"
#include "masterdata/references.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Connection;

// A trading partner (customer or supplier) as its dialog edits it.
struct PartnerRecord
{
    QString code;
    QHash<QString, QString> texts;   // by column: CUSNAME, CUSMAN, ... (Partners::textColumns)
    int classId = 0;
    bool inUse = true;
    QString pinyin;
};

// Adding and editing refuse (DbError with the rights' message) an operator `by` without the
// list's right "btnAdd" or "btnMod" (mmCustom).
namespace Partners {

// The text columns a partner's dialog edits, in the dialog's order.
QStringList textColumns();
// Where bills name a partner by its code.
QList<Reference> references();
Reference own();

bool inUse(Connection &db, const QString &code);
bool exists(Connection &db, const QString &code);
// Throws DbError when there is no such partner.
PartnerRecord load(Connection &db, const QString &code);

// A new partner starts with receivable and payable 0; editing never changes them. The texts
// are trimmed. In the caller's transaction; throw DbError.
void add(Connection &db, const PartnerRecord &record, const Actor &by, const QDateTime &now);
void update(Connection &db, const PartnerRecord &record, const Actor &by, const QDateTime &now);

} // namespace Partners
