/*
 * Drives the account-set, move, login and recovery windows through their widgets and public
 * methods, then checks what they leave behind: list rows, files, settings, globals and logins. A
 * modal box holds up the call that opens it, so the answers are handed to a ModalScript first, the
 * call is made next, and finished() is checked after it returns. Tests that need an account set
 * create it through the catalogue, open it with openAccountSet() and pass its connection to the
 * window. The windows and the assertions share one GlobalState, which lives in the program folder
 * object.
 */
#include "support/modalscript.h"
#include "support/programfolder.h"
#include "support/testsupport.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/messagebox.h"
#include "admin/passwordhash.h"
#include "session/tdm.h"
#include "app/startup.h"
#include "common/activitywatcher.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "admin/serverconfigdialog.h"
#include "settings/settings.h"
#include "shell/accountsetdialog.h"
#include "shell/movetoserverdialog.h"
#include "shell/functionpage.h"
#include "shell/homepage.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/pageregistry.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>

// The account-set window and the login window, driven as a user drives them: creating,
// protecting and deleting account sets, the keyboard in the list, logging in and recovering a
// password.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // m_folder has to stay above m_g: members are initialised in the order of their declaration,
    // and m_g is bound to a member of m_folder.
    ProgramFolder m_folder;
    GlobalState &m_g = m_folder.g;

    // The caller owns the result and has to keep it while a window uses its connection(). The
    // tests declare it before the window, so it is destroyed after it.
    std::unique_ptr<Tdm> openAccountSet(const QString &name) { return m_folder.openAccountSet(name); }

private slots:
    // Qt Test runs this before each test function. The tests that expect an empty list or the
    // values of a first run depend on it.
    void init() { m_folder.fresh(); }

    // A first start offers the demo beside the empty list; once made it is listed, chosen
    // and logged into, and the offer is gone.
    void aFirstStartOffersTheDemo()
    {
        AccountSetDialog dialog(m_g, "123");
        QVERIFY(dialog.openCatalogue());
        dialog.show();
        // isVisible() is true for a child once its window is shown too, so the checks on the demo
        // button come after this.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *demo = dialog.findChild<QPushButton *>("btnDemo");
        QVERIFY(demo && demo->isVisible());
        QVERIFY(dialog.findChild<QLabel *>("lblDemo")->text().contains(QStringLiteral("示例数据")));
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            demo->click();
            QVERIFY(script.finished());
        }
        // Just the opening sentence is compared, so the rest of the message can change without
        // breaking the test.
        QVERIFY2(seen.startsWith(QStringLiteral("演示账套已建立。")), qPrintable(seen));
        QCOMPARE(dialog.list()->rowCount(), 1);
        QCOMPARE(dialog.list()->item(0, 0)->text(), QStringLiteral("演示账套"));
        QVERIFY(!demo->isVisible());
        // No row is selected here first: choose() succeeds because making the demo has already
        // made it the current row.
        dialog.choose();
        QVERIFY(dialog.canLogin());
        auto dm = openAccountSet(QStringLiteral("演示账套"));
        QVERIFY(dm);
        // The demo has to come with bills in it; an account set with empty tables would pass the
        // checks above but not this one.
        QVERIFY(dm->connection().scalar("SELECT COUNT(*) FROM BUSBILL").toInt() > 100);
    }

    // "迁移到服务器" takes the chosen account set's file and the server of the settings; a
    // missing backup key is asked for before anything is sent, and a move done closes it.
    void aLocalAccountSetIsMovedToTheServerOfTheSettings()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("一店", "", "123").ok());
        catalogue.reset();
        const QString ini = m_g.settingsPath();
        // The settings are written before the dialog is built; the first script step expects to
        // find these three values already filled in.
        IniWrite(ini, "Servercfg", "ServerIP", "127.0.0.1");
        IniWrite(ini, "Servercfg", "ServerPort", "29999");
        IniWrite(ini, "Servercfg", "FolderPort", "29998");
        AccountSetDialog dialog(m_g, "123");
        QVERIFY(dialog.openCatalogue());
        // The dialog itself is not shown in this test, so isVisible() would be false.
        // isVisibleTo() asks whether the button would appear if the dialog did.
        QVERIFY(dialog.findChild<QPushButton *>("btnMove")->isVisibleTo(&dialog));
        dialog.list()->selectRow(0);
        QString file, name, refusal, done;
        AccountSetMove::Server used;
        // the clicks are queued: a box opened inside a step is answered by the next step
        auto startLater = [](MoveToServerDialog *d) {
            // Passing `d` as the context object drops the queued click should the dialog be
            // destroyed before the timer fires.
            QTimer::singleShot(0, d, [d] { d->findChild<QPushButton *>("btnStart")->click(); });
        };
        // Four steps for one click on "btnMove": fill in the window without a key, read the
        // refusal, add the key in the window, which is still open, and read the closing message.
        // The variables captured by reference are declared before the script and so outlive it.
        ModalScript script({[&](QWidget *w) {
                                auto *d = qobject_cast<MoveToServerDialog *>(w);
                                // Inside a step QVERIFY returns from the lambda, not from the
                                // test. The step then ends early, and the test function carries on
                                // after the script.
                                QVERIFY(d);
                                QCOMPARE(d->box("edtName")->text(), QStringLiteral("一店"));
                                QCOMPARE(d->box("edtHost")->text(), QStringLiteral("127.0.0.1"));
                                QCOMPARE(d->box("edtPort")->text(), QStringLiteral("29999"));
                                QCOMPARE(d->box("edtFolderPort")->text(), QStringLiteral("29998"));
                                // Replaces the real move, so no server is needed: it records what
                                // the window passes on and returns a success whose text the last
                                // box has to show. It is set once, in the first step, and still
                                // serves the second click.
                                d->mover = [&](const QString &f, const QString &n, const QString &, const AccountSetMove::Server &s) {
                                    file = f;
                                    name = n;
                                    used = s;
                                    return Outcome::done(QStringLiteral("账套已迁移。"));
                                };
                                d->box("edtPassword")->setText("pw");
                                d->box("edtName")->setText("门店一");
                                startLater(d);   // no key: asked for
                            },
                            ModalScript::answerBox(&refusal),
                            [&](QWidget *w) {
                                auto *d = qobject_cast<MoveToServerDialog *>(w);
                                QVERIFY(d);
                                // Just the key is typed now. The password and the new name from
                                // the first step have to survive the refusal, as the comparisons
                                // below expect "pw" and "门店一".
                                d->box("edtFolderKey")->setText("the-key");
                                startLater(d);
                            },
                            ModalScript::answerBox(&done)});
        // Returns after the move window has closed; the script steps run meanwhile, in the event
        // loop of that window.
        dialog.findChild<QPushButton *>("btnMove")->click();
        QVERIFY(script.finished());
        QVERIFY2(refusal.contains(QStringLiteral("备份密钥")), qPrintable(refusal));
        QCOMPARE(done, QStringLiteral("账套已迁移。"));
        // The file keeps the local name "一店" while the name sent is the edited "门店一": renaming in
        // the window affects the target, not the source file.
        QCOMPARE(file, QDir(m_g.dataDir()).filePath(QStringLiteral("一店.FDB")));
        QCOMPARE(name, QStringLiteral("门店一"));
        QCOMPARE(used.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(used.port, QStringLiteral("29999"));
        // The window turns this port into a number, whereas `port` above stays text.
        QCOMPARE(used.folderPort, quint16(29998));
        QCOMPARE(used.password, QStringLiteral("pw"));
        QCOMPARE(used.folderKey, QStringLiteral("the-key"));
    }

    // One account set goes through its whole life here, so the steps depend on their order: the
    // later ones need the file, the row and the password left by the earlier ones. The dialog is
    // not shown; its methods are called directly.
    void firstStartCreatesProtectsAndDeletesAnAccountSet()
    {
        AccountSetDialog dialog(m_g, "123");
        QVERIFY(dialog.openCatalogue());
        QCOMPARE(dialog.list()->rowCount(), 0);

        // choosing with no account set is refused
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.choose();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("当前没有账套信息，不能进入系统。"));

        // create "二〇二六"
        {
            ModalScript script({[](QWidget *w) {
                                    // The blanks around the name have to be trimmed: the list row
                                    // and the file name below are expected without them.
                                    w->findChild<QLineEdit *>("edtName")->setText(QStringLiteral(" 二〇二六 "));
                                    w->findChild<QLineEdit *>("edtNote")->setText(QStringLiteral("今年"));
                                    w->findChild<QPushButton *>("btnOk")->click();
                                },
                                ModalScript::answerBox(&seen)});
            dialog.createAccountSet();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("建立账套成功。"));
        QCOMPARE(dialog.list()->rowCount(), 1);
        QCOMPARE(dialog.list()->item(0, 0)->text(), QStringLiteral("二〇二六"));
        // The file name is appended without a separator, so dataDir() has to end with one.
        QVERIFY(QFile::exists(m_g.dataDir() + QStringLiteral("二〇二六.FDB")));

        // the same name again, and the template's name, are refused
        for (const QString &name : {QStringLiteral("二〇二六"), QStringLiteral("QSSALE.fdb")}) {
            ModalScript script({[name](QWidget *w) {
                                    w->findChild<QLineEdit *>("edtName")->setText(name);
                                    w->findChild<QPushButton *>("btnOk")->click();
                                },
                                ModalScript::answerBox(&seen)});
            dialog.createAccountSet();
            QVERIFY(script.finished());
            QVERIFY2(seen == QStringLiteral("该账套文件已存在，请重新输入。")
                         || seen == QStringLiteral("该名称为系统内置账套，不能使用这个名称，请重新输入。"),
                     qPrintable(seen));
        }
        // Still one row: a refused name must not leave an entry behind.
        QCOMPARE(dialog.list()->rowCount(), 1);

        // protect it with a new password; the wrong one cannot delete it, the right one can
        QStringList answers = {"123", "秘密", "秘密"};
        // Replaces the password prompt. Changing the password asks three times: the current one
        // ("123", given to the new set by the dialog), then the new one twice. takeFirst() uses up
        // one answer per question, and the list is captured by reference, so assigning `answers`
        // later refills it for the next operation.
        dialog.askPassword = [&answers](const QString &, bool *ok) {
            *ok = true;
            return answers.takeFirst();
        };
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.changePassword();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
        answers = {"123"};
        {
            // Two boxes come up: the question whether to delete, whose text is not kept, and then
            // the refusal. The password is asked for between them.
            ModalScript script({ModalScript::answerBox(nullptr), ModalScript::answerBox(&seen)});
            dialog.deleteAccountSet();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("您提供的账套密码不正确，不能删除。"));
        QVERIFY(QFile::exists(m_g.dataDir() + QStringLiteral("二〇二六.FDB")));
        answers = {"秘密"};
        {
            // With the right password the question is the one box expected. It is answered by hand
            // here because its text, with the name of the account set, is compared below.
            ModalScript script({[&seen](QWidget *w) {
                seen = qobject_cast<MessageBox *>(w)->messageText();
                qobject_cast<MessageBox *>(w)->yesButton()->click();
            }});
            dialog.deleteAccountSet();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("是否真的要删除当前选中的账套文件：[ 二〇二六 ]"));
        QVERIFY(!QFile::exists(m_g.dataDir() + QStringLiteral("二〇二六.FDB")));
        QCOMPARE(dialog.list()->rowCount(), 0);
    }

    void theAccountSetListIsWorkedWithTheKeyboard()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("一店", "", "123").ok());
        QVERIFY(catalogue->create("二店", "", "123").ok());
        AccountSetDialog dialog(m_g, "123");
        QVERIFY(dialog.openCatalogue());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // the list has the focus at once, so the arrows move in it
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.list()));
        // A single Down has to reach row 1, which also shows that the list starts on row 0.
        QTest::keyClick(dialog.list(), Qt::Key_Down);
        QCOMPARE(dialog.list()->currentRow(), 1);
        // Enter on a row does what "登陆账套" does
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        QVERIFY(dialog.canLogin());
        // Compared with the text of the second row instead of a literal name, so the test does not
        // depend on how the catalogue sorts the two sets.
        QCOMPARE(m_g.sDBName, dialog.list()->item(1, 0)->text());
    }

    void enterAfterAWrongPasswordShowsOneBox()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        LoginDialog login(dm->connection(), m_g);
        login.show();
        login.passwordBox()->setFocus();
        login.passwordBox()->setText("wrong");
        int boxes = 0;
        // Two steps are ready although one box is expected: a second box would be answered and
        // counted instead of blocking the test. For the same reason finished() is not checked,
        // since the second step should stay unused.
        ModalScript script({[&](QWidget *w) { ++boxes; ModalScript::answerBox(nullptr)(w); },
                            [&](QWidget *w) { ++boxes; ModalScript::answerBox(nullptr)(w); }});
        QTest::keyClick(login.passwordBox(), Qt::Key_Return);
        // Waits up to two seconds for the first box, then another 100 ms in which a second one
        // could still appear, and compares the count again.
        QTRY_COMPARE_WITH_TIMEOUT(boxes, 1, 2000);
        QTest::qWait(100);
        QCOMPARE(boxes, 1);
    }

    void loginAcceptsTheAdministratorAndRefusesAlike()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        // E1 is disabled (USESTATE 0) and is tried below with the empty password stored for it; E2
        // is enabled and has a hashed password.
        dm->connection().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE) VALUES ('E1', '停用者', '', 0)");
        dm->connection().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE) VALUES ('E2', '张三', :p, 1)",
                                 {{"p", PasswordHash::hash("pw")}});

        LoginDialog login(dm->connection(), m_g);
        // a first run remembers "admin", the administrator's code: the window proposes its name,
        // so that "just click login" works as the window says
        QCOMPARE(login.nameBox()->currentText(), QStringLiteral("管理员"));
        QString seen;
        // Three different reasons for one and the same message: a disabled operator, a wrong
        // password, and the administrator's code typed where the name is wanted. The text must not
        // tell them apart.
        for (const auto &[name, password] : QList<QPair<QString, QString>>{{"停用者", ""}, {"张三", "wrong"}, {"admin", ""}}) {
            login.nameBox()->clear();
            // An item added to an empty combo box becomes the current one, so this is the name
            // that tryLogin() sees.
            login.nameBox()->addItem(name);
            login.passwordBox()->setText(password);
            ModalScript script({ModalScript::answerBox(&seen)});
            login.tryLogin();
            QVERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("操作员或密码不正确。"));
            QVERIFY(!login.canLogin());
        }
        login.nameBox()->clear();
        // Blanks around the name are ignored, and a password of blanks counts as the empty one of
        // a new account set.
        login.nameBox()->addItem(QStringLiteral(" 管理员 "));
        login.passwordBox()->setText("  ");
        login.tryLogin();
        QVERIFY(login.canLogin());
        QCOMPARE(m_g.sUserCode, QString("admin"));
        QCOMPARE(m_g.sUserName, QStringLiteral("管理员"));
        // A login stores the name, not the code, as the last user; the globals receive both.
        QCOMPARE(IniRead(m_g.settingsPath(), "SysSet", "LastLoginUser"), QStringLiteral("管理员"));
    }

    void recoveryEndsInANewPasswordThatLogsIn()
    {
        auto catalogue = AccountSetCatalogue::openLocal(m_g.dataDir());
        QVERIFY(catalogue->create("账套", "", "123").ok());
        auto dm = openAccountSet("账套");
        QVERIFY(dm);
        // The question is stored as plain text, the answer as a hash made the same way as the
        // password.
        dm->connection().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN) "
                                 "VALUES ('E2', '张三', :p, 1, '我的家乡在那里', :a)",
                                 {{"p", PasswordHash::hash("forgotten")}, {"a", PasswordHash::hash("苏州")}});
        RecoveryDialog recovery(dm->connection());
        recovery.nameBox()->setText(QStringLiteral("张三"));
        // setText() does not emit editingFinished, so the signal is sent by hand; it makes the
        // window look up the question for this name.
        emit recovery.nameBox()->editingFinished();
        QCOMPARE(recovery.questionBox()->text(), QStringLiteral("我的家乡在那里"));
        recovery.answerBox()->setText(QStringLiteral("杭州"));
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            recovery.submit();
            QVERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("密码找回失败，请正确填入您的信息。"));
        recovery.answerBox()->setText(QStringLiteral("苏州"));
        auto typeNew = [](QWidget *w) {
            auto *input = qobject_cast<QInputDialog *>(w);
            QVERIFY(input);
            input->setTextValue("newpw");
            input->accept();
        };
        {
            // The new password is asked for twice, so the same step is queued twice before the
            // closing message.
            ModalScript script({typeNew, typeNew, ModalScript::answerBox(&seen)});
            recovery.submit();
            QVERIFY(script.finished());
        }
        QVERIFY(seen.contains(QStringLiteral("新密码")));

        // A separate login window on the same connection shows that the new password has reached
        // the table and is not just held by the recovery window.
        LoginDialog login(dm->connection(), m_g);
        login.nameBox()->clear();
        login.nameBox()->addItem(QStringLiteral("张三"));
        login.passwordBox()->setText("newpw");
        login.tryLogin();
        QVERIFY(login.canLogin());
        QCOMPARE(m_g.sUserCode, QString("E2"));
    }
};

QS_TEST_GUI_MAIN(TestLogin)
#include "tst_loginwindows.moc"
