#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The dialog shown when the main window closes: leave directly, or after a backup. Closing it
// with the close box means staying.
class TfrmExit : public QDialog
{
    Q_OBJECT
public:
    // The backup on exit; it reports progress (done, total) and shows its own messages.
    using BackupRun = std::function<void(const std::function<void(qint64, qint64)> &progress)>;

    explicit TfrmExit(BackupRun backup, QWidget *parent = nullptr);
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }

public slots:
    void leaveDirectly() { accept(); }
    void backupAndLeave();

private:
    BackupRun m_backup;
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_direct, *m_withBackup;
};
