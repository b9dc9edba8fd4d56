/*
 * Shows the account sets of a catalogue and lets the user pick, create, delete, password-protect
 * or move one. A caller builds the dialog, calls openCatalogue() and runs the dialog if that
 * returns true; choose() then writes the picked name into the shared GlobalState and accepts, and
 * takeCatalogue() hands over the open catalogue. The button handlers use m_catalogue without
 * testing it, so they need a successful openCatalogue() first. Handlers that add or remove an
 * account set end in reload(), which refills the rows and decides whether the demo is offered.
 */
#include "shell/accountsetdialog.h"
#include "shell/movetoserverdialog.h"

#include "common/dialoghelpers.h"

#include "session/accountsetcatalogue.h"
#include "admin/serverconfigdialog.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "server/folderclient.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Section of the settings file from which openCatalogue() reads FolderPort and UKEY.
const QString Servercfg = QStringLiteral("Servercfg");


} // namespace

// Only builds and connects the widgets; the list has no rows until openCatalogue() has reached a
// catalogue.
AccountSetDialog::AccountSetDialog(GlobalState &state, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent), m_state(state), m_defaultPassword(defaultPassword), m_list(new QTableWidget(this)),
      m_create(new QPushButton(QStringLiteral("新建账套"), this)), m_delete(new QPushButton(QStringLiteral("删除账套"), this)),
      m_password(new QPushButton(QStringLiteral("账套密码"), this)), m_demo(new QPushButton(QStringLiteral("演示账套"), this)),
      m_move(new QPushButton(QStringLiteral("迁移到服务器"), this)),
      m_demoNote(new QLabel(QStringLiteral("还没有账套。可以先建立“演示账套”看看软件的用法：其中的商品、往来单位、职员和"
                                           "单据都是示例数据，可以随意练习。正式记账请用“新建账套”。"),
                            this))
{
    setWindowTitle(QStringLiteral("账套文件管理"));
    setObjectName(QStringLiteral("AccountSetDialog"));
    m_list->setObjectName(QStringLiteral("dbgList"));
    m_list->setColumnCount(3);
    m_list->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建立时间"), QStringLiteral("账套说明")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 110);
    m_list->setColumnWidth(2, 230);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // The signal's row and column are dropped: choose() reads the current row, which the first
    // press of the double click has already set.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &AccountSetDialog::choose);
    // Enter on a row reaches the default button "登陆账套", as a double click does
    m_list->setProperty("keepsEnter", true);

    auto *login = new QPushButton(QStringLiteral("登陆账套"), this);
    login->setObjectName(QStringLiteral("btnLogin"));
    login->setDefault(true);
    m_create->setObjectName(QStringLiteral("btnCreate"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_password->setObjectName(QStringLiteral("btnPassword"));
    connect(login, &QPushButton::clicked, this, &AccountSetDialog::choose);
    connect(m_create, &QPushButton::clicked, this, &AccountSetDialog::createAccountSet);
    connect(m_delete, &QPushButton::clicked, this, &AccountSetDialog::deleteAccountSet);
    connect(m_password, &QPushButton::clicked, this, &AccountSetDialog::changePassword);
    m_demo->setObjectName(QStringLiteral("btnDemo"));
    m_move->setObjectName(QStringLiteral("btnMove"));
    connect(m_move, &QPushButton::clicked, this, &AccountSetDialog::moveToServer);
    connect(m_demo, &QPushButton::clicked, this, &AccountSetDialog::createDemo);
    m_demoNote->setObjectName(QStringLiteral("lblDemo"));
    m_demoNote->setWordWrap(true);
    m_demoNote->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    // Both stay hidden until reload() finds a local catalogue without entries.
    m_demo->hide();
    m_demoNote->hide();
    for (QPushButton *b : {login, m_create, m_delete, m_password, m_move, m_demo})
        b->setMinimumSize(96, 32);
    auto *buttons = ButtonColumn({login, m_create, m_delete, m_password, m_move, m_demo});
    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addWidget(m_demoNote);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(620, 340);

    // A cancelled input box returns an empty string, just as an empty entry does, so only *ok
    // tells the two apart.
    askPassword = [this](const QString &prompt, bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("账套密码"), prompt, QLineEdit::Password, QString(), ok);
    };
    // The dialog is built at the moment of the call, so it gets the settings path and application
    // path as they are then.
    showServerConfig = [this] {
        ServerConfigDialog(m_state.settingsPath(), Settings::defaultServerPassword(m_state.sAppPath), this).exec();
    };
    showCloudConfig = [this] { CloudConfigDialog(m_state.settingsPath(), this).exec(); };
    WindowBase::install(this);
    m_list->setFocus();   // the arrows move in the list from the start
}

// Defined here because the header only forward-declares AccountSetCatalogue, and unique_ptr needs
// the complete type to delete it.
AccountSetDialog::~AccountSetDialog() = default;

// Passes ownership to the caller and leaves m_catalogue null, so neither reload() nor a button
// handler may run afterwards.
std::unique_ptr<AccountSetCatalogue> AccountSetDialog::takeCatalogue()
{
    return std::move(m_catalogue);
}

// True means that the catalogue is open, not that its entries could be read: reload() reports its
// own DbError and returns nothing.
bool AccountSetDialog::openCatalogue()
{
    const QString ini = m_state.settingsPath();
    const quint16 folderPort = quint16(IniReadInteger(ini, Servercfg, QStringLiteral("FolderPort"), FolderClient::DefaultPort));
    switch (m_state.DBType) {
    case DbModeLocal:
        try {
            m_catalogue = AccountSetCatalogue::openLocal(m_state.dataDir());
        } catch (const DbError &e) {
            ShowInfo(QStringLiteral("连接到账套管理文件失败。") + e.message(), QStringLiteral("系统警告"));
            return false;
        }
        break;
    case DbModeServer:
    case DbModeCloud: {
        for (QPushButton *b : {m_create, m_delete, m_password, m_move})
            b->hide();   // account sets are managed on the server
        const bool cloud = m_state.DBType == DbModeCloud;
        // Kept in the shared state because reload() passes it to the catalogue in cloud mode.
        // Server mode reads it too, but lists with an empty key.
        m_state.sUKey = IniRead(ini, Servercfg, QStringLiteral("UKEY"));
        try {
            const std::optional<Settings::ServerAccess> access =
                cloud ? Settings::cloudAccess(m_state.sUKey) : Settings::serverAccess(ini, m_state.sAppPath);
            // Thrown rather than returned, so that a missing access takes the same way out as a
            // failed connection: message, configuration dialog, false.
            if (!access)
                throw DbError(QStringLiteral("云端密钥不正确。"));
            // The folder service must answer first, since the database connection needs the path
            // it gives. Both are reached on the same host but on different ports. Folder and file
            // name are joined as they come, without a separator being added.
            m_state.sServerDir = FolderClient::dataFolder(access->host, folderPort).trimmed();
            const QString catalogue = FolderClient::catalogueFile(access->host, folderPort);
            // The inner try adds the database host and port to a failed connection. An error of
            // the folder service skips it and reaches the outer handler with its own text.
            try {
                m_catalogue = AccountSetCatalogue::openRemote(ConnectionParams::remote(
                    access->host, access->port, m_state.sServerDir + catalogue, access->user, access->password));
            } catch (const DbError &e) {
                throw DbError(e.message() + QStringLiteral("（数据库服务器 %1:%2）").arg(access->host, access->port));
            }
        } catch (const DbError &e) {
            // The configuration opens after the message, and the result is false even if the user
            // corrects the settings there: they are not tried again in this call.
            ShowInfo(QStringLiteral("连接到远程服务器失败。") + e.message(), QStringLiteral("系统警告"));
            if (cloud)
                showCloudConfig();
            else
                showServerConfig();
            return false;
        }
        break;
    }
    default:
        ShowInfo(QStringLiteral("没有该软件连接类型"), QStringLiteral("系统警告"));
        return false;
    }
    reload();
    return true;
}

// The wait window is closed on both paths before a message can appear. If reading fails, the rows
// shown before stay as they were.
void AccountSetDialog::reload()
{
    WaitWindow::begin(QStringLiteral("正在载入账套，请稍后......"));
    try {
        // Only cloud mode lists by key; the other modes pass an empty string.
        const auto entries = m_catalogue->list(m_state.DBType == DbModeCloud ? m_state.sUKey : QString());
        WaitWindow::end();
        // Changing the row count drops surplus rows, and setItem() deletes the item it replaces,
        // so repeated loads need no clearing. The table owns the items.
        m_list->setRowCount(int(entries.size()));
        for (int r = 0; r < entries.size(); ++r) {
            m_list->setItem(r, 0, new QTableWidgetItem(entries[r].name));
            m_list->setItem(r, 1, new QTableWidgetItem(entries[r].created.toString(QStringLiteral("yyyy-MM-dd"))));
            m_list->setItem(r, 2, new QTableWidgetItem(entries[r].note));
        }
        // Also makes row 0 the current row, which selectedName() reads, so Enter works at once on
        // the first entry.
        if (!entries.isEmpty())
            m_list->selectRow(0);
        // a first start: the demo is offered beside the empty list (local account sets only)
        const bool offerDemo = entries.isEmpty() && m_state.DBType == DbModeLocal;
        // Decided anew on each load, so the offer disappears as soon as the first account set is
        // listed.
        m_demo->setVisible(offerDemo);
        m_demoNote->setVisible(offerDemo);
    } catch (const DbError &e) {
        WaitWindow::end();
        ShowError(QStringLiteral("读取账套管理文件失败。") + e.message(), QStringLiteral("错误提示"));
    }
}

// Empty when there is no current row (currentRow() is -1) or its name cell has no item; callers
// take an empty result as nothing chosen.
QString AccountSetDialog::selectedName() const
{
    const int row = m_list->currentRow();
    return row >= 0 && m_list->item(row, 0) ? m_list->item(row, 0)->text().trimmed() : QString();
}

void AccountSetDialog::choose()
{
    if (m_list->rowCount() == 0) {
        ShowError(QStringLiteral("当前没有账套信息，不能进入系统。"), QStringLiteral("错误提示"));
        return;
    }
    const QString name = selectedName();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("请选择一个账套。"), QStringLiteral("系统警告"));
        return;
    }
    m_state.sDBName = name;
    m_state.sServerDir = m_state.sServerDir.trimmed();
    // Set nowhere else, so closing the window in another way leaves canLogin() false.
    m_canLogin = true;
    accept();
}

// The new account set starts with the default password. The list is reloaded after a failure as
// well.
void AccountSetDialog::createAccountSet()
{
    NewAccountSetDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ShowOutcome(m_catalogue->create(dialog.name(), dialog.note(), m_defaultPassword));
    reload();
}

void AccountSetDialog::createDemo()
{
    WaitWindow::begin(QStringLiteral("正在建立演示账套，请稍候......"));
    const Outcome made = m_catalogue->createDemo(m_defaultPassword, QDate::currentDate());
    WaitWindow::end();
    ShowOutcome(made);
    reload();
}

// Works on the file of a local account set; openCatalogue() hides the button in the server and
// cloud modes.
void AccountSetDialog::moveToServer()
{
    if (!checkSelection(QStringLiteral("账套文件不存在，不能迁移。"), QStringLiteral("请选择要迁移到服务器的账套。")))
        return;
    const QString name = selectedName();
    MoveToServerDialog dialog(m_state.settingsPath(), m_state.sAppPath, m_catalogue->filePath(name), name, this);
    dialog.exec();
}

// Tests in the order empty list, no choice, missing file, and stops at the first that applies. The
// file is checked separately because the rows come from the catalogue's entries, not from the
// files on disk.
bool AccountSetDialog::checkSelection(const QString &missingFileMessage, const QString &noNameMessage)
{
    if (m_list->rowCount() == 0) {
        ShowInfo(QStringLiteral("当前没有账套信息。"), QStringLiteral("系统警告"));
        return false;
    }
    const QString name = selectedName();
    if (name.isEmpty()) {
        ShowInfo(noNameMessage, QStringLiteral("系统警告"));
        return false;
    }
    if (!m_catalogue->fileExists(name)) {
        ShowError(missingFileMessage, QStringLiteral("错误提示"));
        return false;
    }
    return true;
}

void AccountSetDialog::deleteAccountSet()
{
    if (!checkSelection(QStringLiteral("当前选中的账套文件不存在，删除失败。"),
                        QStringLiteral("请在列表中选择一个账套后点删除账套。")))
        return;
    const QString name = selectedName();
    // The preset answer is No, so a hasty Enter does not delete.
    if (!AskYesNoDefaultNo(QStringLiteral("是否真的要删除当前选中的账套文件：[ ") + name + QStringLiteral(" ]"), QStringLiteral("系统询问")))
        return;
    bool ok = false;
    const QString password = askPassword(QStringLiteral("输入账套密码:(默认为 ") + m_defaultPassword + u')', &ok);
    ShowOutcome(m_catalogue->remove(name, ok ? password : QString()));
    reload();
}

// Cancelling any of the three prompts leaves the password unchanged. Whether the two new entries
// agree is not compared here; both go to the catalogue with the old one. The list shows no
// passwords, so no reload follows.
void AccountSetDialog::changePassword()
{
    if (!checkSelection(QStringLiteral("当前选中的账套文件不存在。"), QStringLiteral("请选择一个账套。")))
        return;
    bool ok = false;
    const QString old = askPassword(QStringLiteral("请输入旧密码：(默认为 ") + m_defaultPassword + u')', &ok);
    if (!ok)
        return;
    const QString first = askPassword(QStringLiteral("请输入新密码："), &ok);
    if (!ok)
        return;
    const QString second = askPassword(QStringLiteral("请再次输入新密码："), &ok);
    if (!ok)
        return;
    ShowOutcome(m_catalogue->changePassword(selectedName(), old, first, second));
}

NewAccountSetDialog::NewAccountSetDialog(QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_note(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("新建账套"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_note->setObjectName(QStringLiteral("edtNote"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账套名称："), m_name);
    form->addRow(QStringLiteral("账套说明："), m_note);
    auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // A name of blanks only counts as empty. The dialog then stays open with the focus back in the
    // field, so an accepted dialog has a name.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_name->text().trimmed().isEmpty()) {
            ShowInfo(QStringLiteral("请输入账套名称，请使用数字或字母。"), QStringLiteral("系统警告"));
            m_name->setFocus();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok, cancel}));
    setMinimumWidth(360);
    WindowBase::install(this);
}

// Trimmed in the same way as in the check of the OK button, so what was tested is what is created.
QString NewAccountSetDialog::name() const
{
    return m_name->text().trimmed();
}

// May be empty: the OK button does not ask for a note.
QString NewAccountSetDialog::note() const
{
    return m_note->text().trimmed();
}
