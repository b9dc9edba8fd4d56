#pragma once

#include <QString>

// Questions of the command-line tools. A line is read from standard input: on a terminal a
// hidden answer is not echoed; from a pipe the next line is taken, so that scripts can answer.
namespace TerminalPrompt {

// Writes the prompt to standard error and returns the answer, trimmed.
QString ask(const QString &prompt, bool hidden = false);
// A new password, asked twice; false (and a message) when the two differ or it is empty.
bool askNewPassword(const QString &prompt, QString *password, QString *error);

} // namespace TerminalPrompt
