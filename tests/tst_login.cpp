/*
 * Exercises OperatorLogin and PasswordHash directly, with no window in between. Before each test,
 * init puts a new copy of the template database in the temporary folder and adds two operators
 * beside the administrator it already holds, so a test may change passwords and answers freely.
 * The result of a login is read back from the GlobalState passed to it, and stored values are
 * checked with SQL on the same connection. The last two tests work on strings alone.
 */
#include "support/testsupport.h"

#include "session/globals.h"
#include "admin/passwordhash.h"
#include "admin/operatorlogin.h"

// Login and recovery on a fresh account set.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Connection m_db;

private slots:
    void init()
    {
        // m_dir lives as long as the test object, so the previous test's database is removed
        // before a new copy is made. Before the first test there is nothing to remove and the
        // result is ignored.
        QFile::remove(m_dir.filePath("test.FDB"));
        m_db.open(ConnectionParams::local(TestSupport::copyTemplate(m_dir)));
        // This operator is active and has hashes for both password and recovery answer, while the
        // recovery question is stored as plain text.
        m_db.execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN) "
                     "VALUES ('E00001', '张三', :p, 1, '我的家乡在那里', :a)",
                     {{"p", PasswordHash::hash("abc!")}, {"a", PasswordHash::hash("苏州")}});
        m_db.execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE) VALUES ('E00002', '李四', '', 0)");
    }
    // Runs after a failed test too, so this connection no longer holds the file when the next init
    // removes it.
    void cleanup() { m_db.close(); }

    void theAdministratorLogsInWithAnEmptyPassword()
    {
        OperatorLogin login(m_db);
        GlobalState g;
        // Blanks around the name are dropped, and a password of three blanks counts as the empty
        // one; the verify("") below confirms that.
        QVERIFY(login.login("  管理员 ", "   ", g));
        QCOMPARE(g.sUserName, QStringLiteral("管理员"));
        QCOMPARE(g.sUserCode, QString("admin"));
        // no plain password is kept; what was typed verifies against the run's hashes
        QVERIFY(PasswordHash::isHashed(g.sUserPWDHash) && PasswordHash::isHashed(g.sUserPWDFoldedHash));
        QVERIFY(PasswordHash::verify("", g.sUserPWDHash));
        // the plain empty password of the template is now stored as a hash
        QVERIFY(PasswordHash::isHashed(m_db.scalar("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'admin'").toString()));
        // This login is checked against the hash the first one stored; the next line shows that
        // the hash does not let other passwords in.
        QVERIFY(login.login("管理员", "", g));
        QVERIFY(!login.login("管理员", "x", g));
    }

    void refusalsLookAlike_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "张三" << "abc";
        // The stored and the typed password are both empty here, so USESTATE = 0 is the reason for
        // the refusal.
        QTest::newRow("disabled operator") << "李四" << "";
        QTest::newRow("unknown operator") << "王五" << "";
        QTest::newRow("password of another") << "管理员" << "abc!";
    }
    void refusalsLookAlike()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        GlobalState g;
        QVERIFY(!OperatorLogin(m_db).login(name, password, g));
        // A refused login must leave the operator code of a new GlobalState empty.
        QVERIFY(g.sUserCode.isEmpty());
    }

    void onlyActiveOperatorsAreOffered()
    {
        QCOMPARE(OperatorLogin(m_db).activeNames(), QStringList({QStringLiteral("管理员"), QStringLiteral("张三")}));
    }

    void recoveryEndsInANewPasswordThatLogsIn()
    {
        OperatorLogin login(m_db);
        QCOMPARE(login.questionOf(" 张三 "), QStringLiteral("我的家乡在那里"));
        // A wrong answer and a wrong question each yield an empty code; the third call has both
        // right, with stray blanks that are ignored.
        QVERIFY(login.recoveredCode("张三", "我的家乡在那里", "杭州").isEmpty());
        QVERIFY(login.recoveredCode("张三", "我的生日是多少", "苏州").isEmpty());
        QCOMPARE(login.recoveredCode("张三", " 我的家乡在那里", "苏州 "), QString("E00001"));
        login.setPassword("E00001", "new_pass");
        GlobalState g;
        QVERIFY(!login.login("张三", "abc!", g));
        QVERIFY(login.login("张三", "new_pass", g));
        QCOMPARE(g.sUserCode, QString("E00001"));
    }

    void aPlainRecoveryAnswerIsAcceptedOnceAndHashed()
    {
        m_db.execute("UPDATE ZLUSERINFO SET USERWENTI = '我的生日是多少', USERDAAN = '0101' WHERE USERCODE = 'E00002'");
        OperatorLogin login(m_db);
        QVERIFY(!login.recoveredCode("李四", "我的生日是多少", "0101").isEmpty());   // disabled operators may recover too
        QVERIFY(PasswordHash::isHashed(m_db.scalar("SELECT USERDAAN FROM ZLUSERINFO WHERE USERCODE = 'E00002'").toString()));
        // USERDAAN now holds a hash, so the same answer has to pass by verification instead of by
        // comparison with the plain text.
        QVERIFY(!login.recoveredCode("李四", "我的生日是多少", "0101").isEmpty());
    }

    void hashesAreStandardPbkdf2AndKeepTheirOwnCount()
    {
        // PBKDF2-HMAC-SHA256, "passwd" / "salt", one iteration (RFC 7914, first 32 bytes)
        const QByteArray known = QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        // A stored hash has four fields separated by '$': scheme, iteration count, salt and
        // digest, the last two in Base64.
        const QString vector = QStringLiteral("pbkdf2-sha256$1$c2FsdA==$") + QString::fromLatin1(known.toBase64());
        QVERIFY(PasswordHash::verify("passwd", vector));
        QVERIFY(!PasswordHash::verify("passwe", vector));
        // new hashes take the current count; one stored with an older count still verifies
        const QString fresh = PasswordHash::hash("secret");
        QCOMPARE(fresh.section(u'$', 1, 1).toInt(), 600000);
        const QString older = PasswordHash::hash("secret", 120000);
        QVERIFY(PasswordHash::verify("secret", older));
        // 120000 is below the current 600000, yet a lower count alone does not ask for a new hash.
        QVERIFY(!PasswordHash::needsRehash(older));
    }

    void aDamagedStoredHashNeverVerifies()
    {
        const QString real = PasswordHash::hash("secret", 1000);
        QVERIFY(PasswordHash::verify("secret", real));
        const QStringList parts = real.split(u'$');
        QByteArray digest = QByteArray::fromBase64(parts[3].toLatin1());
        QByteArray altered = digest;
        // Flipping the lowest bit of the last byte keeps the length, so only a comparison of the
        // whole digest notices it.
        altered[altered.size() - 1] = char(altered.at(altered.size() - 1) ^ 1);
        const auto with = [&](const QByteArray &d) {
            return QStringList{parts[0], parts[1], parts[2], QString::fromLatin1(d.toBase64())}.join(u'$');
        };
        // An empty or shortened digest must fail on its length, because comparing zero bytes would
        // match every password. The counts 0 and 2000000000 are outside what may be accepted, and
        // the second would take very long to compute.
        for (const QString &stored : {QStringLiteral("pbkdf2-sha256$1$c2FsdA==$"), with(altered), with(digest.left(digest.size() - 1)),
                                      with(QByteArray()), QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + parts[3],
                                      QStringLiteral("pbkdf2-sha256$2000000000$c2FsdA==$") + parts[3]})
            for (const QString &typed : {QString(), QStringLiteral("secret"), QStringLiteral("x")})
                QVERIFY2(!PasswordHash::verify(typed, stored), qPrintable(stored + " / " + typed));
    }
};

QS_TEST_MAIN(TestLogin)
#include "tst_login.moc"
