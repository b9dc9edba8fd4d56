/*
 * A modal dialog for picking a class from a class table and for adding, renaming or deleting
 * classes along the way. loadTable() has to run first, which ShowMe() does, because until a table
 * is open the view has no tree and the buttons can do nothing. Every action works on the node
 * index of the selected item: -1 is no selection and 0 the root. Changes go to the ClassTree
 * behind the view, its outcome is shown, and the view is then read again. Choosing stores the
 * class text and closes the dialog.
 */
#include "masterdata/classselect.h"

#include "masterdata/classtreeview.h"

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

TfrmClassSelect::TfrmClassSelect(Connection &db, QWidget *parent) : QDialog(parent), m_db(db), m_view(new ClassTreeView(this))
{
    setWindowTitle(QStringLiteral("选择"));
    m_view->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; } QTreeView::item:selected { color: red; }"));
    m_view->setProperty("keepsEnter", true);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &TfrmClassSelect::choose);
    const struct
    {
        // Name, caption and handler of each button, in the order they stand from top to bottom;
        // the loop below connects them all the same way.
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
    // The default way to ask for a name. `ok` becomes false when the user cancels, which the
    // callers treat differently from an empty name.
    askName = [this](const QString &title, const QString &prompt, const QString &value, bool *ok) {
        return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, ok);
    };
    WindowBase::install(this);
    // Qt runs the filter installed last first, so the dialog sees the tree's keys ahead of filters
    // put on the view earlier.
    m_view->installEventFilter(this);
}

bool TfrmClassSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the tree chooses the class
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // The key is consumed even when choose() only showed a warning, so the tree does not
            // act on it as well.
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
    // Clears the previous choice, so that GetClass() is empty after a dialog closed without
    // choosing.
    FClass.clear();
    m_view->open(m_db, classTableName);
}

void TfrmClassSelect::reload()
{
    m_view->reload();
}

int TfrmClassSelect::selectedIndex() const
{
    return m_view->selectedIndex();
}

void TfrmClassSelect::select(int nodeIndex)
{
    m_view->select(nodeIndex);
}

void TfrmClassSelect::choose()
{
    const int at = selectedIndex();
    // Covers both a table that could not be opened and a tree without a current item; the root is
    // refused separately below.
    if (!m_view->classes() || at < 0) {
        ShowPlain(QStringLiteral("还没有选中类别，请点击列表中选中一个类别再点此按钮。"), QStringLiteral("友情提示"));
        return;
    }
    if (at == 0) {
        ShowPlain(QStringLiteral("最顶级类别为系统默认，不能选择。"), QStringLiteral("友情提示"));
        return;
    }
    const ClassTree::Node &node = m_view->classes()->nodes()[at];
    // Set before accept(), so the text is ready when exec() returns to the caller. Id 12 with the
    // name 五金类 gives "12)五金类".
    FClass = ClassTree::referenceText(node.id, node.name);
    accept();
}

void TfrmClassSelect::addSameLevel()
{
    ClassTree *tree = m_view->classes();
    if (!tree)
        return;
    const int at = selectedIndex();
    // With nothing selected (-1) or the root (0) no name is asked for; the tree gets the index
    // with an empty name and its answer is what the user sees.
    if (at <= 0) {
        ShowOutcome(tree->addSameLevel(at, QString()));
        return;
    }
    bool ok = false;
    const QString name = askName(QStringLiteral("增加分类"), QStringLiteral("请输入该分类下的不同名称分类："), QString(), &ok);
    const Outcome added = ok ? tree->addSameLevel(at, name) : Outcome::nothing();
    ShowOutcome(added);
    reload();
    // On success the detail holds the id of the new class. It is looked up by id because the
    // reload leaves the root selected; a cancelled prompt yields no detail and selects nothing.
    if (added.ok() && !added.detail.isEmpty())
        select(tree->indexOfId(added.detail.toInt()));   // the new class, ready to be chosen
}

void TfrmClassSelect::addSub()
{
    ClassTree *tree = m_view->classes();
    if (!tree)
        return;
    const int at = selectedIndex();
    // Unlike addSameLevel(), the root passes here: index 0 asks for a name too, and only a missing
    // selection is answered at once.
    if (at < 0) {
        ShowOutcome(tree->addSub(at, QString()));
        return;
    }
    bool ok = false;
    const QString name = askName(QStringLiteral("增加分类"), QStringLiteral("请输入该分类下的不同名称分类："), QString(), &ok);
    const Outcome added = ok ? tree->addSub(at, name) : Outcome::nothing();
    ShowOutcome(added);
    reload();
    if (added.ok() && !added.detail.isEmpty())
        select(tree->indexOfId(added.detail.toInt()));   // the new class, ready to be chosen
}

void TfrmClassSelect::modify()
{
    ClassTree *tree = m_view->classes();
    if (!tree)
        return;
    const int at = selectedIndex();
    if (at <= 0) {
        ShowOutcome(tree->rename(at, QString()));
        return;
    }
    bool ok = false;
    // The prompt starts with the present name, so a small correction need not be typed in full.
    const QString name = askName(QStringLiteral("分类修改"), QStringLiteral("请输入新的分类名称："), tree->nodes()[at].name, &ok);
    if (ok)
        ShowOutcome(tree->rename(at, name));
    reload();
}

void TfrmClassSelect::remove()
{
    ClassTree *tree = m_view->classes();
    // A class table with no master table belonging to it is left alone without a message, before
    // any question is asked.
    if (!tree || ClassTree::masterTableOf(FTableName).isEmpty())
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("是否删除当前选中的类别？"), QStringLiteral("系统询问")))
        return;
    // The index is not checked here: no selection or the root goes to the tree as it is, and its
    // outcome tells the user the result.
    ShowOutcome(tree->remove(selectedIndex()));
    reload();
}

QTreeWidget *TfrmClassSelect::tree() const
{
    return m_view;
}
