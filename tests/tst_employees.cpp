/*
 * Drives the employee dialog and list through their own widgets and then checks the result in the
 * database, the settings in memory and the settings file. QtTest calls init() before each test
 * function and each data row, so a test starts with one department, kept in m_department, and adds
 * the employees it needs. Dialog tests fill in the fields and pass the dialog to saveAnswering(),
 * which returns the texts of the message boxes for comparison. Setting up records with
 * addEmployee() goes past the dialog and its checks.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "masterdata/employeelist.h"
#include "masterdata/employees.h"
#include "settings/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

// The employee list and dialog on a real account set: the checks in their order, automatic
// numbers taken at save time, a number that another employee has, the default handler, the
// grey rows of employees who left and the pinyin codes of the loaded page.
class TestEmployees : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;
    QString m_department;   // "1)销售部"

    Connection &db() { return m_set.db(); }

    // Saves and returns the text of the box that appeared, followed by whatever the script reports
    // as strays. Comparing the result with a one-element list therefore checks both the wording
    // and that nothing else came up.
    static QStringList saveAnswering(TfrmBaseBaseInfoInput &dialog)
    {
        QStringList seen;
        // The script is in place before save(), which may open its box before returning. The
        // handler holds a reference to seen, so seen is declared first and outlives the script.
        ModalScript script({[&seen](QWidget *w) {
            QString text;
            ModalScript::answerBox(&text)(w);
            seen << text;
        }});
        dialog.save();
        // After five seconds without the box a marker text joins the list, so the caller's
        // comparison fails with a readable reason.
        if (!QTest::qWaitFor([&] { return script.finished(); }, 5000))
            seen << QStringLiteral("(a box did not appear)");
        return seen + script.strays();
    }

    void addEmployee(const QString &code, const QString &name, bool employed = true)
    {
        EmployeeRecord r;
        r.code = code;
        r.name = name;
        r.employed = employed;
        // The id is the part before the bracket: "1)销售部" gives "1", stored as 1.
        r.classId = m_department.section(u')', 0, 0).toInt();
        r.joined = QDate(2026, 1, 5);
        Employees::add(db(), r, Actor::administrator(), QDateTime::currentDateTime());
    }

    // Settings that prepareAdd() depends on, such as AutoEmpCode, must be set before this call.
    // The chooser is replaced by one that answers with the test department, so no selection window
    // is needed.
    std::unique_ptr<TfrmEditEmployee> newDialog()
    {
        auto d = std::make_unique<TfrmEditEmployee>(*m_set.dm);
        d->prepareAdd();
        d->chooseClass = [this](const QString &) { return m_department; };
        return d;
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.sUserName = QStringLiteral("管理员");
        // The settings object is shared by the tests and one of them turns automatic numbers on;
        // the others type their own.
        m_set.state.AutoEmpCode = 0;
        // The id comes from the insert itself, so the tests don't depend on which number the
        // database hands out.
        const int id = db().query("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (0, '销售部') RETURNING ID").integer(0, "ID");
        m_department = QStringLiteral("%1)销售部").arg(id);
    }

    void theChecksRefuseInTheirOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("department");
        QTest::addColumn<QString>("refusal");
        // The rows fix the order of the checks: this one is wrong in number, name and department,
        // yet only the number may be reported. Each following row repairs one more field. A single
        // blank counts as empty.
        QTest::newRow("no number") << " " << "" << false << "工号不能为空。";
        QTest::newRow("no name") << "E9" << " " << false << "姓名不能为空。";
        QTest::newRow("no department") << "E9" << "张三" << false << "请选择所属分类。";
        QTest::newRow("a number taken") << "E1" << "张三" << true << "系统已存在相同的工号。";
    }
    void theChecksRefuseInTheirOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, department);
        QFETCH(QString, refusal);
        // E1 exists in every row, so the final count of 1 shows that the refused save added
        // nothing.
        addEmployee(QStringLiteral("E1"), QStringLiteral("李四"));
        auto dialog = newDialog();
        dialog->edtCode()->setText(code);
        dialog->nameBox()->setText(name);
        if (department)
            dialog->departmentBox()->setText(m_department);
        QCOMPARE(saveAnswering(*dialog), QStringList{refusal});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLEMPLOYEE").toInt(), 1);
    }

    void anAddedEmployeeIsStoredWithItsPinyinAndDepartment()
    {
        auto dialog = newDialog();
        // The blanks are deliberate: the record is looked up below as plain "E7".
        dialog->edtCode()->setText(QStringLiteral(" E7 "));
        dialog->nameBox()->setText(QStringLiteral("王小明"));
        // The code is already there before saving, as soon as the name changes.
        QCOMPARE(dialog->pinyinBox()->text(), QStringLiteral("WXM"));
        dialog->stateBox()->setCurrentText(QStringLiteral("离职"));
        dialog->departmentBox()->setText(m_department);
        dialog->defaultBox()->setChecked(true);
        QCOMPARE(saveAnswering(*dialog), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
        const EmployeeRecord stored = Employees::load(db(), QStringLiteral("E7"));
        QCOMPARE(stored.name, QStringLiteral("王小明"));
        QCOMPARE(stored.pinyin, QStringLiteral("WXM"));
        QVERIFY(!stored.employed);
        QCOMPARE(QString::number(stored.classId), m_department.section(u')', 0, 0));
        QCOMPARE(m_set.state.DefaultEmp, QStringLiteral("王小明"));
        QCOMPARE(IniRead(m_set.state.settingsPath(), "SysSet", "DefaultEmp"), QStringLiteral("王小明"));

        // a failed save (a name longer than its column) does not make a default handler
        dialog->edtCode()->setText(QStringLiteral("E8"));
        // 1100 characters against a limit of 1000.
        dialog->nameBox()->setText(QString(1100, u'长'));
        dialog->departmentBox()->setText(m_department);
        dialog->defaultBox()->setChecked(true);
        const QStringList seen = saveAnswering(*dialog);
        // value(0) yields an empty string if no box was seen, so the check fails instead of
        // reading past the list.
        QVERIFY2(seen.value(0).startsWith(QStringLiteral("提示：姓名最多 1000 个字符")), qPrintable(seen.join('|')));
        QCOMPARE(m_set.state.DefaultEmp, QStringLiteral("王小明"));
    }

    void automaticNumbersAreTakenAtSaveTime()
    {
        m_set.state.AutoEmpCode = 1;
        auto first = newDialog();
        auto second = newDialog();
        QVERIFY(first->autoCodeBox()->isChecked());
        QVERIFY(!first->edtCode()->isEnabled());
        // both dialogs open at once propose the same number; each stores a number of its own
        QCOMPARE(first->edtCode()->text(), second->edtCode()->text());
        for (auto *d : {first.get(), second.get()}) {
            d->nameBox()->setText(QStringLiteral("新员工"));
            d->departmentBox()->setText(m_department);
            QCOMPARE(saveAnswering(*d), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
        }
        // Two employees stored under one number would give 1 here.
        QCOMPARE(db().scalar("SELECT COUNT(DISTINCT EMPCODE) FROM ZLEMPLOYEE").toInt(), 2);

        // unticking switches the setting off at once and frees the field
        first->autoCodeBox()->click();
        // Nothing has been saved since the click, so both the value in memory and the one in the
        // file must come from the click itself.
        QCOMPARE(m_set.state.AutoEmpCode, 0);
        QCOMPARE(IniRead(m_set.state.settingsPath(), "SysSet", "AutoEmpCode"), QStringLiteral("0"));
        QVERIFY(first->edtCode()->isEnabled());
        QVERIFY(first->edtCode()->text().isEmpty());
    }

    void aNumberOfAnotherEmployeeIsRefusedOnEdit()
    {
        addEmployee(QStringLiteral("E1"), QStringLiteral("李四"));
        addEmployee(QStringLiteral("E2"), QStringLiteral("王五"));
        // Built directly, because newDialog() prepares a dialog for adding.
        TfrmEditEmployee dialog(*m_set.dm);
        dialog.prepareEdit(QStringLiteral("E2"));
        QVERIFY(dialog.edtCode()->isEnabled());
        QVERIFY(!dialog.autoCodeBox()->isEnabled());
        QCOMPARE(dialog.departmentBox()->text(), m_department);
        dialog.edtCode()->setText(QStringLiteral("E1"));
        dialog.nameBox()->setText(QStringLiteral("王五五"));
        dialog.departmentBox()->setText(m_department);
        QCOMPARE(saveAnswering(dialog), QStringList{QStringLiteral("系统已存在相同工号，请重新输入。")});
        // The refused save must leave the record whole: the name box already says 王五五, the stored
        // name is still 王五.
        QCOMPARE(Employees::load(db(), QStringLiteral("E2")).name, QStringLiteral("王五"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPCODE = 'E1'").toInt(), 1);

        // a free number is taken, in place
        dialog.edtCode()->setText(QStringLiteral("E3"));
        QCOMPARE(saveAnswering(dialog), QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
        QCOMPARE(Employees::load(db(), QStringLiteral("E3")).name, QStringLiteral("王五五"));
        // With E3 present and E2 gone, the record was renumbered and not copied.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPCODE = 'E2'").toInt(), 0);
    }

    void theListGreysLeaversAndCodesOnlyItsPage()
    {
        addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
        addEmployee(QStringLiteral("E2"), QStringLiteral("李四"), false);
        addEmployee(QStringLiteral("E3"), QStringLiteral("王五"));
        // Three employees with two to a page leave E3 off the loaded page.
        m_set.state.iPageSize = 2;
        TfrmZlEmployee list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(list.grid()->model()->rowCount(), 2);
        const auto colour = [&](int row) { return list.grid()->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
        // A row without a colour of its own gives an empty variant, which converts to an invalid
        // QColor.
        QVERIFY(!colour(0).isValid());
        QCOMPARE(colour(1), QColor(0x80, 0x80, 0x80));
        // the state in words
        const DataSetModel *model = list.grid()->dataModel();
        const int state = model->dataSet().indexOf("EMPSTATE");
        QCOMPARE(model->displayText(0, state), QStringLiteral("在职"));
        QCOMPARE(model->displayText(1, state), QStringLiteral("离职"));
        // the department by its name, the stored id unchanged
        const int department = model->dataSet().indexOf("CLASSID");
        QCOMPARE(model->displayText(0, department), m_department);
        QCOMPARE(model->dataSet().value(0, department).toInt(), m_department.section(u')', 0, 0).toInt());

        // Clearing all three codes first means that any code found afterwards was written by
        // generatePinyin().
        db().execute("UPDATE ZLEMPLOYEE SET IMCODE = NULL");   // records of an account set from before they were computed
        ModalScript script({ModalScript::answerBox(nullptr)});
        list.generatePinyin();
        QTRY_VERIFY(script.finished());
        QCOMPARE(Employees::load(db(), QStringLiteral("E1")).pinyin, QStringLiteral("ZS"));
        QCOMPARE(Employees::load(db(), QStringLiteral("E2")).pinyin, QStringLiteral("LS"));
        // E3 keeps the NULL set above, which compares equal to an empty string.
        QCOMPARE(Employees::load(db(), QStringLiteral("E3")).pinyin, QString());   // not on the page
    }
};

QS_TEST_GUI_MAIN(TestEmployees)
#include "tst_employees.moc"
