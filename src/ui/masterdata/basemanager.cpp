/*
 * Shows master-data records page by page and offers the add, edit, view, delete, export and import
 * actions on them. RefreshRecord turns a list definition and a condition into SQL, fetchPage runs
 * it, and showPage puts the query's data into the grid. The action methods take the key of the
 * current grid row, run a dialog or a guarded delete and then fetch the page again, so the grid
 * follows the database. The second class adds a search row and an optional class tree; both feed
 * their condition into the same refresh, so a new search or class choice replaces the previous
 * condition rather than narrowing it.
 */
#include "masterdata/basemanager.h"

#include "masterdata/references.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "exchange/excelimport.h"
#include "exchange/gridexport.h"
#include "masterdata/classselect.h"
#include "masterdata/classtreeview.h"
#include "masterdata/classtree.h"
#include "masterdata/listsearch.h"
#include "grid/setcoldialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The buttons must be created first: the connections, the context menu items and the hide calls
// below look them up by name. The body panel and the grid enter the layout last.
TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption,
                                                 QWidget *parent)
    : TfrmPagedList(dm, query, menuName, caption, parent), m_toolbar(new QWidget(this)), m_body(new QWidget(this))
{
    grid()->setObjectName(QStringLiteral("dbgList"));
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    // The names are lookup keys for button() and addContextItem(), and applyRights repeats some of
    // them, so a rename has to be made in each of these places.
    const struct
    {
        const char *name;
        QString text;
    } buttons[] = {{"btnClass", QStringLiteral("分类操作")}, {"btnAdd", QStringLiteral("    新增    ")},
                   {"btnMod", QStringLiteral("修改")},      {"btnDel", QStringLiteral("删除")},
                   {"btnView", QStringLiteral("查看")},     {"btnRefresh", QStringLiteral("刷新")},
                   {"btnExcel", QStringLiteral("导出")},    {"btnPrint", QStringLiteral("打印")},
                   {"btnSet", QStringLiteral("更多")},      {"btnClose", QStringLiteral("退出")}};
    for (const auto &b : buttons)
        addToolButton(tools, b.name, b.text);
    tools->addStretch(1);
    button(QStringLiteral("btnView"))->hide();
    button(QStringLiteral("btnClass"))->hide();   // shown by the lists that have a class tree
    button(QStringLiteral("btnPrint"))->hide();
    // Stays disabled and hidden until offerImport turns it into the import button.
    button(QStringLiteral("btnPrint"))->setEnabled(false);

    auto *more = new QMenu(this);
    // The window's object name is passed as the form name, from which a caption sub-key can be
    // derived; the true lets the user rename columns as well as hide them.
    more->addAction(QStringLiteral("表格列设置"), this, [this] {
        TfrmSetCol(m_dm, this).ShowMe(grid(), definition().table(), true, objectName());
    });
    more->addAction(QStringLiteral("恢复默认表格列宽度"), this, &TfrmPagedList::restoreDefaultWidths);
    // setMenu does not take ownership; the menu lives as long as this window, its parent.
    button(QStringLiteral("btnSet"))->setMenu(more);

    connect(button(QStringLiteral("btnAdd")), &QPushButton::clicked, this, [this] { AddRecord(); });
    connect(button(QStringLiteral("btnMod")), &QPushButton::clicked, this, [this] { EditRecord(); });
    connect(button(QStringLiteral("btnDel")), &QPushButton::clicked, this, [this] { DelRecord(); });
    connect(button(QStringLiteral("btnView")), &QPushButton::clicked, this, [this] { ViewRecord(); });
    // The empty condition drops a running search or class choice, so this returns to the first
    // page of the whole list.
    connect(button(QStringLiteral("btnRefresh")), &QPushButton::clicked, this, [this] { refresh(QString()); });
    connect(button(QStringLiteral("btnPrint")), &QPushButton::clicked, this, [this] { PrintRecord(); });
    connect(button(QStringLiteral("btnExcel")), &QPushButton::clicked, this,
            [this] { ToExcel(grid(), m_query.data(), this->caption().trimmed()); });
    connect(button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &FunctionPage::requestClose);

    // the context menu runs the toolbar's actions, only while their buttons are usable
    addContextItem(QStringLiteral("新增记录"), QKeySequence(QStringLiteral("Ctrl+A")), QStringLiteral("btnAdd"));
    addContextItem(QStringLiteral("修改记录"), QKeySequence(QStringLiteral("Ctrl+M")), QStringLiteral("btnMod"));
    addContextItem(QStringLiteral("删除记当"), QKeySequence(QStringLiteral("Ctrl+D")), QStringLiteral("btnDel"));
    addContextItem(QStringLiteral("查看记录"), QKeySequence(), QStringLiteral("btnView"));
    addContextItem(QStringLiteral("刷新记录"), QKeySequence(), QStringLiteral("btnRefresh"));
    contextMenu()->addSeparator();
    addContextItem(QStringLiteral("导出EXCEL文件"), QKeySequence(QStringLiteral("Ctrl+E")), QStringLiteral("btnExcel"));
    addContextItem(QStringLiteral("打印报表"), QKeySequence(), QStringLiteral("btnPrint"));
    // Hides the print item just added, so this has to stay directly behind its addContextItem
    // call.
    contextMenu()->actions().last()->setVisible(false);
    contextMenu()->addSeparator();
    addContextItem(QStringLiteral("关闭当前窗口"), QKeySequence(), QStringLiteral("btnClose"));
    // A double click does not pass through the button, so the button's state is checked here;
    // otherwise it would open the editor where editing is switched off. isHidden tells whether the
    // button itself was hidden, whatever the state of its parents.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        QPushButton *mod = button(QStringLiteral("btnMod"));
        if (mod->isEnabled() && !mod->isHidden())
            EditRecord();
    });

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_body);
    layout->addWidget(grid(), 1);
    layout->addLayout(pageBar());
    // Empty at this level; a derived list fills the panel and shows it.
    m_body->hide();
    // Sets the page size before the first fetch, starting at offset 0.
    m_query.setWindow({0, m_dm.state().iPageSize});
    WindowBase::install(this);
}

// Runs the Excel import when offerImport has set a kind and does nothing otherwise. The list is
// reloaded without a condition however the dialog was closed, so a search that was active is gone
// afterwards.
void TfrmBaseBaseInfoManager::PrintRecord()
{
    if (!m_importKind)
        return;
    TfrmExcelImport import(m_dm, *m_importKind, this);
    import.exec();
    refresh(QString());
}

// Reuses the print button, whose click is already connected to PrintRecord, so setting the kind is
// enough to route it to the import.
void TfrmBaseBaseInfoManager::offerImport(ImportKind kind)
{
    m_importKind = kind;
    QPushButton *b = button(QStringLiteral("btnPrint"));
    b->setText(QStringLiteral("导入"));
    b->setEnabled(true);
    b->show();
}

// Rights are applied on each show, but records are loaded only while the grid is not open. Showing
// the window again therefore keeps the current page and condition.
void TfrmBaseBaseInfoManager::showEvent(QShowEvent *event)
{
    TfrmBaseManager::showEvent(event);
    applyRights();
    // a list shows its records when it is first opened
    if (!grid()->isOpen())
        refresh(QString());
}

// Refresh, "更多" and close are left out of the names, so they are not handed to the rights check. A
// derived list adds its own controls through rightsControls().
void TfrmBaseBaseInfoManager::applyRights()
{
    QList<QWidget *> controls;
    for (const char *name : {"btnAdd", "btnMod", "btnDel", "btnView", "btnPrint", "btnExcel", "btnClass"})
        controls << button(QString::fromLatin1(name));
    TfrmPagedList::applyRights(controls << rightsControls());
}

void TfrmBaseBaseInfoManager::refresh(const QString &where)
{
    setPageIndex(0);
    RefreshRecord(where);
}

// Does nothing for a definition without a list. The page index goes back to 0 because a page
// number from the old condition may not exist under the new one, and the SQL must be set before
// fetchPage runs it.
void TfrmBaseBaseInfoManager::RefreshRecord(const QString &where)
{
    const ListDefinition list = definition();
    if (!list.list)
        return;
    m_condition = where;
    setPageIndex(0);
    m_query.setSql(list.list->statement(where, list.inUseOnly));
    // Override cursors are stacked, so this needs exactly one matching restore after the fetch.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fetchPage();
    QApplication::restoreOverrideCursor();
}

QMenu *TfrmBaseBaseInfoManager::moreMenu() const
{
    return button(QStringLiteral("btnSet"))->menu();
}

// Pairs of key and field text for the rows the grid holds now, in data set order and regardless of
// ticks; empty while the grid is not open.
QList<QPair<QString, QString>> TfrmBaseBaseInfoManager::loadedRows(const QString &field) const
{
    QList<QPair<QString, QString>> rows;
    if (!grid()->isOpen())
        return rows;
    const DataSet &data = grid()->dataModel()->dataSet();
    const QString key = definition().keyField();
    for (int r = 0; r < data.rowCount(); ++r)
        rows << qMakePair(data.text(r, key), data.text(r, field));
    return rows;
}

// Hands the key and name pairs to the caller's write function, which does the storing. It reports
// failure by throwing DbError; returning normally counts as success and shows doneText. With no
// rows, write is not called and emptyText is shown.
void TfrmBaseBaseInfoManager::generatePinyinCodes(const QString &nameField, const QString &emptyText, const QString &doneText,
                                                  const std::function<void(const QList<QPair<QString, QString>> &)> &write)
{
    const QList<QPair<QString, QString>> rows = loadedRows(nameField);
    if (rows.isEmpty()) {
        ShowInfo(emptyText, QStringLiteral("系统警告"));
        return;
    }
    try {
        write(rows);
        ShowInfo(doneText);
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("错误:") + e.message());
    }
    // Done after success and failure alike; the row count check avoids asking for an index in an
    // empty grid.
    if (grid()->model()->rowCount() > 0)
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
}

// Optional part of a list: until this is called m_multi is null, setMultiSelection does nothing
// and ticking() is false.
void TfrmBaseBaseInfoManager::offerTicks(QHBoxLayout *row, const QString &hint)
{
    m_tickHint = hint;
    m_multi = new QCheckBox(QStringLiteral("批量选择"), this);
    m_multi->setObjectName(QStringLiteral("cbxMulti"));
    m_allOrNone = new QWidget(this);
    auto *all = new QRadioButton(QStringLiteral("全选"), m_allOrNone);
    auto *none = new QRadioButton(QStringLiteral("全清"), m_allOrNone);
    auto *allOrNone = new QHBoxLayout(m_allOrNone);
    allOrNone->setContentsMargins(0, 0, 0, 0);
    allOrNone->addWidget(all);
    allOrNone->addWidget(none);
    m_allOrNone->hide();
    row->addWidget(m_multi);
    row->addWidget(m_allOrNone);
    // clicked comes from the user, not from setChecked, so the setChecked in setMultiSelection
    // does not call it again. For the radio buttons, clicked also comes when the button is already
    // on, so "全选" can be repeated after single ticks were removed.
    connect(m_multi, &QCheckBox::clicked, this, &TfrmBaseBaseInfoManager::setMultiSelection);
    connect(all, &QRadioButton::clicked, this, [this] { grid()->dataModel()->setAllChecked(true); });
    connect(none, &QRadioButton::clicked, this, [this] { grid()->dataModel()->setAllChecked(false); });
}

// Can be called from code as well as by the check box, hence the setChecked. It keeps the box, the
// all-or-none buttons and the grid's tick column in step.
void TfrmBaseBaseInfoManager::setMultiSelection(bool on)
{
    if (!m_multi)
        return;
    m_multi->setChecked(on);
    m_allOrNone->setVisible(on);
    grid()->dataModel()->setCheckable(on);
    if (on)
        ShowInfo(m_tickHint);
}

bool TfrmBaseBaseInfoManager::ticking() const
{
    return m_multi && m_multi->isChecked();
}

// checkedRows gives data set rows, so they are read directly, without the sourceRow mapping that a
// view row needs.
QStringList TfrmBaseBaseInfoManager::tickedKeys() const
{
    QStringList keys;
    const DataSet &rows = grid()->dataModel()->dataSet();
    for (int r : grid()->dataModel()->checkedRows())
        keys << rows.text(r, definition().keyField());
    return keys;
}

// Returns an empty string for each case without a usable record: no key field, grid not open, no
// current cell, a row out of range or a key column missing from the data. Callers treat empty as
// "nothing chosen".
QString TfrmBaseBaseInfoManager::currentKey() const
{
    const QString field = definition().keyField();
    const QModelIndex current = grid()->currentIndex();
    if (field.isEmpty() || !grid()->isOpen() || !current.isValid())
        return QString();
    const DataSet &rows = grid()->dataModel()->dataSet();
    // The view's row number can differ from the data set's: what stands in view row 0 may be data
    // row 7. Using current.row() directly could edit or delete another record.
    const int row = grid()->sourceRow(current.row());
    if (row < 0 || row >= rows.rowCount() || !rows.hasField(field))
        return QString();
    return rows.text(row, field).trimmed();
}

void TfrmBaseBaseInfoManager::AddRecord()
{
    openEditDialog(TOpType::otAdd);
}

void TfrmBaseBaseInfoManager::EditRecord()
{
    openEditDialog(TOpType::otEdit);
}

void TfrmBaseBaseInfoManager::ViewRecord()
{
    openEditDialog(TOpType::otView);
}

// Returns the current key, or tells the user to choose a record and returns empty, so callers just
// stop. The text is noRecordToEdit when toEdit is set and that text exists, else noRecord, else
// the built-in sentence.
QString TfrmBaseBaseInfoManager::chosenKey(bool toEdit)
{
    const QString key = currentKey();
    if (key.isEmpty()) {
        const ListDefinition list = definition();
        const QString text = toEdit && !list.noRecordToEdit.isEmpty() ? list.noRecordToEdit : list.noRecord;
        ShowInfo(text.isEmpty() ? QStringLiteral("请先选择一条记录。") : text, QStringLiteral("系统警告"));
    }
    return key;
}

// The calling order of every list: create the dialog, one of its three calls (each shows it
// modally), free it; then the page is fetched again.
void TfrmBaseBaseInfoManager::openEditDialog(TOpType mode)
{
    QString key;
    // Adding needs no current record. The key is fetched within the condition, and viewing uses
    // the same message as editing.
    if (mode != TOpType::otAdd && (key = chosenKey(true)).isEmpty())
        return;
    std::unique_ptr<TfrmBaseBaseInfoInput> dialog;
    try {
        // A DbError while the dialog is being built ends the action here; this try does not cover
        // the calls that follow.
        dialog = createEditDialog();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("打开窗体失败。") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    if (!dialog)
        return;
    switch (mode) {
    case TOpType::otAdd:
        // The steps of adding are split up so that presetDialog can set values after prepareAdd
        // and before the dialog is shown.
        dialog->prepareAdd();
        presetDialog(*dialog);
        dialog->exec();
        break;
    case TOpType::otEdit: dialog->EditRecord(key); break;
    // Viewing ends here, without the tree reload and page fetch that follow an add or edit.
    case TOpType::otView: dialog->ViewRecord(key); return;
    }
    // Frees the dialog before the list is updated, so nothing below may use it.
    dialog.reset();
    afterDialog();
    // A list whose query has not been run has no page to fetch again.
    if (m_query.isActive()) {
        fetchPage();
        if (mode == TOpType::otEdit)
            selectKey(key);   // the edited record stays the current one
    }
}

// Walks the view's rows, since setCurrentIndex needs a view index, and compares trimmed text
// because currentKey trims too. If the key is not on this page, the current cell is left as it is.
void TfrmBaseBaseInfoManager::selectKey(const QString &key)
{
    const QString field = definition().keyField();
    const DataSet &rows = grid()->dataModel()->dataSet();
    if (field.isEmpty() || !rows.hasField(field))
        return;
    for (int r = 0; r < grid()->model()->rowCount(); ++r) {
        const int source = grid()->sourceRow(r);
        if (source >= 0 && source < rows.rowCount() && rows.text(source, field).trimmed() == key) {
            // Keeps the current column; without a current cell column() is -1, which would give an
            // invalid index, so max turns it into 0.
            grid()->setCurrentIndex(grid()->model()->index(r, std::max(0, grid()->currentIndex().column())));
            return;
        }
    }
}

// The use check runs twice: once before the question, so that the user is not asked in vain, and
// again inside removeUnlessInUse. The handler covers both checks and the delete.
void TfrmBaseBaseInfoManager::DelRecord()
{
    const QString key = chosenKey(false);
    if (key.isEmpty())
        return;
    const ListDefinition list = definition();
    const DeleteGuard guard = deleteGuard();
    Connection &db = m_dm.connection();
    try {
        // A list may have no inUse function; calling an empty std::function would throw, so it is
        // tested first.
        if (guard.inUse && guard.inUse(db, key)) {
            ShowInfo(guard.message, QStringLiteral("系统警告"));
            return;
        }
        if (!AskYesNoDefaultNo(list.deleteQuestion.isEmpty() ? QStringLiteral("是否真的要删除该记录。") : list.deleteQuestion,
                      QStringLiteral("系统询问")))
            return;
        // the question may have stood open while another workstation saved a bill with it
        if (References::removeUnlessInUse(db, Reference{list.table(), list.keyField()}, key, guard.inUse) == References::Removal::InUse) {
            ShowInfo(guard.message, QStringLiteral("系统警告"));
            // Fetches the page although nothing was deleted, so the grid shows the current state
            // of the records.
            fetchPage();
            return;
        }
    } catch (const DbError &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    // Reached only when the removal neither threw nor found the record in use.
    afterDelete(key);
    fetchPage();
}

// Sets up the in-use column and its words before the rows go in, and applies the field captions
// after them. A list without a table skips the captions.
void TfrmBaseBaseInfoManager::showPage(bool)
{
    const ListDefinition list = definition();
    grid()->dataModel()->setInUseField(list.inUseField());
    if (!list.inUseField().isEmpty()) {
        // Own words count only as a complete pair; a list of one or three falls back to the
        // defaults, which keeps at(0) and at(1) in range.
        const QStringList words = list.inUseWords.size() == 2 ? list.inUseWords : QStringList{QStringLiteral("启用"), QStringLiteral("停用")};
        grid()->dataModel()->setColumnWords(list.inUseField(), words.at(0), words.at(1));
    }
    grid()->setRows(m_query.data());
    if (const QString table = definition().table(); !table.isEmpty())
        DbServices(m_dm).GetFieldInfo(grid(), CaptionFilter{table, {}, {}});
}

// The search widgets can take m_body as parent because the base constructor has already created
// it, with its layout, by the time these members are initialised.
TfrmBaseBaseInfoLeftManager::TfrmBaseBaseInfoLeftManager(Tdm &dm, Query &query, const QString &menuName,
                                                         const QString &caption, QWidget *parent)
    : TfrmBaseBaseInfoManager(dm, query, menuName, caption, parent), m_field(new QComboBox(m_body)),
      m_key(new QLineEdit(m_body)), m_exact(new QCheckBox(QStringLiteral("精确查询"), m_body))
{
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_key->setObjectName(QStringLiteral("edtKey"));
    m_exact->setObjectName(QStringLiteral("cbxLike"));
    m_field->setMinimumWidth(140);
    auto *find = new QPushButton(QStringLiteral("查找(&S)"), m_body);
    find->setObjectName(QStringLiteral("btnSearch"));
    connect(find, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::search);
    m_key->setProperty("keepsEnter", true);
    connect(m_key, &QLineEdit::returnPressed, this, &TfrmBaseBaseInfoLeftManager::search);
    // The cast relies on the base constructor giving m_body a QVBoxLayout; a change of layout
    // there must be made here too.
    auto *bar = static_cast<QVBoxLayout *>(m_body->layout());
    auto *row = m_searchRow = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询字段 "), m_body));
    row->addWidget(m_field);
    row->addWidget(new QLabel(QStringLiteral("查询内容"), m_body));
    row->addWidget(m_key, 1);
    row->addWidget(m_exact);
    row->addWidget(find);
    bar->addLayout(row);
    m_body->show();
    // The base constructor made this call before the search widgets existed, so it is repeated now
    // that they do.
    WindowBase::install(this);
}

// The first call builds the tree, its menu and the place beside the grid; later calls only change
// the table, the menu caption and the tree's content. The handlers read m_classTable when they
// run, so they follow such a change.
void TfrmBaseBaseInfoLeftManager::setClassTable(const QString &classTable)
{
    m_classTable = classTable;
    if (!m_classView) {
        m_classView = new ClassTreeView(this);
        m_classView->setMaximumWidth(220);
        // The item's user data is the index of its node, not the class id, and is what
        // classCondition expects.
        connect(m_classView, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem *item) { chooseClass(item->data(0, Qt::UserRole).toInt()); });
        m_classMenu = new QMenu(m_classView);
        // The caption is left empty because it depends on the class table; it is set below on each
        // call.
        m_classMenu->addAction(QString(), this, &TfrmBaseBaseInfoLeftManager::reloadClassTree);
        m_classView->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates, so the viewport has to do the mapping.
        connect(m_classView, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_classMenu->popup(m_classView->viewport()->mapToGlobal(p)); });
        // the tree stands left of the grid
        auto *outer = static_cast<QVBoxLayout *>(layout());
        // The position is read before the grid is taken out, so that the new row lands in the same
        // place, between the search panel and the page bar.
        const int at = outer->indexOf(grid());
        outer->removeWidget(grid());
        auto *row = new QHBoxLayout;
        row->addWidget(m_classView);
        row->addWidget(grid(), 1);
        outer->insertLayout(at, row, 1);
        button(QStringLiteral("btnClass"))->show();
        connect(button(QStringLiteral("btnClass")), &QPushButton::clicked, this, [this] {
            TfrmClassSelect(m_dm.connection(), this).ShowMe(m_classTable);
            reloadClassTree();
        });
    }
    m_classMenu->actions().first()->setText(ClassTree::refreshCaption(classTable));
    m_classView->open(m_dm.connection(), classTable);
}

// Fills the lookup before the base method sets the rows. It is rebuilt for each page, so changed
// class names appear after a tree reload. A class 12 named 五金类 is entered under "12" and shown as
// "12)五金类"; id 0 is skipped.
void TfrmBaseBaseInfoLeftManager::showPage(bool first)
{
    // the class column by the names of the tree beside it
    if (const ClassTree *classes = m_classView ? m_classView->classes() : nullptr) {
        QHash<QString, QString> names;
        for (const ClassTree::Node &n : classes->nodes())
            if (n.id != 0)
                names.insert(QString::number(n.id), ClassTree::referenceText(n.id, n.name));
        grid()->dataModel()->setColumnLookup(QStringLiteral("CLASSID"), names);
    }
    TfrmBaseBaseInfoManager::showPage(first);
}

void TfrmBaseBaseInfoLeftManager::presetDialog(TfrmBaseBaseInfoInput &dialog)
{
    // a new record goes into the class chosen in the tree
    const ClassTree *classes = m_classView ? m_classView->classes() : nullptr;
    // Without a tree the index is -1. Index 0 presets nothing either, just as classCondition sets
    // no condition for it.
    const int index = m_classView ? m_classView->selectedIndex() : -1;
    if (classes && index > 0 && index < classes->nodes().size())
        dialog.presetClass(ClassTree::referenceText(classes->nodes()[index].id, classes->nodes()[index].name));
}

void TfrmBaseBaseInfoLeftManager::afterDialog()
{
    // classes added in the dialog's picker are in the tree at once, the chosen one still chosen
    if (!m_classView)
        return;
    const int index = m_classView->selectedIndex();
    // Remembers the id instead of the index, since the reload can move nodes: a class at index 3
    // may stand at index 4 once another was added before it. -1 means there is nothing to restore.
    const int id = m_classView->classes() && index >= 0 && index < m_classView->classes()->nodes().size()
                       ? m_classView->classes()->nodes()[index].id : -1;
    reloadClassTree();
    if (id >= 0 && m_classView->classes())
        m_classView->select(m_classView->classes()->indexOfId(id));
}

void TfrmBaseBaseInfoLeftManager::reloadClassTree()
{
    if (m_classView)
        m_classView->reload();
}

// Builds the condition from the ids that idsBelow gives for the node. Index 0, a negative index or
// one past the end gives an empty condition, which lists all classes.
QString TfrmBaseBaseInfoLeftManager::classCondition(int nodeIndex) const
{
    const ClassTree *classes = m_classView ? m_classView->classes() : nullptr;
    if (!classes || nodeIndex <= 0 || nodeIndex >= classes->nodes().size())
        return QString();
    return MasterLists::classCondition(classes->idsBelow(classes->nodes()[nodeIndex].id));
}

void TfrmBaseBaseInfoLeftManager::chooseClass(int nodeIndex)
{
    refresh(classCondition(nodeIndex));
}

// Combo entries are added in the order of m_fields, so a combo index is also an index into
// m_fields; search() depends on that. With no fields the index becomes -1, and search() then asks
// for a field.
void TfrmBaseBaseInfoLeftManager::refillFields()
{
    m_fields.clear();
    m_field->clear();
    FillQueryFields(m_fields);
    for (const TFieldObj &f : std::as_const(m_fields))
        m_field->addItem(f.FChName);
    m_field->setCurrentIndex(m_fields.isEmpty() ? -1 : 0);   // the first search needs no choice first
}

// Fields are filled on demand, as long as the list of them is empty. The range check covers both
// no choice and an index that does not fit m_fields.
void TfrmBaseBaseInfoLeftManager::search()
{
    if (m_fields.isEmpty())
        refillFields();
    const int chosen = m_field->currentIndex();
    if (chosen < 0 || chosen >= m_fields.size()) {
        ShowInfo(QStringLiteral("请选择查询字段。"), QStringLiteral("友情提示"));
        m_field->showPopup();
        return;
    }
    QueryRecord(m_fields.at(chosen), m_key->text(), m_exact->isChecked());
}

// The outcome carries the finished condition in its detail. When ShowOutcome returns false the
// list is left untouched, with its old rows and page.
bool TfrmBaseBaseInfoLeftManager::QueryRecord(const TFieldObj &field, const QString &key, bool exact)
{
    const Outcome r = ListSearch::condition(field.FEnName, field.FChName, key, exact);
    if (!ShowOutcome(r))
        return false;
    refresh(r.detail);
    return true;
}
