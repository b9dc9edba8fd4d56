/*
 * Builds a page with a grid, a paging bar and a context menu, and steps through the rows of a
 * statement it does not own. Next, previous and a changed page size each set the page index and
 * then call fetchPage, which runs the query, hands the rows to the subclass through showPage and
 * refreshes the labels. Column widths are stored under the page's object name and buttons are
 * found by theirs, so these names have to stay the same.
 */
#include "common/pagedlist.h"

#include "common/messagebox.h"
#include "database/query.h"
#include "grid/datagrid.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/inifile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

QLabel *boldLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TfrmPagedList::TfrmPagedList(Tdm &dm, Query &query, const QString &menuName, const QString &caption, QWidget *parent)
    : TfrmBaseManager(menuName, caption, parent), m_dm(dm), m_query(query), m_grid(new DataGrid(this)), m_contextMenu(new QMenu(this)),
      m_pageBar(new QHBoxLayout), m_page(boldLabel(this, "lblPage")), m_pageSize(boldLabel(this, "lblPageSize")),
      m_count(boldLabel(this, "lblCount"))
{
    m_grid->useSettings(dm.state());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_contextMenu->popup(m_grid->viewport()->mapToGlobal(p)); });

    QPushButton *up = addToolButton(m_pageBar, "btnUpPage", QStringLiteral("<<上一页"));
    QPushButton *down = addToolButton(m_pageBar, "btnNextPage", QStringLiteral("下一页>>"));
    QPushButton *size = addToolButton(m_pageBar, "btnModPage", QStringLiteral("修改每页行数"));
    connect(up, &QPushButton::clicked, this, &TfrmPagedList::previousPage);
    connect(down, &QPushButton::clicked, this, &TfrmPagedList::nextPage);
    connect(size, &QPushButton::clicked, this, &TfrmPagedList::changePageSize);
    for (QLabel *l : {m_page, m_pageSize, m_count})
        m_pageBar->addWidget(l);
    m_pageBar->addStretch(1);

    askPageSize = [this](const QString &current, bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("修改页记录"),
                                     QStringLiteral("请输入每页显示的行数,视个人电脑网络环境而定\n\r建议取值500以下，大于此数值容易造成加载过慢或死机等"),
                                     QLineEdit::Normal, current, ok);
    };
    updateLabels();
}

// The grid is still alive here, since Qt deletes child widgets only after this body, so its widths
// can be saved. The statement is merely closed, not deleted: it belongs to the data module.
TfrmPagedList::~TfrmPagedList()
{
    SaveDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
    m_query.close();
}

QPushButton *TfrmPagedList::addToolButton(QHBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setMinimumHeight(30);
    row->addWidget(b);
    return b;
}

QPushButton *TfrmPagedList::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void TfrmPagedList::addContextItem(const QString &text, const QKeySequence &keys, const QString &buttonName)
{
    QAction *action = m_contextMenu->addAction(text);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the page too makes its keys work while the focus is in the page; in the
    // popup menu alone they would not.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, buttonName] {
        // Looked up on each trigger, so the item may be added before its button, and a button
        // disabled by rights also blocks the menu item and its keys.
        QPushButton *b = button(buttonName);
        if (b && b->isEnabled() && !b->isHidden())
            b->click();
    });
}

// Only the first call counts, even one with an empty key, so setRightsKey has to come before it.
// An unset key falls back to the menu name, while a key set to empty skips the rights.
void TfrmPagedList::applyRights(const QList<QWidget *> &controls)
{
    if (m_rightsApplied)
        return;
    m_rightsApplied = true;
    QList<RightsItem> items;
    for (QWidget *control : controls)
        if (control)
            items.append(RightsItem{control->objectName(), [control](bool on) { control->setEnabled(on); }});
    const QString key = m_rightsKey.value_or(menuName());
    if (!key.isEmpty())
        DbServices(m_dm).ModuleIfTrue(key, items);
}

QString TfrmPagedList::pageText() const
{
    return m_page->text();
}

QString TfrmPagedList::pageSizeText() const
{
    return m_pageSize->text();
}

QString TfrmPagedList::countText() const
{
    return m_count->text();
}

void TfrmPagedList::updateLabels()
{
    m_page->setText(QStringLiteral("第%1页").arg(m_pageIndex + 1));
    m_pageSize->setText(QStringLiteral("每页%1条").arg(m_dm.state().iPageSize));
    m_count->setText(QStringLiteral("当前%1条").arg(m_query.isActive() ? m_query.data().rowCount() : 0));
}

void TfrmPagedList::fetchPage()
{
    QString error;
    if (!m_dm.PageQuery(m_query, m_pageIndex, &error)) {
        // the list's first page is its opening
        ShowError((m_grid->isOpen() ? QStringLiteral("读取数据失败：") : QStringLiteral("打开窗体失败。")) + error,
                  QStringLiteral("错误提示"));
        updateLabels();
        return;
    }
    if (m_query.isActive()) {
        // Read before showPage, which may open the grid; afterwards the first page could no longer
        // be told from a later one.
        const bool first = !m_grid->isOpen();
        showPage(first);
        if (first)
            GetDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
        // a fetched page starts on its first row, as a list always has a current record
        if (!m_grid->currentIndex().isValid() && m_grid->model() && m_grid->model()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    }
    updateLabels();
}

void TfrmPagedList::nextPage()
{
    // No total is consulted, so the end shows as an empty page: 45 rows at 20 a page give 20, 20,
    // 5 and 0, and only then does the button stop.
    if (!m_query.isActive() || m_query.data().isEmpty())
        return;   // on an empty page the user stops
    ++m_pageIndex;
    fetchPage();
}

void TfrmPagedList::previousPage()
{
    if (m_pageIndex <= 0)
        return;
    --m_pageIndex;
    fetchPage();
}

void TfrmPagedList::changePageSize()
{
    if (!changePageSizeSetting(m_dm, askPageSize))
        return;
    // The index counts pages of the old size: index 3 starts after 60 rows with 20 a page, but
    // after 150 with 50, so paging starts over.
    m_pageIndex = 0;
    fetchPage();
}

void TfrmPagedList::restoreDefaultWidths()
{
    if (!m_grid->isOpen())
        return;
    // Hidden columns are left alone, and the new widths are stored at once rather than when the
    // page closes.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (!m_grid->horizontalHeader()->isSectionHidden(c))
            m_grid->horizontalHeader()->resizeSection(c, 120);
    SaveDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
}

// Cancel and blank input end silently. Text that toInt rejects, such as 20.5 or 3000000000, gets
// the error box, and 0 or less the information box; the setting changes only past all three
// checks.
bool changePageSizeSetting(Tdm &dm, const std::function<QString(const QString &current, bool *ok)> &ask)
{
    bool ok = false;
    const QString text = ask(QString::number(dm.state().iPageSize), &ok).trimmed();
    if (!ok || text.isEmpty())
        return false;
    bool number = false;
    const int size = text.toInt(&number);
    if (!number) {
        ShowError(QStringLiteral("设置错误：'") + text + QStringLiteral("' is not a valid integer value"), QStringLiteral("错误提示"));
        return false;
    }
    if (size < 1) {
        ShowInfo(QStringLiteral("请输入一个大于1的整数"), QStringLiteral("友情提示"));
        return false;
    }
    IniWrite(dm.state().settingsPath(), QStringLiteral("SysSet"), QStringLiteral("iPageSize"), QString::number(size));
    dm.state().iPageSize = size;
    return true;
}
