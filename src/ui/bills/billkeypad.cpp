/*
 * Shows a pad of push buttons that type into another control. A click on a typing key becomes a
 * key press delivered by send(), which looks up the focused control at that moment; this works
 * only because none of the buttons takes the focus. attach() ties the pad's visibility to a check
 * box.
 */
#include "bills/billkeypad.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

BillKeypad::BillKeypad(QWidget *fallback, QWidget *parent) : QFrame(parent), m_fallback(fallback)
{
    setObjectName(QStringLiteral("pnlKeyboard"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *keys = new QGridLayout(this);
    auto key = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the cell being typed
        return b;
    };
    const QStringList texts = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "-"};
    // Row 0 is left to the close button, so "7" (index 0) lands in row 1, column 0 and "0" (index
    // 9) in row 4, column 0.
    for (int i = 0; i < texts.size(); ++i) {
        QPushButton *b = key(texts[i]);
        b->setFixedSize(44, 36);
        keys->addWidget(b, i / 3 + 1, i % 3);
        connect(b, &QPushButton::clicked, this, [this, t = texts[i]] { send(0, t); });
    }
    QPushButton *back = key(QStringLiteral("←"));
    QPushButton *enter = key(QStringLiteral("回车"));
    QPushButton *hide = key(QStringLiteral("X"));
    hide->setObjectName(QStringLiteral("btnKeypadClose"));
    keys->addWidget(hide, 0, 2);
    keys->addWidget(back, 5, 0);
    keys->addWidget(enter, 5, 1, 1, 2);
    connect(back, &QPushButton::clicked, this, [this] { send(Qt::Key_Backspace, QString()); });
    connect(enter, &QPushButton::clicked, this, [this] { send(Qt::Key_Return, QString()); });
    connect(hide, &QPushButton::clicked, this, &BillKeypad::closeRequested);
    adjustSize();
    QFrame::hide();
}

// Character keys carry their text with key code 0, Backspace and Enter a key code without text.
void BillKeypad::send(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_fallback;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

void BillKeypad::attach(QCheckBox *box)
{
    // Closing unticks the box instead of hiding the pad, so the handler below does the hiding and
    // the two stay in step.
    connect(this, &BillKeypad::closeRequested, box, [box] { box->setChecked(false); });
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        setVisible(on);
        if (!on)
            return;
        QWidget *window = parentWidget();
        move(window->width() - width() - 20, window->height() - height() - 20);
        raise();
        m_fallback->setFocus();
    });
}
