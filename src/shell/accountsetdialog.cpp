/*
 * Shows the catalogue's account sets in a table and keeps the name of the one picked.
 * openCatalogue has to succeed first, because reload and createAccountSet work through
 * m_catalogue, which is null until then. The login button and a double click both lead to choose,
 * which stores the name and accepts the dialog. The caller can then read chosenName and take the
 * catalogue over with takeCatalogue, which leaves this dialog without one.
 */
#include "accountsetdialog.h"

#include "accountsetcatalogue.h"
#include "common/messagebox.h"
#include "db/dberror.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

AccountSetDialog::AccountSetDialog(const QString &dataDir, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent), m_dataDir(dataDir), m_defaultPassword(defaultPassword), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("账套文件管理"));
    m_list->setColumnCount(3);
    m_list->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建立时间"), QStringLiteral("账套说明")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 110);
    m_list->setColumnWidth(2, 230);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &AccountSetDialog::choose);

    auto *login = new QPushButton(QStringLiteral("登陆账套"), this);
    login->setDefault(true);
    auto *create = new QPushButton(QStringLiteral("新建账套"), this);
    connect(login, &QPushButton::clicked, this, &AccountSetDialog::choose);
    connect(create, &QPushButton::clicked, this, &AccountSetDialog::createAccountSet);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(login);
    buttons->addWidget(create);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(600, 320);
}

// Defined here and not in the header, because the unique_ptr can only delete AccountSetCatalogue
// where its full type is known.
AccountSetDialog::~AccountSetDialog() = default;

bool AccountSetDialog::openCatalogue()
{
    try {
        m_catalogue = AccountSetCatalogue::openLocal(m_dataDir);
        // reload handles its own DbError, so true means that the catalogue was opened, even if
        // reading its rows then showed an error.
        reload();
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("连接到账套管理文件失败。") + e.message(), QStringLiteral("系统警告"));
        return false;
    }
}

std::unique_ptr<AccountSetCatalogue> AccountSetDialog::takeCatalogue()
{
    return std::move(m_catalogue);
}

void AccountSetDialog::reload()
{
    try {
        const auto entries = m_catalogue->list();
        m_list->setRowCount(int(entries.size()));
        for (int r = 0; r < entries.size(); ++r) {
            // The table owns the items and deletes the ones they replace, so reload can run again
            // without clearing first; setRowCount has already dropped surplus rows.
            m_list->setItem(r, 0, new QTableWidgetItem(entries[r].name));
            m_list->setItem(r, 1, new QTableWidgetItem(entries[r].created.toString(QStringLiteral("yyyy-MM-dd"))));
            m_list->setItem(r, 2, new QTableWidgetItem(entries[r].note));
        }
        // With a row selected from the start, the default button can log in at once.
        if (!entries.isEmpty())
            m_list->selectRow(0);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("读取账套管理文件失败。") + e.message(), QStringLiteral("错误提示"));
    }
}

void AccountSetDialog::choose()
{
    if (m_list->rowCount() == 0) {
        ShowError(QStringLiteral("当前没有账套信息，不能进入系统。"), QStringLiteral("错误提示"));
        return;
    }
    const int row = m_list->currentRow();
    // currentRow is -1 when no row is current, and a cell without an item gives a null pointer;
    // both end as an empty name and get the message below.
    const QString name = row >= 0 && m_list->item(row, 0) ? m_list->item(row, 0)->text().trimmed() : QString();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("请选择一个账套。"), QStringLiteral("系统警告"));
        return;
    }
    m_chosen = name;
    accept();
}

void AccountSetDialog::createAccountSet()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("新建账套"), QStringLiteral("账套名称："),
                                               QLineEdit::Normal, QString(), &ok).trimmed();
    // Only Cancel stops here. An empty name confirmed with OK goes on to create, and the outcome's
    // kind decides which box is shown.
    if (!ok)
        return;
    const AccountSetCatalogue::Outcome outcome = m_catalogue->create(name, QString(), m_defaultPassword);
    if (outcome.kind == AccountSetCatalogue::Outcome::Done)
        ShowInfo(outcome.message, QStringLiteral("友情提示"));
    else if (outcome.kind == AccountSetCatalogue::Outcome::Warning)
        ShowInfo(outcome.message, QStringLiteral("系统警告"));
    else
        ShowError(outcome.message, QStringLiteral("错误提示"));
    // Runs after a failed creation too, and puts the selection back on the first row.
    reload();
}
