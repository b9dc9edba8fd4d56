/*
 * Maintains the entries of one dictionary type and lets a caller pick one of them by name. load()
 * fixes the type and fills the grid, and the add, edit and delete actions each end in reload(), so
 * the grid follows the database. Adding and renaming run a small entry form, which writes through
 * Dictionaries. The picker's answer is left in FClassName, which choose() sets just before it
 * accepts the dialog.
 */
#include "masterdata/groupdialog.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "grid/datagrid.h"
#include "database/dberror.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "masterdata/dictionaries.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Reuses the general input form with its code widgets hidden, because an entry is only a name
// here. Enter in the name box saves directly through the connection below.
TfrmEditType::TfrmEditType(Tdm &dm, int type, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), FType(type), m_dm(dm), m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmEditType"));
    edtCode()->hide();
    codeLabel()->hide();
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setProperty("keepsEnter", true);
    connect(m_name, &QLineEdit::returnPressed, this, &TfrmBaseBaseInfoInput::save);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入名称"), this));
    row->addWidget(m_name, 1);
    fieldsLayout()->addLayout(row);
    setMinimumWidth(340);
}

bool TfrmEditType::CheckData()
{
    if (m_name->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("名称不能为空。"), QStringLiteral("系统警告"));
        m_name->setFocus();
        return false;
    }
    return true;
}

// A database error is shown and answered with false, so the typed name is not lost. After a
// success the focus returns to the name box.
bool TfrmEditType::AddData()
{
    try {
        Dictionaries::add(m_dm.connection(), FType, m_name->text());
        m_name->setFocus();
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("提示：") + e.message(), QStringLiteral("系统警告"));
        return false;
    }
}

// Relies on editedId, which editEntry() sets before the form is run; FType plays no part in a
// rename.
bool TfrmEditType::EditData()
{
    try {
        Dictionaries::rename(m_dm.connection(), editedId, m_name->text());
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("提示：") + e.message(), QStringLiteral("系统警告"));
        return false;
    }
}

// The string that the base class treats as a code is the entry's name here, as editEntry() passes
// it to prepareEdit().
void TfrmEditType::LoadData(const QString &name)
{
    m_name->setText(name.trimmed());
}

TfrmGroup::TfrmGroup(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_grid(new DataGrid(this))
{
    m_grid->setObjectName(QStringLiteral("dbgType"));
    // a double click or Enter chooses the highlighted entry
    m_grid->setProperty("keepsEnter", true);
    connect(m_grid, &QAbstractItemView::activated, this, &TfrmGroup::choose);
    // A table of names, captions and slots lets one loop create the buttons. The close button is
    // made separately because its slot belongs to QDialog.
    const struct
    {
        const char *name;
        const char *text;
        void (TfrmGroup::*slot)();
    } buttons[] = {{"btnAdd", "新增(&A)", &TfrmGroup::addEntry},   {"btnMod", "修改(&M)", &TfrmGroup::editEntry},
                   {"btnDel", "删除(&D)", &TfrmGroup::deleteEntry}, {"btnSelect", "选择(&S)", &TfrmGroup::choose}};
    auto *row = new QHBoxLayout;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        connect(button, &QPushButton::clicked, this, b.slot);
        row->addWidget(button);
    }
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    resize(460, 420);
    // The default ignores the add flag, since the form has already been prepared for adding or
    // editing.
    runEditor = [](TfrmEditType &dialog, bool) { dialog.exec(); };
    WindowBase::install(this);
}

// load() can also be called alone, which fills the dialog without entering the modal loop.
int TfrmGroup::ShowME(int tableType)
{
    load(tableType);
    return exec();
}

void TfrmGroup::load(int tableType)
{
    FTableType = tableType;
    // Forgets an earlier choice, so a dialog closed without choosing leaves the name empty.
    FClassName.clear();
    setWindowTitle(Dictionaries::captionOf(tableType));
    reload();
}

void TfrmGroup::reload()
{
    try {
        // The entries are read before the grid is changed, so a database error leaves the old rows
        // in place. Titles and hidden columns are applied again after every setRows().
        m_grid->setRows(Dictionaries::entries(m_dm.connection(), FTableType));
        m_grid->setColumnTitle(m_grid->columnOf(QStringLiteral("TYPENAME")), QStringLiteral("名称"));
        m_grid->setColumnHidden(m_grid->columnOf(QStringLiteral("ID")), true);
        m_grid->setColumnHidden(m_grid->columnOf(QStringLiteral("TYPE")), true);
        m_grid->horizontalHeader()->setStretchLastSection(true);
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

// Gives a row of the data set, not of the view, because callers read the data set directly. With
// no current cell the first shown row is taken; an empty grid gives -1.
int TfrmGroup::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? m_grid->sourceRow(index.row()) : (m_grid->model()->rowCount() > 0 ? m_grid->sourceRow(0) : -1);
}

void TfrmGroup::choose()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString name = m_grid->dataModel()->dataSet().text(row, QStringLiteral("TYPENAME")).trimmed();
    // An entry with a blank name cannot be chosen, since an empty FClassName stands for no choice.
    if (name.isEmpty())
        return;
    FClassName = name;
    accept();
}

void TfrmGroup::addEntry()
{
    TfrmEditType dialog(m_dm, FTableType, this);
    dialog.prepareAdd();
    runEditor(dialog, true);
    reload();
}

void TfrmGroup::editEntry()
{
    const int row = currentRow();
    if (row < 0) {
        ShowInfo(QStringLiteral("当前没有数据。"), QStringLiteral("系统警告"));
        return;
    }
    const DataSet &rows = m_grid->dataModel()->dataSet();
    TfrmEditType dialog(m_dm, FTableType, this);
    // Id and name are read from the grid's data before reload() replaces the rows.
    dialog.editedId = int(rows.integer(row, QStringLiteral("ID")));
    dialog.prepareEdit(rows.text(row, QStringLiteral("TYPENAME")));
    runEditor(dialog, false);
    reload();
}

void TfrmGroup::deleteEntry()
{
    // The row is settled before the question, so the answer applies to the entry that was current
    // when the button was pressed.
    const int row = currentRow();
    if (row < 0)
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("确定要删除选中的项目吗？"), QStringLiteral("系统询问")))
        return;
    try {
        Dictionaries::remove(m_dm.connection(), int(m_grid->dataModel()->dataSet().integer(row, QStringLiteral("ID"))));
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
    // Runs after a failed removal too, so the grid shows what the database really holds.
    reload();
}
