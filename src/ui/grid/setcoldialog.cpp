/*
 * Lets the user choose which columns of a data grid are shown and, where allowed, rename them.
 * prepare() copies the grid's columns into a check list and remembers the grid, table and flag;
 * the buttons then change that list alone, and save() carries it back to the grid and the caption
 * table. It has to run before save(), which does nothing without a grid. A hidden list column
 * holds the field name that ties a list row to its grid column.
 */
#include "grid/setcoldialog.h"

#include "bills/billkinds.h"

#include "common/dialoghelpers.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "grid/datagrid.h"
#include "database/dberror.h"
#include "session/tdm.h"
#include "session/dbservices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds the list and its buttons; the rows come later from prepare(). The name prompt is a
// replaceable function, so renaming does not depend on a particular dialog.
TfrmSetCol::TfrmSetCol(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("表格列设置"));
    m_list->setObjectName(QStringLiteral("lvColumns"));
    m_list->setColumnCount(3);
    m_list->setHorizontalHeaderLabels({QStringLiteral("是否显示"), QStringLiteral("列名"), QStringLiteral("系统字段")});
    // Hidden from the user but read by save(), which finds the grid column by this field name.
    m_list->setColumnHidden(2, true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全不选"), this);
    m_rename = new QPushButton(QStringLiteral("更改名称"), this);
    m_rename->setObjectName(QStringLiteral("btnRename"));
    auto *saveButton = new QPushButton(QStringLiteral("保存设置(&S)"), this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(m_rename, &QPushButton::clicked, this, &TfrmSetCol::renameSelected);
    connect(saveButton, &QPushButton::clicked, this, &TfrmSetCol::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = ButtonColumn({all, none, m_rename, saveButton, close});
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 460);
    askName = [this](const QString &current, bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("更改名称"), QStringLiteral("请输入列名："), QLineEdit::Normal, current, ok);
    };
    WindowBase::install(this);
}

// Finds the letters of the bill kind whose list window has this name, ignoring case. Kinds without
// a caption group are skipped, and a window that matches none gives an empty text.
QString TfrmSetCol::flagOf(const QString &formName)
{
    const QString name = formName.toLower();
    for (const BillKind &kind : BillKinds::all())
        if (kind.hasCaptionGroup() && name == QString::fromLatin1(kind.listWindow).toLower())
            return QString::fromLatin1(kind.letters);
    return QString();
}

// Fills the list from the grid without showing the dialog; false means there was no grid and the
// earlier state is untouched.
bool TfrmSetCol::prepare(DataGrid *grid, const QString &tableName, bool isEdit, const QString &formName)
{
    if (!grid)
        return false;
    gGrid = grid;
    m_table = tableName.trimmed().toUpper();
    FisEdit = isEdit;
    m_rename->setVisible(isEdit);
    FFlag = flagOf(formName);
    QHeaderView *header = grid->horizontalHeader();
    m_list->setRowCount(grid->columnCount());
    for (int visual = 0; visual < grid->columnCount(); ++visual) {
        // List rows follow the order on screen, while titles, fields and visibility go by logical
        // index. If logical column 2 was dragged to the front, list row 0 gets c = 2.
        const int c = header->logicalIndex(visual);
        auto *shown = new QTableWidgetItem;
        // The flags leave out editing, so the cell can be ticked but not typed in.
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        shown->setCheckState(header->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
        m_list->setItem(visual, 0, shown);
        m_list->setItem(visual, 1, new QTableWidgetItem(grid->columnTitle(c)));
        m_list->setItem(visual, 2, new QTableWidgetItem(grid->columnField(c)));
    }
    return true;
}

// Runs the dialog modally. Accepted means that save() went through; a missing grid gives Rejected
// without opening anything.
int TfrmSetCol::ShowMe(DataGrid *grid, const QString &tableName, bool isEdit, const QString &formName)
{
    if (!prepare(grid, tableName, isEdit, formName))
        return QDialog::Rejected;
    return exec();
}

// Changes the ticks alone; the grid follows when the user saves.
void TfrmSetCol::checkAll(bool on)
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        m_list->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Changes the caption in the list; it reaches the database through save(). A cancelled prompt or a
// blank name keeps the old caption.
void TfrmSetCol::renameSelected()
{
    const int row = m_list->currentRow();
    if (row < 0) {
        ShowInfo(QStringLiteral("请选择表格中需要修改的名称。"), QStringLiteral("友情提示"));
        return;
    }
    bool ok = false;
    const QString name = askName(m_list->item(row, 1)->text(), &ok).trimmed();
    if (ok && !name.isEmpty())
        m_list->item(row, 1)->setText(name);
}

// Asks first, then applies the visibility to the grid and stores the captions. A database error
// keeps the dialog open, with the column visibility already applied.
void TfrmSetCol::save()
{
    if (!gGrid || !AskYesNo(QStringLiteral("确定要设置当前的列参数吗？"), QStringLiteral("系统询问")))
        return;
    try {
        QList<QPair<QString, QString>> captions;
        for (int r = 0; r < m_list->rowCount(); ++r) {
            const bool shown = m_list->item(r, 0)->checkState() == Qt::Checked;
            const QString caption = m_list->item(r, 1)->text().trimmed();
            const QString field = m_list->item(r, 2)->text().trimmed();
            // Looked up by field name, not by list row, because the list is in screen order. A
            // field the grid does not know gives a negative index and is not hidden or shown, yet
            // its caption is still collected.
            const int column = gGrid->columnOf(field);
            if (column >= 0)
                gGrid->setColumnHidden(column, !shown);
            captions.append({field, caption});
        }
        // Captions are written when renaming was allowed; otherwise saving affects the grid's
        // visibility alone.
        if (FisEdit)
            DbServices(m_dm).SaveFieldCaptions(m_table, FFlag, captions);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("保存失败：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    ShowInfo(QStringLiteral("设置成功,下次进入该窗口后生效。"), QStringLiteral("友情提示"));
    accept();
}
