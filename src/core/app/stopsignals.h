#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly end of the run.
//
// The embedded database engine runs threads of its own and installs handlers for these
// signals; a signal that interrupts its threads, or its handler, leaves a program with open
// windows running or hung. So the signals are blocked in every thread from the start of the
// process (blockInAllThreads() first thing in main, before any thread exists) and read as
// data from a signalfd by the event loop, which then calls stopRequested().
class StopSignals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(StopSignals)

public:
    static void blockInAllThreads();

    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
