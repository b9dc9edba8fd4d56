/*
 * Plays the program's dialogs through simulated key presses, one table row per dialog, and checks
 * by pixel count that the focus frame is painted. initTestCase opens an account set, seeds it and
 * fills m_walks with a factory, the expected tab stops, a text and an Enter check per dialog; the
 * data slot turns the list's indexes into rows, and the test slot plays one Walk. The dialog in
 * play is published in s_dialog, which focused() and the Enter checks read, so it must be set
 * before them. A factory runs when its row runs, and the database and global state are shared, so
 * rows see what earlier rows saved or set.
 */
#include "admin/operatordialog.h"
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "admin/exitdialog.h"
#include "admin/operatorlogin.h"
#include "admin/lockdialog.h"
#include "admin/ownpassworddialog.h"
#include "admin/questiondialog.h"
#include "admin/serverconfigdialog.h"
#include "common/focusframe.h"
#include "common/messagebox.h"
#include "bills/selectbill.h"
#include "exchange/excelimport.h"
#include "grid/datagrid.h"
#include "grid/gridcolset.h"
#include "grid/setcoldialog.h"
#include "masterdata/classselect.h"
#include "masterdata/dictionaries.h"
#include "masterdata/customerlist.h"
#include "masterdata/employeelist.h"
#include "masterdata/goodslist.h"
#include "masterdata/pickerdialogs.h"
#include "masterdata/groupdialog.h"
#include "masterdata/warehouselist.h"
#include "printing/barcodelabels.h"
#include "printing/billreportdialog.h"
#include "printing/reportstore.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "session/dbservices.h"
#include "shell/accountsetdialog.h"
#include "shell/logindialog.h"
#include "shell/startnotices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// A control as a user names it: its form label, its button text, else its object name.
QString describe(QWidget *w)
{
    // A lost focus gets a name too, so a comparison fails with readable text instead of a null
    // access.
    if (!w)
        return QStringLiteral("(nothing)");
    // Qt gives its own inner widgets names that begin with qt_; such a name says nothing to a
    // user, so the label, the button text and the class are tried instead.
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    // labelForField() gives null unless the widget itself is the field of a row. A line edit
    // nested in a row's inner layout is therefore not found here and ends up as "QLineEdit", as
    // four stops of the goods row do.
    for (QFormLayout *form : w->window()->findChildren<QFormLayout *>())
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(w)))
            return label->text().remove(u'&').trimmed();
    // Just the ampersand goes, the shortcut letter stays: "关闭(&C)" becomes "关闭(C)", which is the
    // form the stops lists use.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text().remove(u'&');
    // Unnamed controls of one class look alike here, so a stops list can tell them apart by
    // position alone.
    return QString::fromLatin1(w->metaObject()->className());
}

// A QPointer, because each row destroys its dialog on return: the pointer then turns null by
// itself and focused() does not touch a dead widget.
QPointer<QWidget> s_dialog;   // the dialog being walked

// Where the keys go: the focus, or the dialog's focus while a box it opened has just closed.
QWidget *focused()
{
    if (QWidget *w = QApplication::focusWidget())
        return w;
    if (!s_dialog)
        return nullptr;
    // The application has no focus widget while none of its windows is active, but the dialog
    // still remembers which child had the focus. If no child had it, the key goes to the dialog
    // itself.
    return s_dialog->focusWidget() ? s_dialog->focusWidget() : s_dialog.data();
}

// Types the text as a user does: letters and digits as keys, Chinese through the input method.
void typeText(QWidget *w, const QString &text)
{
    // "Abc123" becomes six key clicks, "张三" two input method events with one character each.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QInputMethodEvent composed;
            // A commit string enters the text at once, with no composition left open that a
            // following Enter might act on.
            composed.setCommitString(QString(c));
            QApplication::sendEvent(w, &composed);
        }
    }
}

QString textOf(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    // Other widgets give an empty string, which also equals the text of an empty field. The checks
    // for an emptied field therefore compare describe(focused()) first, to prove which control is
    // being read.
    return QString();
}

// What a user does with one dialog, from the keyboard alone.
struct Walk
{
    // Becomes the name of the test row, so a failure shows which dialog it came from.
    QString name;
    // Makes a new dialog that is prepared but not yet shown; the caller owns it and destroys it at
    // the end of the row.
    std::function<std::unique_ptr<QDialog>()> open;
    // the controls Tab visits from the first one, in order (the first is where the focus opens)
    QStringList stops;
    // typed into the first control
    QString typed;
    // presses Enter in the first control (after typing) and checks what it did
    std::function<void(QDialog &)> enter;
    // False for the rows whose Enter check already ends the dialog with Accepted, the lock screen
    // and the dictionary; the Esc step is then left out.
    bool escapeCloses = true;
};

} // namespace

// Every dialog driven with the keyboard alone: where the focus opens, the tab order, what
// typing and Enter do, and that Esc closes. The Enter rules of the program are stated here:
// Enter moves to the next control in entry windows (the edit dialogs, the password dialogs,
// the server settings), and does the window's action where there is one obvious action (the
// login and lock password, a dictionary name, the account-set list, a print format).
class TestKeyboard : public QObject
{
    Q_OBJECT

private:
    // Holds the database module and the global state that the walks refer to, so it has to outlive
    // them. Members are destroyed in reverse order, which is why it stands first.
    TestSupport::OpenAccountSet m_set;
    QList<Walk> m_walks;
    // This grid and the next are members because column dialogs receive their addresses in rows
    // that run long after initTestCase has returned.
    DataGrid m_grid;
    QTableWidget m_billGrid{2, 3};
    std::unique_ptr<ReportStore> m_store;

    // Enter moved the focus from the first control to the named one.
    static std::function<void(QDialog &)> movesTo(const QString &next)
    {
        // The name is captured by value: the check runs in a later test function, when the
        // argument given to movesTo may be gone.
        return [next](QDialog &) {
            QWidget *from = focused();
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(describe(focused()), next);
        };
    }
    // Enter opened a message box with this text (and it was answered).
    static std::function<void(QDialog &)> answersWith(const QString &message)
    {
        // A failing QCOMPARE or QVERIFY in here returns from this lambda alone, not from the test
        // function, so the caller has to ask whether the test has failed.
        return [message](QDialog &) {
            QString seen;
            // Set up before the key is pressed, because a modal box runs its own event loop and
            // can hold up keyClick() until something answers it.
            ModalScript script({ModalScript::answerBox(&seen)});
            QTest::keyClick(focused(), Qt::Key_Return);
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, message);
            // Closing the box may leave no window active. The dialog is made active again so that
            // later keys, such as the Esc at the end of the row, find their control.
            s_dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s_dialog));
        };
    }

private slots:
    void initTestCase()
    {
        // Must succeed before dm is dereferenced below. On failure QVERIFY leaves the function,
        // and Qt Test then skips the test functions, so no row meets an empty m_walks.
        QVERIFY(m_set.open());
        Tdm &dm = *m_set.dm;
        GlobalState &g = m_set.state;
        // QFile::copy() does not overwrite, so this also requires that the folder has no
        // defaults.ini yet.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/defaults.ini", m_set.dir.filePath("defaults.ini")));
        // The lock screen row types this same text and expects Enter to be accepted, so the two
        // have to be changed together.
        OperatorLogin::rememberLoginPassword(g, QStringLiteral("Abc123"));   // as typed at login
        SchemaBuilder::ensureDataFolder(g.dataDir());
        auto catalogue = AccountSetCatalogue::openLocal(g.dataDir());
        // Gives the account-set list an entry for Enter to act on. The account sets row passes the
        // same last argument to its dialog.
        QVERIFY(catalogue->create(QStringLiteral("一店"), QString(), QStringLiteral("123")).ok());
        m_grid.setRows(dm.connection().query("SELECT SPCODE, SPNAME, SPKG FROM ZLSPINFO"));
        DbServices(dm).GetFieldInfo(&m_grid, {"ZLSPINFO", {}, {}});
        m_store = std::make_unique<ReportStore>(dm.connection());
        // Three labels for the three columns m_billGrid was built with.
        m_billGrid.setHorizontalHeaderLabels({"序号", QStringLiteral("商品编码"), QStringLiteral("数量")});

        // These lambdas run after initTestCase has returned. Capturing dm and g by reference still
        // works, since both are references to objects reached through m_set, and the grids and the
        // store are reached through this. An ordinary local variable captured the same way would
        // dangle.
        m_walks = {
            {"login", [&] { return std::make_unique<LoginDialog>(dm.connection(), g); },
             {"edtPassWord", "btnLogin", "btnClose", "cbbName"}, "wrong",
             answersWith(QStringLiteral("操作员或密码不正确。"))},
            {"password recovery", [&] { return std::make_unique<RecoveryDialog>(dm.connection()); },
             {"edtUserCode", "edtWen", "edtTi", "btnSubmit", "btnClose"}, QStringLiteral("张三"), movesTo("edtWen")},
            {"new account set", [] { return std::make_unique<NewAccountSetDialog>(); },
             {"edtName", "edtNote", "btnOk"}, QStringLiteral("二店"), movesTo("edtNote")},
            {"account sets", [&] {
                 auto d = std::make_unique<AccountSetDialog>(g, QStringLiteral("123"));
                 d->openCatalogue();
                 return d;
             },
             {"dbgList", "btnLogin", "btnCreate", "btnDelete", "btnPassword"}, QString(), [](QDialog &d) {
                 // The cast below holds because this row's factory makes an AccountSetDialog; each
                 // Enter check with a cast depends on its own factory in this way.
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QVERIFY(static_cast<AccountSetDialog &>(d).canLogin());
             }},
            {"own password", [&] { return std::make_unique<TfrmModPas>(dm); },
             {"旧密码", "输入新密码", "再次输入新密码", "保存(S)", "关闭(C)"}, "Abc123", movesTo("输入新密码")},
            {"recovery question", [&] { return std::make_unique<TfrmModWenTi>(dm); },
             {"操作员密码", "旧的密码问题", "旧的密码答案", "新的密码问题", "新的密码答案", "确定(Y)", "取消(C)"}, "Abc123",
             movesTo("旧的密码问题")},
            {"lock screen", [&] { return std::make_unique<TfrmLock>(dm); },
             {"QLineEdit", "解锁", "退出系统"}, "Abc123", [](QDialog &d) {
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QCOMPARE(d.result(), int(QDialog::Accepted));
             }, false},
            {"server settings", [&] { return std::make_unique<ServerConfigDialog>(g.settingsPath(), QStringLiteral("123")); },
             {"ServerIp", "edtPort", "edtUser", "edtPassword", "rbLocal", "更多(M)...", "保存(Y)", "取消(C)"}, "192.0.2.1",
             movesTo("edtPort")},
            {"operator", [&] { return std::make_unique<TfrmEditOper>(dm, QString()); },
             {"edtPassword", "edtRepeat", "cbState", "edtNote", "cbQuestion", "edtAnswer", "btnSave", "btnClose"}, "abc",
             movesTo("edtRepeat")},
            {"cloud settings", [&] { return std::make_unique<CloudConfigDialog>(g.settingsPath()); },
             {"memKey", "保存配置"}, "QUJD", [](QDialog &) {
                 // the key is one text of several lines: Enter stays in it
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QCOMPARE(describe(focused()), QStringLiteral("memKey"));
             }},
            {"dictionary entry", [&] {
                 auto d = std::make_unique<TfrmEditType>(dm, 9);
                 d->prepareAdd();
                 return d;
             },
             {"edtName", "btnSave", "btnClose"}, QStringLiteral("货车"), [&](QDialog &d) {
                 // Enter in the name saves it, and the dialog waits for the next one
                 answersWith(QStringLiteral("保存成功，可继续录入下笔记录。"))(d);
                 // A count of exactly one shows that a single Enter saved the entry, and saved it
                 // once. It also means that no earlier row may add this name.
                 QCOMPARE(dm.connection().scalar("SELECT COUNT(*) FROM ZLTYPE WHERE TYPENAME = '货车'").toInt(), 1);
                 QCOMPARE(describe(focused()), QStringLiteral("edtName"));
                 QCOMPARE(textOf(focused()), QString());
             }},
            {"warehouse", [&] {
                 auto d = std::make_unique<TfrmEditCkInfo>(dm);
                 d->prepareAdd();
                 return d;
             },
             {"edtCode", "仓库位置", "edtCkMan", "电话", "备注", "使用状态", "设为默认仓库", "btnSave", "btnClose"},
             QStringLiteral("东仓"), movesTo("仓库位置")},
            // with automatic codes the focus opens in the name; the "..." buttons are no stops,
            // F4 in a field opens its picker; after a save the next record starts in the name
            {"goods", [&] {
                 // Set before the dialog is built, because with automatic codes the expected first
                 // stop is the name. The value stays in the shared state for the rows that follow.
                 g.AutoSpCode = 1;
                 auto d = std::make_unique<TfrmEditSp>(dm);
                 // Stands in for the class picker, so F4 opens no second window and gives a fixed
                 // choice. The number before the bracket is what the last check of this row
                 // expects in the database: "9)杯类" is saved as CLASSID 9.
                 d->chooseClass = [](const QString &) { return QStringLiteral("9)杯类"); };
                 d->prepareAdd();
                 return d;
             },
             // the four fields with a dictionary picker have their label on the row, not the field
             {"edtName", "edtClass", "使用状态", "QLineEdit", "QLineEdit", "QLineEdit", "QLineEdit", "条形码", "预设入库价", "预设出库价",
              "库存上限", "库存下限", "备注", "btnSave", "btnClose", "cbxAutoCode"},
             QStringLiteral("保温杯"), [&](QDialog &d) {
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QCOMPARE(describe(focused()), QStringLiteral("edtClass"));
                 // The focus is in the class field now, and F4 there must fill in the text that
                 // chooseClass returns.
                 QTest::keyClick(focused(), Qt::Key_F4);
                 QCOMPARE(textOf(focused()), QStringLiteral("9)杯类"));
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QCOMPARE(describe(focused()), QStringLiteral("使用状态"));
                 // Alt+S saves; the next record starts in the name
                 QString seen;
                 {
                     // the record dialog is modal itself: the box is the window after it
                     const ModalScript::Step box = [&](QWidget *w) {
                         // Skipping the record dialog leaves seen empty, so a filled seen proves
                         // that the box itself was answered.
                         if (w != &d)
                             ModalScript::answerBox(&seen)(w);
                     };
                     // The same step twice: one may be spent on the record dialog, where it does
                     // nothing, and the other answers the box.
                     ModalScript script({box, box});
                     // Sent to the control that has the focus, not to the save button, so it is
                     // the shortcut that gets tested.
                     QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier);
                     // Waits for the text and not for script.finished(), as it is the answered box
                     // that matters here, whichever step met it.
                     QTRY_VERIFY(!seen.isEmpty());
                 }
                 QCOMPARE(seen, QStringLiteral("保存成功，可继续录入下笔记录。"));
                 d.activateWindow();
                 QVERIFY(QTest::qWaitForWindowActive(&d));
                 QCOMPARE(describe(focused()), QStringLiteral("edtName"));
                 QCOMPARE(textOf(focused()), QString());
                 QCOMPARE(dm.connection().scalar("SELECT CLASSID FROM ZLSPINFO WHERE SPNAME = '保温杯'").toInt(), 9);
             }},
            {"partner", [&] {
                 g.AutoCusCode = 1;
                 auto d = std::make_unique<TfrmEditCustom>(dm);
                 d->prepareAdd();
                 return d;
             },
             {"edtName"}, QStringLiteral("华联超市"), nullptr},
            {"employee", [&] {
                 g.AutoEmpCode = 1;
                 auto d = std::make_unique<TfrmEditEmployee>(dm);
                 d->prepareAdd();
                 return d;
             },
             {"edtName"}, QStringLiteral("张三"), nullptr},
            {"dictionary", [&] {
                 // Goes into the dictionary that load(1) shows afterwards, so the list has at
                 // least this entry and the last row exists.
                 Dictionaries::add(dm.connection(), 1, QStringLiteral("现金"));
                 auto d = std::make_unique<TfrmGroup>(dm);
                 d->load(1);
                 return d;
             },
             {"dbgType"}, QString(), [](QDialog &d) {
                 // Enter chooses the highlighted entry
                 auto &picker = static_cast<TfrmGroup &>(d);
                 auto *grid = picker.findChild<QAbstractItemView *>(QStringLiteral("dbgType"));
                 // Highlights the last row, where the entry just added is expected; FClassName is
                 // compared with its name below. With three entries this is row 2.
                 grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
                 QTest::keyClick(focused(), Qt::Key_Return);
                 QCOMPARE(d.result(), int(QDialog::Accepted));
                 QCOMPARE(picker.FClassName, QStringLiteral("现金"));
             }, false},
            {"class choice", [&] {
                 auto d = std::make_unique<TfrmClassSelect>(dm.connection());
                 d->loadTable("ZlEmployeeClass");
                 return d;
             },
             {"tvClass"}, QString(), nullptr},
            {"list columns", [&] {
                 auto d = std::make_unique<TfrmSetCol>(dm);
                 d->prepare(&m_grid, "ZLSPINFO", true, "frmSpInfo");
                 return d;
             },
             {"lvColumns"}, QString(), nullptr},
            {"bill grid columns", [&] {
                 auto d = std::make_unique<TfrmstrGridColSet>();
                 // The dialog gets a pointer to the member grid, not to a temporary one, so the
                 // grid outlives it.
                 d->prepare(&m_billGrid);
                 return d;
             },
             {"QTableWidget"}, QString(), nullptr},
            {"print formats", [&] {
                 auto d = std::make_unique<TfrmBillReport>(dm);
                 d->LoadReportList(1);
                 return d;
             },
             {"QTableWidget"}, QString(), nullptr},
            {"format import", [&] { return std::make_unique<TfrmImPortReport>(*m_store); },
             {"输入格式名称", "QLineEdit", "...", "导入", "关闭"}, QStringLiteral("出货单"), movesTo("QLineEdit")},
            {"exit", [] { return std::make_unique<TfrmExit>(TfrmExit::BackupRun()); },
             {"直接退出", "备份退出"}, QString(), nullptr},
            {"start tip", [] { return std::make_unique<StartTipDialog>(); }, {"cbxNever", "关闭(C)"}, QString(), nullptr},
            {"spreadsheet import", [&] { return std::make_unique<TfrmExcelImport>(dm, ImportKind::Employees); },
             {"cbbSheet", "DataGrid", "工号", "姓名", "入职日期", "联系地址", "联系电话", "备注", "性别", "在职状态", "edtClass",
              "btnClass", "btnImport", "btnTemplate", "btnClose", "btnLoadFast", "btnLoadCompatible"},
             QString(), nullptr},
            {"earlier bills", [&] { return std::make_unique<TfrmSelectDBill>(dm, QStringLiteral("JH")); },
             {"dt1", "dt1", "dt1", "dt2", "dt2", "dt2", "btnQuery", "btnAll", "btnNone", "btnOk"}, QString(), nullptr},
            {"recent prices", [&] { return std::make_unique<TfrmQueryPrice>(dm, QStringLiteral("XS"), QStringLiteral("S1"), QStringLiteral("K1")); },
             {"dt1", "dt1", "dt1", "dt2", "dt2", "dt2", "查询", "选择价格"}, QString(), nullptr},
            // the pickers open with the focus in their search box; Enter there searches
            {"goods picker", [&] {
                 auto d = std::make_unique<TfrmSelectSp>(dm);
                 // Given before load(), so the type is already in place when the picker fills
                 // itself.
                 d->FBillType = QStringLiteral("XS");
                 d->load();
                 return d;
             },
             {"edtKey", "<<上一页", "下一页>>", "DataGrid", "btnSelect", "新增", "全选", "全清", "关闭"}, QString(), nullptr},
            {"partner picker", [&] {
                 auto d = std::make_unique<TfrmSelectCustom>(dm);
                 d->load();
                 return d;
             },
             {"edtKey", "<<上一页", "下一页>>", "DataGrid", "btnSelect", "新增", "关闭", "tvClass"}, QString(), nullptr},
            {"employee picker", [&] {
                 auto d = std::make_unique<TfrmSelectEmp>(dm);
                 d->load();
                 return d;
             },
             {"edtKey", "<<上一页", "下一页>>", "DataGrid", "btnSelect", "新增", "关闭", "tvClass"}, QString(), nullptr},
            {"barcode labels", [&] { return std::make_unique<TfrmPrintBarCode>(dm); },
             {"QTableWidget", "btnAdd", "btnClear", "btnPrint", "btnClose"}, QString(), nullptr},
        };
    }

    void everyDialogWorksFromTheKeyboard_data()
    {
        QTest::addColumn<int>("index");
        // The index travels as test data instead of the Walk, which would need registering as a
        // metatype. Qt Test runs initTestCase before the data functions, so the list is complete
        // here.
        for (int i = 0; i < m_walks.size(); ++i)
            QTest::newRow(qPrintable(m_walks[i].name)) << i;
    }
    void everyDialogWorksFromTheKeyboard()
    {
        QFETCH(int, index);
        const Walk &walk = m_walks[index];
        std::unique_ptr<QDialog> dialog = walk.open();
        // Has to come before the first call of focused(), which falls back on this dialog.
        s_dialog = dialog.get();
        // show() and not exec(): exec() would not return until the dialog closed, and the test
        // could send no keys.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

        // the focus opens in the first input, and Tab follows the layout
        QWidget *first = focused();
        // The first stop is recorded without a key press, so n stops take n - 1 Tabs: the four of
        // the login row take three. With a single stop neither loop runs, and just the opening
        // focus is checked.
        QStringList seen{describe(first)};
        for (int i = 1; i < walk.stops.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            // One name is noted per key press, so a name may repeat: dt1 stands three times in the
            // earlier bills row.
            seen << describe(focused());
        }
        // The message lists the whole path walked, so it shows where the order parted from the
        // expected one.
        QVERIFY2(seen == walk.stops, qPrintable(seen.join(QStringLiteral(" | "))));
        // The same number of steps back must end on the first control. This checks the reverse
        // order and also puts the focus where the typing and the Enter check need it.
        for (int i = 1; i < walk.stops.size(); ++i)
            QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), first);

        if (!walk.typed.isEmpty()) {
            typeText(first, walk.typed);
            // Asks for "contains" and not equality, which leaves room for text the field already
            // held. A row with typed text needs a first control that textOf() can read.
            QVERIFY2(textOf(first).contains(walk.typed), qPrintable(textOf(first)));
        }
        // A row with nullptr here has no Enter check and goes straight on to Esc.
        if (walk.enter)
            walk.enter(*dialog);
        // The macros in the Enter check leave just their lambda, so a failure there would
        // otherwise run on into the Esc step and report follow-on errors.
        if (QTest::currentTestFailed())
            return;
        // Enter may already have closed the dialog, in which case there is nothing left for Esc to
        // close.
        if (walk.escapeCloses && dialog->isVisible()) {
            QTest::keyClick(focused(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            // Rejected is also the result of a dialog that was never finished, so this line means
            // something only after the check that the dialog is hidden.
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        }
    }

    void theFocusedControlWearsAFrameThatIsSeenAtAGlance()
    {
        // Installed on the application, so it stays in force after this function returns.
        FocusFrame::install(*qApp);
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("保存(&S)"), &window);
        auto *other = new QPushButton(QStringLiteral("关闭(&C)"), &window);
        auto *grid = new QTableWidget(3, 2, &window);
        layout->addWidget(button);
        layout->addWidget(other);
        layout->addWidget(grid);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Paints the given part of the widget into an image and counts the pixels that have
        // exactly the frame's colour; each comparison adds 0 or 1.
        const auto framePixels = [](QWidget *w, QRect area) {
            const QImage image = w->grab(area).toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += QColor(image.pixel(x, y)) == FocusFrame::colour();
            return n;
        };
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        // A single line along one edge gives about as many pixels as the button is wide, so "more
        // than the width" asks for more than that: at 80 pixels wide, lines at top and bottom give
        // about 160.
        QVERIFY(framePixels(button, button->rect()) > button->width());
        // Shows that the unfocused button has no frame, and that the colour does not occur in its
        // normal look, which would spoil the count above.
        QCOMPARE(framePixels(other, other->rect()), 0);
        // the current cell of a focused grid
        grid->setCurrentCell(1, 1);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // visualRect() is in viewport coordinates, so the viewport has to be grabbed and not the
        // grid, whose headers would shift the area.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        QVERIFY(framePixels(grid->viewport(), cell) > cell.width());
        // Cell (0, 0) shares no edge with cell (1, 1), so a frame around the current cell does not
        // reach into it.
        QCOMPARE(framePixels(grid->viewport(), grid->visualRect(grid->model()->index(0, 0))), 0);
    }
};

QS_TEST_GUI_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
