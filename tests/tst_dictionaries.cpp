/*
 * Drives the dictionary dialog and its entry editor against an opened account set, and checks the
 * outcome both in the grid and in the ZLTYPE table. Each test gets its set from init and gives up
 * the data module in cleanup. Message boxes are modal and would block the test, so a ModalScript
 * that answers them is created before the call that raises them. The editor is reached through the
 * runEditor hook, which receives the dialog and tells whether an entry is being added or edited.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "session/tdm.h"
#include "grid/datagrid.h"
#include "masterdata/dictionaries.h"
#include "masterdata/groupdialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {


} // namespace

// The dictionary dialog as a maintenance window and as a picker, on a real account set.
class TestDictionaries : public QObject
{
    Q_OBJECT

private:
    // Declared before the two references below, because members are initialised in declaration
    // order and both bind into this object.
    TestSupport::OpenAccountSet m_set;
    GlobalState &m_g = m_set.state;
    std::unique_ptr<Tdm> &m_dm = m_set.dm;

    // Asks the database rather than the grid, so a test can tell a stored change from a displayed
    // one.
    int count(int type) { return m_dm->connection().scalar("SELECT COUNT(*) FROM ZLTYPE WHERE TYPE = :t", {{"t", type}}).toInt(); }

private slots:
    void init()
    {
        // When this check fails, Qt Test skips the test function, so the tests may rely on an open
        // set.
        QVERIFY(m_set.open());
    }
    void cleanup() { m_dm.reset(); }

    void kindsHaveTheirCaptionsAndMenuItems()
    {
        QCOMPARE(Dictionaries::captionOf(6), QStringLiteral("计量单位管理"));
        QCOMPARE(Dictionaries::captionOf(10), QStringLiteral("入库类型管理"));
        // A number that names no kind gives an empty caption; likewise a menu item that opens no
        // dictionary gives 0 below.
        QCOMPARE(Dictionaries::captionOf(4), QString());
        QCOMPARE(Dictionaries::typeOfMenu("mmcarno"), 9);
        QCOMPARE(Dictionaries::typeOfMenu("mmOutType"), 11);
        QCOMPARE(Dictionaries::typeOfMenu("mmSXCH"), 0);
    }

    void theEntryDialogOpensWithTheFocusInItsField()
    {
        TfrmEditType dialog(*m_dm, 9);
        dialog.prepareAdd();
        dialog.show();
        // Keyboard focus is settled only once the window is on screen, so the focus check has to
        // wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.nameBox()));
        // typed text lands in the field, and Enter saves it
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ABC-9"));
        QCOMPARE(dialog.nameBox()->text(), QStringLiteral("ABC-9"));
        QString seen;
        // Must exist before Enter is sent: saving raises a box inside the key event, and its text
        // ends up in seen.
        ModalScript script({ModalScript::answerBox(&seen)});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(script.finished());
        QCOMPARE(seen, QStringLiteral("保存成功，可继续录入下笔记录。"));
        // the tab order follows the layout: from the field to the first usable button
        dialog.nameBox()->setFocus();
        QTest::keyClick(dialog.nameBox(), Qt::Key_Tab);
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.btnSave()));
    }

    void entriesAreAddedRenamedDeletedAndChosen()
    {
        TfrmGroup group(*m_dm);
        group.load(9);   // vehicles: none yet
        QCOMPARE(group.windowTitle(), QStringLiteral("送货车号管理"));
        QCOMPARE(group.grid()->model()->rowCount(), 0);
        group.choose();   // nothing to choose: the dialog stays, nothing is returned
        QVERIFY(group.FClassName.isEmpty());
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            // With no row to edit, a notice appears instead of the editor.
            group.editEntry();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("当前没有数据。"));

        // add two entries of the same name (allowed), the second through Enter in the field
        QStringList saved;
        // Takes the place of running the editor, so its fields can be filled from code. Here one
        // visit saves two entries, since the dialog stays usable after a save.
        group.runEditor = [&saved](TfrmEditType &dialog, bool add) {
            QVERIFY(add);
            QVERIFY(dialog.edtCode()->isHidden());
            // The blanks around the name are not kept: the edit further down finds the name
            // without them.
            dialog.nameBox()->setText(QStringLiteral(" 苏E·12345 "));
            ModalScript script({ModalScript::answerBox(nullptr)});
            dialog.save();
            QVERIFY(script.finished());
            QVERIFY(dialog.nameBox()->text().isEmpty());   // ready for the next entry
            dialog.nameBox()->setText(QStringLiteral("苏E·12345"));
            ModalScript again({ModalScript::answerBox(nullptr)});
            QTest::keyClick(dialog.nameBox(), Qt::Key_Return);
            QVERIFY(again.finished());
            saved << "done";
        };
        group.addEntry();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(count(9), 2);
        QCOMPARE(group.grid()->model()->rowCount(), 2);

        // a blank name is refused
        group.runEditor = [&seen](TfrmEditType &dialog, bool) {
            dialog.nameBox()->setText("   ");
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.save();
            QVERIFY(script.finished());
        };
        group.addEntry();
        QCOMPARE(seen, QStringLiteral("名称不能为空。"));
        // The count is still 2, so the refused save stored nothing.
        QCOMPARE(count(9), 2);

        // rename the first; a record that copied the old name keeps it
        m_dm->connection().execute("INSERT INTO BUSBILL (BILLCODE, CARNO) VALUES ('XS.1', '苏E·12345')");
        // Editing works on the grid's current row, so the row is selected first.
        group.grid()->setCurrentIndex(group.grid()->model()->index(0, 1));
        group.runEditor = [](TfrmEditType &dialog, bool add) {
            QVERIFY(!add);
            QCOMPARE(dialog.nameBox()->text(), QStringLiteral("苏E·12345"));
            dialog.nameBox()->setText(QStringLiteral("苏E·99999"));
            ModalScript script({ModalScript::answerBox(nullptr)});
            dialog.save();
            QVERIFY(script.finished());
        };
        group.editEntry();
        // Both entries had the same name, yet exactly one has the new one: the rename goes by the
        // entry, not by its name.
        QCOMPARE(m_dm->connection().scalar("SELECT COUNT(*) FROM ZLTYPE WHERE TYPENAME = '苏E·99999'").toInt(), 1);
        // The bill holds the car number as text of its own, so the rename does not reach it.
        QCOMPARE(m_dm->connection().scalar("SELECT CARNO FROM BUSBILL").toString(), QStringLiteral("苏E·12345"));

        // delete asks first
        group.grid()->setCurrentIndex(group.grid()->model()->index(1, 1));
        {
            // The second argument is the answer: false declines, so the count stays 2, and true in
            // the next block confirms and brings it to 1.
            ModalScript script({ModalScript::answerBox(&seen, false)});
            group.deleteEntry();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("确定要删除选中的项目吗？"));
        QCOMPARE(count(9), 2);
        {
            ModalScript script({ModalScript::answerBox(nullptr, true)});
            group.deleteEntry();
            QVERIFY(script.finished());
        }
        QCOMPARE(count(9), 1);

        // choosing returns the trimmed name
        group.grid()->setCurrentIndex(group.grid()->model()->index(0, 1));
        group.choose();
        QCOMPARE(group.FClassName, QStringLiteral("苏E·99999"));
        // Choosing also closes the dialog as accepted, which is how a caller can tell a choice
        // from a cancelled picker.
        QCOMPARE(group.result(), int(QDialog::Accepted));
    }
};

QS_TEST_GUI_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
