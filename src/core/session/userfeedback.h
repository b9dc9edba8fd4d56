#pragma once

#include "session/outcome.h"

#include <QString>

// The one way core code reaches the user, without knowing any window: the wait window around
// long work, a message in its box, and ending the run. The window layer installs its
// implementation at start; the default writes messages to standard error.
class UserFeedback
{
public:
    virtual ~UserFeedback() = default;

    virtual void beginWait(const QString &text);
    virtual void endWait();
    virtual void show(const Outcome &outcome);
    // Ends the run at once (a failed reconnection).
    virtual void endRun(int exitCode);
};

UserFeedback &feedback();
// Installs an implementation (not owned); nullptr restores the default.
void setFeedback(UserFeedback *implementation);

// Shows the wait window for the life of the object.
class WaitScope
{
public:
    explicit WaitScope(const QString &text = {}) { feedback().beginWait(text); }
    ~WaitScope() { feedback().endWait(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};
