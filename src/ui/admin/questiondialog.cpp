/*
 * Lets the operator replace the password question and answer by giving the password together with
 * the old question and answer. The constructor fills in the stored question, and confirm() passes
 * all five inputs to OperatorSecurity, closing the dialog only on success.
 */
#include "admin/questiondialog.h"

#include "admin/ownpassworddialog.h"
#include "session/globals.h"
#include "common/dialoghelpers.h"
#include "common/windowbase.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "session/tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmModWenTi::TfrmModWenTi(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("修改当前操作员的密码提示问题"));
    m_user = new QLineEdit(dm.state().sUserName, this);
    m_user->setReadOnly(true);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(OperatorSecurity::MaxPasswordLength);
    // made in the order of the form, which is the tab order
    const auto questionBox = [this] {
        auto *box = new QComboBox(this);
        box->setEditable(true);
        box->addItems(OperatorSecurity::presetQuestions());
        // Adding items to an empty combo box selects the first one, so the text is cleared to keep
        // a preset from looking like the user's choice. Being editable, the box also takes a
        // question outside the presets.
        box->setCurrentText(QString());
        return box;
    };
    m_oldQuestion = questionBox();
    m_oldAnswer = new QLineEdit(this);
    m_newQuestion = questionBox();
    m_newAnswer = new QLineEdit(this);
    // A failed read is shown but does not stop the dialog from opening; the old question then
    // stays blank and can be typed or picked by hand.
    try {
        m_oldQuestion->setCurrentText(OperatorSecurity::currentQuestion(dm.connection(), dm.state().sUserCode));
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员"), m_user);
    form->addRow(QStringLiteral("操作员密码"), m_password);
    form->addRow(QStringLiteral("旧的密码问题"), m_oldQuestion);
    form->addRow(QStringLiteral("旧的密码答案"), m_oldAnswer);
    form->addRow(QStringLiteral("新的密码问题 "), m_newQuestion);
    form->addRow(QStringLiteral("新的密码答案"), m_newAnswer);
    auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    connect(ok, &QPushButton::clicked, this, &TfrmModWenTi::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok, cancel}));
    resize(400, 240);
    WindowBase::install(this);
}

// Uses currentText(), not the index, so typed questions count the same as presets. After a refusal
// every box keeps its content for another try.
void TfrmModWenTi::confirm()
{
    if (ShowOutcome(OperatorSecurity::changeQuestion(m_dm.connection(), m_dm.state(), m_password->text(),
                                                            m_oldQuestion->currentText(), m_oldAnswer->text(),
                                                            m_newQuestion->currentText(), m_newAnswer->text())))
        accept();
}
