#pragma once

#include "common/messagebox.h"

#include <QApplication>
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
// test check the messages afterwards.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(10);
    }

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
        QTest::qWaitFor([&] { return script.finished(); }, waitMs);
        return seen;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || finished())
            return;
        m_last = modal;
        m_steps[m_next++](modal);
    }

    QList<Step> m_steps;
    int m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
