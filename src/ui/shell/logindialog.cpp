/*
 * Asks for an operator and a password, checks them against the database, and offers a password
 * reset by question and answer. The name box reads the active operators on each drop-down;
 * tryLogin() hands the chosen name and the shared state to OperatorLogin, and only success
 * remembers the name and accepts the dialog. The recovery dialog runs modally on the same
 * connection and sets a new password, after which the user still has to log in. DbError is caught
 * in the handlers, so it does not escape into Qt's event loop.
 */
#include "shell/logindialog.h"

#include "common/dialoghelpers.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "common/windowbase.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "admin/operatorlogin.h"
#include "admin/operatorsecurity.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A name list that refills itself with the active operators each time it drops down.
class OperatorBox : public QComboBox
{
public:
    OperatorBox(Connection &db, QWidget *parent) : QComboBox(parent), m_db(db) {}

    void showPopup() override
    {
        // clear() drops the selection, so the name is kept and looked up again. If it is no longer
        // among the active operators, the box stays on the first entry.
        const QString current = currentText();
        try {
            // Read before clear(), so a failed query leaves the old entries in place and the list
            // still opens with them.
            const QStringList names = OperatorLogin(m_db).activeNames();
            clear();
            addItems(names);
            const int at = findText(current);
            if (at >= 0)
                setCurrentIndex(at);
        } catch (const DbError &e) {
            ShowError(e.message());
        }
        QComboBox::showPopup();
    }

private:
    Connection &m_db;
};

} // namespace

LoginDialog::LoginDialog(Connection &db, GlobalState &state, QWidget *parent)
    : QDialog(parent), m_db(db), m_state(state), m_name(new OperatorBox(db, this)), m_password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("系统登陆"));
    setObjectName(QStringLiteral("LoginDialog"));
    m_name->setObjectName(QStringLiteral("cbbName"));
    m_name->setEditable(false);   // typing opens the list instead
    // The last user's name is the starting point; if the lookup fails, it is proposed as it
    // stands.
    QString proposed = state.LastLoginUser.trimmed();
    try {
        proposed = OperatorLogin(db).proposedName(proposed);
    } catch (const DbError &) {
        // the typed name is checked at login anyway
    }
    // One entry is enough to show a name at once; the full list is read when the box drops down.
    m_name->addItem(proposed);
    m_password->setObjectName(QStringLiteral("edtPassWord"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(OperatorSecurity::MaxPasswordLength);
    m_password->setProperty("keepsEnter", true);
    // Enter in the password field presses the default button "登 陆(&L)" (and only that)

    auto *title = new QLabel(QStringLiteral("青枢仓库管理软件"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员"), m_name);
    form->addRow(QStringLiteral("密    码"), m_password);
    auto *hint = new QLabel(QStringLiteral("初次使用密码为空，请直接点击登陆！"), this);
    hint->setStyleSheet(QStringLiteral("color: #b03030;"));
    auto *recover = new QLabel(QStringLiteral("<a href=\"#\">找回密码</a>"), this);
    recover->setObjectName(QStringLiteral("lblRecover"));
    connect(recover, &QLabel::linkActivated, this, &LoginDialog::openRecovery);

    auto *ok = new QPushButton(QStringLiteral("登 陆(&L)"), this);
    ok->setObjectName(QStringLiteral("btnLogin"));
    ok->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("退 出(&C)"), this);
    quit->setObjectName(QStringLiteral("btnClose"));
    connect(ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = ButtonRow({ok, quit}, {recover});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    WindowBase::install(this);
    // The name is already proposed, so typing starts at the password.
    m_password->setFocus();
}

// Each failure returns with the dialog still open; only the path to the end accepts it.
void LoginDialog::tryLogin()
{
    const QString name = m_name->currentText().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("操作员名称不能为空。"), QStringLiteral("友情提示"));
        m_name->showPopup();
        return;
    }
    bool ok = false;
    try {
        WaitWindow::begin();
        ok = OperatorLogin(m_db).login(name, m_password->text(), m_state);
        WaitWindow::end();
    } catch (const DbError &e) {
        // The wait window has to be ended on this path too, and before the message, which would
        // otherwise appear while it is still up.
        WaitWindow::end();
        ShowError(e.message());
        return;
    }
    // The message does not tell whether the name or the password was wrong. The password is
    // selected so that the next key replaces it.
    if (!ok) {
        ShowInfo(QStringLiteral("操作员或密码不正确。"), QStringLiteral("友情提示"));
        m_password->selectAll();
        m_password->setFocus();
        return;
    }
    // Reached only after a successful login, so a failed attempt does not change the name proposed
    // next time. File and running state are updated together.
    IniWrite(m_state.settingsPath(), QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), name);
    m_state.LastLoginUser = name;
    // Set before accept(), which ends exec(), so the caller finds the flag in place.
    m_canLogin = true;
    accept();
}

void LoginDialog::openRecovery()
{
    RecoveryDialog dialog(m_db, this);
    dialog.exec();
}

RecoveryDialog::RecoveryDialog(Connection &db, QWidget *parent)
    : QDialog(parent), m_db(db), m_name(new QLineEdit(this)), m_question(new QLineEdit(this)), m_answer(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("找回密码"));
    m_name->setObjectName(QStringLiteral("edtUserCode"));
    m_question->setObjectName(QStringLiteral("edtWen"));
    m_answer->setObjectName(QStringLiteral("edtTi"));
    m_answer->setProperty("keepsEnter", true);
    // editingFinished comes on Enter and on loss of focus, so the question is fetched as soon as
    // the user leaves the name field.
    connect(m_name, &QLineEdit::editingFinished, this, &RecoveryDialog::fillQuestion);
    connect(m_answer, &QLineEdit::returnPressed, this, &RecoveryDialog::submit);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员名称"), m_name);
    form->addRow(QStringLiteral("密码提示问题"), m_question);
    form->addRow(QStringLiteral("密码提示答案"), m_answer);
    auto *submit = new QPushButton(QStringLiteral("提交(&Y)"), this);
    submit->setObjectName(QStringLiteral("btnSubmit"));
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(submit, &QPushButton::clicked, this, &RecoveryDialog::submit);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({submit, close}));
    setMinimumWidth(400);
    WindowBase::install(this);
}

// A blank name returns at once, so passing through the field neither queries the database nor
// overwrites a question already typed.
void RecoveryDialog::fillQuestion()
{
    if (m_name->text().trimmed().isEmpty())
        return;
    try {
        m_question->setText(OperatorLogin(m_db).questionOf(m_name->text()));
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// Checks the fields, then the identity, then the new password, and returns at the first failure
// with the dialog still open. setPassword() is reached only when all of these have passed.
void RecoveryDialog::submit()
{
    const struct
    {
        QLineEdit *box;
        const char *message;
    } required[] = {{m_name, "请输入操作员。"}, {m_question, "请输入密码提示问题。"}, {m_answer, "请输入密码提示答案。"}};
    // Goes through the fields in screen order, names the first blank one and puts the focus there;
    // text of spaces alone counts as blank.
    for (const auto &r : required)
        if (r.box->text().trimmed().isEmpty()) {
            ShowInfo(QString::fromUtf8(r.message), QStringLiteral("系统警告"));
            r.box->setFocus();
            return;
        }
    try {
        OperatorLogin login(m_db);
        const QString code = login.recoveredCode(m_name->text(), m_question->text(), m_answer->text());
        if (code.isEmpty()) {
            ShowInfo(QStringLiteral("密码找回失败，请正确填入您的信息。"), QStringLiteral("系统警告"));
            return;
        }
        bool ok = false;
        const QString first = QInputDialog::getText(this, QStringLiteral("设置新密码"), QStringLiteral("请输入新密码："),
                                                    QLineEdit::Password, QString(), &ok);
        // ok tells Cancel from an empty entry: Cancel ends quietly, while an empty text goes on to
        // the checks below.
        if (!ok)
            return;
        const QString second = QInputDialog::getText(this, QStringLiteral("设置新密码"), QStringLiteral("请再次输入新密码："),
                                                     QLineEdit::Password, QString(), &ok);
        if (!ok)
            return;
        if (first.trimmed() != second.trimmed()) {
            ShowInfo(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("系统警告"));
            return;
        }
        if (!ShowOutcome(OperatorSecurity::checkNewPassword(first)))
            return;
        // The code returned by the identity check, not the typed name, selects whose password is
        // set.
        login.setPassword(code, first);
        ShowInfo(QStringLiteral("恭喜您！身份验证成功，新密码已设置，请用新密码登陆。"), QStringLiteral("友情提示"));
        // Closes the recovery dialog only; the login window behind it is still waiting for the new
        // password.
        accept();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("找回失败：") + e.message());
    }
}
