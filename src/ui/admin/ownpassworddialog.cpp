/*
 * Collects the old password and the new one typed twice, and leaves all checking and storing to
 * OperatorSecurity. The dialog closes as accepted only when that call succeeds; otherwise it stays
 * open with the texts in place.
 */
#include "admin/ownpassworddialog.h"

#include "admin/operatorsecurity.h"
#include "session/globals.h"
#include "common/dialoghelpers.h"
#include "common/windowbase.h"
#include "common/messagebox.h"
#include "session/tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmModPas::TfrmModPas(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    m_user = new QLineEdit(dm.state().sUserName, this);
    m_user->setReadOnly(true);
    m_old = new QLineEdit(this);
    m_new = new QLineEdit(this);
    m_repeat = new QLineEdit(this);
    for (QLineEdit *e : {m_old, m_new, m_repeat}) {
        e->setEchoMode(QLineEdit::Password);
        // The same limit for all three boxes, taken from OperatorSecurity, so longer input is cut
        // while it is entered.
        e->setMaxLength(OperatorSecurity::MaxPasswordLength);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员"), m_user);
    form->addRow(QStringLiteral("旧密码"), m_old);
    form->addRow(QStringLiteral("输入新密码"), m_new);
    form->addRow(QStringLiteral("再次输入新密码"), m_repeat);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(save, &QPushButton::clicked, this, &TfrmModPas::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({save, close}));
    resize(340, 180);
    WindowBase::install(this);
}

void TfrmModPas::save()
{
    // A copy, so setting the name does not alter the session state. The name comes from the
    // read-only box and is thus the one shown since the dialog was opened.
    GlobalState probe = m_dm.state();
    probe.sUserName = m_user->text();
    if (ShowOutcome(OperatorSecurity::changeOwnPassword(m_dm.connection(), probe, m_old->text(), m_new->text(),
                                                               m_repeat->text())))
        accept();
}
