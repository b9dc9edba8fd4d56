#include "masterdata/classselect.h"

#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void LoadClassTree(const ClassTree &tree, QTreeWidget *view)
{
    view->setUpdatesEnabled(false);
    view->clear();
    QList<QTreeWidgetItem *> items(tree.nodes().size(), nullptr);
    items[0] = new QTreeWidgetItem(view, {ClassTree::rootName()});
    items[0]->setData(0, Qt::UserRole, 0);
    // parents come before their children in nodes()
    for (int i = 0; i < tree.nodes().size(); ++i)
        for (int child : tree.nodes()[i].children) {
            items[child] = new QTreeWidgetItem(items[i], {tree.nodes()[child].name});
            items[child]->setData(0, Qt::UserRole, child);
        }
    view->expandAll();
    view->setCurrentItem(items[0]);
    view->setUpdatesEnabled(true);
}

TfrmClassSelect::TfrmClassSelect(Connection &db, QWidget *parent) : QDialog(parent), m_db(db), m_view(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("选择"));
    m_view->setObjectName(QStringLiteral("tvClass"));
    m_view->header()->hide();
    m_view->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; } QTreeView::item:selected { color: red; }"));
    m_view->setProperty("keepsEnter", true);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &TfrmClassSelect::choose);
    const struct
    {
        const char *name;
        const char *text;
        void (TfrmClassSelect::*slot)();
    } buttons[] = {{"btnYes", "选择分类", &TfrmClassSelect::choose},
                   {"btnRootAdd", "新增同级分类", &TfrmClassSelect::addSameLevel},
                   {"btnSubAdd", "新增下级分类", &TfrmClassSelect::addSub},
                   {"BitBtn1", "修改当前分类", &TfrmClassSelect::modify},
                   {"btnNo", "删除当前分类", &TfrmClassSelect::remove}};
    auto *column = new QVBoxLayout;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setMinimumHeight(30);
        connect(button, &QPushButton::clicked, this, b.slot);
        column->addWidget(button);
    }
    column->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(column);
    resize(460, 420);
    askName = [this](const QString &title, const QString &prompt, const QString &value, bool *ok) {
        return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, ok);
    };
    WindowBase::install(this);
    m_view->installEventFilter(this);
}

bool TfrmClassSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the tree chooses the class
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmClassSelect::ShowMe(const QString &classTableName)
{
    loadTable(classTableName);
    return exec();
}

void TfrmClassSelect::loadTable(const QString &classTableName)
{
    FTableName = classTableName;
    FClass.clear();
    try {
        m_tree = std::make_unique<ClassTree>(m_db, classTableName);
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
        return;
    }
    reload();
}

void TfrmClassSelect::reload()
{
    if (!m_tree)
        return;
    try {
        m_tree->load();
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
    LoadClassTree(*m_tree, m_view);
}

int TfrmClassSelect::selectedIndex() const
{
    QTreeWidgetItem *item = m_view->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TfrmClassSelect::select(int nodeIndex)
{
    QTreeWidgetItemIterator it(m_view);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == nodeIndex) {
            m_view->setCurrentItem(*it);
            return;
        }
    m_view->setCurrentItem(nullptr);
}

void TfrmClassSelect::report(const Outcome &outcome)
{
    ShowOutcome(outcome);
}

void TfrmClassSelect::choose()
{
    const int at = selectedIndex();
    if (!m_tree || at < 0) {
        ShowPlain(QStringLiteral("还没有选中类别，请点击列表中选中一个类别再点此按钮。"), QStringLiteral("友情提示"));
        return;
    }
    if (at == 0) {
        ShowPlain(QStringLiteral("最顶级类别为系统默认，不能选择。"), QStringLiteral("友情提示"));
        return;
    }
    const ClassTree::Node &node = m_tree->nodes()[at];
    FClass = ClassTree::referenceText(node.id, node.name);
    accept();
}

void TfrmClassSelect::addSameLevel()
{
    if (!m_tree)
        return;
    const int at = selectedIndex();
    if (at <= 0)
        return report(m_tree->addSameLevel(at, QString()));
    bool ok = false;
    const QString name = askName(QStringLiteral("增加分类"), QStringLiteral("请输入该分类下的不同名称分类："), QString(), &ok);
    if (ok)
        report(m_tree->addSameLevel(at, name));
    reload();
}

void TfrmClassSelect::addSub()
{
    if (!m_tree)
        return;
    const int at = selectedIndex();
    if (at < 0)
        return report(m_tree->addSub(at, QString()));
    bool ok = false;
    const QString name = askName(QStringLiteral("增加分类"), QStringLiteral("请输入该分类下的不同名称分类："), QString(), &ok);
    if (ok)
        report(m_tree->addSub(at, name));
    reload();
}

void TfrmClassSelect::modify()
{
    if (!m_tree)
        return;
    const int at = selectedIndex();
    if (at <= 0)
        return report(m_tree->rename(at, QString()));
    bool ok = false;
    const QString name = askName(QStringLiteral("分类修改"), QStringLiteral("请输入新的分类名称："), m_tree->nodes()[at].name, &ok);
    if (ok)
        report(m_tree->rename(at, name));
    reload();
}

void TfrmClassSelect::remove()
{
    if (!m_tree || ClassTree::masterTableOf(FTableName).isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("是否删除当前选中的类别？"), QStringLiteral("系统询问")))
        return;
    report(m_tree->remove(selectedIndex()));
    reload();
}
