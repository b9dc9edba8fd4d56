#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class AccountSetCatalogue;
struct GlobalState;
class QPushButton;
class QTableWidget;

// The account-set window "账套文件管理": lists the account sets of the catalogue (local, on a
// server found through its folder service, or of a cloud key), creates, deletes and protects
// local account sets, and returns the chosen one.
class AccountSetDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(AccountSetDialog)

public:
    AccountSetDialog(GlobalState &state, const QString &defaultPassword, QWidget *parent = nullptr);
    ~AccountSetDialog() override;

    // Connects to the catalogue in the mode of DBType and loads the list. False when the run
    // must end (the user has been told, and in modes 929 and 912 offered the configuration).
    bool openCatalogue();
    bool canLogin() const { return m_canLogin; }
    std::unique_ptr<AccountSetCatalogue> takeCatalogue();

    QTableWidget *list() const { return m_list; }
    void choose();
    void createAccountSet();
    void deleteAccountSet();
    void changePassword();
    // "演示账套": the demo account set, offered while the local catalogue is empty.
    void createDemo();
    // "迁移到服务器": the chosen local account set copied to a workgroup server.
    void moveToServer();

    // How a password is asked (an input box titled "账套密码"); replaceable for tests.
    std::function<QString(const QString &prompt, bool *ok)> askPassword;
    // How the server and cloud configuration dialogs are shown; replaceable for tests.
    std::function<void()> showServerConfig;
    std::function<void()> showCloudConfig;

private:
    void reload();
    QString selectedName() const;
    bool checkSelection(const QString &missingFileMessage, const QString &noNameMessage);

    GlobalState &m_state;
    QString m_defaultPassword;
    std::unique_ptr<AccountSetCatalogue> m_catalogue;
    QTableWidget *m_list;
    QPushButton *m_create;
    QPushButton *m_delete;
    QPushButton *m_password;
    QPushButton *m_demo;
    QPushButton *m_move;
    class QLabel *m_demoNote;
    bool m_canLogin = false;
};

// "新建账套": name and description of a new account set.
class NewAccountSetDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(NewAccountSetDialog)

public:
    explicit NewAccountSetDialog(QWidget *parent = nullptr);
    QString name() const;
    QString note() const;

private:
    class QLineEdit *m_name;
    class QLineEdit *m_note;
};
