#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct GlobalState;

// Login and password recovery against ZLUSERINFO.
//
// Passwords and recovery answers are stored as salted hashes. A plain value from an older
// database is accepted once and replaced by its hash. Recovery cannot show a password any
// more: after the right name, question and answer the operator sets a new one.
class OperatorLogin
{
public:
    explicit OperatorLogin(Connection &db) : m_db(db) {}

    // Names offered by the login window: active operators, in table order.
    QStringList activeNames();
    // The name the login window proposes for the last user: the name itself, or, when it is
    // the code of an active operator (a first run proposes "admin"), that operator's name.
    QString proposedName(const QString &lastLoginUser);
    // Checks the trimmed name and password of an active operator; on success fills the
    // operator values of the global state. Disabled, unknown and wrong give the same false.
    bool login(const QString &name, const QString &password, GlobalState &state);

    // The stored recovery question of the operator, trimmed (empty when none).
    QString questionOf(const QString &name);
    // The code of the operator (active or not) whose name, question and answer match, or empty.
    // Keeps what the lock screen and the own-password change check the password typed at login
    // against: its salted hashes, never the text.
    static void rememberLoginPassword(GlobalState &g, const QString &password);
    QString recoveredCode(const QString &name, const QString &question, const QString &answer);
    // Sets a new password after a successful recovery check. Throws DbError.
    void setPassword(const QString &userCode, const QString &password);

private:
    Connection &m_db;
};
