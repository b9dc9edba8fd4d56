/*
 * Lets the user tick which columns of a text grid are visible and puts the choice into that grid.
 * prepare() lists the titled columns and keeps a pointer to the grid; save() finds the columns
 * again by title, so titles must stay the same in between and the grid must outlive the dialog's
 * use of it. The choice is kept only in the grid's own hidden flags and widths.
 */
#include "grid/gridcolset.h"

#include "common/dialoghelpers.h"

#include "common/messagebox.h"
#include "common/windowbase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString headerText(QTableWidget *grid, int column)
{
    // A column that was never given a header item counts as one with a blank title.
    QTableWidgetItem *item = grid->horizontalHeaderItem(column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TfrmstrGridColSet::TfrmstrGridColSet(QWidget *parent) : QDialog(parent), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("表格列设置"));
    m_list->setColumnCount(2);
    m_list->setHorizontalHeaderLabels({QStringLiteral("是否显示"), QStringLiteral("列名")});
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    auto *saveButton = new QPushButton(QStringLiteral("保存设置"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(saveButton, &QPushButton::clicked, this, &TfrmstrGridColSet::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = ButtonColumn({saveButton, close});
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 420);
    WindowBase::install(this);
}

bool TfrmstrGridColSet::prepare(QTableWidget *grid)
{
    if (!grid)
        return false;
    m_grid = grid;
    // Emptied first, so that the same dialog can be prepared again for another grid.
    m_list->setRowCount(0);
    for (int c = 1; c < grid->columnCount(); ++c) {
        const QString name = headerText(grid, c);
        // save() could not find a column without a title again, so it is left out and keeps its
        // state.
        if (name.isEmpty())
            continue;
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto *shown = new QTableWidgetItem;
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        shown->setCheckState(grid->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
        m_list->setItem(row, 0, shown);
        m_list->setItem(row, 1, new QTableWidgetItem(name));
    }
    return true;
}

int TfrmstrGridColSet::ShowME(QTableWidget *grid)
{
    if (!prepare(grid))
        return QDialog::Rejected;
    return exec();
}

void TfrmstrGridColSet::save()
{
    if (!m_grid || !AskYesNo(QStringLiteral("确定要设置当前表格列参数吗？"), QStringLiteral("系统询问")))
        return;
    // List rows are not column numbers, since untitled columns are missing from the list; hence
    // the search by title.
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const bool shown = m_list->item(r, 0)->checkState() == Qt::Checked;
        const QString name = m_list->item(r, 1)->text();
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            if (headerText(m_grid, c) != name)
                continue;
            if (!shown) {
                m_grid->setColumnHidden(c, true);
            } else if (m_grid->isColumnHidden(c)) {
                // Only a column that was hidden gets the fixed width. One already visible keeps
                // the width it has.
                m_grid->setColumnHidden(c, false);
                m_grid->setColumnWidth(c, ShownWidth);
            }
        }
    }
    ShowInfo(QStringLiteral("设置成功。"), QStringLiteral("友情提示"));
    accept();
}
