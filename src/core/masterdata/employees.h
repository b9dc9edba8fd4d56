#pragma once

#include "admin/operatorrights.h"
#include "masterdata/references.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class Connection;
struct GlobalState;

// An employee as its dialog edits it. The number (工号) identifies an employee; the table
// itself declares no key, so every write checks it.
struct EmployeeRecord
{
    QString code;
    QString name;
    QString sex = QStringLiteral("男性");
    QString phone;
    QString address;
    QString note;
    QString pinyin;
    QDate joined;
    bool employed = true;
    int classId = 0;   // the department
};

// Adding and editing refuse (DbError with the rights' message) an operator `by` without the
// list's right "btnAdd" or "btnMod" (mmEmp).
namespace Employees {

// The employees' table and their number.
Reference own();

// Whether another employee than `except` has the number.
bool codeTaken(Connection &db, const QString &code, const QString &except = QString());
// Throws DbError when there is no such employee.
EmployeeRecord load(Connection &db, const QString &code);

// Store a record (texts trimmed, the joining date without time) in the caller's transaction.
// Throw DbError.
void add(Connection &db, const EmployeeRecord &record, const Actor &by, const QDateTime &now);
// Writes the row of `oldCode`, its number included; false (and nothing written) when the new
// number belongs to another employee.
bool update(Connection &db, const QString &oldCode, const EmployeeRecord &record, const Actor &by,
            const QDateTime &now);

// The handler new bills propose: the running value and SysSet.ini.
void makeDefaultHandler(GlobalState &state, const QString &name);

} // namespace Employees
