#pragma once

class QApplication;

// The start sequence of the program: single instance, formats, the settings file's mode, the
// account-set window, the data module (connection and settings load), login, main window.
// Any refusal on the way ends the run. Returns the process exit status.
int runProgram(QApplication &app);
