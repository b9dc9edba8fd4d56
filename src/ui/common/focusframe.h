#pragma once

class QApplication;
class QColor;

// A focus frame a user sees at a glance while working with the keyboard: the focused button,
// check box or choice, and the current cell of a focused list or grid, get a 2-pixel frame in
// the focus colour; text boxes keep the style's own highlighted border.
namespace FocusFrame {

QColor colour();
// Puts the program's style (the platform's style with these frames) on the application.
void install(QApplication &app);

} // namespace FocusFrame
