#pragma once

#include "session/outcome.h"

#include <QString>
#include <QStringList>

class Connection;
struct GlobalState;

// The logged-in operator's own password and recovery question, and the lock screen's check.
// Passwords and answers are stored as hashes; the checks compare against them.
namespace OperatorSecurity {

// The longest password an operator can have: the login window takes no more.
inline constexpr int MaxPasswordLength = 20;
// Refuses a new password the login window could not take.
Outcome checkNewPassword(const QString &password);

// Questions offered in the question fields (typing another one is allowed).
QStringList presetQuestions();

// "保存(&S)" of the own-password dialog. The old password is checked against the password typed
// at login (its hash in the state), which stays as it is until the next login.
Outcome changeOwnPassword(Connection &db, const GlobalState &state, const QString &oldPassword,
                         const QString &newPassword, const QString &repeated);

// The stored question of the operator (by code).
QString currentQuestion(Connection &db, const QString &userCode);

// "确定(&Y)" of the recovery-question dialog for the logged-in operator (by code): the password,
// old question and old answer must all be right; an operator without a question yet sets the
// first one with the password alone.
Outcome changeQuestion(Connection &db, const GlobalState &state, const QString &password, const QString &oldQuestion,
                      const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer);

// The lock screen: the typed password against the one typed at login, in any letter case.
bool unlocks(const QString &typed, const GlobalState &state);

} // namespace OperatorSecurity
