/*
 * Decides from ZLUSERMODULE whether an operator code may use a menu item and, if one is named, a
 * control of it. The result is an Outcome for callers that show it, and RequireRight() turns a
 * refusal into a DbError for those that throw. Nothing is cached here, so a changed row counts at
 * the next call.
 */
#include "admin/operatorrights.h"

#include "admin/operators.h"
#include "database/connection.h"
#include "database/dberror.h"

Actor Actor::administrator(const QString &name)
{
    return {Operators::Administrator, name};
}

namespace OperatorRights {

QString refusalText()
{
    return QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。");
}

Outcome require(Connection &db, const QString &operatorCode, const QString &module, const QString &control)
{
    // Comes before any query, so the administrator needs no rights rows and is not stopped when
    // they cannot be read.
    if (Operators::isAdministrator(operatorCode))
        return Outcome::done();
    const Outcome refused = Outcome::refused(refusalText(), Outcome::Box::Warning).withCaption(QStringLiteral("系统警告"));
    if (operatorCode.trimmed().isEmpty())
        return refused;
    try {
        // The row's MAINKEY is fetched as well, because the controls of the item are found by it
        // below.
        const DataSet item = db.query(QStringLiteral("SELECT MAINKEY, CANPOP FROM ZLUSERMODULE WHERE USERCODE = :c AND IFFORM = 1 "
                                                     "AND UPPER(TRIM(MODULEENNAME)) = UPPER(:m)"),
                                      {{"c", operatorCode.trimmed()}, {"m", module}});
        if (item.rowCount() == 0 || item.integer(0, QStringLiteral("CANPOP")) != 1)
            return refused;
        if (control.isEmpty())
            return Outcome::done();
        // Counts denials, not grants, so a control without a row is allowed. With the item's
        // MAINKEY 12, a "btnSh" row with UPKEY 12 and CANPOP 0 or null makes the count 1 and
        // refuses; with CANPOP 1 the count is 0.
        const qint64 denied = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = :c AND UPKEY = :k "
                                                       "AND UPPER(TRIM(MODULEENNAME)) = UPPER(:n) AND COALESCE(CANPOP, 0) = 0"),
                                       {{"c", operatorCode.trimmed()}, {"k", item.integer(0, QStringLiteral("MAINKEY"))}, {"n", control}})
                                  .toLongLong();
        return denied == 0 ? Outcome::done() : refused;
    } catch (const DbError &e) {
        // Rights that cannot be read count as not given.
        return Outcome::refused(QStringLiteral("读取操作员权限失败：") + e.message());
    }
}

} // namespace OperatorRights

void RequireRight(Connection &db, const Actor &by, const QString &module, const QString &control)
{
    // Only the message travels on in the exception; the warning box and caption of the Outcome are
    // dropped.
    if (const Outcome may = OperatorRights::require(db, by, module, control); !may)
        throw DbError(may.message);
}
