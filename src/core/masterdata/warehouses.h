#pragma once

#include "masterdata/references.h"
#include "session/outcome.h"

#include <QDateTime>
#include <QString>

class Connection;
struct GlobalState;

// A warehouse as its dialog edits it. Bills, transfers and stock rows name a warehouse by its
// name, so the name is its key and a new name is written everywhere.
struct WarehouseRecord
{
    QString name;
    QString address;
    QString keeper;
    QString phone;
    QString note;
    bool inUse = true;
};

namespace Warehouses {

// The places besides ZLCKINFO that hold a warehouse's name.
QList<Reference> references();

bool inUse(Connection &db, const QString &name);
bool exists(Connection &db, const QString &name);
// The warehouses' names in name order, trimmed: every one, or those in use (CKSTATE) only, as
// the bill windows offer them. Throws DbError.
QStringList names(Connection &db, bool inUseOnly);
WarehouseRecord load(Connection &db, const QString &name);

// Store a record (the texts trimmed); the caller's transaction holds them. Throw DbError.
void add(Connection &db, const WarehouseRecord &record, const QString &operatorName, const QDateTime &now);
void update(Connection &db, const WarehouseRecord &record, const QString &operatorName, const QDateTime &now);

// "修改名称": refused when the new name is blank or taken; otherwise every table is rewritten
// in one transaction and a running default of the old name follows the new one (in the
// settings file too).
Outcome rename(Connection &db, GlobalState &state, const QString &oldName, const QString &newName);

// The default warehouse that new bills propose: the running value and SysSet.ini.
void makeDefault(GlobalState &state, const QString &name);
// After a delete: the running default of that name becomes empty (the settings file keeps its
// value until the start-up check of the next run).
void forgetDeleted(GlobalState &state, const QString &name);

} // namespace Warehouses
