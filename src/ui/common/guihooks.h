#pragma once

#include "session/uihooks.h"

// The window layer's answers to the data module: the wait window and the message boxes.
class GuiHooks : public UiHooks
{
public:
    void beginWait(const QString &text) override;
    void endWait() override;
    void showInfo(const QString &message, const QString &caption) override;
    void showError(const QString &message, const QString &caption) override;
    void showSystemMessage(const QString &message, const QString &caption) override;
    void showServerConfig() override;
    void showCloudConfig() override;
    void endRun(int exitCode) override;
};
