#pragma once

#include "session/outcome.h"

#include <QString>
#include <QStringList>

class Connection;
struct GlobalState;

// The logged-in operator's own password and recovery question, and the lock screen's check.
// Passwords and answers are stored as hashes; the checks compare against them.
namespace OperatorSecurity {

// Questions offered in the question fields (typing another one is allowed).
QStringList presetQuestions();

// "保存(&S)" of the own-password dialog. The old password is checked against the password typed
// at login (sUserPWD), which stays as it is until the next login.
Outcome changeOwnPassword(Connection &db, const GlobalState &state, const QString &oldPassword,
                         const QString &newPassword, const QString &repeated);

// The stored question of the operator.
QString currentQuestion(Connection &db, const QString &userName);

// "确定(&Y)" of the recovery-question dialog: the operator's password, old question and old answer
// must all be right.
Outcome changeQuestion(Connection &db, const QString &userName, const QString &password, const QString &oldQuestion,
                      const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer);

// The lock screen: the typed password against the one typed at login, in any letter case.
bool unlocks(const QString &typed, const QString &loginPassword);

} // namespace OperatorSecurity
