/*
 * Edits the settings file that says where the program finds its data: one dialog chooses between a
 * database server and the local books, the other holds a cloud key. Each constructor fills the
 * boxes from the file, and the save button closes the dialog only when save() returns true, so
 * refused input stays on screen. Both save() methods check the input before writing, which leaves
 * the file untouched by a refused entry. Nothing here applies the new values to the running
 * program; the messages ask for a restart.
 */
#include "admin/serverconfigdialog.h"

#include "common/dialoghelpers.h"

#include "server/folderservice.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "common/messagebox.h"
#include "common/windowbase.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("Servercfg");
// Heights without and with the extra box; toggleMore switches between them.
constexpr int LessHeight = 315;
constexpr int MoreHeight = 476;
}

ServerConfigDialog::ServerConfigDialog(const QString &settingsPath, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent), m_settingsPath(settingsPath), m_lan(new QRadioButton(QStringLiteral("局域网服务器"), this)),
      m_host(new QLineEdit(this)), m_port(new QLineEdit(this)), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_moreBox(new QWidget(this)), m_folderKey(new QLineEdit(m_moreBox))
{
    setWindowTitle(QStringLiteral("服务器配置程序"));
    m_lan->setObjectName(QStringLiteral("rbLan"));
    // The dialog starts on the server choice whatever mode the file holds. Both radio buttons have
    // the dialog as parent, so Qt lets only one be ticked.
    m_lan->setChecked(true);
    // a workstation set to a server finds the way back to its own books here
    m_local = new QRadioButton(QStringLiteral("本机账套（单机版，不用服务器）"), this);
    m_local->setObjectName(QStringLiteral("rbLocal"));
    m_host->setObjectName(QStringLiteral("ServerIp"));
    m_port->setObjectName(QStringLiteral("edtPort"));
    // At most five digits can be typed, so 9296 passes and a letter does not. An empty box is
    // accepted here and refused in save().
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_port));
    m_user->setObjectName(QStringLiteral("edtUser"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);

    IniFile ini(settingsPath);
    ini.load();
    m_port->setText(ini.readString(Section, QStringLiteral("ServerPort"), QStringLiteral("9296")));
    // LoginName is shown when the file has that key. A file with only LoginNetName shows that one,
    // and a file with neither shows "sa".
    m_user->setText(ini.hasKey(Section, QStringLiteral("LoginName"))
                        ? ini.readString(Section, QStringLiteral("LoginName"))
                        : ini.readString(Section, QStringLiteral("LoginNetName"), QStringLiteral("sa")));
    // The default is encoded first because the result is decoded either way; a plain default would
    // be garbled by decodePassword.
    m_password->setText(Settings::decodePassword(
        ini.readString(Section, QStringLiteral("PWD"), Settings::encodePassword(defaultPassword))));
    m_host->setText(ini.readString(Section, QStringLiteral("ServerIp"), QStringLiteral("127.0.0.1")));
    m_folderKey->setObjectName(QStringLiteral("edtFolderKey"));
    m_folderKey->setEchoMode(QLineEdit::Password);
    m_folderKey->setText(Settings::decodePassword(ini.readString(Section, QStringLiteral("FolderKey"))));
    auto *moreForm = new QFormLayout(m_moreBox);
    moreForm->setContentsMargins(0, 0, 0, 0);
    auto *keyNote = new QLabel(QStringLiteral("服务器备份和下载要用服务器的备份密钥（服务器上 qsserveradmin init 或 newkey 时显示），请在此填写："), m_moreBox);
    keyNote->setWordWrap(true);
    moreForm->addRow(keyNote);
    moreForm->addRow(QStringLiteral("备份密钥："), m_folderKey);
    // Hidden at first, but already filled, and save() reads and checks the key whether or not the
    // box is open.
    m_moreBox->setVisible(false);

    auto *form = new QFormLayout;
    form->addRow(m_lan);
    form->addRow(new QLabel(QStringLiteral("请输入服务器端电脑的IP地址或计算机名称"), this));
    form->addRow(m_host);
    form->addRow(QStringLiteral("服务器端口号："), m_port);
    form->addRow(QStringLiteral("数据库用户名："), m_user);
    form->addRow(QStringLiteral("SA用户密码："), m_password);
    form->addRow(m_local);
    auto *save = new QPushButton(QStringLiteral("保存(&Y)"), this);
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *more = new QPushButton(QStringLiteral("更多(&M)..."), this);
    connect(save, &QPushButton::clicked, this, [this] {
        // Written with this-> because the local button pointer named save hides the method.
        if (this->save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(more, &QPushButton::clicked, this, &ServerConfigDialog::toggleMore);
    auto *buttons = ButtonRow({save, cancel}, {more});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_moreBox);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(430, LessHeight);
    WindowBase::install(this);
}

// The dialog has a fixed size, so the height must change together with the box, or the rows would
// be squeezed into the smaller window.
void ServerConfigDialog::toggleMore()
{
    m_more = !m_more;
    m_moreBox->setVisible(m_more);
    setFixedHeight(m_more ? MoreHeight : LessHeight);
}

bool ServerConfigDialog::save()
{
    // The local choice returns before the server boxes are checked, so they may be blank, and what
    // was typed in them is not written.
    if (m_local->isChecked()) {
        QString error;
        if (!Settings::useLocal(m_settingsPath, &error)) {
            ShowError(QStringLiteral("保存失败：") + error);
            return false;
        }
        ShowInfo(QStringLiteral("已改为使用本机的账套，请重新启动本软件。"), QStringLiteral("友情提示"));
        return true;
    }
    if (!m_lan->isChecked())
        return false;
    // Checked in this order, and the first blank box gets the message and the focus. Text of
    // spaces counts as blank. The password is not in the list and may be empty.
    const struct
    {
        QLineEdit *box;
        const char *message;
    } required[] = {{m_host, "服务器名或IP地址不能为空。"}, {m_port, "请输入服务器端口号。"},
                    {m_user, "数据库用户名不能为空。默认为：SYSDBA"}};
    for (const auto &r : required)
        if (r.box->text().trimmed().isEmpty()) {
            ShowInfo(QString::fromUtf8(r.message), QStringLiteral("系统警告"));
            r.box->setFocus();
            return false;
        }
    const QString key = m_folderKey->text().trimmed();
    // The backup key is optional: a blank one passes, and a typed one must satisfy validKey.
    if (!key.isEmpty() && !FolderAuth::validKey(key)) {
        ShowInfo(QStringLiteral("备份密钥不正确：请照服务器上显示的密钥完整填写（44个字符）。"), QStringLiteral("系统警告"));
        // The key box may still be folded away; it is opened so that the user sees the field the
        // message is about. Testing m_more first keeps an open box from being closed.
        if (!m_more)
            toggleMore();
        m_folderKey->setFocus();
        return false;
    }
    // The file is loaded again so that its other entries are kept, then all the changes go out in
    // one ini.save().
    IniFile ini(m_settingsPath);
    ini.load();
    ini.writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), DbModeServer);   // the next start uses the server
    ini.writeString(Section, QStringLiteral("ServerIP"), m_host->text().trimmed());
    ini.writeString(Section, QStringLiteral("ServerPort"), m_port->text().trimmed());
    ini.writeString(Section, QStringLiteral("LoginNetName"), m_user->text().trimmed());
    ini.writeString(Section, QStringLiteral("LoginName"), m_user->text().trimmed());
    // Trimmed before encoding, so spaces at either end of a password are dropped.
    ini.writeString(Section, QStringLiteral("PWD"), Settings::encodePassword(m_password->text().trimmed()));
    ini.writeString(Section, QStringLiteral("FolderKey"), Settings::encodePassword(key));
    if (!ini.save()) {
        ShowError(QStringLiteral("保存失败：不能写入 ") + m_settingsPath);
        return false;
    }
    ShowInfo(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"), QStringLiteral("友情提示"));
    return true;
}

CloudConfigDialog::CloudConfigDialog(const QString &settingsPath, QWidget *parent)
    : QDialog(parent), m_settingsPath(settingsPath), m_key(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("云端服务器配置"));
    m_key->setObjectName(QStringLiteral("memKey"));
    m_key->setTabChangesFocus(true);   // a key has no tabs: Tab goes on to the button
    m_key->setPlainText(IniRead(settingsPath, Section, QStringLiteral("UKEY")));
    auto *save = new QPushButton(QStringLiteral("保存配置"), this);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入青枢软件云端身份验证密匙："), this));
    layout->addWidget(m_key, 1);
    layout->addWidget(save, 0, Qt::AlignRight);
    resize(460, 260);
    WindowBase::install(this);
}

// Line breaks are taken out, so a key pasted as "AB" and "CD" on two lines is stored as "ABCD".
// Spaces inside the key stay; only those at the ends go. An empty box is refused, so a stored key
// can be replaced here but not removed.
bool CloudConfigDialog::save()
{
    QString key = m_key->toPlainText();
    key.remove(u'\r');
    key.remove(u'\n');
    key = key.trimmed();
    if (key.isEmpty()) {
        ShowInfo(QStringLiteral("请输入密匙。"), QStringLiteral("友情提示"));
        return false;
    }
    if (!IniWrite(m_settingsPath, Section, QStringLiteral("UKEY"), key)) {
        ShowError(QStringLiteral("保存失败：不能写入 ") + m_settingsPath);
        return false;
    }
    ShowInfo(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"), QStringLiteral("友情提示"));
    return true;
}
