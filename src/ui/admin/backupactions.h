#pragma once

#include "backup/backupservice.h"

#include <QString>

#include <functional>

class QWidget;
class Tdm;

// The backup and restore menu items and the backup on exit, in the three connection modes: the
// file choosers, the progress display and the messages around BackupService.
class BackupActions
{
public:
    explicit BackupActions(Tdm &dm, QWidget *parent = nullptr);

    // "备份当前账套"; true when the backup was made (not cancelled, not failed).
    bool backupCurrent();
    void restoreAccountSet(); // "恢复旧的账套"
    // The exit dialog's "备份退出"; progress as (done, total).
    void backupOnExit(const BackupStream::Progress &progress);
    // The question before a restore replaces the live books.
    static QString restoreQuestion(const BackupService::RestoreQuestion &question);

    // The choosers (title, folder, filter), replaceable for tests; empty text = cancelled.
    std::function<QString(const QString &, const QString &, const QString &)> chooseSaveFile;
    std::function<QString(const QString &, const QString &, const QString &)> chooseOpenFile;

private:
    Tdm &m_dm;
    QWidget *m_parent;
};
