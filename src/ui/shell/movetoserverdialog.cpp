/*
 * Builds a form whose fields are found again by object name, and turns the typed text into the
 * server description handed to `mover`. The constructor fills the fields from the settings file or
 * from fallback values, connects the buttons and points `mover` at the real move. start() reads
 * the fields back through box(), stops at the first bad value with a message, and only then runs
 * the move. The dialog is accepted after a successful outcome alone, so after a failure the typed
 * values are still there for another try.
 */
#include "shell/movetoserverdialog.h"

#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "common/windowbase.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Servercfg = QStringLiteral("Servercfg");

} // namespace

MoveToServerDialog::MoveToServerDialog(const QString &settingsPath, const QString &appPath, const QString &localFile,
                                       const QString &name, QWidget *parent)
    : QDialog(parent), m_localFile(localFile)
{
    setWindowTitle(QStringLiteral("迁移到服务器"));
    setObjectName(QStringLiteral("MoveToServerDialog"));
    const Settings::ServerAccess access = Settings::serverAccess(settingsPath, appPath);
    const QString folderPort = IniRead(settingsPath, Servercfg, QStringLiteral("FolderPort"), QStringLiteral("9290"));
    auto *form = new QFormLayout;
    // The dialog is passed as parent at once, so findChild() in box() can reach each edit whatever
    // layout arranges it.
    auto add = [&](const char *objectName, const QString &caption, const QString &value, bool secret = false) {
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(QString::fromLatin1(objectName));
        if (secret)
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(caption, edit);
    };
    add("edtName", QStringLiteral("服务器上的账套名称"), name);
    add("edtNote", QStringLiteral("账套说明"), QStringLiteral("从本机迁移"));
    add("edtHost", QStringLiteral("服务器地址"), IniRead(settingsPath, Servercfg, QStringLiteral("ServerIP")).trimmed());
    add("edtPort", QStringLiteral("数据库端口"), access.port.isEmpty() ? QStringLiteral("9291") : access.port);
    add("edtUser", QStringLiteral("数据库用户"), access.user.isEmpty() ? QStringLiteral("QSCK_WORK") : access.user);
    // The password is not taken from the settings: the field starts empty and has to be typed each
    // time.
    add("edtPassword", QStringLiteral("数据库密码"), QString(), true);
    add("edtFolderPort", QStringLiteral("文件夹服务端口"), folderPort.trimmed());
    add("edtFolderKey", QStringLiteral("备份密钥"), Settings::folderKey(settingsPath), true);
    auto *note = new QLabel(QStringLiteral("服务器上会建立一个同样内容的新账套，本机的账套文件不会改动。迁移前请让其它人退出这个账套。"), this);
    note->setWordWrap(true);
    auto *go = new QPushButton(QStringLiteral("开始迁移"), this);
    go->setObjectName(QStringLiteral("btnStart"));
    go->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(go, &QPushButton::clicked, this, &MoveToServerDialog::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(ButtonRow({go, cancel}));
    resize(460, 0);
    // start() calls this without testing it, so a replacement must be a callable function and not
    // an empty one.
    mover = [](const QString &file, const QString &target, const QString &text, const AccountSetMove::Server &server) {
        return AccountSetMove::toServer(file, target, text, server);
    };
    WindowBase::install(this);
}

// Gives null for an unknown name, and start() uses the result directly, so the names there must
// match those given to add() in the constructor.
QLineEdit *MoveToServerDialog::box(const char *name) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(name));
}

void MoveToServerDialog::start()
{
    AccountSetMove::Server server;
    server.host = box("edtHost")->text().trimmed();
    server.port = box("edtPort")->text().trimmed();
    server.user = box("edtUser")->text().trimmed();
    // Taken untrimmed, unlike the other fields, because spaces may belong to a password.
    server.password = box("edtPassword")->text();
    server.folderKey = box("edtFolderKey")->text().trimmed();
    bool portOk = false, folderPortOk = false;
    const int port = server.port.toInt(&portOk);
    const int folderPort = box("edtFolderPort")->text().trimmed().toInt(&folderPortOk);
    if (server.host.isEmpty()) {
        ShowInfo(QStringLiteral("请输入服务器地址。"), QStringLiteral("系统警告"));
        return;
    }
    // The range is tested on the int, before the narrowing to quint16 below: 65536 would turn into
    // 0 there and pass unnoticed.
    if (!portOk || port <= 0 || port > 65535 || !folderPortOk || folderPort <= 0 || folderPort > 65535) {
        ShowInfo(QStringLiteral("端口应是 1 到 65535 的数字。"), QStringLiteral("系统警告"));
        return;
    }
    if (server.folderKey.isEmpty()) {
        ShowInfo(QStringLiteral("请输入服务器的备份密钥（建立服务器目录时显示的那一个）。"), QStringLiteral("系统警告"));
        return;
    }
    server.folderPort = quint16(folderPort);
    WaitWindow::begin(QStringLiteral("正在把账套迁移到服务器，请稍候......"));
    const Outcome moved = mover(m_localFile, box("edtName")->text(), box("edtNote")->text(), server);
    // Ended before the outcome is shown, so the message does not compete with the wait window.
    WaitWindow::end();
    ShowOutcome(moved);
    if (moved.ok())
        accept();
}
