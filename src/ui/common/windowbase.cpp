#include "common/windowbase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QSet>
#include <QWidget>

namespace {

class EnterMovesFocus : public QObject
{
public:
    explicit EnterMovesFocus(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window && qobject_cast<QDialog *>(m_window)) {
            arrangeFocus();
            return false;
        }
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
    void arrangeFocus()
    {
        const QList<QWidget *> controls = WindowBase::controlsInLayoutOrder(m_window);
        for (QWidget *w : controls)
            if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->editTriggers() == QAbstractItemView::NoEditTriggers)
                view->setTabKeyNavigation(false);   // Tab leaves a list that is not edited in place
        WindowBase::chainTabOrder(controls);
        QWidget *focus = m_window->focusWidget();
        if (!focus || !WindowBase::isInput(focus) || !focus->isEnabled())
            WindowBase::focusFirstInput(controls);
    }

    QWidget *m_window;
};

bool takesTabFocus(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->isWindow();
}

void collectWidget(QWidget *w, QList<QWidget *> &into, QSet<QWidget *> &seen);

void collectLayout(QLayout *layout, QList<QWidget *> &into, QSet<QWidget *> &seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            collectWidget(w, into, seen);
        else if (QLayout *inner = item->layout())
            collectLayout(inner, into, seen);
    }
}

// A control itself, or what a container holds: in its layout's order, then the rest.
void collectWidget(QWidget *w, QList<QWidget *> &into, QSet<QWidget *> &seen)
{
    if (seen.contains(w) || w->isWindow())
        return;
    seen.insert(w);
    if (takesTabFocus(w)) {
        into << w;
        // a control's own parts (a combo's line edit, a view's viewport) are not stops of their own
        for (QWidget *part : w->findChildren<QWidget *>())
            seen.insert(part);
        return;
    }
    if (QLayout *layout = w->layout())
        collectLayout(layout, into, seen);
    for (QObject *child : w->children())
        if (auto *cw = qobject_cast<QWidget *>(child))
            collectWidget(cw, into, seen);
}

} // namespace

namespace WindowBase {

QList<QWidget *> controlsInLayoutOrder(QWidget *window)
{
    QList<QWidget *> controls;
    QSet<QWidget *> seen{window};
    if (QLayout *layout = window->layout())
        collectLayout(layout, controls, seen);
    for (QObject *child : window->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            collectWidget(w, controls, seen);
    return controls;
}

void chainTabOrder(const QList<QWidget *> &controls)
{
    // Only pairs out of order are linked anew: QWidget::setTabOrder can break the chain around
    // a compound control (an editable combo box) whose parts are not next to it, so a window
    // built in the order of its layout is left as it is.
    const QSet<QWidget *> listed(controls.begin(), controls.end());
    const auto nextListed = [&](QWidget *w) {
        QWidget *n = w->nextInFocusChain();
        for (int guard = 0; n != w && !listed.contains(n) && guard < 10000; ++guard)
            n = n->nextInFocusChain();
        return n;
    };
    for (qsizetype i = 0; i + 1 < controls.size(); ++i)
        if (nextListed(controls[i]) != controls[i + 1])
            QWidget::setTabOrder(controls[i], controls[i + 1]);
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QCheckBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w);
}

bool focusFirstInput(const QList<QWidget *> &controls)
{
    for (QWidget *w : controls)
        if (isInput(w) && w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
                continue;   // a value shown, not asked for
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    return false;
}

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
