#pragma once

#include "session/outcome.h"

#include <QDate>
#include <QString>

#include <functional>

class Connection;

// The demo account set: a new account set filled with sample books through the program's own
// services, so that every list and report shows something on the first start: goods in their
// classes, customers and suppliers, departments and employees, three warehouses, and a few
// months of bills of every kind up to `today`, nearly all of them audited.
namespace DemoAccountSet {

// The account set's name and the note that says what it holds.
QString name();
QString note();

// Fills an account set made from the template (its connection open, nothing written in it
// yet). `progress` hears the steps done of the total. Each record and each bill is written as
// the windows write it, one transaction each; the first failure stops the filling and is
// returned.
Outcome fill(Connection &db, const QDate &today, const std::function<void(int done, int total)> &progress = {});
// The same for the account-set file `file`, opened here; a database error is the outcome's.
Outcome fillFile(const QString &file, const QDate &today);

} // namespace DemoAccountSet
