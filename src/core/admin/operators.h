#pragma once

#include "session/outcome.h"

#include <QList>
#include <QString>

class Connection;
class DataSet;
struct GlobalState;

// The operators of an account set (ZLUSERINFO) and their rights (ZlUserModule): who may do
// what to whom, the writes of the operator dialog and the rights tree. The built-in
// administrator (code "admin") has every right and cannot be deleted, disabled or given rights.
namespace Operators {

inline const QString Administrator = QStringLiteral("admin");
inline const QString AdministratorName = QStringLiteral("管理员");
bool isAdministrator(const QString &code);

// The operator list: code, name, state, description (passwords and answers stay unread).
DataSet list(Connection &db);

// Characters a password may hold: letters A-Z and a-z, digits and "!._~".
bool passwordCharAllowed(QChar c);
QString badPasswordCharMessage();

// The operator dialog's fields. `code` and `name` come from the employee picker (add) or
// the selected row (edit); an empty password, question or answer in edit mode keeps the
// stored value.
struct Record
{
    QString code;
    QString name;
    QString password;
    QString repeated;
    QString state;   // "使用" or "停用"
    QString note;
    QString question;
    QString answer;
};
// Checks in the dialog's order and adds the operator with every right cleared, in one
// transaction. A code already an operator, or a name another operator carries, is refused.
// Adding, editing, deleting and saving rights are refused unless the current operator has the
// right "mmOperMan".
Outcome add(Connection &db, const QString &currentCode, const Record &record);
// Checks (the current operator may edit it, see allowed()) and stores the selected
// operator's row (by code, which never changes).
Outcome edit(Connection &db, const QString &currentCode, const Record &record);
// The stored row of an operator for the edit dialog (password boxes stay empty).
Record load(Connection &db, const QString &code);

// What the current operator may do to the selected one; a refusal carries its warning.
enum class Action { Edit, Delete, SaveRights, TickAll, ClearAll };
Outcome allowed(Action action, const QString &currentCode, const QString &selectedCode);
// Deletes the operator and its rights rows in one transaction, when allowed.
Outcome remove(Connection &db, const QString &currentCode, const QString &code);

// One node of the rights tree: a row of the operator's ZlUserModule.
struct RightNode
{
    int mainKey = 0;
    int upKey = 0;
    QString caption;
    int state = 1;   // 1 not ticked, 2 ticked, 3 partly ticked (CanPop + 1)
};
// The operator's rows ordered by UpKey, as the tree places them: top nodes (UpKey 0) and the
// rows whose parent was placed before them; the others are left out.
QList<RightNode> rights(Connection &db, const QString &code);
// Stores every node's state (CANPOP = state - 1) in one transaction, when allowed.
Outcome saveRights(Connection &db, const QString &currentCode, const QString &code, const QList<RightNode> &nodes);

} // namespace Operators
