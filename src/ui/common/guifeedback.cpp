/*
 * Passes the core's feedback calls on to the wait window and message boxes; a System outcome gets
 * the plain Qt box, the others go to ShowOutcome.
 */
#include "common/guifeedback.h"

#include "common/messagebox.h"
#include "common/waitwindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

void GuiFeedback::beginWait(const QString &text)
{
    WaitWindow::begin(text);
}

void GuiFeedback::endWait()
{
    WaitWindow::end();
}

void GuiFeedback::show(const Outcome &outcome)
{
    if (outcome.box == Outcome::Box::System)
        QMessageBox::information(QApplication::activeWindow(), outcome.caption(), outcome.message);
    else
        ShowOutcome(outcome);
}

void GuiFeedback::endRun(int exitCode)
{
    // Ends the process here; control does not return to the caller.
    std::exit(exitCode);
}
