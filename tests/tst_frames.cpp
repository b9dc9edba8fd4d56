/*
 * Drives the list and edit frames through three small concrete windows, with real SQL behind them.
 * A list supplies its query, search fields and delete guard, and the tests then call refresh,
 * paging, search and delete as an operator would; the edit dialog supplies its check and its
 * writes, and the tests call one of the prepare methods before save. The session state is shared
 * between test and frame, so a page size or an operator code set by a test reaches the window.
 * Message boxes are answered by a script that has to be in place before the call that opens them.
 * Setup runs again for each test function and each data row, so no test depends on rows left by
 * another.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "masterdata/baseinput.h"
#include "masterdata/basemanager.h"
#include "grid/datagrid.h"
#include "masterdata/listsearch.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


// A small concrete list: warehouses, searchable by name and by a date column. It is only its
// query, its fields and its checks; the frame does the rest.
class WarehouseList : public TfrmBaseBaseInfoLeftManager
{
public:
    WarehouseList(Tdm &dm) : TfrmBaseBaseInfoLeftManager(dm, dm.q("fdZlCkInfo"), "mmCkInfo", "仓库设置管理")
    {
        setObjectName("frmCkInfo");
    }
    // The frame gets a pointer to the table description, not a copy, so the description has to
    // outlive this call. That is why it is a static local. The two texts are the boxes shown for
    // an empty list and before a delete.
    ListDefinition definition() const override
    {
        static const MasterList list = {.table = "ZLCKINFO", .keyField = "CKNAME", .order = "CKNAME", .columns = "CKNAME, ADDR, INPUTDATE"};
        return {.list = &list, .noRecord = "当前没有仓库信息。", .deleteQuestion = "是否真的要删除该仓库资料。"};
    }
    void FillQueryFields(QList<TFieldObj> &fields) override
    {
        // The order matters to the tests, which choose fields by index: 0 is the name and 2 is the
        // date.
        fields = {{"CKNAME", "仓库名称"}, {"ADDR", "仓库位置"}, {"INPUTDATE", "录入日期"}};
    }
    DeleteGuard deleteGuard() const override
    {
        // The guard answers true when at least one stock row names the warehouse, and the text
        // beside it is then shown as the refusal. The name is bound as a parameter, so O'Brien仓
        // needs no quoting. FIRST 1 is enough because only existence counts, not the quantity.
        return {[](Connection &db, const QString &name) {
                    return db.scalar("SELECT FIRST 1 CKNAME FROM STOCKINFO WHERE CKNAME = :n", {{"n", name}}).isValid();
                },
                QStringLiteral("该仓库已使用，不有删除")};
    }
};

// Counts the adds instead of opening a dialog.
class CountingList : public WarehouseList
{
public:
    using WarehouseList::WarehouseList;
    // Replaces the base's way of adding, so a test can tell from the counter whether a menu action
    // got through.
    void AddRecord() override { ++adds; }
    int adds = 0;
};

// Goods by class, for the class tree.
class GoodsList : public TfrmBaseBaseInfoLeftManager
{
public:
    GoodsList(Tdm &dm) : TfrmBaseBaseInfoLeftManager(dm, dm.q("fdSpInfo"), "mmSpInfo", "商品资料管理") {}
    ListDefinition definition() const override
    {
        // Static for the same reason as in the warehouse list: its address is returned. Without a
        // column list, message texts or a delete guard, this window serves only listing and class
        // filtering.
        static const MasterList list = {.table = "ZLSPINFO", .keyField = "SPCODE", .order = "SPCODE"};
        return {.list = &list};
    }
};

// A small concrete edit dialog over goods codes and names.
class GoodsEdit : public TfrmBaseBaseInfoInput
{
public:
    // The line edit is a child of the dialog, which deletes it. The connection is only referenced,
    // so the data module must live longer than the dialog.
    GoodsEdit(Tdm &dm) : TfrmBaseBaseInfoInput(dm), m_db(dm.connection()), name(new QLineEdit(this))
    {
        // The switch for automatic codes is passed as a pointer to a member of the session state,
        // so a test turns it on in the state rather than in the dialog. With it on, saving S00001
        // is expected to offer S00002 next.
        setAutoCode({"ZlSpInfo", "SpCode", "S", &GlobalState::AutoSpCode});
        name->setObjectName("edtName");
        fieldsLayout()->addWidget(name);
    }
    // Returning false ends the save after this one box, before anything is written. A code made
    // only of blanks counts as empty because it is trimmed first.
    bool CheckData() override
    {
        if (edtCode()->text().trimmed().isEmpty()) {
            ShowInfo("商品编码不能为空。", "系统警告");
            return false;
        }
        return true;
    }
    bool AddData() override
    {
        // The code is trimmed here as well as in the check, so the stored key has no outer blanks.
        // There is no error branch: a duplicate code fails in the statement itself, and the base's
        // save turns that into its message.
        m_db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES (:c, :n)", {{"c", edtCode()->text().trimmed()}, {"n", name->text()}});
        return true;
    }
    // The code serves only to find the row; the name is the one column changed. With the switch
    // on, the first statement has already succeeded when the second one fails, which is the case a
    // rollback has to cover.
    bool EditData() override
    {
        m_db.execute("UPDATE ZLSPINFO SET SPNAME = :n WHERE SPCODE = :c", {{"c", edtCode()->text().trimmed()}, {"n", name->text()}});
        if (failAfterWriting)   // a second write of the same save fails
            m_db.execute("INSERT INTO NO_SUCH_TABLE VALUES (1)");
        return true;
    }
    // Fills the inputs from the stored row, so an edit starts from what the database holds and not
    // from what a list happened to show.
    void LoadData(const QString &code) override
    {
        edtCode()->setText(code);
        name->setText(m_db.scalar("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = :c", {{"c", code}}).toString());
    }
    Connection &m_db;
    QLineEdit *name;
    bool failAfterWriting = false;
};

} // namespace

// The list and edit frames through small concrete windows on a real account set.
class TestFrames : public QObject
{
    Q_OBJECT

private:
    // The two references below point into this object, so it must be declared before them. The
    // second one refers to the owning pointer itself, not to the data module, and so still holds
    // good after open() has put a new module there.
    TestSupport::OpenAccountSet m_set;
    GlobalState &m_g = m_set.state;
    std::unique_ptr<Tdm> &m_dm = m_set.dm;

private slots:
    // Stores 121 warehouses for a page size of 50, which gives pages of 50, 50 and 21 rows. The
    // counts expected throughout the tests rest on these numbers.
    void init()
    {
        QVERIFY(m_set.open());
        QList<Params> rows;
        for (int i = 1; i <= 120; ++i)
            rows.append(Params{{"n", QStringLiteral("仓库%1").arg(i, 3, 10, QChar('0'))}, {"d", "2026-12-13"}});
        // This name sorts before the others, so it is row 0 and 仓库001 is row 1. Its apostrophe
        // also tests the quoting in searches and deletes. The numbers above are padded to three
        // digits so that text order equals number order.
        rows.append(Params{{"n", "O'Brien仓"}, {"d", "2026-01-05"}});
        m_dm->connection().executeArray("INSERT INTO ZLCKINFO (CKNAME, INPUTDATE) VALUES (:n, :d)", rows);
        m_g.iPageSize = 50;
    }
    // Runs after the test function has returned, when its local windows are already gone, so no
    // window is left holding a reference to the data module.
    void cleanup() { m_dm.reset(); }

    // The condition is the exact SQL text, with its leading blank, so that it can be appended to a
    // query. Each row fills either the condition or the error, or neither when everything is to be
    // listed.
    void searchConditions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty key: everything") << "仓库名称" << "  " << false << "" << "";
        // The blanks around the key are dropped before the pattern is built, so " 总 " searches for
        // %总%.
        QTest::newRow("like") << "仓库名称" << " 总 " << false << " WHERE CKNAME LIKE '%总%'" << "";
        QTest::newRow("exact") << "仓库名称" << "总仓" << true << " WHERE CKNAME = '总仓'" << "";
        QTest::newRow("a quote is searched for") << "仓库名称" << "O'B" << false << " WHERE CKNAME LIKE '%O''B%'" << "";
        // The same column name is passed for every row, so it is the caption that selects the date
        // handling here. A single day becomes a range with equal bounds.
        QTest::newRow("date") << "录入日期" << "2026-12-13" << false
                              << " WHERE CKNAME BETWEEN '2026-12-13' AND '2026-12-13'" << "";
        // Month 13 has the right shape but is no date. The result is then an error with an empty
        // condition, which must not be mistaken for the empty condition of a blank key.
        QTest::newRow("bad date") << "录入日期" << "2026-13-01" << false << ""
                                  << "日期非法，请重新输入。格式如：2011-01-01";
    }
    void searchConditions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(bool, exact);
        QFETCH(QString, condition);
        QFETCH(QString, error);
        const Outcome r = ListSearch::condition("CKNAME", caption, key, exact);
        QCOMPARE(r.detail, condition);
        // The message is compared only for a failed outcome; for a successful one an empty text
        // stands in, so whatever message a success may carry does not matter.
        QCOMPARE(r.ok() ? QString() : r.message, error);
    }

    // With 121 rows the pages hold 50, 50, 21 and then 0. The index counts from 0 and the label
    // from 1, so 第3页 is index 2 and the empty page is index 3. A further step from there leaves
    // the index at 3.
    void pagingStepsThroughPagesAndStopsOnAnEmptyOne()
    {
        WarehouseList list(*m_dm);
        list.RefreshRecord({});
        QCOMPARE(list.pageText(), QStringLiteral("第1页"));
        QCOMPARE(list.pageSizeText(), QStringLiteral("每页50条"));
        QCOMPARE(list.countText(), QStringLiteral("当前50条"));
        list.previousPage();   // on page 1: nothing
        QCOMPARE(list.pageIndex(), 0);
        list.nextPage();
        list.nextPage();
        QCOMPARE(list.pageText(), QStringLiteral("第3页"));
        QCOMPARE(list.countText(), QStringLiteral("当前21条"));
        list.nextPage();   // one step onto an empty page is allowed ...
        QCOMPARE(list.countText(), QStringLiteral("当前0条"));
        list.nextPage();   // ... and there it stops
        QCOMPARE(list.pageIndex(), 3);
        list.previousPage();
        QCOMPARE(list.pageText(), QStringLiteral("第3页"));
        QCOMPARE(list.grid()->model()->rowCount(), 21);
    }

    // A page number kept from the previous filter could lie beyond the end of a shorter result and
    // show nothing. The test therefore goes to page 3 first and then narrows the list.
    void aNewSearchOrClassStartsAtTheFirstPage()
    {
        WarehouseList list(*m_dm);
        list.refresh({});
        list.nextPage();
        list.nextPage();
        QCOMPARE(list.pageText(), QStringLiteral("第3页"));
        list.refillFields();
        list.fieldBox()->setCurrentIndex(0);   // 仓库名称
        // Matches 仓库100 to 仓库120, which is 21 rows and fits on one page. On the page 3 left by the
        // steps above, this result would be empty.
        list.keyBox()->setText("仓库1");
        list.search();
        QCOMPARE(list.pageIndex(), 0);
        QCOMPARE(list.pageText(), QStringLiteral("第1页"));
        QCOMPARE(list.countText(), QStringLiteral("当前21条"));
        // the same from a page of a class
        Connection &db = m_dm->connection();
        db.execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '五金')");
        QList<Params> goods;
        // The first five goods carry class 1 and the other 55 carry 0. This relies on the class
        // inserted above having received ID 1. Unfiltered, page two holds the last 10 of 60;
        // filtered, the first page holds 5.
        for (int i = 1; i <= 60; ++i)
            goods.append(Params{{"c", QStringLiteral("S%1").arg(i, 3, 10, QChar('0'))}, {"k", i <= 5 ? 1 : 0}});
        db.executeArray("INSERT INTO ZLSPINFO (SPCODE, CLASSID) VALUES (:c, :k)", goods);
        GoodsList byClass(*m_dm);
        byClass.setClassTable("ZlSpClass");
        byClass.refresh({});
        byClass.nextPage();
        QCOMPARE(byClass.countText(), QStringLiteral("当前10条"));
        byClass.chooseClass(1);
        QCOMPARE(byClass.pageText(), QStringLiteral("第1页"));
        QCOMPARE(byClass.countText(), QStringLiteral("当前5条"));
    }

    // Gives the operator a copy of the module table in which just one entry, 20403, is switched
    // off. The enabled add button shows that the missing right closes one button and not the whole
    // list.
    void theListAppliesTheOperatorsRightsAndCaptions()
    {
        Connection &db = m_dm->connection();
        db.execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('u1', '张三', 1)");
        db.execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                   "SELECT 'u1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                   "CASE WHEN MAINKEY = 20403 THEN 0 ELSE 1 END FROM ZLFUNMODULE");
        // The operator's code is set before the menu rights are processed, and the list is built
        // only afterwards, so the window meets a session in which the rights are already settled.
        m_g.sUserCode = "u1";
        DbServices(*m_dm).MenuPop({});
        WarehouseList list(*m_dm);
        list.refresh({});
        list.show();
        QVERIFY(!list.button("btnDel")->isEnabled());   // no right to delete warehouses
        QVERIFY(list.button("btnAdd")->isEnabled());
        // the columns carry the captions of the field-caption table
        const QString caption = DbServices(*m_dm).GetFieldInfoOnlyOne("CKNAME", CaptionFilter{"ZLCKINFO", QString("CKNAME"), {}});
        QCOMPARE(list.grid()->columnTitle(list.grid()->columnOf("CKNAME")), caption.trimmed());
    }

    void deleteChecksAsksAndRemovesTheCurrentRecord()
    {
        Connection &db = m_dm->connection();
        db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('O''Brien仓', 'S1', 1)");
        WarehouseList list(*m_dm);
        QString seen;
        // The box blocks DelRecord until it is answered, so the script has to exist before the
        // call. Its finished() check fails if an expected box did not come. A failed QVERIFY here
        // leaves only the lambda, not the test function.
        const auto deleting = [&](QList<ModalScript::Step> steps) {
            ModalScript script(steps);
            list.DelRecord();
            QVERIFY(script.finished());
        };
        deleting({ModalScript::answerBox(&seen)});   // nothing listed yet
        QCOMPARE(seen, QStringLiteral("当前没有仓库信息。"));
        list.refresh({});
        // The stock row inserted above names this warehouse. The script holds a single step, so
        // the refusal has to come without the delete question.
        list.grid()->selectRow(0);   // stock names it
        QCOMPARE(list.currentKey(), QStringLiteral("O'Brien仓"));
        deleting({ModalScript::answerBox(&seen)});
        QCOMPARE(seen, QStringLiteral("该仓库已使用，不有删除"));
        list.grid()->selectRow(1);
        deleting({ModalScript::answerBox(&seen, false)});   // "否"
        QCOMPARE(seen, QStringLiteral("是否真的要删除该仓库资料。"));
        QVERIFY(db.scalar("SELECT COUNT(*) FROM ZLCKINFO WHERE CKNAME = '仓库001'").toInt() == 1);
        // Now the question is answered with yes. Of 121 warehouses 120 remain, so the reloaded
        // first page is still full and shows 50.
        deleting({ModalScript::answerBox(&seen)});
        QVERIFY(db.scalar("SELECT COUNT(*) FROM ZLCKINFO WHERE CKNAME = '仓库001'").toInt() == 0);
        QCOMPARE(list.countText(), QStringLiteral("当前50条"));
    }

    // The update of the name succeeds and the following statement fails. The old name must be back
    // in the table and no transaction may stay open, or later work on the connection would run
    // inside it.
    void aFailingSaveWritesNothing()
    {
        Connection &db = m_dm->connection();
        db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S00001', '保温杯')");
        GoodsEdit edit(*m_dm);
        edit.prepareEdit("S00001");
        edit.name->setText(QStringLiteral("不锈钢保温杯"));
        edit.failAfterWriting = true;
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            edit.save();
            QVERIFY(script.finished());
        }
        // Only the prefix is compared, because the rest is the database's own wording.
        QVERIFY2(seen.startsWith(QStringLiteral("修改失败，错误信息：")), qPrintable(seen));
        QCOMPARE(db.scalar("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = 'S00001'").toString(), QStringLiteral("保温杯"));
        QVERIFY(!db.inTransaction());
        // the input stays for another try
        QCOMPARE(edit.name->text(), QStringLiteral("不锈钢保温杯"));
    }

    void pageSizeAcceptsOnlyWholeNumbersFromOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << "1" << 1 << "";
        QTest::newRow("zero") << "0" << 50 << "请输入一个大于1的整数";
        QTest::newRow("negative") << "-3" << 50 << "请输入一个大于1的整数";
        QTest::newRow("not a number") << "abc" << 50 << "设置错误：'abc' is not a valid integer value";
        QTest::newRow("empty does nothing") << "" << 50 << "";
    }
    // Starts from the second page so that both outcomes can be told apart: an accepted size goes
    // back to index 0, while a refused or empty input leaves the index at 1 and the size at 50.
    void pageSizeAcceptsOnlyWholeNumbersFromOne()
    {
        QFETCH(QString, typed);
        QFETCH(int, size);
        QFETCH(QString, message);
        WarehouseList list(*m_dm);
        list.RefreshRecord({});
        list.nextPage();
        // Stands in for the input box. The typed text is returned only if the box was offered the
        // current size, 50; with another offer the answer is empty, which changes nothing, and the
        // row expecting size 1 would fail.
        list.askPageSize = [typed](const QString &current, bool *ok) {
            *ok = true;
            return current == "50" ? typed : QString();
        };
        QString seen;
        {
            // Rows without a message get a script with no steps, since no box is due.
            ModalScript script(message.isEmpty() ? QList<ModalScript::Step>{} : QList<ModalScript::Step>{ModalScript::answerBox(&seen)});
            list.changePageSize();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, message);
        QCOMPARE(m_g.iPageSize, size);
        if (size == 1) {
            QCOMPARE(list.pageIndex(), 0);
            QCOMPARE(list.pageSizeText(), QStringLiteral("每页1条"));
            QCOMPARE(list.countText(), QStringLiteral("当前1条"));
            // An accepted size must also reach the settings file, not just the session state.
            QCOMPARE(IniRead(m_g.settingsPath(), "SysSet", "iPageSize"), QString("1"));
        } else {
            QCOMPARE(list.pageIndex(), 1);
        }
    }

    // The action is triggered directly, without opening the menu. The window is not shown by this
    // test either, so the first trigger must work although the button is not on screen; what
    // blocks it later is being disabled or explicitly hidden.
    void contextMenuActsOnlyThroughUsableButtons()
    {
        CountingList list(*m_dm);
        QAction *add = list.contextMenu()->actions().first();
        QCOMPARE(add->text(), QStringLiteral("新增记录"));
        QCOMPARE(add->shortcut(), QKeySequence("Ctrl+A"));
        add->trigger();
        QCOMPARE(list.adds, 1);
        list.button("btnAdd")->setEnabled(false);   // a right the operator lacks
        add->trigger();
        QCOMPARE(list.adds, 1);
        // Enabled again before it is hidden, so that hiding alone is what stops the next trigger.
        list.button("btnAdd")->setEnabled(true);
        list.button("btnAdd")->hide();
        add->trigger();
        QCOMPARE(list.adds, 1);
    }

    void searchBarBuildsTheCondition()
    {
        WarehouseList list(*m_dm);
        list.refillFields();
        QCOMPARE(list.fieldBox()->currentIndex(), 0);   // the field list opens on its first field
        // Index -1 means no selection in a combo box. It has to be forced, because filling the
        // field list selects the first entry.
        list.fieldBox()->setCurrentIndex(-1);
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            list.search();   // no field chosen
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("请选择查询字段。"));
        list.fieldBox()->setCurrentIndex(0);
        list.keyBox()->setText("O'B");
        list.search();
        QCOMPARE(list.condition(), QString(" WHERE CKNAME LIKE '%O''B%'"));
        QCOMPARE(list.grid()->model()->rowCount(), 1);
        // An empty key lifts the filter of the previous search, so the list returns to a full
        // first page.
        list.keyBox()->clear();
        list.search();
        QCOMPARE(list.countText(), QStringLiteral("当前50条"));
        list.fieldBox()->setCurrentIndex(2);
        list.keyBox()->setText("yesterday");
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            list.search();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"));
    }

    // Builds two top classes, 五金 and 电器, with 螺丝 below the first. Choosing 五金 must also find goods
    // filed under 螺丝, so the condition lists both IDs.
    void aClassShowsTheRecordsOfItsWholeBranch()
    {
        Connection &db = m_dm->connection();
        db.execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '五金')");
        // Reads back the ID just given to the new class. This works because nothing else inserts
        // classes in between.
        const int hardware = db.scalar("SELECT MAX(ID) FROM ZLSPCLASS").toInt();
        db.execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (:p, '螺丝')", {{"p", hardware}});
        const int screws = db.scalar("SELECT MAX(ID) FROM ZLSPCLASS").toInt();
        db.execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '电器')");
        GoodsList list(*m_dm);
        list.setClassTable("ZlSpClass");
        QCOMPARE(list.classTree()->topLevelItem(0)->text(0), QStringLiteral("所有类别"));
        // the tree's context item names the goods classes; other trees say "刷新类别"
        QCOMPARE(list.classTreeMenu()->actions().first()->text(), QStringLiteral("刷新商品类别"));
        WarehouseList other(*m_dm);
        other.setClassTable("ZlEmployeeClass");
        QCOMPARE(other.classTreeMenu()->actions().first()->text(), QStringLiteral("刷新类别"));
        QCOMPARE(list.classTree()->topLevelItem(0)->childCount(), 2);
        QCOMPARE(list.classCondition(0), QString());   // the root: everything
        QCOMPARE(list.classCondition(1), QStringLiteral(" WHERE CLASSID IN(%1,%2)").arg(hardware).arg(screws));
        list.classTree()->setCurrentItem(list.classTree()->topLevelItem(0)->child(0));
        // Setting the current item does not emit itemClicked in Qt, so the signal is sent by hand
        // to act as the operator's click.
        emit list.classTree()->itemClicked(list.classTree()->currentItem(), 0);
        QCOMPARE(list.condition(), QStringLiteral(" WHERE CLASSID IN(%1,%2)").arg(hardware).arg(screws));
    }

    void editDialogAddsEditsAndShows()
    {
        Connection &db = m_dm->connection();
        // Switched on before the dialog is prepared. The code field still starts empty in the
        // first save below; the automatic code is checked after the first record has been stored.
        m_g.AutoSpCode = 1;
        {
            GoodsEdit add(*m_dm);
            add.prepareAdd();
            QCOMPARE(add.windowTitle(), QStringLiteral("新增记录"));
            QVERIFY(!add.btnAdd()->isEnabled());
            QString seen;
            {
                ModalScript script({ModalScript::answerBox(&seen)});
                add.save();   // no code: the dialog's own check stops it
                QVERIFY(script.finished());
            }
            QCOMPARE(seen, QStringLiteral("商品编码不能为空。"));
            add.edtCode()->setText("S00001");
            add.name->setText(QStringLiteral("保温杯"));
            {
                ModalScript script({ModalScript::answerBox(&seen)});
                add.save();
                QVERIFY(script.finished());
            }
            QCOMPARE(seen, QStringLiteral("保存成功，可继续录入下笔记录。"));
            // the dialog stays for the next record, with the next automatic code
            QCOMPARE(add.edtCode()->text(), QString("S00002"));
            QVERIFY(add.name->text().isEmpty());
            // a duplicate code: the database's own text after the fixed prefix
            add.edtCode()->setText("S00001");
            {
                ModalScript script({ModalScript::answerBox(&seen)});
                add.save();
                QVERIFY(script.finished());
            }
            QVERIFY2(seen.startsWith(QStringLiteral("保存失败，错误信息：")), qPrintable(seen));
        }
        {
            GoodsEdit edit(*m_dm);
            edit.prepareEdit("S00001");
            QCOMPARE(edit.windowTitle(), QStringLiteral("修改记录"));
            QCOMPARE(edit.name->text(), QStringLiteral("保温杯"));
            edit.name->setText(QStringLiteral("不锈钢保温杯"));
            // Shown so that a successful save has an open dialog to close; the result then has to
            // be Accepted. The box text is of no interest here, hence the null pointer.
            edit.show();
            ModalScript script({ModalScript::answerBox(nullptr)});
            edit.save();
            QVERIFY(script.finished());
            QCOMPARE(edit.result(), int(QDialog::Accepted));
            QCOMPARE(db.scalar("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = 'S00001'").toString(), QStringLiteral("不锈钢保温杯"));
        }
        {
            GoodsEdit view(*m_dm);
            view.prepareView("S00001");
            QCOMPARE(view.windowTitle(), QStringLiteral("查看记录"));
            QVERIFY(!view.name->isEnabled());
            QVERIFY(!view.btnSave()->isEnabled());
            QVERIFY(view.btnClose()->isEnabled());
            QString seen;
            ModalScript script({ModalScript::answerBox(&seen)});
            // Called directly although the button is disabled: save() itself must refuse when the
            // dialog is neither adding nor editing.
            view.save();
            QVERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("保存失败，不是新增或修改状态。"));
        }
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp and not
// in a header.
QS_TEST_GUI_MAIN(TestFrames)
#include "tst_frames.moc"
