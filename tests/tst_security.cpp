// The operator's own password, recovery question, lock screen and exit dialog, on real windows
// and a real account set.

#include "support/modalscript.h"
#include "support/testsupport.h"

#include "admin/backupactions.h"
#include "admin/exitdialog.h"
#include "admin/lockdialog.h"
#include "admin/operatorsecurity.h"
#include "admin/ownpassworddialog.h"
#include "admin/questiondialog.h"
#include "admin/passwordhash.h"
#include "admin/operatorlogin.h"
#include "database/dberror.h"

#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

// Each test gets a freshly opened account set with one known operator, then acts through a dialog
// or directly through OperatorSecurity and OperatorLogin. Results are read back from ZLUSERINFO as
// well as from the message shown, so a box that reports success without a saved row fails the
// test. Message boxes are answered by a ModalScript set up before the call that raises them.
class TestSecurity : public QObject
{
    Q_OBJECT

    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }
    // The column name goes into the SQL text because a column cannot be a bound parameter, so pass
    // literals only. The row is found by USERNAME, which is enough while one operator has that
    // name; the test with two of them reads by USERCODE instead.
    QString stored(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM ZLUSERINFO WHERE USERNAME='管理员'").arg(QLatin1String(column))).toString();
    }

private slots:
    // Runs before each test function and before each row of a data-driven one, so a password
    // changed by one row is back to "Abc123" for the next.
    void init()
    {
        QVERIFY(m_set.open());
        OperatorLogin(db()).setPassword(QStringLiteral("admin"), QStringLiteral("Abc123"));
        // The question is stored as readable text, since the dialog has to show it, but the answer
        // only as a hash. Tests therefore compare USERWENTI directly and check USERDAAN with
        // PasswordHash::verify().
        db().execute(QStringLiteral("UPDATE ZLUSERINFO SET USERWENTI='您的出生地是？', USERDAAN=:a WHERE USERNAME='管理员'"),
                     {{"a", PasswordHash::hash(QStringLiteral("杭州"))}});
        m_set.state.sUserName = QStringLiteral("管理员");
        m_set.state.sUserCode = QStringLiteral("admin");
        // No login takes place here, so the state is filled by hand. The lock screen checks
        // against these remembered hashes and not against the table.
        OperatorLogin::rememberLoginPassword(m_set.state, QStringLiteral("Abc123"));   // as typed at login
    }
    void cleanup() { m_set.dm.reset(); }

    // The first row differs from the real password only in letter case, so changing a password
    // needs the exact spelling. In the last row the blanks around " Abc123 " and " Neu-9 " are
    // ignored: the new password equals the repeated "Neu-9" and is saved without them.
    void ownPasswordChecks_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong old password") << "abc123" << "x" << "x" << "旧密码不正确。";
        QTest::newRow("new ones differ") << "Abc123" << "x1" << "x2" << "两次输入的新密码不一致，请重新输入。";
        QTest::newRow("saved") << " Abc123 " << " Neu-9 " << "Neu-9" << "已成功修改当前用户密码，请您记住新密码。";
    }
    void ownPasswordChecks()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        TfrmModPas dialog(*m_set.dm);
        dialog.oldEdit()->setText(oldPassword);
        dialog.newEdit()->setText(newPassword);
        dialog.repeatEdit()->setText(repeated);
        QString seen;
        // Must exist before save(): the message box is modal, and without a prepared answer the
        // call would wait for a user.
        ModalScript script({ModalScript::answerBox(&seen)});
        dialog.save();
        QTRY_VERIFY(script.finished());
        QCOMPARE(seen, message);
        // currentDataTag() returns a plain char pointer; comparing it with a QByteArray compares
        // the text and not the addresses.
        const bool saved = QTest::currentDataTag() == QByteArray("saved");
        // The two checks are opposites, so exactly one of the passwords fits the stored hash. A
        // refused change must leave the old one working, and a saved one must end it.
        QCOMPARE(PasswordHash::verify(QStringLiteral("Neu-9"), stored("USERPASSWORD")), saved);
        QCOMPARE(PasswordHash::verify(QStringLiteral("Abc123"), stored("USERPASSWORD")), !saved);
        QVERIFY(PasswordHash::isHashed(stored("USERPASSWORD")));
        // until the next login the password typed then still counts
        QVERIFY(PasswordHash::verify(QStringLiteral("Abc123"), m_set.state.sUserPWDHash));
        // Letter case does not count when unlocking: "aBC123" opens what "Abc123" locked. The new
        // password does not unlock yet, even in the "saved" row, because the state still holds the
        // hashes made at login.
        QVERIFY(OperatorSecurity::unlocks(QStringLiteral("aBC123"), m_set.state));
        QVERIFY(!OperatorSecurity::unlocks(QStringLiteral("Neu-9"), m_set.state));
        // nothing in the run's state holds the password as typed
        QVERIFY(!m_set.state.sUserPWDHash.contains(QStringLiteral("Abc123")));
        QVERIFY(!m_set.state.sUserPWDFoldedHash.contains(QStringLiteral("abc123")));
    }

    void anEmptyOperatorCannotChangeAPassword()
    {
        // A copy, so that the operator in m_set.state stays. The old password given is the right
        // one, which leaves the empty name as the only reason to refuse.
        GlobalState nobody = m_set.state;
        nobody.sUserName.clear();
        QCOMPARE(OperatorSecurity::changeOwnPassword(db(), nobody, "Abc123", "x", "x").message, QStringLiteral("当前操作员不能为空。"));
    }

    // Each failing row has a single wrong entry, so each of the three checks is shown to refuse by
    // itself. The first row also shows that blanks around the answer are ignored.
    void recoveryQuestionNeedsPasswordQuestionAndAnswer_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changed");
        QTest::newRow("all right") << "Abc123" << "您的出生地是？" << " 杭州 " << true;
        QTest::newRow("wrong password") << "abc123" << "您的出生地是？" << "杭州" << false;
        QTest::newRow("wrong question") << "Abc123" << "您母亲的姓名是？" << "杭州" << false;
        QTest::newRow("wrong answer") << "Abc123" << "您的出生地是？" << "宁波" << false;
    }
    void recoveryQuestionNeedsPasswordQuestionAndAnswer()
    {
        QFETCH(QString, password);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, changed);
        TfrmModWenTi dialog(*m_set.dm);
        QCOMPARE(dialog.oldQuestionBox()->currentText(), QStringLiteral("您的出生地是？"));   // the stored one
        dialog.passwordEdit()->setText(password);
        dialog.oldQuestionBox()->setCurrentText(question);
        dialog.oldAnswerEdit()->setText(answer);
        dialog.newQuestionBox()->setCurrentText(QStringLiteral("您最喜欢的颜色是？"));
        dialog.newAnswerEdit()->setText(QStringLiteral("蓝色"));
        QString seen;
        ModalScript script({ModalScript::answerBox(&seen)});
        dialog.confirm();
        QTRY_VERIFY(script.finished());
        // The same text appears whichever entry was wrong, so the operator is not told which one
        // to correct.
        QCOMPARE(seen, changed ? QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。")
                               : QStringLiteral("密码或密码提示问题错误，请重新输入。"));
        QCOMPARE(stored("USERWENTI"), changed ? QStringLiteral("您最喜欢的颜色是？") : QStringLiteral("您的出生地是？"));
        QCOMPARE(PasswordHash::verify(QStringLiteral("蓝色"), stored("USERDAAN")), changed);
    }

    // Both operators share name, question and answer, so only USERCODE tells them apart. An UPDATE
    // that matched by name would change both rows, and the checks on E00009 would fail.
    void anotherOperatorOfTheSameNameIsLeftAlone()
    {
        // a second "管理员" with a code of its own
        db().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN) "
                     "VALUES ('E00009', '管理员', :p, 1, '您的出生地是？', :a)",
                     {{"p", PasswordHash::hash("other")}, {"a", PasswordHash::hash("杭州")}});
        const auto passwordOf = [this](const char *code) {
            return db().scalar("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = :c", {{"c", code}}).toString();
        };
        QVERIFY(OperatorSecurity::changeOwnPassword(db(), m_set.state, "Abc123", "Neu-9", "Neu-9").ok());
        QVERIFY(PasswordHash::verify("Neu-9", passwordOf("admin")));
        QVERIFY(PasswordHash::verify("other", passwordOf("E00009")));
        // "Neu-9" is accepted right after the change, so this check reads the table; the hash
        // remembered in the state is still that of "Abc123".
        QVERIFY(OperatorSecurity::changeQuestion(db(), m_set.state, "Neu-9", "您的出生地是？", "杭州", "您最喜欢的颜色是？", "蓝色").ok());
        QCOMPARE(db().scalar("SELECT USERWENTI FROM ZLUSERINFO WHERE USERCODE = 'E00009'").toString(), QStringLiteral("您的出生地是？"));
        // recovery of one of them sets that one's password only
        OperatorLogin login(db());
        // The question of admin was changed just above, so of the two operators only E00009 still
        // matches this question and answer. Before that change both would have matched.
        const QString code = login.recoveredCode("管理员", "您的出生地是？", "杭州");
        QCOMPARE(code, QStringLiteral("E00009"));
        login.setPassword(code, "third");
        QVERIFY(PasswordHash::verify("third", passwordOf("E00009")));
        QVERIFY(PasswordHash::verify("Neu-9", passwordOf("admin")));
    }

    void aPasswordLongerThanTheLoginTakesIsRefusedWhereverItIsSet()
    {
        // With the limit of 20 named in the message, longest has 20 characters and tooLong 21,
        // which tests both sides of the boundary.
        const QString longest(OperatorSecurity::MaxPasswordLength, QChar('p'));
        const QString tooLong = longest + u'p';
        QCOMPARE(OperatorSecurity::changeOwnPassword(db(), m_set.state, "Abc123", tooLong, tooLong).message,
                 QStringLiteral("密码不能超过20个字符。"));
        // setPassword() has no outcome to return and throws instead, so a caller that skips the
        // dialog meets the same limit.
        QVERIFY_THROWS_EXCEPTION(DbError, OperatorLogin(db()).setPassword("admin", tooLong));
        GlobalState g;
        QVERIFY(OperatorLogin(db()).login("管理员", "Abc123", g));   // unchanged
        QVERIFY(OperatorSecurity::changeOwnPassword(db(), m_set.state, "Abc123", longest, longest).ok());
        QVERIFY(OperatorLogin(db()).login("管理员", longest, g));
        // the windows take no more than the login window does
        TfrmModPas own(*m_set.dm);
        QCOMPARE(own.newEdit()->maxLength(), OperatorSecurity::MaxPasswordLength);
        TfrmLock lock(*m_set.dm);
        QCOMPARE(lock.findChild<QLineEdit *>()->maxLength(), OperatorSecurity::MaxPasswordLength);
    }

    void aFirstQuestionNeedsOnlyThePassword()
    {
        // NULL in both columns stands for an operator who has not chosen a question yet. Then the
        // empty old question and answer are accepted, but the password is still needed.
        db().execute("UPDATE ZLUSERINFO SET USERWENTI = NULL, USERDAAN = NULL WHERE USERCODE = 'admin'");
        QCOMPARE(OperatorSecurity::changeQuestion(db(), m_set.state, "wrong", "", "", "您的出生地是？", "杭州").message,
                 QStringLiteral("密码或密码提示问题错误，请重新输入。"));
        QVERIFY(OperatorSecurity::changeQuestion(db(), m_set.state, "Abc123", "", "", "您的出生地是？", "杭州").ok());
        QCOMPARE(stored("USERWENTI"), QStringLiteral("您的出生地是？"));
        QVERIFY(PasswordHash::verify(QStringLiteral("杭州"), stored("USERDAAN")));
    }

    // Three ways to get past the window are tried first: a wrong password, Escape and closing it.
    // Each must raise a box and leave the window visible; only then is the right password given.
    void lockScreenOpensOnlyForTheLoginPassword()
    {
        TfrmLock lock(*m_set.dm);
        lock.show();
        QString seen;
        {
            lock.passwordEdit()->setText(QStringLiteral("wrong"));
            ModalScript script({ModalScript::answerBox(&seen)});
            lock.unlock();
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"));
            // The wrong text stays selected, so the next typing replaces it.
            QCOMPARE(lock.passwordEdit()->selectedText(), QStringLiteral("wrong"));
            QVERIFY(lock.isVisible());
        }
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            QTest::keyClick(&lock, Qt::Key_Escape);   // no other way out
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringLiteral("请输入正确的密码解锁。"));
            QVERIFY(lock.isVisible());
        }
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            // close() returns false when the window refuses the close event.
            QVERIFY(!lock.close());
            QTRY_VERIFY(script.finished());
            QVERIFY(lock.isVisible());
        }
        lock.passwordEdit()->setText(QStringLiteral("ABC123"));   // any letter case
        lock.unlock();
        // The window was opened with show() and not exec(), so the outcome is read from result().
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!lock.isVisible());
    }

    void enterAfterAWrongPasswordOnTheLockScreenShowsOneBox()
    {
        TfrmLock lock(*m_set.dm);
        lock.show();
        lock.passwordEdit()->setFocus();
        lock.passwordEdit()->setText(QStringLiteral("wrong"));
        int boxes = 0;
        // Two answers are prepared although one box is expected. A second box would then be
        // counted and closed, and the test would fail on the count instead of hanging.
        ModalScript script({[&](QWidget *w) { ++boxes; ModalScript::answerBox(nullptr)(w); },
                            [&](QWidget *w) { ++boxes; ModalScript::answerBox(nullptr)(w); }});
        QTest::keyClick(lock.passwordEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(boxes, 1, 2000);
        // The count is already 1 here; the extra wait gives a late second box time to appear.
        QTest::qWait(100);
        QCOMPARE(boxes, 1);
        // and Enter with the right one unlocks
        lock.passwordEdit()->setText(QStringLiteral("Abc123"));
        QTest::keyClick(lock.passwordEdit(), Qt::Key_Return);
        QCOMPARE(lock.result(), int(QDialog::Accepted));
    }

    void lockScreenLeavesTheProgramWhenAsked()
    {
        TfrmLock lock(*m_set.dm);
        bool ended = false;
        // Replaces the action that ends the run, so the test can see that it was called and still
        // go on.
        lock.endRun = [&] { ended = true; };
        lock.show();
        QString seen;
        ModalScript no({ModalScript::answerBox(&seen, false)});
        lock.leave();
        QTRY_VERIFY(no.finished());
        QCOMPARE(seen, QStringLiteral("退出系统吗？"));
        QVERIFY(!ended);
        ModalScript yes({ModalScript::answerBox(&seen, true)});
        lock.leave();
        QTRY_VERIFY(yes.finished());
        QVERIFY(ended);
    }

    void exitDialogBacksUpBeforeLeaving()
    {
        BackupActions actions(*m_set.dm);
        QList<int> shown;
        // The callback refers to dialog inside its own initialisation. That works because it is
        // only called once the dialog is running, when construction is complete.
        TfrmExit dialog([&](const BackupStream::Progress &progress) {
            actions.backupOnExit([&](qint64 done, qint64 total) {
                // The progress is passed on first and the bar read afterwards, so shown records
                // what the operator sees after each report.
                progress(done, total);
                shown << dialog.progressBar()->value();
            });
        });
        QString seen;
        // The exit dialog is itself the first modal window the script meets. The empty step leaves
        // it open, and the second step answers the message that follows the backup.
        ModalScript script({[](QWidget *) {}, ModalScript::answerBox(&seen)});   // the exit dialog, then the message
        // Queued before exec() and run by its event loop, so the backup starts while the dialog is
        // open.
        QTimer::singleShot(0, &dialog, &TfrmExit::backupAndLeave);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QTRY_VERIFY(script.finished());
        QVERIFY2(seen.startsWith(QStringLiteral("数据已成功备份至：") + m_set.state.sAppPath + QStringLiteral("Backup/")), qPrintable(seen));
        // Takes everything after the first full-width colon, which is the path of the backup file.
        // An ordinary colon, as in a drive letter, does not split it.
        QVERIFY(QFile::exists(seen.section(QStringLiteral("："), 1)));
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last(), 1000);
        QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("正在备份...请不要执行任何操作"));
        // the account set is still there for the rest of the run
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt() > 0, true);

        // Leaving by the close box must not start a backup, so the callback fails the test if it
        // is called at all.
        TfrmExit stay([](const BackupStream::Progress &) { QFAIL("no backup"); });
        QTimer::singleShot(0, &stay, &QDialog::reject);   // the close box
        QCOMPARE(stay.exec(), int(QDialog::Rejected));
    }
};

QS_TEST_GUI_MAIN(TestSecurity)
#include "tst_security.moc"
