#pragma once

#include "session/outcome.h"

#include <QString>

class Connection;

// What an operator may do, as the rights tables of the account set say it, checked where the
// work is done: every service a right guards asks here before it changes anything, so that a
// window that forgets to ask (or a program that calls the service directly) cannot get past
// it. The rule is the windows' own: the administrator may do everything; anyone else needs
// the menu item's row ticked and, for a control of it (a window's button, "btnSh"), no row of
// that control left unticked.
// Who does a piece of work: the operator's code (whose rights are checked) and name (what the
// books record: OPERMAN, SHMAN).
struct Actor
{
    QString code;
    QString name;

    // The built-in administrator, recorded under `name` (the program's own work, tools, tests).
    static Actor administrator(const QString &name = QStringLiteral("管理员"));
};

namespace OperatorRights {

// "没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。"
QString refusalText();

// Done when `operatorCode` may use the menu item `module` ("mmClean") and, when named, its
// control; refused with refusalText() otherwise, or when the rights cannot be read.
Outcome require(Connection &db, const QString &operatorCode, const QString &module, const QString &control = {});
inline Outcome require(Connection &db, const Actor &by, const QString &module, const QString &control = {})
{
    return require(db, by.code, module, control);
}

} // namespace OperatorRights

// For the services that report failures by DbError: throws one with the refusal's message when
// `by` lacks the right.
void RequireRight(Connection &db, const Actor &by, const QString &module, const QString &control = {});
