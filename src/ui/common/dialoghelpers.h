#pragma once

#include <initializer_list>

class QWidget;

// Empties every line edit and text edit of the dialog and sets every date and time editor to
// now.
void ClearInputs(QWidget *dialog);
// Makes a dialog read-only: disables its input controls, buttons and labels, except the
// controls named (in any case) "btnClose" and "btnPrint".
void SetViewOnly(QWidget *dialog);

class QHBoxLayout;
// A row of buttons at the right edge of a dialog.
QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons);
