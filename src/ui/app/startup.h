#pragma once

#include <functional>

class QApplication;
class QCoreApplication;
class Tdm;

// The start sequence of the program: single instance, formats, the settings file's mode, the
// account-set window, the data module (connection and settings load), login, main window.
// Any refusal on the way ends the run. Returns the process exit status.
int runProgram(QApplication &app);

// The program's locale (Chinese), the tooltips' colours, its name and its icon.
void InstallFormats(QApplication &app);
// Qt's own strings (file dialogs, standard buttons) in Chinese, from the program folder's
// translations/ (or Qt's own folder); false when the catalogue is missing.
bool InstallQtTranslations(QCoreApplication &app);

// Connects the data module and loads the settings. On failure shows why and, in server and
// cloud modes, offers the connection settings dialog; the caller then ends the run.
bool OpenDataModule(Tdm &dm);
// Brings an account set made by an earlier build up to this one: asks whether to back it up
// first (`backup` does it), then runs the missing upgrade steps behind the wait window. False
// (after the error box) when a step failed.
bool UpgradeAccountSet(Tdm &dm, const std::function<void()> &backup);

// The reconnect prompt's "重新连接": re-opens the connection, or says "重连失败，请重启软件后重试。"
// and ends the run.
void ReconnectOrEnd(Tdm &dm);
