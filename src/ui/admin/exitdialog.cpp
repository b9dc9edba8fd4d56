/*
 * Asks how to leave the program and, if wanted, runs the given backup inside the button's click
 * handler. The buttons go off before it starts, and events are processed by hand so that the
 * window is still drawn meanwhile.
 */
#include "admin/exitdialog.h"

#include "common/dialoghelpers.h"
#include "common/windowbase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmExit::TfrmExit(BackupRun backup, QWidget *parent) : QDialog(parent), m_backup(std::move(backup))
{
    setWindowTitle(QStringLiteral("退出系统"));
    m_status = new QLabel(QStringLiteral("确定要退出系统吗？退出前可以备份当前账套。"), this);
    m_progress = new QProgressBar(this);
    m_progress->hide();
    m_direct = new QPushButton(QStringLiteral("直接退出"), this);
    m_withBackup = new QPushButton(QStringLiteral("备份退出"), this);
    connect(m_direct, &QPushButton::clicked, this, &TfrmExit::leaveDirectly);
    connect(m_withBackup, &QPushButton::clicked, this, &TfrmExit::backupAndLeave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(ButtonRow({m_direct, m_withBackup}));
    resize(360, 130);
    WindowBase::install(this);
}

void TfrmExit::backupAndLeave()
{
    m_direct->setEnabled(false);
    m_withBackup->setEnabled(false);
    m_status->setText(QStringLiteral("正在备份...请不要执行任何操作"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->show();
    // Draws the new text and the bar now, because the backup below keeps the event loop waiting.
    // An empty m_backup is skipped.
    QApplication::processEvents();
    if (m_backup)
        m_backup([this](qint64 done, qint64 total) {
            // Scales to the bar's 0 to 1000: 512 of 2048 gives 250. A total of 0 gives 0 instead
            // of a division by zero.
            m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    accept();   // leave whatever the backup's outcome
}
