/*
 * Drives the column dialogs as a user would and checks what they leave in the grid and in
 * SYSFIELDINFO. A grid is filled and handed to prepare, the check boxes and captions are changed
 * through the dialog's list, and save applies them. Save puts up message boxes, so the ModalScript
 * that answers them has to exist before save is called. Hiding shows in the same grid at once,
 * while a new caption is looked up in the database and in a second grid built afterwards.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "grid/datagrid.h"
#include "grid/gridcolset.h"
#include "grid/setcoldialog.h"
#include "masterdata/goodslist.h"

#include <QDir>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {


} // namespace

// The column settings dialog on a real account set: visibility at once, captions stored.
class TestSetCol : public QObject
{
    Q_OBJECT

private:
    // Declared before the two references below, which are bound to its members: members are
    // initialised in order of declaration.
    TestSupport::OpenAccountSet m_set;
    GlobalState &m_g = m_set.state;
    std::unique_ptr<Tdm> &m_dm = m_set.dm;

    // Reads the caption straight from the table, past anything the program holds in memory.
    // COALESCE lets an empty flag find a row whose FLAG is NULL as well as one where it is empty.
    QString storedCaption(const QString &table, const QString &field, const QString &flag)
    {
        return m_dm->connection()
            .scalar("SELECT SHOWNAME FROM SYSFIELDINFO WHERE FTABLENAME = :t AND FFIELDNAME = :f AND COALESCE(FLAG, '') = :g",
                    {{"t", table}, {"f", field}, {"g", flag}})
            .toString();
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so both rows of
    // the saving test start from a newly opened set.
    void init()
    {
        QVERIFY(m_set.open());
    }
    void cleanup() { m_dm.reset(); }

    // The flag is what follows the "frm" prefix, whatever its case, but just for some windows:
    // frmSpInfo gives an empty flag, which the goods list row below relies on.
    void flagsOfTheWindows()
    {
        QCOMPARE(TfrmSetCol::flagOf("frmSXCH"), QString("SXCH"));
        QCOMPARE(TfrmSetCol::flagOf("FRMSCRK"), QString("SCRK"));
        QCOMPARE(TfrmSetCol::flagOf("frmSpInfo"), QString());
    }

    // A master list's "表格列设置" renames the captions of the list's own table, as it is
    // shown: the goods list, with or without the goods not in use.
    void aMasterListsColumnDialogKeepsItsTablesCaptions()
    {
        for (bool hideDisabled : {false, true}) {
            TfrmZlSp list(*m_dm);
            // Clicks only when the box differs from the wanted state, so the test does not depend
            // on how the list starts.
            if (list.hideDisabledBox()->isChecked() != hideDisabled)
                list.hideDisabledBox()->click();
            list.refresh(QString());
            QString table;
            // Set up before the trigger below, because the dialog is answered while the menu
            // action is still running. The table name is noted first, then reject closes the
            // dialog without saving.
            ModalScript script({[&](QWidget *w) {
                auto *dialog = qobject_cast<TfrmSetCol *>(w);
                QVERIFY2(dialog, w->metaObject()->className());
                table = dialog->table();
                dialog->reject();
            }});
            QPushButton *more = list.findChild<QPushButton *>("btnSet");
            QVERIFY(more && more->menu());
            more->menu()->actions().value(0)->trigger();
            QVERIFY(script.finished());
            QCOMPARE(table, QStringLiteral("ZLSPINFO"));
        }
    }

    void savingHidesColumnsAndStoresCaptions_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("flag");
        QTest::newRow("goods list: no flag") << "frmSpInfo" << "";
        QTest::newRow("sales deliveries: SXCH") << "frmSXCH" << "SXCH";
    }
    // Hides one column and renames another in one save, then follows the caption from the database
    // to the running program and to a grid filled after InitVar.
    void savingHidesColumnsAndStoresCaptions()
    {
        QFETCH(QString, form);
        QFETCH(QString, flag);
        DataGrid grid;
        grid.setRows(m_dm->connection().query("SELECT SPCODE, SPNAME, SPKG FROM ZLSPINFO"));
        DbServices(*m_dm).GetFieldInfo(&grid, {"ZLSPINFO", {}, {}});
        TfrmSetCol dialog(*m_dm);
        QVERIFY(dialog.prepare(&grid, "ZLSPINFO", true, form));
        // One row for each column of the query, in its order: row 1 is SPNAME and row 2 is SPKG.
        // Cell 0 carries the check box and cell 1 the caption.
        QCOMPARE(dialog.list()->rowCount(), 3);
        QCOMPARE(dialog.list()->item(1, 1)->text(), QStringLiteral("商品名称"));
        dialog.list()->item(2, 0)->setCheckState(Qt::Unchecked);   // hide the model column (规格型号)
        // The rename works on the current row, so SPNAME has to be selected first.
        dialog.list()->setCurrentCell(1, 1);
        // Stands in for the name prompt. The blanks around the name are deliberate: the stored
        // caption is compared without them.
        dialog.askName = [](const QString &, bool *ok) {
            *ok = true;
            return QStringLiteral(" 品名 ");
        };
        dialog.renameSelected();
        QString seen;
        // Two boxes are answered in turn, and the text of the second is kept for the comparison
        // below.
        ModalScript script({ModalScript::answerBox(nullptr), ModalScript::answerBox(&seen)});
        dialog.save();
        QVERIFY(script.finished());
        QCOMPARE(seen, QStringLiteral("设置成功,下次进入该窗口后生效。"));
        QVERIFY(grid.isColumnHidden(2));
        QCOMPARE(storedCaption("ZLSPINFO", "SPNAME", flag), QStringLiteral("品名"));
        // the next window of this run sees the caption too
        QCOMPARE(DbServices(*m_dm).GetFieldInfoOnlyOne("x", {"ZLSPINFO", QString("SPNAME"), flag.isEmpty() ? std::optional<QString>() : flag}),
                 QStringLiteral("品名"));
        // the window opened again (next run: captions loaded from the database) shows it
        m_dm->InitVar();
        DataGrid again;
        again.setRows(m_dm->connection().query("SELECT SPCODE, SPNAME, SPKG FROM ZLSPINFO"));
        DbServices(*m_dm).GetFieldInfo(&again, {"ZLSPINFO", {}, flag.isEmpty() ? std::optional<QString>() : flag});
        QCOMPARE(again.columnTitle(1), QStringLiteral("品名"));
    }

    void billGridColumnsAreHiddenAndShownAtSeventyPixels()
    {
        // Column 0 is the line number, so row n of the dialog stands for grid column n + 1: row 1
        // is the name in column 2, row 2 the quantity in column 3.
        QTableWidget grid(3, 4);
        grid.setHorizontalHeaderLabels({"序号", QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("数量")});
        grid.setColumnWidth(2, 180);
        grid.setColumnHidden(3, true);
        TfrmstrGridColSet dialog;
        QVERIFY(dialog.prepare(&grid));
        QCOMPARE(dialog.list()->rowCount(), 3);   // the line number is not listed
        QCOMPARE(dialog.list()->item(2, 0)->checkState(), Qt::Unchecked);
        dialog.list()->item(1, 0)->setCheckState(Qt::Unchecked);   // hide the name
        dialog.list()->item(2, 0)->setCheckState(Qt::Checked);     // show the quantity again
        QString seen;
        ModalScript script({ModalScript::answerBox(nullptr), ModalScript::answerBox(&seen)});
        dialog.save();
        QVERIFY(script.finished());
        QCOMPARE(seen, QStringLiteral("设置成功。"));
        QVERIFY(grid.isColumnHidden(2));
        QVERIFY(!grid.isColumnHidden(3));
        // A column shown again gets a fixed width of 70.
        QCOMPARE(grid.columnWidth(3), 70);
        QVERIFY(!grid.isColumnHidden(1));
    }

    void withoutRenamingNothingIsStored()
    {
        DataGrid grid;
        grid.setRows(m_dm->connection().query("SELECT SPCODE, SPNAME FROM ZLSPINFO"));
        TfrmSetCol dialog(*m_dm);
        QVERIFY(dialog.prepare(&grid, "ZLSPINFO", false, "frmQuery"));
        // The dialog is never shown, so isVisible would be false for any button; isHidden is true
        // here because the button itself was hidden.
        QVERIFY(dialog.findChild<QPushButton *>("btnRename")->isHidden());
        dialog.checkAll(false);
        ModalScript script({ModalScript::answerBox(nullptr), ModalScript::answerBox(nullptr)});
        dialog.save();
        QVERIFY(script.finished());
        QVERIFY(grid.isColumnHidden(0) && grid.isColumnHidden(1));
        QCOMPARE(storedCaption("ZLSPINFO", "SPNAME", ""), QStringLiteral("商品名称"));
        // Without a grid prepare refuses and returns false.
        QVERIFY(!dialog.prepare(nullptr, "ZLSPINFO", false, "x"));
    }
};

QS_TEST_GUI_MAIN(TestSetCol)
#include "tst_setcol.moc"
