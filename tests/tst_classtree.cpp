/*
 * Checks the class tree and its selection dialog against a real database file, set up afresh for
 * each test. Changes go through the tree or dialog, and the results are read back both from the
 * reloaded tree and by direct SQL on the class tables. The tree's operations take a position in
 * its node list, while the database knows classes by id, so the tests go from name to id to
 * position and call load() before looking up a class just added.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/classselect.h"
#include "masterdata/classtree.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {


} // namespace

// Class trees on a real account set: the operations, their checks, and the selection dialog.
class TestClassTree : public QObject
{
    Q_OBJECT

private:
    // Declared before the connection, so it is destroyed after it and the directory outlives the
    // open database.
    QTemporaryDir m_dir;
    Connection m_db;

    // Takes the first node with exactly this name, so the names within one test must differ; -1
    // means the loaded nodes hold none.
    int idOf(const ClassTree &tree, const QString &name)
    {
        for (const auto &n : tree.nodes())
            if (n.name == name)
                return n.id;
        return -1;
    }

private slots:
    void init()
    {
        // The directory is shared by all tests, so the last test's database has to go first. On
        // the first run there is no file, and the false result is ignored.
        QFile::remove(m_dir.filePath("test.FDB"));
        m_db.open(ConnectionParams::local(TestSupport::copyTemplate(m_dir)));
    }
    void cleanup() { m_db.close(); }

    void treeOperationsKeepTheirRules()
    {
        ClassTree tree(m_db, "ZlSpClass");
        tree.load();
        QCOMPARE(tree.nodes().size(), 1);
        // a sub-class of the root is a top-level class; a same-level class beside it too
        QVERIFY(tree.addSub(0, QStringLiteral("五金")).ok());
        tree.load();
        QVERIFY(tree.addSameLevel(tree.indexOfId(idOf(tree, "五金")), QStringLiteral("电器")).ok());
        tree.load();
        QVERIFY(tree.addSub(tree.indexOfId(idOf(tree, "五金")), QStringLiteral("螺丝's")).ok());
        tree.load();
        QVERIFY(tree.addSub(tree.indexOfId(idOf(tree, "螺丝's")), QStringLiteral("小螺丝")).ok());
        tree.load();
        QCOMPARE(m_db.scalar("SELECT PARENTID FROM ZLSPCLASS WHERE CLASSNAME = '电器'").toInt(), 0);
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLSPCLASS WHERE CLASSNAME = '螺丝''s'").toInt(), 1);   // quote kept
        // An id survives a reload, whereas a position may shift when classes are added or removed.
        const int hardware = idOf(tree, "五金");
        // The list starts with the class itself and goes down through all levels: 五金, its child,
        // then its grandchild. The sibling 电器 stays out.
        QCOMPARE(tree.idsBelow(hardware), QList<int>({hardware, idOf(tree, "螺丝's"), idOf(tree, "小螺丝")}));
        QCOMPARE(ClassTree::referenceText(hardware, "五金"), QString::number(hardware) + ")五金");

        // the root cannot be given a sibling, renamed or deleted
        QCOMPARE(tree.addSameLevel(0, "x").message, QStringLiteral("当前选中的是根类别。。。请新增该类别的下级分类"));
        QCOMPARE(tree.rename(0, "x").message, QStringLiteral("顶级分类，不能再修改。。。"));
        QCOMPARE(tree.remove(0).message, QStringLiteral("根类别不能再删除。"));
        QCOMPARE(tree.addSameLevel(-1, "x").message, QStringLiteral("请选中一个类别再执行操作。"));

        // renaming to the same name does nothing and says nothing
        const int at = tree.indexOfId(hardware);
        // The blanks around the name are not counted as a change. The outcome is not ok but has an
        // empty message, which tells "nothing done" apart from a refusal with a reason.
        const Outcome same = tree.rename(at, QStringLiteral(" 五金 "));
        QVERIFY(!same.ok());
        QVERIFY(same.message.isEmpty());
        QCOMPARE(tree.rename(at, QStringLiteral("五金工具")).message, QStringLiteral("修改成功"));

        // deleting: sub-classes first, then records that use the class
        QCOMPARE(tree.remove(at).message, QStringLiteral("删除失败：该分类下已含有子类，请删除该分类下的子类后再删除该类。"));
        // 小螺丝 has no sub-classes, so its removal gets past that check and is stopped by this one
        // goods record.
        m_db.execute("INSERT INTO ZLSPINFO (SPCODE, CLASSID) VALUES ('S1', :c)", {{"c", idOf(tree, "小螺丝")}});
        QCOMPARE(tree.remove(tree.indexOfId(idOf(tree, "小螺丝"))).message, QStringLiteral("该分类下已有基础资料不能删除。"));
        QVERIFY(tree.remove(tree.indexOfId(idOf(tree, "电器"))).ok());
        tree.load();
        QCOMPARE(idOf(tree, "电器"), -1);

        QVERIFY_THROWS_EXCEPTION(DbError, ClassTree(m_db, "ZLSPINFO"));
    }

    // The names contain %1 to %3, which QString::arg() would take for placeholders if a name were
    // put into a text that is filled in further. init() runs before each row, so every name meets
    // a new database.
    void classNamesWithPercentSignsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("%1") << QStringLiteral("100%1折扣");
        QTest::newRow("%3") << QStringLiteral("%3号仓类");
        QTest::newRow("%2 and a quote") << QStringLiteral("O'Neil%2");
    }
    void classNamesWithPercentSignsAreStoredAsTyped()
    {
        QFETCH(QString, name);
        ClassTree tree(m_db, "ZlSpClass");
        tree.load();
        QVERIFY(tree.addSub(0, QStringLiteral("五金")).ok());
        tree.load();
        const int id = idOf(tree, "五金");
        QVERIFY(tree.rename(tree.indexOfId(id), name).ok());
        // Read by id with a bound value, so the comparison does not depend on how the name would
        // be quoted in SQL.
        QCOMPARE(m_db.scalar("SELECT CLASSNAME FROM ZLSPCLASS WHERE ID = :i", {{"i", id}}).toString(), name);
        QVERIFY(tree.addSub(tree.indexOfId(id), name + QStringLiteral("下级")).ok());
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLSPCLASS WHERE CLASSNAME = :n", {{"n", name + QStringLiteral("下级")}}).toInt(), 1);
    }

    void theSelectionDialogReturnsTheReferenceText()
    {
        m_db.execute("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (0, '生产部')");
        TfrmClassSelect dialog(m_db);
        dialog.loadTable("ZlEmployeeClass");
        QCOMPARE(dialog.tree()->topLevelItemCount(), 1);
        QCOMPARE(dialog.tree()->topLevelItem(0)->text(0), QStringLiteral("所有类别"));
        QCOMPARE(dialog.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("生产部"));

        QString seen;
        {
            // The message box blocks inside choose(), so its answer must be set up beforehand;
            // finished() then confirms that the box was met.
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.choose();   // the root is selected
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("最顶级类别为系统默认，不能选择。"));

        // a new department under the selected one, through the dialog's input
        dialog.select(1);
        // Stands in for the input prompt. Under any title other than 增加分类 it returns an empty
        // name, so the new class checked below would not appear.
        dialog.askName = [](const QString &title, const QString &, const QString &, bool *ok) {
            *ok = true;
            return title == QStringLiteral("增加分类") ? QStringLiteral("装配车间") : QString();
        };
        dialog.addSub();
        QCOMPARE(dialog.tree()->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("装配车间"));
        // the new class is the chosen one: "选择" takes it at once
        QCOMPARE(dialog.tree()->currentItem()->text(0), QStringLiteral("装配车间"));
        dialog.choose();
        // The database assigns the id, so the expected "id)name" text is built from the stored
        // row.
        const int id = m_db.scalar("SELECT ID FROM ZLEMPLOYEECLASS WHERE CLASSNAME = '装配车间'").toInt();
        QCOMPARE(dialog.GetClass(), QString::number(id) + QStringLiteral(")装配车间"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QS_TEST_GUI_MAIN(TestClassTree)
#include "tst_classtree.moc"
