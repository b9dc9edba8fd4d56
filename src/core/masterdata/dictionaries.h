#pragma once

#include "database/dataset.h"

#include <QString>

class Connection;

// The small dictionaries of ZLTYPE (colours, brands, units, settlement methods ...): entries
// are plain names that records copy, so renaming or deleting one never touches a record.
namespace Dictionaries {

// The dialog caption of a dictionary kind ("商品颜色管理"), or empty for an unknown kind.
QString captionOf(int type);
// The main-menu item that opens a kind ("mmColor"), or empty.
QString menuNameOf(int type);
// The kind a main-menu item opens, or 0.
int typeOfMenu(const QString &menuName);

// The entries of a kind (ID, TYPE, TYPENAME) in the order they were added. Throws DbError.
DataSet entries(Connection &db, int type);
// Adds an entry and returns its ID; renames or deletes one by ID. Throw DbError.
int add(Connection &db, int type, const QString &name);
void rename(Connection &db, int id, const QString &name);
void remove(Connection &db, int id);

} // namespace Dictionaries
