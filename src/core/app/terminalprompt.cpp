#include "app/terminalprompt.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace TerminalPrompt {

namespace {

// One line of standard input read a byte at a time: the buffered reader of stdio would take
// more than the line from a pipe, and the next question (or the next program) would miss it.
std::string readLine(bool *ended)
{
    std::string line;
    char c = 0;
    *ended = true;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        *ended = false;
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

QString ask(const QString &prompt, bool hidden)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    const bool quiet = hidden && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
    bool ended = false;
    const std::string line = readLine(&ended);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    } else if (!isatty(STDIN_FILENO)) {
        std::fputs("\n", stderr);   // the answer came from a pipe: end the prompt's line
    }
    return QString::fromLocal8Bit(line.c_str()).trimmed();
}

bool askNewPassword(const QString &prompt, QString *password, QString *error)
{
    const QString first = ask(prompt, true);
    if (first.isEmpty()) {
        *error = QStringLiteral("密码不能为空。");
        return false;
    }
    const QString second = ask(QStringLiteral("再输入一次："), true);
    if (first != second) {
        *error = QStringLiteral("两次输入的密码不一样，什么也没有改变。");
        return false;
    }
    *password = first;
    return true;
}

} // namespace TerminalPrompt
