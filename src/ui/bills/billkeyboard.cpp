/*
 * Sets the Tab order of a bill window and gives its date fields their own key handling. arrange()
 * stores the chain, links it for Qt and installs this object as event filter on each date and its
 * inner widgets. eventFilter() then selects the first section when a date gets the focus and moves
 * Tab along the stored chain.
 */
#include "bills/billkeyboard.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QTimer>

BillKeyboard::BillKeyboard(QWidget *window) : QObject(window) {}

void BillKeyboard::giveShortcut(QPushButton *button, const QKeySequence &key)
{
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text().trimmed(), key.toString(QKeySequence::NativeText)));
}

void BillKeyboard::arrange(const QList<QWidget *> &chain)
{
    m_chain = chain;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    // only the dates are watched: their keys go to their editor
    for (QWidget *w : chain)
        if (qobject_cast<QDateEdit *>(w)) {
            w->removeEventFilter(this);   // arranged again each time the window shows
            w->installEventFilter(this);
            for (QWidget *inner : w->findChildren<QWidget *>()) {
                inner->removeEventFilter(this);
                inner->installEventFilter(this);
            }
        }
}

bool BillKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop, so it comes after the date's own focus handling. The
    // date is the timer's context, so nothing runs once it is destroyed.
    if (event->type() == QEvent::FocusIn) {
        // however the date is entered, typing starts with its year (then the month and the day)
        if (auto *date = qobject_cast<QDateEdit *>(watched))
            QTimer::singleShot(0, date, [date] { date->setSelectedSection(date->sectionAt(0)); });
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    // the date: Tab leaves it rather than walking its sections
    QWidget *date = qobject_cast<QDateEdit *>(widget) ? widget : qobject_cast<QDateEdit *>(widget->parentWidget());
    if (date && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const qsizetype at = m_chain.indexOf(date);
        // Adding the size before taking the remainder keeps the index from going negative: with 5
        // widgets, Shift+Tab at 0 gives (0 + 4) % 5 = 4. The steps end before the date itself
        // comes round again.
        for (qsizetype step = 1; at >= 0 && step < m_chain.size(); ++step) {
            QWidget *next = m_chain.at((at + (forward ? step : m_chain.size() - step)) % m_chain.size());
            if (next->isVisible() && next->isEnabled()) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        // The key is taken even when no other widget can have the focus.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
