#include "masterdata/basemanager.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "grid/datagrid.h"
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
#include <QFileDialog>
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
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmBaseManager::TfrmBaseManager(const QString &menuName, const QString &caption, QWidget *parent)
    : FunctionPage(menuName, caption, parent)
{
    chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出EXCEL"), QString(),
                                            QStringLiteral("Excel文件类型 (*.xls);;Excel 2007 工作簿 (*.xlsx)"));
    };
    openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

void TfrmBaseManager::ToExcel(DataGrid *grid, const DataSet &rows, const QString &sheetName)
{
    if (!grid || rows.isEmpty() || grid->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有数据可导出。"), QStringLiteral("系统警告"));
        return;
    }
    QString path = chooseExportFile().trimmed();
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xls");
    if (QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("该文件名已经存在了，请输入其它的文件名。"), QStringLiteral("系统警告"));
        return;
    }
    const SheetTable table = GridExport::tableOf(grid);
    QProgressDialog progress(QStringLiteral("正在导出数据，请稍等。请不要执行任何操作..."), QString(), 0, int(table.rows.size()), this);
    progress.setWindowTitle(QStringLiteral("导出EXCEL"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    int cutCells = 0;
    const QString error = GridExport::write(
        path, sheetName, table,
        [&progress](qint64 done, qint64) {
            progress.setValue(int(done));   // a modal progress dialog keeps the window painted
        },
        &cutCells);
    progress.close();
    if (!error.isEmpty()) {
        ShowError(QStringLiteral("导出文件失败，请您重新试一下次。") + u'\n' + error, QStringLiteral("错误提示"));
        return;
    }
    if (cutCells > 0)
        ShowInfo(QStringLiteral("有 %1 个单元格的文字超过 %2 个字符（表格单元格能保存的上限），导出的文件中只保留了前 %2 个字符。")
                     .arg(cutCells)
                     .arg(MaxCellText),
                 QStringLiteral("系统警告"));
    if (AskYesNo(QStringLiteral("文件已经成功导出，是否现在打开该文件？"), QStringLiteral("系统询问")))
        openFile(path);
}

namespace {

QPushButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setMinimumHeight(30);
    return b;
}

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

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption,
                                                 QWidget *parent)
    : TfrmBaseManager(menuName, caption, parent), m_dm(dm), m_query(query), m_toolbar(new QWidget(this)),
      m_body(new QWidget(this)), m_grid(new DataGrid(this)), m_contextMenu(new QMenu(this)), m_page(boldLabel(this, "lblPage")),
      m_pageSize(boldLabel(this, "lblPageSize")), m_count(boldLabel(this, "lblCount"))
{
    m_grid->setObjectName(QStringLiteral("dbgList"));
    m_grid->useSettings(dm.state());
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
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
        tools->addWidget(toolButton(m_toolbar, b.name, b.text));
    tools->addStretch(1);
    button(QStringLiteral("btnView"))->hide();
    button(QStringLiteral("btnPrint"))->hide();
    button(QStringLiteral("btnPrint"))->setEnabled(false);

    auto *more = new QMenu(this);
    more->addAction(QStringLiteral("表格列设置"), this, [this] {
        TfrmSetCol(m_dm, this).ShowMe(m_grid, TfrmSetCol::baseTableOf(m_query.sql()), true, objectName());
    });
    more->addAction(QStringLiteral("恢复默认表格列宽度"), this, &TfrmBaseBaseInfoManager::restoreDefaultWidths);
    button(QStringLiteral("btnSet"))->setMenu(more);

    connect(button(QStringLiteral("btnAdd")), &QPushButton::clicked, this, [this] { AddRecord(); });
    connect(button(QStringLiteral("btnMod")), &QPushButton::clicked, this, [this] { EditRecord(); });
    connect(button(QStringLiteral("btnDel")), &QPushButton::clicked, this, [this] { DelRecord(); });
    connect(button(QStringLiteral("btnView")), &QPushButton::clicked, this, [this] { ViewRecord(); });
    connect(button(QStringLiteral("btnRefresh")), &QPushButton::clicked, this, [this] { refresh(QString()); });
    connect(button(QStringLiteral("btnPrint")), &QPushButton::clicked, this, [this] { PrintRecord(); });
    connect(button(QStringLiteral("btnExcel")), &QPushButton::clicked, this,
            [this] { ToExcel(m_grid, m_query.data(), this->caption().trimmed()); });
    connect(button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &FunctionPage::requestClose);

    // the context menu runs the toolbar's actions, only while their buttons are usable
    addContextItem(QStringLiteral("新增记录"), QKeySequence(QStringLiteral("Ctrl+A")), QStringLiteral("btnAdd"));
    addContextItem(QStringLiteral("修改记录"), QKeySequence(QStringLiteral("Ctrl+M")), QStringLiteral("btnMod"));
    addContextItem(QStringLiteral("删除记当"), QKeySequence(QStringLiteral("Ctrl+D")), QStringLiteral("btnDel"));
    addContextItem(QStringLiteral("查看记录"), QKeySequence(), QStringLiteral("btnView"));
    addContextItem(QStringLiteral("刷新记录"), QKeySequence(), QStringLiteral("btnRefresh"));
    m_contextMenu->addSeparator();
    addContextItem(QStringLiteral("导出EXCEL文件"), QKeySequence(QStringLiteral("Ctrl+E")), QStringLiteral("btnExcel"));
    addContextItem(QStringLiteral("打印报表"), QKeySequence(), QStringLiteral("btnPrint"));
    m_contextMenu->actions().last()->setVisible(false);
    m_contextMenu->addSeparator();
    addContextItem(QStringLiteral("关闭当前窗口"), QKeySequence(), QStringLiteral("btnClose"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_contextMenu->popup(m_grid->viewport()->mapToGlobal(p)); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        QPushButton *mod = button(QStringLiteral("btnMod"));
        if (mod->isEnabled() && !mod->isHidden())
            EditRecord();
    });

    // paging bar
    auto *up = toolButton(this, "btnUpPage", QStringLiteral("<<上一页"));
    auto *down = toolButton(this, "btnNextPage", QStringLiteral("下一页>>"));
    auto *size = toolButton(this, "btnModPage", QStringLiteral("修改每页行数"));
    connect(up, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::previousPage);
    connect(down, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::nextPage);
    connect(size, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::changePageSize);
    auto *paging = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{up, down, size, m_page, m_pageSize, m_count})
        paging->addWidget(w);
    paging->addStretch(1);

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_body);
    layout->addWidget(m_grid, 1);
    layout->addLayout(paging);
    m_body->hide();

    askPageSize = [this](const QString &current, bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("修改页记录"),
                                     QStringLiteral("请输入每页显示的行数,视个人电脑网络环境而定\n\r建议取值500以下，大于此数值容易造成加载过慢或死机等"),
                                     QLineEdit::Normal, current, ok);
    };
    m_query.setWindow({0, m_dm.state().iPageSize});
    updateLabels();
    WindowBase::install(this);
}

TfrmBaseBaseInfoManager::~TfrmBaseBaseInfoManager()
{
    SaveDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
    m_query.close();
}

void TfrmBaseBaseInfoManager::PrintRecord()
{
    if (!m_importKind)
        return;
    TfrmExcelImport import(m_dm, *m_importKind, this);
    import.exec();
    refresh(QString());
}

void TfrmBaseBaseInfoManager::offerImport(ImportKind kind)
{
    m_importKind = kind;
    QPushButton *b = button(QStringLiteral("btnPrint"));
    b->setText(QStringLiteral("导入"));
    b->setEnabled(true);
    b->show();
}

void TfrmBaseBaseInfoManager::showEvent(QShowEvent *event)
{
    TfrmBaseManager::showEvent(event);
    applyRights();
    // a list shows its records when it is first opened
    if (!m_grid->isOpen())
        refresh(QString());
}

void TfrmBaseBaseInfoManager::applyRights()
{
    if (m_rightsApplied)
        return;
    m_rightsApplied = true;
    QList<RightsItem> items;
    QList<QWidget *> controls;
    for (const char *name : {"btnAdd", "btnMod", "btnDel", "btnView", "btnPrint", "btnExcel", "btnClass"})
        controls << button(QString::fromLatin1(name));
    controls << rightsControls();
    for (QWidget *control : std::as_const(controls))
        if (control)
            items.append(RightsItem{control->objectName(), [control](bool on) { control->setEnabled(on); }});
    DbServices(m_dm).ModuleIfTrue(menuName(), items);
}

void TfrmBaseBaseInfoManager::refresh(const QString &where)
{
    m_pageIndex = 0;
    RefreshRecord(where);
}

void TfrmBaseBaseInfoManager::RefreshRecord(const QString &where)
{
    const ListDefinition list = definition();
    if (list.table.isEmpty())
        return;
    m_condition = where;
    m_pageIndex = 0;
    const QString select = list.select.isEmpty() ? QStringLiteral("SELECT * FROM ") + list.table : list.select;
    m_query.setSql(select + (where.trimmed().isEmpty() ? QStringLiteral(" WHERE 1=1 ") : where) + list.filter + list.order);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fetchPage();
    QApplication::restoreOverrideCursor();
}

QMenu *TfrmBaseBaseInfoManager::moreMenu() const
{
    return button(QStringLiteral("btnSet"))->menu();
}

QList<QPair<QString, QString>> TfrmBaseBaseInfoManager::loadedRows(const QString &field) const
{
    QList<QPair<QString, QString>> rows;
    if (!m_grid->isOpen())
        return rows;
    const DataSet &data = m_grid->dataModel()->dataSet();
    const QString key = definition().keyField;
    for (int r = 0; r < data.rowCount(); ++r)
        rows << qMakePair(data.text(r, key), data.text(r, field));
    return rows;
}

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
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

QString TfrmBaseBaseInfoManager::currentKey() const
{
    const QString field = definition().keyField;
    const QModelIndex current = m_grid->currentIndex();
    if (field.isEmpty() || !m_grid->isOpen() || !current.isValid())
        return QString();
    const DataSet &rows = m_grid->dataModel()->dataSet();
    const int row = m_grid->sourceRow(current.row());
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

QString TfrmBaseBaseInfoManager::chosenKey()
{
    const QString key = currentKey();
    if (key.isEmpty()) {
        const QString text = definition().noRecord;
        ShowInfo(text.isEmpty() ? QStringLiteral("请先选择一条记录。") : text, QStringLiteral("系统警告"));
    }
    return key;
}

// The calling order of every list: create the dialog, one of its three calls (each shows it
// modally), free it; then the page is fetched again.
void TfrmBaseBaseInfoManager::openEditDialog(TOpType mode)
{
    QString key;
    if (mode != TOpType::otAdd && (key = chosenKey()).isEmpty())
        return;
    std::unique_ptr<TfrmBaseBaseInfoInput> dialog;
    try {
        dialog = createEditDialog();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("打开窗体失败。") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    if (!dialog)
        return;
    switch (mode) {
    case TOpType::otAdd: dialog->AddRecord(); break;
    case TOpType::otEdit: dialog->EditRecord(key); break;
    case TOpType::otView: dialog->ViewRecord(key); return;
    }
    dialog.reset();
    if (m_query.isActive())
        fetchPage();
}

void TfrmBaseBaseInfoManager::DelRecord()
{
    const QString key = chosenKey();
    if (key.isEmpty())
        return;
    const ListDefinition list = definition();
    try {
        const QString refusal = deleteRefusal(key);
        if (!refusal.isEmpty()) {
            ShowInfo(refusal, QStringLiteral("系统警告"));
            return;
        }
        if (!AskYesNo(list.deleteQuestion.isEmpty() ? QStringLiteral("是否真的要删除该记录。") : list.deleteQuestion,
                      QStringLiteral("系统询问")))
            return;
        Connection &db = m_dm.connection();
        RunInTransaction(db, [&] {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(list.table, list.keyField), {{"key", key}});
        });
    } catch (const DbError &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    afterDelete(key);
    fetchPage();
}

QPushButton *TfrmBaseBaseInfoManager::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void TfrmBaseBaseInfoManager::addContextItem(const QString &text, const QKeySequence &keys, const QString &buttonName)
{
    QAction *action = m_contextMenu->addAction(text);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, buttonName] {
        QPushButton *b = button(buttonName);
        if (b && b->isEnabled() && !b->isHidden())
            b->click();
    });
}

QString TfrmBaseBaseInfoManager::pageText() const
{
    return m_page->text();
}

QString TfrmBaseBaseInfoManager::pageSizeText() const
{
    return m_pageSize->text();
}

QString TfrmBaseBaseInfoManager::countText() const
{
    return m_count->text();
}

void TfrmBaseBaseInfoManager::updateLabels()
{
    m_page->setText(QStringLiteral("第%1页").arg(m_pageIndex + 1));
    m_pageSize->setText(QStringLiteral("每页%1条").arg(m_dm.state().iPageSize));
    if (m_query.isActive())
        m_count->setText(QStringLiteral("当前%1条").arg(m_query.data().rowCount()));
}

void TfrmBaseBaseInfoManager::fetchPage()
{
    const int page = m_dm.PageQuery(m_query, m_pageIndex);
    Q_UNUSED(page);
    if (m_query.isActive()) {
        const bool first = !m_grid->isOpen();
        m_grid->dataModel()->setInUseField(definition().inUseField);
        m_grid->setRows(m_query.data());
        if (const QString table = definition().table; !table.isEmpty())
            DbServices(m_dm).GetFieldInfo(m_grid, CaptionFilter{table, {}, {}});
        if (first)
            GetDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
        // a fetched page starts on its first row, as a record list always has a current record
        if (!m_grid->currentIndex().isValid() && m_grid->model() && m_grid->model()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    }
    updateLabels();
}

void TfrmBaseBaseInfoManager::nextPage()
{
    if (!m_query.isActive() || m_query.data().isEmpty())
        return;   // on an empty page the user stops
    ++m_pageIndex;
    fetchPage();
}

void TfrmBaseBaseInfoManager::previousPage()
{
    if (m_pageIndex <= 0)
        return;
    --m_pageIndex;
    fetchPage();
}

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

void TfrmBaseBaseInfoManager::changePageSize()
{
    if (!changePageSizeSetting(m_dm, askPageSize))
        return;
    m_pageIndex = 0;
    fetchPage();
}

void TfrmBaseBaseInfoManager::restoreDefaultWidths()
{
    if (!m_grid->isOpen())
        return;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (!m_grid->horizontalHeader()->isSectionHidden(c))
            m_grid->horizontalHeader()->resizeSection(c, 120);
    SaveDBGridCol(m_dm.state().sAppPath, objectName(), m_grid);
}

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
    WindowBase::install(this);
}

void TfrmBaseBaseInfoLeftManager::setClassTable(const QString &classTable)
{
    m_classTable = classTable;
    if (!m_classView) {
        m_classView = new ClassTreeView(this);
        m_classView->setMaximumWidth(220);
        connect(m_classView, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem *item) { chooseClass(item->data(0, Qt::UserRole).toInt()); });
        m_classMenu = new QMenu(m_classView);
        m_classMenu->addAction(QString(), this, &TfrmBaseBaseInfoLeftManager::reloadClassTree);
        m_classView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_classView, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_classMenu->popup(m_classView->viewport()->mapToGlobal(p)); });
        // the tree stands left of the grid
        auto *outer = static_cast<QVBoxLayout *>(layout());
        const int at = outer->indexOf(grid());
        outer->removeWidget(grid());
        auto *row = new QHBoxLayout;
        row->addWidget(m_classView);
        row->addWidget(grid(), 1);
        outer->insertLayout(at, row, 1);
        connect(button(QStringLiteral("btnClass")), &QPushButton::clicked, this, [this] {
            TfrmClassSelect(m_dm.connection(), this).ShowMe(m_classTable);
            reloadClassTree();
        });
    }
    m_classMenu->actions().first()->setText(ClassTree::refreshCaption(classTable));
    m_classView->open(m_dm.connection(), classTable);
}

void TfrmBaseBaseInfoLeftManager::reloadClassTree()
{
    if (m_classView)
        m_classView->reload();
}

QString TfrmBaseBaseInfoLeftManager::classCondition(int nodeIndex) const
{
    const ClassTree *classes = m_classView ? m_classView->classes() : nullptr;
    if (!classes || nodeIndex <= 0 || nodeIndex >= classes->nodes().size())
        return QString();
    QStringList ids;
    for (int id : classes->idsBelow(classes->nodes()[nodeIndex].id))
        ids << QString::number(id);
    return QStringLiteral(" WHERE CLASSID IN(") + ids.join(u',') + u')';
}

void TfrmBaseBaseInfoLeftManager::chooseClass(int nodeIndex)
{
    refresh(classCondition(nodeIndex));
}

void TfrmBaseBaseInfoLeftManager::refillFields()
{
    m_fields.clear();
    m_field->clear();
    FillQueryFields(m_fields);
    for (const TFieldObj &f : std::as_const(m_fields))
        m_field->addItem(f.FChName);
    m_field->setCurrentIndex(-1);
}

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

bool TfrmBaseBaseInfoLeftManager::QueryRecord(const TFieldObj &field, const QString &key, bool exact)
{
    const Outcome r = ListSearch::condition(field.FEnName, field.FChName, key, exact);
    if (!ShowOutcome(r))
        return false;
    refresh(r.detail);
    return true;
}
