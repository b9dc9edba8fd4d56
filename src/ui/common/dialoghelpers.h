#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

// Empties every line edit and text edit of the dialog and sets every date and time editor to
// now.
void ClearInputs(QWidget *dialog);
// Makes a dialog read-only: disables its input controls, buttons and labels, except the
// controls named (in any case) "btnClose" and "btnPrint".
void SetViewOnly(QWidget *dialog);

class QHBoxLayout;
class QVBoxLayout;
// A row of buttons at the right edge of a dialog, after the buttons that stand at its left
// edge ("找回密码", "更多").
QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons, std::initializer_list<QWidget *> leftButtons = {});
// A column of buttons at the right side of a list, from the top.
QVBoxLayout *ButtonColumn(std::initializer_list<QWidget *> buttons);

class QPushButton;
// A field with its picker: a "..." button beside it that is no Tab or Enter stop; F4 or
// Alt+Down in the field presses it. The button is `button` when given, else a new one.
QHBoxLayout *PickerRow(QWidget *field, const std::function<void()> &pick, QPushButton *button = nullptr);
// F4 or Alt+Down in `field` presses `button`, which takes no focus.
void OpenPickerByKey(QWidget *field, QPushButton *button);

// A control with a text (a button, a radio button, a check box) and its object name.
template <typename Control>
Control *Named(QWidget *parent, const QString &text, const char *objectName)
{
    auto *control = new Control(text, parent);
    control->setObjectName(QString::fromLatin1(objectName));
    return control;
}
