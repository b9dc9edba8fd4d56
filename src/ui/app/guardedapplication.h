#pragma once

#include <QApplication>

// The program's application object: an exception that a slot or an event handler lets escape
// (an amount out of range in a path that did not expect one, a database error nothing caught)
// stops at the event dispatch instead of ending the program. It is logged, shown in an error
// box, and the program goes on; the window that was working keeps what it held.
class GuardedApplication : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY(GuardedApplication)

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // How many exceptions were stopped so far (for the tests).
    static int stopped();
};
