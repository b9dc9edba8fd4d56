#include "common/windowbase.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

class EnterMovesFocus : public QObject
{
public:
    explicit EnterMovesFocus(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            // buttons added later get the hand cursor too
            if (auto *button = qobject_cast<QAbstractButton *>(static_cast<QChildEvent *>(event)->child()))
                button->setCursor(Qt::PointingHandCursor);
            return false;
        }
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & Qt::ControlModifier)
            return false;
        QWidget *focus = m_window->focusWidget();
        if (!focus || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
            || qobject_cast<QAbstractButton *>(focus) || focus->property("keepsEnter").toBool())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();   // keep the default button from taking it
            return true;
        }
        if (QWidget *next = focus->nextInFocusChain()) {
            // the next control of the window that takes the focus from the keyboard
            while (next != focus && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()
                                     || next->window() != m_window->window()))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
        }
        return true;
    }

private:
    QWidget *m_window;
};

} // namespace

namespace WindowBase {

void install(QWidget *window)
{
    auto *filter = new EnterMovesFocus(window);
    window->installEventFilter(filter);
    for (QWidget *child : window->findChildren<QWidget *>()) {
        child->installEventFilter(filter);
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            button->setCursor(Qt::PointingHandCursor);
    }
}

} // namespace WindowBase
