/*
 * Gives the hook interface its GUI form by passing calls on to the wait window and the message
 * boxes. The two configuration hooks open no editor; they tell the user which SysSet.ini entries
 * to fill in.
 */
#include "guihooks.h"

#include "messagebox.h"
#include "waitwindow.h"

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
    // QMessageBox takes the caption before the text, the reverse of this method's parameters.
    QMessageBox::information(QApplication::activeWindow(), caption, message);
}

void GuiHooks::showServerConfig()
{
    ShowInfo(QStringLiteral("服务器配置程序尚未提供，请在 SysSet.ini 的 [Servercfg] 中设置服务器地址、端口和密码。"),
             QStringLiteral("服务器配置程序"));
}

void GuiHooks::showCloudConfig()
{
    ShowInfo(QStringLiteral("云端服务器配置尚未提供，请在 SysSet.ini 的 [Servercfg] 中设置 UKEY。"),
             QStringLiteral("云端服务器配置"));
}

void GuiHooks::endRun(int exitCode)
{
    // std::exit() does not unwind the stack, so destructors of local objects in the callers do not
    // run.
    std::exit(exitCode);
}
