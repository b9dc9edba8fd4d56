#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class Tdm;

// "系统锁定": the program waits behind this dialog until the operator's password is typed, or
// the operator leaves the program.
class TfrmLock : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLock(Tdm &dm, QWidget *parent = nullptr);
    QLineEdit *passwordEdit() const { return m_password; }
    bool leaving() const { return m_leaving; }
    // Ends the run after "退出系统" (closes the account set first); replaceable for tests.
    std::function<void()> endRun;

public slots:
    void unlock();
    void leave();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    Tdm &m_dm;
    QLineEdit *m_password;
    bool m_leaving = false;
};
