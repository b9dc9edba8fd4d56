#pragma once

#include <QDialog>

class Connection;
struct GlobalState;
class QComboBox;
class QLineEdit;

// The login window "系统登陆": the operator name (chosen from the active operators), the
// password, and the way to a forgotten password.
class LoginDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(LoginDialog)

public:
    LoginDialog(Connection &db, GlobalState &state, QWidget *parent = nullptr);

    bool canLogin() const { return m_canLogin; }
    QComboBox *nameBox() const { return m_name; }
    QLineEdit *passwordBox() const { return m_password; }

    void tryLogin();
    void openRecovery();

private:
    Connection &m_db;
    GlobalState &m_state;
    QComboBox *m_name;
    QLineEdit *m_password;
    bool m_canLogin = false;
};

// The recovery window "找回密码": with the right operator, question and answer the operator
// sets a new password (stored passwords are hashes and cannot be shown).
class RecoveryDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(RecoveryDialog)

public:
    explicit RecoveryDialog(Connection &db, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *questionBox() const { return m_question; }
    QLineEdit *answerBox() const { return m_answer; }
    void submit();

private:
    void fillQuestion();

    Connection &m_db;
    QLineEdit *m_name;
    QLineEdit *m_question;
    QLineEdit *m_answer;
};
