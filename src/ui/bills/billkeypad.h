#pragma once

#include <QFrame>

class QCheckBox;

// The number keys of a bill window for touch screens ("启用数字键盘"): digits, ".", "-",
// Backspace and Enter go to the control that has the focus (else to `fallback`); "X" asks to be
// closed.
class BillKeypad : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(BillKeypad)

public:
    BillKeypad(QWidget *fallback, QWidget *parent);

    // "启用数字键盘": ticking it shows the keypad at the window's lower right corner and gives
    // the grid the focus; "X" clears it.
    void attach(QCheckBox *box);

signals:
    void closeRequested();

private:
    void send(int key, const QString &text);

    QWidget *m_fallback;
};
