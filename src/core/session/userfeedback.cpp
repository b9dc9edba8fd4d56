/*
 * Keeps one process-wide pointer to the active feedback object, so feedback() returns either the
 * installed implementation or the default, whose wait calls do nothing and whose messages go to
 * standard error.
 */
#include "session/userfeedback.h"

#include <QTextStream>

#include <cstdlib>

void UserFeedback::beginWait(const QString &)
{
}

void UserFeedback::endWait()
{
}

void UserFeedback::show(const Outcome &outcome)
{
    if (outcome.box != Outcome::Box::None)
        QTextStream(stderr) << outcome.caption() << ": " << outcome.message << "\n";
}

void UserFeedback::endRun(int exitCode)
{
    std::exit(exitCode);
}

namespace {
UserFeedback defaultFeedback;
UserFeedback *current = &defaultFeedback;
} // namespace

UserFeedback &feedback()
{
    return *current;
}

void setFeedback(UserFeedback *implementation)
{
    current = implementation ? implementation : &defaultFeedback;
}
