/*
 * Keeps one class table as a flat list of nodes linked by child indexes, and writes edits straight
 * to the database. load() builds the list; the editing methods take an index into it and translate
 * that to the row's ID. They leave the list unchanged, so load() must run again before new,
 * renamed or deleted classes show up and before indexes are used further. Database errors during
 * an edit become failed outcomes, while the constructor and load() let DbError through.
 */
#include "masterdata/classtree.h"

#include "database/connection.h"
#include "database/dberror.h"

#include <QHash>

ClassTree::ClassTree(Connection &db, const QString &table) : m_db(db)
{
    const QString t = table.trimmed().toUpper();
    // The table name is pasted into the SQL text, since an identifier cannot be bound as a
    // parameter. This check limits it to three fixed names.
    if (t != QLatin1String("ZLSPCLASS") && t != QLatin1String("ZLCUSTOMCLASS") && t != QLatin1String("ZLEMPLOYEECLASS"))
        throw DbError(QStringLiteral("不是分类表：") + table);
    m_table = t;
    m_nodes.append(Node{0, 0, rootName(), {}});
}

QString ClassTree::masterTableOf(const QString &classTable)
{
    // Accepts the same three names as the constructor, so remove() always gets a master table for
    // its query.
    const QString t = classTable.trimmed().toLower();
    if (t == QLatin1String("zlspclass"))
        return QStringLiteral("ZlSpInfo");
    if (t == QLatin1String("zlcustomclass"))
        return QStringLiteral("ZlCustom");
    if (t == QLatin1String("zlemployeeclass"))
        return QStringLiteral("ZlEmployee");
    return QString();
}

void ClassTree::load()
{
    // The root is put back before the query runs, so if that throws, the tree holds just the root
    // and index 0 stays valid.
    m_nodes = {Node{0, 0, rootName(), {}}};
    const DataSet rows = m_db.query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(m_table));
    // Maps a class ID to its index in m_nodes. The seed entry hangs rows with PARENTID 0 under the
    // root.
    QHash<int, int> byId{{0, 0}};
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = int(rows.integer(r, QStringLiteral("ID")));
        const int parent = int(rows.integer(r, QStringLiteral("PARENTID")));
        const int at = byId.value(parent, -1);
        if (at < 0)
            continue;   // a parent that does not exist (parents always come first by ID)
        m_nodes.append(Node{id, parent, rows.text(r, QStringLiteral("CLASSNAME")), {}});
        // Children are kept as indexes because appending may move the nodes in memory. Rows (ID 1,
        // parent 0), (2, 1), (3, 0) give the root children {1, 3} and node 1 the child {2}. A
        // skipped row never enters byId, so its descendants are skipped as well.
        m_nodes[at].children.append(int(m_nodes.size()) - 1);
        byId.insert(id, int(m_nodes.size()) - 1);
    }
}

int ClassTree::indexOfId(int id) const
{
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].id == id)
            return i;
    return -1;
}

QList<int> ClassTree::idsBelow(int id) const
{
    QList<int> ids;
    const int start = indexOfId(id);
    // An unknown ID gives an empty list, whereas a class without children gives a list holding its
    // own ID.
    if (start < 0)
        return ids;
    QList<int> stack{start};
    while (!stack.isEmpty()) {
        const int at = stack.takeLast();
        ids.append(m_nodes[at].id);
        const QList<int> &children = m_nodes[at].children;
        // Pushed in reverse, so that the first child is taken off the stack first. For a root with
        // children 1 and 3, and 2 under 1, the result is 0, 1, 2, 3.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
    return ids;
}

QString ClassTree::referenceText(int id, const QString &name)
{
    return QString::number(id) + u')' + name;
}

QString ClassTree::refreshCaption(const QString &classTable)
{
    return classTable.compare(QLatin1String("ZlSpClass"), Qt::CaseInsensitive) == 0 ? QStringLiteral("刷新商品类别")
                                                                                     : QStringLiteral("刷新类别");
}

Outcome ClassTree::insert(int parentId, const QString &name)
{
    if (name.trimmed().isEmpty())
        return Outcome::nothing();
    try {
        // RETURNING hands back the ID the database gave the new row, which goes into the outcome's
        // detail. The name is stored as typed; trimming serves only the blank test above.
        const DataSet added = m_db.query(QStringLiteral("INSERT INTO %1(ParentID, CLASSNAME)VALUES(:parent, :name) RETURNING ID").arg(m_table),
                                         {{"parent", parentId}, {"name", name}});
        return Outcome::done().withDetail(added.isEmpty() ? QString() : QString::number(added.integer(0, "ID")));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("保存失败：") + e.message());
    }
}

Outcome ClassTree::addSameLevel(int selected, const QString &name)
{
    if (selected < 0 || selected >= m_nodes.size() || m_nodes[selected].name.isEmpty())
        return Outcome::refused(QStringLiteral("请选中一个类别再执行操作。"), Outcome::Box::Plain);
    // The root has no row and no parent, so nothing can stand beside it.
    if (selected == 0)
        return Outcome::refused(QStringLiteral("当前选中的是根类别。。。请新增该类别的下级分类"), Outcome::Box::Plain);
    // The new class takes the parent of the selected one; beside a top-level class that is 0,
    // which makes it top-level too.
    return insert(m_nodes[selected].parentId, name);
}

Outcome ClassTree::addSub(int selected, const QString &name)
{
    if (selected < 0 || selected >= m_nodes.size() || m_nodes[selected].name.isEmpty())
        return Outcome::refused(QStringLiteral("请选中一个分类再执行操作。"), Outcome::Box::Plain);
    // The root is allowed here: its id 0 becomes the parent, giving a top-level class.
    return insert(m_nodes[selected].id, name);
}

Outcome ClassTree::rename(int selected, const QString &name)
{
    if (selected < 0 || selected >= m_nodes.size())
        return Outcome::refused(QStringLiteral("请选择一个要修改的分类"), Outcome::Box::Plain);
    if (selected == 0)
        return Outcome::refused(QStringLiteral("顶级分类，不能再修改。。。"), Outcome::Box::Plain);
    // Compared without outer spaces, so a change of only those spaces is not written.
    if (name.trimmed().isEmpty() || name.trimmed() == m_nodes[selected].name.trimmed())
        return Outcome::nothing();
    try {
        // the name is bound: a "%1" in it stays what the user typed
        m_db.execute(QStringLiteral("UPDATE %1 SET CLASSNAME=:name WHERE ID=:id").arg(m_table),
                     {{"name", name}, {"id", m_nodes[selected].id}});
        return Outcome::done(QStringLiteral("修改成功"), Outcome::Box::Plain);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("保存失败：") + e.message());
    }
}

Outcome ClassTree::remove(int selected)
{
    if (selected < 0 || selected >= m_nodes.size())
        return Outcome::refused(QStringLiteral("请选中一个待删除的分类。"), Outcome::Box::Plain);
    if (selected == 0)
        return Outcome::refused(QStringLiteral("根类别不能再删除。"), Outcome::Box::Plain);
    const int id = m_nodes[selected].id;
    try {
        // Asks the database instead of m_nodes, so subclasses added since the last load() count
        // too. Deleting a class that has some would leave rows whose parent is gone, and load()
        // drops those.
        if (!m_db.query(QStringLiteral("SELECT * FROM %1 WHERE ParentID=%2").arg(m_table).arg(id)).isEmpty())
            return Outcome::refused(QStringLiteral("删除失败：该分类下已含有子类，请删除该分类下的子类后再删除该类。"), Outcome::Box::Plain);
        const QString master = masterTableOf(m_table);
        // One row is enough to know that the class is in use; deleting it would leave that
        // record's CLASSID pointing nowhere.
        if (!m_db.query(QStringLiteral("SELECT FIRST 1 CLASSID FROM %1 WHERE CLASSID=%2").arg(master).arg(id)).isEmpty())
            return Outcome::refused(QStringLiteral("该分类下已有基础资料不能删除。"), Outcome::Box::Plain);
        m_db.execute(QStringLiteral("DELETE FROM %1 WHERE id=%2").arg(m_table).arg(id));
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("删除失败：") + e.message());
    }
}
