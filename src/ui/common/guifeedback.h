#pragma once

#include "session/userfeedback.h"

// The window layer's side of the core's feedback: the wait window and the message boxes.
class GuiFeedback : public UserFeedback
{
public:
    void beginWait(const QString &text) override;
    void endWait() override;
    void show(const Outcome &outcome) override;
    void endRun(int exitCode) override;
};
