#pragma once

class QWidget;

// The behaviour every window of the program shares: Enter moves the focus to the next control
// (the key is consumed; multi-line text keeps its Enter, and a window can keep it for a
// control by handling it first), and every button shows a hand cursor.
namespace WindowBase {

void install(QWidget *window);

} // namespace WindowBase
