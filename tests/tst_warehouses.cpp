/*
 * Drives the warehouse dialog, the warehouse list and the functions beneath them, then checks the
 * table rows, the running default in m_set.state and the default in the settings file. init()
 * opens the account set ahead of each test function and each data row, and the expected row counts
 * start from no warehouses. Boxes are modal, so a ModalScript has to exist before the call that
 * shows one; its steps record the text that is compared afterwards. addWarehouse() and
 * nameEverywhere() plant rows, and countNamed() tells where a name still stands.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "grid/datagrid.h"
#include "grid/datasetmodel.h"

#include "masterdata/warehouselist.h"
#include "masterdata/warehouses.h"
#include "settings/inifile.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// The warehouse list and dialog on a real account set: the checks, the default warehouse, the
// delete refusals and the rename that rewrites every table naming a warehouse.
class TestWarehouses : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }
    // Read apart from m_set.state because the two defaults can differ: after a delete the running
    // one is empty while the settings still hold the name.
    QString defaultInSettings() { return IniRead(m_set.state.settingsPath(), "SysSet", "DefaultCK"); }

    // Saves the dialog and returns the texts of the boxes it showed.
    static QStringList saveAnswering(TfrmEditCkInfo &dialog, int boxes = 1)
    {
        QStringList seen;
        QList<ModalScript::Step> steps;
        // One step for each expected box. The steps hold a reference to seen, so seen is declared
        // ahead of the script and outlives it.
        for (int i = 0; i < boxes; ++i)
            steps << [&seen](QWidget *w) {
                QString text;
                ModalScript::answerBox(&text)(w);
                seen << text;
            };
        ModalScript script(steps);
        dialog.save();
        // A box that does not come within five seconds adds a text of its own, so the caller's
        // comparison fails with a readable list instead of hanging.
        if (!QTest::qWaitFor([&] { return script.finished(); }, 5000))
            seen << QStringLiteral("(a box did not appear)");
        return seen + script.strays();
    }

    void addWarehouse(const QString &name, const QString &keeper = QStringLiteral("张三"))
    {
        Warehouses::add(db(), {name, QStringLiteral("一楼"), keeper, {}, {}, true}, QStringLiteral("管理员"),
                        QDateTime::currentDateTime());
    }

    // A row naming the warehouse in each place that holds warehouse names.
    void nameEverywhere(const QString &name)
    {
        // A bound parameter can stand for a value but not for a table name, so the table is put
        // into the text and the warehouse name is bound.
        for (const char *table : {"BUSBILL", "RKBILL", "LRBILL", "PDBILL"})
            db().execute(QStringLiteral("INSERT INTO %1 (BILLCODE, CKNAME) VALUES (:c, :n)").arg(table),
                         {{"c", QStringLiteral("%1-1").arg(table)}, {"n", name}});
        // Two transfers, each with the name on one side only, so that INCK and OUTCK are tested
        // separately.
        db().execute("INSERT INTO DBBILL (BILLCODE, INCK, OUTCK) VALUES ('DB-1', :n, '别处')", {{"n", name}});
        db().execute("INSERT INTO DBBILL (BILLCODE, INCK, OUTCK) VALUES ('DB-2', '别处', :n)", {{"n", name}});
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (:n, 'S1', 5)", {{"n", name}});
    }

    int countNamed(const QString &name)
    {
        int n = 0;
        // The references leave out the warehouse's own row, so ZLCKINFO is added. After
        // nameEverywhere() the sum is 4 bills + 2 transfers + 1 stock row + 1 own row = 8; a table
        // dropped from references() would lower it.
        for (const Reference &r : Warehouses::references() + QList<Reference>{{"ZLCKINFO", "CKNAME"}})
            n += db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :n").arg(r.table, r.column), {{"n", name}}).toInt();
        return n;
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.sUserName = QStringLiteral("管理员");
    }

    void theChecksRefuseInTheirOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keeper");
        QTest::addColumn<QString>("refusal");
        // Both fields are blank here and the name message is expected, which puts the name check
        // ahead of the keeper check. Spaces count as blank.
        QTest::newRow("no name") << "  " << "" << "仓库名称不能为空。";
        QTest::newRow("no keeper") << "二号仓" << " " << "仓管员不能为空。";
        QTest::newRow("a name taken") << "主仓" << "李四" << "已存在该仓库名称，请重新输入一个。";
    }
    void theChecksRefuseInTheirOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, keeper);
        QFETCH(QString, refusal);
        // Stored for every data row: it makes the third name a duplicate, and the final count of 1
        // shows that the refused save added nothing.
        addWarehouse(QStringLiteral("主仓"));
        TfrmEditCkInfo dialog(*m_set.dm);
        dialog.prepareAdd();
        dialog.edtCode()->setText(name);
        dialog.keeperBox()->setText(keeper);
        QCOMPARE(saveAnswering(dialog), QStringList{refusal});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLCKINFO").toInt(), 1);
    }

    void anAddedWarehouseBecomesTheDefaultOnlyOnceStored()
    {
        TfrmEditCkInfo dialog(*m_set.dm);
        dialog.prepareAdd();
        // The spaces around the name must be gone once it is stored, since the load and both
        // defaults below use the bare name.
        dialog.edtCode()->setText(QStringLiteral(" 东仓 "));
        dialog.keeperBox()->setText(QStringLiteral("王五"));
        dialog.stateBox()->setCurrentText(QStringLiteral("停用"));
        dialog.defaultBox()->setChecked(true);
        QCOMPARE(saveAnswering(dialog), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
        const WarehouseRecord stored = Warehouses::load(db(), QStringLiteral("东仓"));
        QCOMPARE(stored.keeper, QStringLiteral("王五"));
        QVERIFY(!stored.inUse);
        QCOMPARE(m_set.state.DefaultCK, QStringLiteral("东仓"));
        QCOMPARE(defaultInSettings(), QStringLiteral("东仓"));
        // The tick is cleared after a save, so the next record entered in the same dialog does not
        // take over the default unasked.
        QVERIFY(!dialog.defaultBox()->isChecked());

        // an add that fails (a keeper longer than the column) leaves the default as it was
        dialog.edtCode()->setText(QStringLiteral("西仓"));
        dialog.keeperBox()->setText(QString(600, u'王'));
        dialog.defaultBox()->setChecked(true);
        const QStringList seen = saveAnswering(dialog);
        QVERIFY2(seen.value(0).startsWith(QStringLiteral("提示：文本过长")), qPrintable(seen.join('|')));
        QCOMPARE(m_set.state.DefaultCK, QStringLiteral("东仓"));
        QCOMPARE(defaultInSettings(), QStringLiteral("东仓"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLCKINFO").toInt(), 1);
    }

    void editingLoadsTheRowAndKeepsItsName()
    {
        addWarehouse(QStringLiteral("主仓"));
        m_set.state.DefaultCK = QStringLiteral("主仓");
        TfrmEditCkInfo dialog(*m_set.dm);
        dialog.prepareEdit(QStringLiteral("主仓"));
        // Other tables refer to a warehouse by its name, so an edit may not change it; the rename
        // button leads to the path that rewrites them all.
        QVERIFY(!dialog.edtCode()->isEnabled());
        QVERIFY(dialog.defaultBox()->isChecked());
        // isHidden() is asked because the dialog is never shown here, and isVisible() would be
        // false for its children in any case.
        QVERIFY(!dialog.renameButton()->isHidden());
        QCOMPARE(dialog.keeperBox()->text(), QStringLiteral("张三"));
        dialog.phoneBox()->setText(QStringLiteral("0571-1234"));
        QCOMPARE(saveAnswering(dialog), QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
        QCOMPARE(Warehouses::load(db(), QStringLiteral("主仓")).phone, QStringLiteral("0571-1234"));
    }

    void aWarehouseNamedAnywhereIsNotDeleted_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("transfer source") << "INSERT INTO DBBILL (BILLCODE, INCK, OUTCK) VALUES ('DB-9', '别处', :n)";
        QTest::newRow("transfer target") << "INSERT INTO DBBILL (BILLCODE, INCK, OUTCK) VALUES ('DB-9', :n, '别处')";
        QTest::newRow("stock row") << "INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES (:n, 'S1')";
        QTest::newRow("stock-taking") << "INSERT INTO PDBILL (BILLCODE, CKNAME) VALUES ('PD-9', :n)";
    }
    void aWarehouseNamedAnywhereIsNotDeleted()
    {
        QFETCH(QString, place);
        const QString name = QStringLiteral("O'Neil 仓");   // a quote in the name
        addWarehouse(name);
        // Checked before and after the insert, so that the one planted row is proved to be what
        // makes the warehouse count as used.
        QVERIFY(!Warehouses::inUse(db(), name));
        db().execute(place, {{"n", name}});
        QVERIFY(Warehouses::inUse(db(), name));

        TfrmZlCkInfo list(*m_set.dm);
        list.refresh(QString());
        // DelRecord() is called without a name, so the list must already stand on this warehouse.
        QCOMPARE(list.currentKey(), name);
        QVERIFY(list.button(QStringLiteral("btnClass"))->isHidden());   // warehouses have no classes
        const DataSetModel *model = list.grid()->dataModel();
        QCOMPARE(model->displayText(0, model->dataSet().indexOf("CKSTATE")), QStringLiteral("启用"));
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            list.DelRecord();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("该仓库已使用，不有删除"));
        QVERIFY(Warehouses::exists(db(), name));
    }

    void deletingTheDefaultWarehouseEmptiesTheRunningDefault()
    {
        addWarehouse(QStringLiteral("主仓"));
        // Sets the running default and the one in the settings; the end of the test shows that the
        // delete empties only the first.
        Warehouses::makeDefault(m_set.state, QStringLiteral("主仓"));
        TfrmZlCkInfo list(*m_set.dm);
        list.refresh(QString());
        QString question;
        {
            ModalScript script({ModalScript::answerBox(&question)});
            list.DelRecord();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(question, QStringLiteral("是否真的要删除该仓库资料。"));
        QVERIFY(!Warehouses::exists(db(), QStringLiteral("主仓")));
        QCOMPARE(m_set.state.DefaultCK, QString());
        QCOMPARE(defaultInSettings(), QStringLiteral("主仓"));   // checked at the next start
    }

    void renamingRewritesEveryTableAndTheDefault()
    {
        const QString from = QStringLiteral("主仓");
        const QString to = QStringLiteral("总仓 'A'");
        addWarehouse(from);
        nameEverywhere(from);
        Warehouses::makeDefault(m_set.state, from);
        const int places = countNamed(from);
        QCOMPARE(places, 8);

        TfrmEditCkInfo dialog(*m_set.dm);
        dialog.prepareEdit(from);
        // Replaces the question for the new name with a fixed answer, so the only box left for the
        // script is the closing message.
        dialog.askNewName = [&](bool *ok) {
            *ok = true;
            return to;
        };
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.renameClicked();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("名称修改成功"));
        QCOMPARE(countNamed(from), 0);
        // The same count under the new name means that no row was lost or doubled; the quotes in
        // it would break a statement that spliced the name into its text.
        QCOMPARE(countNamed(to), places);
        QCOMPARE(m_set.state.DefaultCK, to);
        QCOMPARE(defaultInSettings(), to);

        // a name that is taken is refused
        addWarehouse(QStringLiteral("北仓"));
        const Outcome taken = Warehouses::rename(db(), m_set.state, to, QStringLiteral("北仓"));
        QCOMPARE(taken.message, QStringLiteral("系统已存在该名称，请输入另一个。"));
        QCOMPARE(countNamed(to), places);
    }

    void aRenameThatFailsInItsLastStatementChangesNothing()
    {
        const QString from = QStringLiteral("主仓");
        addWarehouse(from);
        nameEverywhere(from);
        Warehouses::makeDefault(m_set.state, from);
        // the warehouse's own row is written last: make that write fail
        db().execute("CREATE EXCEPTION E_NO_RENAME 'no rename'");
        // Raises only when CKNAME changes, so other updates of the table still pass. The exception
        // has to be created before the trigger that names it.
        db().execute("CREATE TRIGGER T_NO_RENAME FOR ZLCKINFO BEFORE UPDATE AS BEGIN "
                     "IF (NEW.CKNAME <> OLD.CKNAME) THEN EXCEPTION E_NO_RENAME; END");
        const Outcome o = Warehouses::rename(db(), m_set.state, from, QStringLiteral("新仓"));
        QVERIFY(!o.ok());
        QVERIFY2(o.message.startsWith(QStringLiteral("错误：")), qPrintable(o.message));
        // By the time the trigger fires the other seven places have been rewritten, so finding all
        // 8 under the old name proves that they were rolled back together.
        QCOMPARE(countNamed(from), 8);
        QCOMPARE(countNamed(QStringLiteral("新仓")), 0);
        // The running default is no part of the database transaction, so it may change only after
        // the rename has succeeded.
        QCOMPARE(m_set.state.DefaultCK, from);
    }
};

QS_TEST_GUI_MAIN(TestWarehouses)
#include "tst_warehouses.moc"
