/*
 * Keeps the operator behind a dialog with two ways out: unlock accepts it when
 * OperatorSecurity::unlocks agrees, and leave ends the run after a question. Escape and closing
 * the window both arrive at the overridden reject, which only shows a message and keeps the dialog
 * open. leave therefore has to call QDialog::reject by name.
 */
#include "admin/lockdialog.h"

#include "admin/operatorsecurity.h"
#include "session/globals.h"
#include "common/dialoghelpers.h"
#include "common/windowbase.h"
#include "common/messagebox.h"
#include "session/tdm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLock::TfrmLock(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("系统锁定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);   // no close box
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(OperatorSecurity::MaxPasswordLength);
    auto *unlockButton = new QPushButton(QStringLiteral("解锁"), this);
    auto *leaveButton = new QPushButton(QStringLiteral("退出系统"), this);
    unlockButton->setDefault(true);
    connect(unlockButton, &QPushButton::clicked, this, &TfrmLock::unlock);
    connect(leaveButton, &QPushButton::clicked, this, &TfrmLock::leave);
    // Enter in the password field presses the default button "解锁" (and only that)
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("系统已锁定，请输入密码："), this));
    layout->addWidget(m_password);
    layout->addLayout(ButtonRow({unlockButton, leaveButton}));
    resize(320, 120);
    m_password->setProperty("keepsEnter", true);
    WindowBase::install(this);
    // The connection is closed while the event loop still runs; exit then ends that loop.
    endRun = [this] {
        m_dm.connection().close();
        QApplication::exit(0);
    };
}

void TfrmLock::unlock()
{
    if (OperatorSecurity::unlocks(m_password->text(), m_dm.state())) {
        accept();
        return;
    }
    ShowInfo(QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"), QStringLiteral("系统警告"));
    m_password->setFocus();
    // The wrong entry is selected, so the next typing replaces it.
    m_password->selectAll();
}

void TfrmLock::leave()
{
    if (!AskYesNo(QStringLiteral("退出系统吗？"), QStringLiteral("系统询问")))
        return;
    // Set before the dialog is rejected, so that closeEvent lets the window go; endRun comes last,
    // once the dialog is done.
    m_leaving = true;
    QDialog::reject();
    endRun();
}

void TfrmLock::reject()
{
    // Escape and every other way out but the two buttons
    ShowInfo(QStringLiteral("请输入正确的密码解锁。"), QStringLiteral("系统警告"));
}

void TfrmLock::closeEvent(QCloseEvent *event)
{
    // Lets a close pass only after an unlock or a confirmed leave. Any other close is ignored and
    // answered with the message in reject.
    if (result() == QDialog::Accepted || m_leaving) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}
