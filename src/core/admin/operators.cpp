/*
 * Maintains the operators in ZLUSERINFO and their rights rows in ZlUserModule. The functions that
 * write first ask OperatorRights for "mmOperMan"; editing, deleting and saving rights then ask
 * allowed() about the pair of current and selected operator. Field checks follow where there are
 * fields, and the writes run in a transaction. The writing functions turn a DbError from their
 * database work into a failed Outcome, whereas list(), load() and rights() let it through to the
 * caller.
 */
#include "admin/operators.h"

#include "admin/operatorrights.h"
#include "database/columninfo.h"
#include "admin/operatorsecurity.h"
#include "admin/passwordhash.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"

#include <QSet>

namespace Operators {

namespace {

// The words the dialog shows for USESTATE 1 and 0. list() spells them again inside its SQL, so a
// change has to be made in both places.
const QString InUse = QStringLiteral("使用");
const QString Disabled = QStringLiteral("停用");

bool same(const QString &a, const QString &b)
{
    // Ignores case and outer blanks just as isAdministrator() does: "A01 " and "a01" are one
    // operator.
    return a.trimmed().toLower() == b.trimmed().toLower();
}

// The checks both modes share, after the ones of the add mode alone.
// A text longer than its column (any column it is written to), named by its caption.
Outcome checkLengths(Connection &db, const Record &r)
{
    const struct
    {
        const char *caption;
        QString value;
        // The code is written to two tables, so it has to fit both columns. Password and answer
        // are not listed because only their hashes are stored.
        QList<std::pair<const char *, const char *>> columns;
    } fields[] = {
        {"操作员编号", r.code.trimmed(), {{"ZLUSERINFO", "USERCODE"}, {"ZLUSERMODULE", "USERCODE"}}},
        {"操作员名称", r.name.trimmed(), {{"ZLUSERINFO", "USERNAME"}}},
        {"备注", r.note.trimmed(), {{"ZLUSERINFO", "USERNOTE"}}},
        {"密码提示问题", r.question.trimmed(), {{"ZLUSERINFO", "USERWENTI"}}},
    };
    for (const auto &f : fields)
        for (const auto &[table, column] : f.columns) {
            const int most = ColumnLength(db, QString::fromLatin1(table), QString::fromLatin1(column));
            // A length of zero or less sets no limit. Sizes are those of the trimmed texts, which
            // are what gets stored.
            if (most > 0 && f.value.size() > most)
                return Outcome::refused(TooLongText(QString::fromUtf8(f.caption), most));
        }
    return Outcome::done();
}

Outcome checkPasswordAndState(const Record &r)
{
    if (r.password.trimmed() != r.repeated.trimmed())
        return Outcome::refused(QStringLiteral("两次输入的用户密码不一致，请重新输入。"));
    // Runs over the untrimmed text, so a blank is refused even at the ends, although the
    // comparison above ignores it. An empty password passes this loop; edit() takes it as "keep
    // the stored one".
    for (const QChar c : r.password)
        if (!passwordCharAllowed(c))
            return Outcome::refused(badPasswordCharMessage());
    if (const Outcome fits = OperatorSecurity::checkNewPassword(r.password); !fits)
        return fits;
    if (r.state.trimmed() != InUse && r.state.trimmed() != Disabled)   // empty included
        return Outcome::refused(QStringLiteral("请选择该用户的状态。"));
    if (r.state.trimmed() == Disabled && r.code.trimmed() == Administrator)
        return Outcome::refused(QStringLiteral("系统内置帐号，不能停用。"));
    return Outcome::done();
}

// Another operator (not `code`) already logs in with `name`.
bool nameTaken(Connection &db, const QString &name, const QString &code)
{
    // Leaving out the operator's own row lets edit() save an unchanged name. For add() the code is
    // new by then, so the condition excludes nobody.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERNAME = :n AND LOWER(USERCODE) <> LOWER(:c)"),
                     {{"n", name.trimmed()}, {"c", code.trimmed()}})
               .toLongLong()
           > 0;
}

Outcome nameTakenRefusal()
{
    return Outcome::refused(QStringLiteral("已有其它操作员使用这个名称，同名的操作员不能区分登陆，请选择其它职员作为操作员。"));
}

} // namespace

bool isAdministrator(const QString &code)
{
    // Only the argument is lowered, so the constant itself must stay in lower case or nothing
    // would match it.
    return code.trimmed().toLower() == Administrator;
}

DataSet list(Connection &db)
{
    // Any USESTATE other than 1, null included, is shown as disabled.
    return db.query(QStringLiteral("SELECT USERCODE, USERNAME, CAST(CASE WHEN USESTATE = 1 THEN '使用' ELSE '停用' END AS VARCHAR(10)) "
                                   "AS USESTATE, USERNOTE FROM ZLUSERINFO"));
}

bool passwordCharAllowed(QChar c)
{
    // The ranges are spelled out because QChar's own letter and digit tests would also accept
    // accented letters and full-width digits.
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '!' || u == '.' || u == '_'
           || u == '~';
}

QString badPasswordCharMessage()
{
    return QStringLiteral("非法的密码字符。");
}

// Demands a recovery question and answer, which edit() does not: there a blank one means that the
// stored value stays.
Outcome add(Connection &db, const QString &currentCode, const Record &r)
{
    if (const Outcome may = OperatorRights::require(db, currentCode, QStringLiteral("mmOperMan")); !may)
        return may;
    if (r.code.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("操作员编码不能为空。"));
    if (r.name.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请选择操作员。"));
    if (r.question.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请输入密码提示问题，用于找回密码。"));
    if (r.answer.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请输入密码提示问题的回答，用于找回密码。"));
    if (const Outcome checked = checkPasswordAndState(r); !checked)
        return checked;
    try {
        // Looks up column lengths in the database, so it stands inside the try, after the field
        // checks that need no database.
        if (const Outcome fits = checkLengths(db, r); !fits)
            return fits;
        return RunInTransaction(db, [&]() -> Outcome {
            // Checked in the same transaction as the insert. Lowering both sides makes "A01" clash
            // with "a01", which the rest of this namespace treats as the same operator.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO WHERE LOWER(USERCODE) = LOWER(:c)"), {{"c", r.code.trimmed()}})
                    .toLongLong()
                > 0)
                return Outcome::refused(QStringLiteral("该操作员的编号已经存在，请选择其它职员作为操作员。"));
            // Reserves the built-in code and name even when no such row exists. If the
            // administrator's row is there, the check above has already answered with its own
            // message.
            if (isAdministrator(r.code) || r.name.trimmed() == AdministratorName)
                return Outcome::refused(QStringLiteral("该名称为内置管理员账号，不能添加，请重新选择。"));
            if (nameTaken(db, r.name, r.code))
                return nameTakenRefusal();
            // Password and answer are hashed after trimming, so a later check has to trim what was
            // typed before comparing.
            db.execute(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN, USERNOTE) "
                                      "VALUES (:c, :n, :p, :s, :q, :a, :note)"),
                       {{"c", r.code.trimmed()},
                        {"n", r.name.trimmed()},
                        {"p", PasswordHash::hash(r.password.trimmed())},
                        {"s", r.state.trimmed() == InUse ? 1 : 0},
                        {"q", r.question.trimmed()},
                        {"a", PasswordHash::hash(r.answer.trimmed())},
                        {"note", r.note.trimmed()}});
            // every module, every right cleared until the administrator gives them
            db.execute(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                                      "SELECT :c, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 0 FROM ZlFunModule"),
                       {{"c", r.code.trimmed()}});
            return Outcome::done(QStringLiteral("添加操作员成功，请返回操作员管理界面分配权限。"));
        });
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("添加用户失败，请关闭该窗口重试。\n错误信息:") + e.message());
    }
}

Record load(Connection &db, const QString &code)
{
    // The code must match exactly, without trimming or lowering. Password and answer are not read,
    // since their hashes are of no use in a dialog.
    const DataSet rows = db.query(QStringLiteral("SELECT USERCODE, USERNAME, USESTATE, USERNOTE, USERWENTI FROM ZLUSERINFO WHERE USERCODE = :c"),
                                  {{"c", code}});
    Record r;
    // An unknown code gives a record with empty fields, which the caller can tell by its empty
    // `code`.
    if (rows.isEmpty())
        return r;
    r.code = rows.text(0, QStringLiteral("USERCODE"));
    r.name = rows.text(0, QStringLiteral("USERNAME"));
    r.state = rows.integer(0, QStringLiteral("USESTATE")) == 1 ? InUse : Disabled;
    r.note = rows.text(0, QStringLiteral("USERNOTE"));
    r.question = rows.text(0, QStringLiteral("USERWENTI"));
    return r;
}

Outcome edit(Connection &db, const QString &currentCode, const Record &r)
{
    if (const Outcome may = OperatorRights::require(db, currentCode, QStringLiteral("mmOperMan")); !may)
        return may;
    // Asked before the fields are looked at, so someone who may not edit this operator gets that
    // refusal and not a complaint about the input.
    if (const Outcome may = allowed(Action::Edit, currentCode, r.code); !may)
        return may;
    if (r.code.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("操作员编码不能为空。"));
    if (r.name.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("请选择操作员。"));
    if (const Outcome checked = checkPasswordAndState(r); !checked)
        return checked;
    // The built-in name may be carried by the administrator's own row alone.
    if (!isAdministrator(r.code) && r.name.trimmed() == AdministratorName)
        return Outcome::refused(QStringLiteral("该名称为内置管理员账号，不能使用，请重新选择。"));
    try {
        if (const Outcome fits = checkLengths(db, r); !fits)
            return fits;
        return RunInTransaction(db, [&]() -> Outcome {
            if (nameTaken(db, r.name, r.code))
                return nameTakenRefusal();
            // These values are written on every edit, so an empty note erases the stored one,
            // unlike the three boxes below.
            Params values{{"c", r.code.trimmed()}, {"n", r.name.trimmed()}, {"s", r.state.trimmed() == InUse ? 1 : 0},
                          {"note", r.note.trimmed()}};
            QString sets = QStringLiteral("USERNAME = :n, USESTATE = :s, USERNOTE = :note");
            // an empty box keeps what is stored
            if (!r.password.trimmed().isEmpty()) {
                // The SET text and the bound values have to grow together. With just a new
                // password the text ends in "USERNOTE = :note, USERPASSWORD = :p", and :q and :a
                // are neither named nor bound.
                sets += QStringLiteral(", USERPASSWORD = :p");
                values.set(QStringLiteral("p"), PasswordHash::hash(r.password.trimmed()));
            }
            if (!r.question.trimmed().isEmpty()) {
                sets += QStringLiteral(", USERWENTI = :q");
                values.set(QStringLiteral("q"), r.question.trimmed());
            }
            if (!r.answer.trimmed().isEmpty()) {
                sets += QStringLiteral(", USERDAAN = :a");
                values.set(QStringLiteral("a"), PasswordHash::hash(r.answer.trimmed()));
            }
            // A count of 0 means that no row has this code any more, for example because the
            // operator was deleted while the dialog was open.
            if (db.execute(QStringLiteral("UPDATE ZLUSERINFO SET %1 WHERE USERCODE = :c").arg(sets), values) != 1)
                return Outcome::failed(QStringLiteral("修改用户失败，请关闭该窗口重试"));
            return Outcome::done(QStringLiteral("修改用户成功，请您记住该用户的新信息。"));
        });
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("修改用户失败，请关闭该窗口重试\n") + e.message());
    }
}

// A pure rule on the two codes that reads no database and does not look at "mmOperMan". The order
// of the tests within a case decides which warning appears when several apply. No function here
// passes TickAll or ClearAll, so a window has to ask for those itself.
Outcome allowed(Action action, const QString &current, const QString &selected)
{
    const bool admin = isAdministrator(current);
    const bool own = same(current, selected);
    const bool selectedAdmin = isAdministrator(selected);
    switch (action) {
    case Action::Edit:
        if (!admin && !own)
            return Outcome::refused(QStringLiteral("您不是系统管理员，不能修改其它操作员信息。"));
        break;
    case Action::Delete:
        if (!admin)
            return Outcome::refused(QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"));
        if (selectedAdmin)
            return Outcome::refused(QStringLiteral("系统内置的管理员帐号不能删除。"));
        if (own)
            return Outcome::refused(QStringLiteral("该操作员目前正在使用中。不能删除。"));
        break;
    case Action::SaveRights:
        // Tested before the current operator's standing, so anyone who picks the administrator
        // hears that those rights are fixed. The two cases below test the other way round, and a
        // stranger hears first that he is not the administrator.
        if (selectedAdmin)
            return Outcome::refused(QStringLiteral("当前选中的为系统管理员，不能更改权限。"));
        if (!admin && !own)
            return Outcome::refused(QStringLiteral("您不是系统管理员，不能修改其它操作员信息，请联系管理员来操作。"));
        break;
    case Action::TickAll:
        if (!admin && !own)
            return Outcome::refused(QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"));
        if (selectedAdmin)
            return Outcome::refused(QStringLiteral("当前选中的为系统管理员，具有最高权限，不需再执行此操作。"));
        break;
    case Action::ClearAll:
        if (!admin && !own)
            return Outcome::refused(QStringLiteral("您不是管理员，不能更改其它操作员信息，请联系管理员来操作。"));
        if (selectedAdmin)
            return Outcome::refused(QStringLiteral("系统管理员为内置账号，不能修改权限。"));
        break;
    }
    return Outcome::done();
}

Outcome remove(Connection &db, const QString &currentCode, const QString &code)
{
    if (const Outcome may = OperatorRights::require(db, currentCode, QStringLiteral("mmOperMan")); !may)
        return may;
    if (const Outcome may = allowed(Action::Delete, currentCode, code); !may)
        return may;
    try {
        RetryOptions twice;
        twice.attempts = 2;   // an operator row held elsewhere fails after two lock waits
        RunInTransaction(db, [&] {
            db.execute(QStringLiteral("DELETE FROM ZlUserModule WHERE UserCode=:sUserCode"), {{"sUserCode", code}});
            // Throws instead of returning, so that the transaction fails and the rights rows
            // deleted just before come back.
            if (db.execute(QStringLiteral("DELETE FROM ZLUSERINFO WHERE USERCODE = :c"), {{"c", code}}) != 1)
                throw DbError(QStringLiteral("操作员已不存在。"));
        }, twice);
    } catch (const DbError &) {
        // Any DbError ends in this one text, the one thrown above included.
        return Outcome::failed(QStringLiteral("删除失败，请重试。"));
    }
    return Outcome::done(QStringLiteral("已成功删除该操作员。"));
}

QList<RightNode> rights(Connection &db, const QString &code)
{
    const DataSet rows = db.query(QStringLiteral("SELECT MAINKEY, UPKEY, MODULECHNAME, CANPOP FROM ZlUserModule WHERE UserCode=:c "
                                                 "ORDER BY UpKey, MainKey"),
                                  {{"c", code}});
    QList<RightNode> nodes;
    // Keys of the rows accepted so far. As rows come sorted by UPKEY, the top nodes (0) are first.
    // Written as MAINKEY/UPKEY, 1/0, 5/1, 9/5 and 7/8 give 1, 5 and 9, while 7 is dropped because
    // 8 was never placed. A child is also dropped when its parent sorts after it: 8/3 comes before
    // 3/6.
    QSet<int> placed;
    for (int r = 0; r < rows.rowCount(); ++r) {
        RightNode n;
        n.mainKey = int(rows.integer(r, QStringLiteral("MAINKEY")));
        n.upKey = int(rows.integer(r, QStringLiteral("UPKEY")));
        n.caption = rows.text(r, QStringLiteral("MODULECHNAME"));
        // Clamped before the shift, so the state stays within 1 to 3: CANPOP 0, 1 and 2 give 1, 2
        // and 3, a stray -1 gives 1 and a 5 gives 3.
        n.state = qBound(0, int(rows.integer(r, QStringLiteral("CANPOP"))), 2) + 1;
        if (n.upKey != 0 && !placed.contains(n.upKey))
            continue;   // its parent is not in the tree
        placed.insert(n.mainKey);
        nodes << n;
    }
    return nodes;
}

Outcome saveRights(Connection &db, const QString &currentCode, const QString &code, const QList<RightNode> &nodes)
{
    if (const Outcome may = OperatorRights::require(db, currentCode, QStringLiteral("mmOperMan")); !may)
        return may;
    if (const Outcome may = allowed(Action::SaveRights, currentCode, code); !may)
        return may;
    QList<Params> rows;
    // The reverse of the mapping in rights(): states 1, 2 and 3 are stored as 0, 1 and 2, and
    // values outside that range are clamped first. Caption and upKey are not written.
    for (const RightNode &n : nodes)
        rows << Params{{"p1", qBound(1, n.state, 3) - 1}, {"P2", n.mainKey}, {"P3", code.trimmed()}};
    try {
        // Updates existing rows and adds none. A node without a row for this operator changes
        // nothing, and rows that rights() left out of the tree keep their CANPOP unless the caller
        // adds them to `nodes`.
        RunInTransaction(db, [&] { db.executeArray(QStringLiteral("UPDATE ZLUserModule SET CANPOP=:p1 WHERE MAINKEY=:P2 AND USERCODE=:P3"), rows); });
    } catch (const DbError &) {
        return Outcome::failed(QStringLiteral("保存操作员权限失败，请重试。"));
    }
    return Outcome::done(QStringLiteral("已成功为该操作员分配权限，新的权限在该操作员下次登录时生效。"));
}

} // namespace Operators
