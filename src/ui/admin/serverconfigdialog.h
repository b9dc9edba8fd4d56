#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QPushButton;

// "服务器配置程序": how the workstation reaches the database server ([Servercfg] of
// SysSet.ini). The user name is written both as LoginNetName (what the dialog shows) and as
// LoginName (what the connection uses), so that the name shown is the name used.
class ServerConfigDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ServerConfigDialog)

public:
    explicit ServerConfigDialog(const QString &settingsPath, const QString &defaultPassword, QWidget *parent = nullptr);

    QLineEdit *hostBox() const { return m_host; }
    QLineEdit *portBox() const { return m_port; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    // Under "更多": the folder service's backup key, where the server's host set one of its own.
    QLineEdit *folderKeyBox() const { return m_folderKey; }
    bool save();
    void toggleMore();

private:
    QString m_settingsPath;
    QRadioButton *m_lan;
    QRadioButton *m_local;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QWidget *m_moreBox;
    QLineEdit *m_folderKey;
    bool m_more = false;
};

// "云端服务器配置": the cloud key ([Servercfg] UKEY), stored as one line.
class CloudConfigDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(CloudConfigDialog)

public:
    explicit CloudConfigDialog(const QString &settingsPath, QWidget *parent = nullptr);

    QPlainTextEdit *keyBox() const { return m_key; }
    bool save();

private:
    QString m_settingsPath;
    QPlainTextEdit *m_key;
};
