/*
 * Changes the logged-in operator's password and recovery question, and answers the lock screen.
 * The operator comes from GlobalState, which login fills beforehand and which is only read here.
 * changeOwnPassword() and unlocks() compare with hashes kept since login, changeQuestion() with
 * the row in ZlUserInfo. checkNewPassword() also serves the operator dialog and password recovery,
 * so they share one length limit.
 */
#include "admin/operatorsecurity.h"

#include "session/globals.h"
#include "admin/passwordhash.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/transaction.h"

namespace OperatorSecurity {

Outcome checkNewPassword(const QString &password)
{
    // Measured after trimming, because the trimmed text is what gets hashed: 20 characters
    // followed by two spaces pass, 21 characters do not. Empty text passes as well.
    if (password.trimmed().size() > MaxPasswordLength)
        return Outcome::refused(QStringLiteral("密码不能超过%1个字符。").arg(MaxPasswordLength));
    return Outcome::done();
}

QStringList presetQuestions()
{
    return {QStringLiteral("我最爱的人是谁"),     QStringLiteral("我爸爸的名字是什么"), QStringLiteral("我妈妈的名字是什么"),
            QStringLiteral("我的家乡在那里"),     QStringLiteral("我的生日是多少"),     QStringLiteral("我小学的名字是什么"),
            QStringLiteral("我大学的名字是什么"), QStringLiteral("我配偶的名字是什么"), QStringLiteral("我的小学老师是谁"),
            QStringLiteral("我的中学老师是谁")};
}

Outcome changeOwnPassword(Connection &db, const GlobalState &state, const QString &oldPassword, const QString &newPassword,
                         const QString &repeated)
{
    if (state.sUserName.trimmed().isEmpty() || state.sUserCode.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("当前操作员不能为空。"));
    if (!PasswordHash::verify(oldPassword.trimmed(), state.sUserPWDHash))
        return Outcome::refused(QStringLiteral("旧密码不正确。"));
    if (newPassword.trimmed() != repeated.trimmed())
        return Outcome::refused(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    if (const Outcome fits = checkNewPassword(newPassword); !fits)
        return fits;
    try {
        Transaction tr(db);
        // by code: another operator may carry the same name
        db.execute(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:sPWD WHERE UserCode=:sCode"),
                   {{"sPWD", PasswordHash::hash(newPassword.trimmed())}, {"sCode", state.sUserCode}});
        tr.commit();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("修改失败，错误信息：") + e.message());
    }
    return Outcome::done(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
}

QString currentQuestion(Connection &db, const QString &userCode)
{
    return db.scalar(QStringLiteral("SELECT UserWenTi FROM ZlUserInfo WHERE UserCode=:sCode"), {{"sCode", userCode}})
        .toString()
        .trimmed();
}

Outcome changeQuestion(Connection &db, const GlobalState &state, const QString &password, const QString &oldQuestion,
                       const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer)
{
    if (state.sUserName.trimmed().isEmpty() || state.sUserCode.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"));
    try {
        const DataSet rows = db.query(QStringLiteral("SELECT USERPASSWORD, USERWENTI, USERDAAN FROM ZlUserInfo WHERE USERCODE=:c"),
                                      {{"c", state.sUserCode.trimmed()}});
        // Checked against the row, not the hash in the state: after a password change in this
        // session the new password counts here, while changeOwnPassword() still expects the one
        // typed at login. A missing row is no error and ends in the refusal at the bottom.
        if (rows.rowCount() == 1 && PasswordHash::verify(password.trimmed(), rows.text(0, QStringLiteral("USERPASSWORD")))) {
            const QString storedQuestion = rows.text(0, QStringLiteral("USERWENTI")).trimmed();
            const QString storedAnswer = rows.text(0, QStringLiteral("USERDAAN"));
            // an operator without a question sets the first one with the password alone
            const bool first = storedQuestion.isEmpty() && storedAnswer.trimmed().isEmpty();
            // Both stored columns must be blank to count as first; with just one of them filled,
            // the old question and answer are still compared.
            if (first
                || (storedQuestion == oldQuestion.trimmed() && PasswordHash::verify(oldAnswer.trimmed(), storedAnswer))) {
                Transaction tr(db);
                db.execute(QStringLiteral("UPDATE ZlUserInfo SET UserWenTi=:q, UserDaan=:a WHERE USERCODE=:c"),
                           {{"q", newQuestion.trimmed()}, {"a", PasswordHash::hash(newAnswer.trimmed())},
                            {"c", state.sUserCode.trimmed()}});
                tr.commit();
                return Outcome::done(QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"));
            }
        }
    } catch (const DbError &e) {
        return Outcome::failed(e.message());
    }
    // A wrong password, question or answer and a missing row all end here with one message, which
    // does not tell them apart.
    return Outcome::refused(QStringLiteral("密码或密码提示问题错误，请重新输入。"));
}

bool unlocks(const QString &typed, const GlobalState &state)
{
    // The typed text is folded like the copy hashed at login, so "AB1" and "Ab1" are both checked
    // as "ab1". sUserPWDHash would not do here: it fails for a password with capitals once the
    // typed text is in lower case.
    return PasswordHash::verify(typed.toLower(), state.sUserPWDFoldedHash);
}

} // namespace OperatorSecurity
