/*
 * Passes core code's requests to the installed hooks, starting with a default object that prints
 * messages to standard error and ignores waits and dialogs.
 */
#include "session/uihooks.h"

#include <QTextStream>

#include <cstdlib>

void UiHooks::beginWait(const QString &)
{
}

void UiHooks::endWait()
{
}

void UiHooks::showInfo(const QString &message, const QString &caption)
{
    QTextStream(stderr) << caption << ": " << message << "\n";
}

void UiHooks::showError(const QString &message, const QString &caption)
{
    QTextStream(stderr) << caption << ": " << message << "\n";
}

void UiHooks::showSystemMessage(const QString &message, const QString &caption)
{
    // Goes through the virtual showInfo, so an implementation overriding only that receives these
    // messages too.
    showInfo(message, caption);
}

void UiHooks::showServerConfig()
{
}

void UiHooks::showCloudConfig()
{
}

void UiHooks::endRun(int exitCode)
{
    // std::exit does not unwind the stack, so destructors of local objects, WaitScope included, do
    // not run.
    std::exit(exitCode);
}

namespace {
UiHooks defaultHooks;
UiHooks *current = &defaultHooks;
} // namespace

UiHooks &uiHooks()
{
    return *current;
}

void setUiHooks(UiHooks *hooks)
{
    current = hooks ? hooks : &defaultHooks;
}
