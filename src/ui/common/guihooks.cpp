/*
 * Carries requests of the data module to windows, so that the module needs no widgets of its own.
 * Messages go to message boxes, waiting to the shared WaitWindow, and the configuration calls open
 * dialogs on the settings path.
 */
#include "common/guihooks.h"

#include "admin/serverconfigdialog.h"
#include "session/globals.h"
#include "settings/settings.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

void GuiHooks::beginWait(const QString &text)
{
    WaitWindow::begin(text);
}

void GuiHooks::endWait()
{
    WaitWindow::end();
}

void GuiHooks::showInfo(const QString &message, const QString &caption)
{
    ShowInfo(message, caption);
}

void GuiHooks::showError(const QString &message, const QString &caption)
{
    ShowError(message, caption);
}

void GuiHooks::showSystemMessage(const QString &message, const QString &caption)
{
    QMessageBox::information(QApplication::activeWindow(), caption, message);
}

void GuiHooks::showServerConfig()
{
    // exec blocks until the dialog closes, so the caller goes on only after the user has finished
    // with it.
    ServerConfigDialog(globals().settingsPath(), Settings::defaultServerPassword(globals().sAppPath)).exec();
}

void GuiHooks::showCloudConfig()
{
    CloudConfigDialog(globals().settingsPath()).exec();
}

void GuiHooks::endRun(int exitCode)
{
    std::exit(exitCode);
}
