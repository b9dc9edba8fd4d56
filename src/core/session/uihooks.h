#pragma once

#include <QString>

// What the data module and the services need from the user interface, without knowing any
// window: the wait window, message boxes, the configuration dialogs, ending the run. The
// window layer installs its implementation at start; the default writes to standard error.
class UiHooks
{
public:
    virtual ~UiHooks() = default;

    virtual void beginWait(const QString &text);
    virtual void endWait();
    virtual void showInfo(const QString &message, const QString &caption);
    virtual void showError(const QString &message, const QString &caption);
    // A plain message box of the system (not the program's own box).
    virtual void showSystemMessage(const QString &message, const QString &caption);
    virtual void showServerConfig();
    virtual void showCloudConfig();
    // Ends the run at once (a failed reconnection).
    virtual void endRun(int exitCode);
};

UiHooks &uiHooks();
// Installs hooks (not owned); nullptr restores the default.
void setUiHooks(UiHooks *hooks);

// Shows the wait window for the life of the object.
class WaitScope
{
public:
    explicit WaitScope(const QString &text = {}) { uiHooks().beginWait(text); }
    ~WaitScope() { uiHooks().endWait(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};
