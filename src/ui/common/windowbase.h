#pragma once

#include <QList>

class QWidget;

// The behaviour every window of the program shares: Enter moves the focus to the next control
// (the key is consumed; multi-line text keeps its Enter, and a window can keep it for a
// control by handling it first), and every button shows a hand cursor. A dialog, each time it
// is shown, takes the tab order of its layout and opens with the focus in its first input
// (unless it has put the focus in an input itself).
namespace WindowBase {

void install(QWidget *window);

// The controls of a window that take the focus from the keyboard, in the order of its layouts
// (nested layouts and the layouts of container widgets included), then those in no layout.
QList<QWidget *> controlsInLayoutOrder(QWidget *window);
// Chains the tab order along the controls.
void chainTabOrder(const QList<QWidget *> &controls);
// Whether the control takes typed input: a text or number box, a choice, a list, a check box.
bool isInput(const QWidget *control);
// Focuses the first visible, enabled input of the list; false when there is none.
bool focusFirstInput(const QList<QWidget *> &controls);

} // namespace WindowBase
