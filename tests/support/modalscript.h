#pragma once

#include "common/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal windows a test action opens, one step per window, in order:
//
//     ModalScript script({[](QWidget *w) { ... fill and accept ... }, ...});
//     dialog.deleteAccountSet();     // opens the windows the steps answer
//     QVERIFY(script.finished());
//
// Each step receives the modal window when it appears. Steps that record what they saw let the
// test check the messages afterwards. Nothing waits forever: a window that no step expects, or
// one still open `limitMs` after it appeared, is closed, named in strays() and fails the test,
// so that a fault which opens one box more ends the test instead of hanging it.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(QList<Step> steps, int limitMs = 10000) : m_steps(std::move(steps)), m_limitMs(limitMs)
    {
        live().append(this);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(10);
    }

    ~ModalScript() override
    {
        live().removeOne(this);
        if (!m_strays.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("windows no step answered: ") + m_strays.join(QStringLiteral(" | "))), __FILE__, __LINE__);
    }

    // The windows closed because no step was there for them (their texts or class names).
    const QStringList &strays() const { return m_strays; }

    bool finished() const { return m_next >= m_steps.size(); }

    // A step that records a message box's text and answers it ("是"/"关闭", or "否").
    static Step answerBox(QString *seen, bool yes = true)
    {
        return [seen, yes](QWidget *w) {
            auto *box = qobject_cast<MessageBox *>(w);
            QVERIFY2(box, qPrintable(w->metaObject()->className()));
            if (seen)
                *seen = box->messageText();
            (yes ? box->yesButton() : box->noButton())->click();
        };
    }

    // Runs `action`, answering each box it opens in turn ("是" or "否" as listed), and returns
    // the boxes' texts.
    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true}, int waitMs = 5000)
    {
        QStringList seen;
        QList<Step> steps;
        for (bool yes : answers)
            steps << [&seen, yes](QWidget *w) {
                QString text;
                answerBox(&text, yes)(w);
                seen << text;
            };
        ModalScript script(steps);
        action();
        if (!QTest::qWaitFor([&] { return script.finished(); }, waitMs))
            QTest::qFail(qPrintable(QStringLiteral("%1 of %2 boxes appeared: %3").arg(seen.size()).arg(answers.size()).arg(seen.join(u'|'))),
                         __FILE__, __LINE__);
        return seen + script.strays();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal != m_last) {
            m_last = modal;
            m_shown.start();
            m_handled = !finished();
            if (m_handled)
                m_steps[m_next++](modal);
            return;
        }
        // the same window is still open: a step of ours left it open too long, or no script
        // that still waits is there for it
        if (m_handled ? m_shown.elapsed() > m_limitMs : (!othersWaiting() && m_shown.elapsed() > 1000))
            closeStray(modal);
    }

    bool othersWaiting() const
    {
        for (const ModalScript *other : live())
            if (other != this && !other->finished())
                return true;
        return false;
    }

    static QList<ModalScript *> &live()
    {
        static QList<ModalScript *> scripts;
        return scripts;
    }

    void closeStray(QWidget *modal)
    {
        auto *box = qobject_cast<MessageBox *>(modal);
        m_strays << (box ? box->messageText() : QString::fromLatin1(modal->metaObject()->className()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QList<Step> m_steps;
    int m_limitMs;
    QStringList m_strays;
    QElapsedTimer m_shown;
    bool m_handled = false;
    int m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
