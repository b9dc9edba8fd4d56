/*
 * Checks a typed name and password against the active rows of ZLUSERINFO, and lets a forgotten
 * password be replaced by way of the stored question and answer. A login fills the shared
 * GlobalState, including the hashes that OperatorSecurity compares against later. Recovery runs in
 * steps: questionOf() gives the question, recoveredCode() turns a right answer into an operator
 * code, and setPassword() writes for that code, relying on the caller to have obtained it that
 * way.
 */
#include "admin/operatorlogin.h"

#include "session/globals.h"
#include "admin/operatorsecurity.h"
#include "admin/passwordhash.h"
#include "database/dberror.h"
#include "database/connection.h"
#include "database/transaction.h"

QStringList OperatorLogin::activeNames()
{
    DataSet rows = m_db.query(QStringLiteral("SELECT UserName FROM ZlUserInfo where UseState=1"));
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.text(r, QStringLiteral("UserName"));
    return names;
}

QString OperatorLogin::proposedName(const QString &lastLoginUser)
{
    const QString last = lastLoginUser.trimmed();
    DataSet rows = m_db.query(QStringLiteral("SELECT USERNAME FROM ZlUserInfo WHERE UseState=1 AND (UserName=:n OR UserCode=:n)"),
                              {{"n", last}});
    // An exact name wins over a code: if one active operator is named "7" and another has the code
    // "7", the text "7" stays as it is. Without such a row the first match's name replaces it.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, QStringLiteral("USERNAME")) == last)
            return last;
    return rows.isEmpty() ? last : rows.text(0, QStringLiteral("USERNAME")).trimmed();
}

bool OperatorLogin::login(const QString &rawName, const QString &rawPassword, GlobalState &g)
{
    const QString name = rawName.trimmed();
    const QString password = rawPassword.trimmed();
    DataSet rows = m_db.query(
        QStringLiteral("SELECT USERCODE, USERPASSWORD FROM ZlUserInfo WHERE UserName=:sName and UseState=1"),
        {{"sName", name}});
    // The query can return several operators of one name, so each row is tried until the password
    // fits; that row's code decides who is logged in.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString stored = rows.text(r, QStringLiteral("USERPASSWORD"));
        if (!PasswordHash::verify(password, stored))
            continue;
        const QString code = rows.text(r, QStringLiteral("USERCODE")).trimmed();
        // The typed text has just been proved right, so it can replace a stored value that is not
        // a hash yet.
        if (PasswordHash::needsRehash(stored))
            m_db.execute(QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = :p WHERE USERCODE = :c"),
                         {{"p", PasswordHash::hash(password)}, {"c", code}});
        g.sUserName = name;
        g.sUserCode = code;
        rememberLoginPassword(g, password);
        return true;
    }
    return false;
}

void OperatorLogin::rememberLoginPassword(GlobalState &g, const QString &password)
{
    // Two hashes because the checks differ: the own-password change compares the text as typed,
    // the lock screen in lower case. A hash cannot be folded afterwards, so "Ab1" is also hashed
    // as "ab1".
    g.sUserPWDHash = PasswordHash::hash(password, PasswordHash::SessionIterations);
    g.sUserPWDFoldedHash = PasswordHash::hash(password.toLower(), PasswordHash::SessionIterations);
}

QString OperatorLogin::questionOf(const QString &name)
{
    DataSet rows = m_db.query(QStringLiteral("SELECT UserWenTi FROM ZlUserInfo WHERE UserName=:sCode"),
                              {{"sCode", name.trimmed()}});
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("UserWenTi")).trimmed();
}

QString OperatorLogin::recoveredCode(const QString &name, const QString &question, const QString &answer)
{
    DataSet rows = m_db.query(
        QStringLiteral("SELECT USERCODE, USERDAAN FROM ZlUserInfo WHERE userName=:sCode AND UserWenTi=:sWenTi"),
        {{"sCode", name.trimmed()}, {"sWenTi", question.trimmed()}});
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString stored = rows.text(r, QStringLiteral("USERDAAN"));
        // verify() compares a plain stored value directly, so without the empty test an operator
        // with no stored answer would match an empty one.
        if (stored.isEmpty() || !PasswordHash::verify(answer.trimmed(), stored))
            continue;
        const QString code = rows.text(r, QStringLiteral("USERCODE"));
        if (PasswordHash::needsRehash(stored))
            m_db.execute(QStringLiteral("UPDATE ZLUSERINFO SET USERDAAN = :a WHERE USERCODE = :c"),
                         {{"a", PasswordHash::hash(answer.trimmed())}, {"c", code}});
        return code;
    }
    return QString();
}

void OperatorLogin::setPassword(const QString &userCode, const QString &password)
{
    // The refusal leaves as a DbError because the method returns nothing; it comes before the
    // transaction, so no row is touched.
    if (const Outcome fits = OperatorSecurity::checkNewPassword(password); !fits)
        throw DbError(fits.message);
    Transaction tr(m_db);
    m_db.execute(QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = :p WHERE USERCODE = :c"),
                 {{"p", PasswordHash::hash(password.trimmed())}, {"c", userCode}});
    tr.commit();
}
