/*
 * Takes a real test server down under an open connection and checks both ends of the reconnect
 * prompt: the server is back, or it is still gone. Setup copies a database into the server's data
 * folder, writes the settings, opens the connection and registers the reconnect handler. Each test
 * then stops the server, provokes an error with a query and hands it to ShowError, while a timer
 * queued beforehand clicks the button. The tests share one connection and run in the order
 * written; the second leaves that connection broken, so a test that needs it cannot follow.
 */
#include "support/testsupport.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "app/startup.h"
#include "common/guifeedback.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "session/tdm.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

// Records the messages of System boxes and the exit code instead of acting on them, so a failed
// reconnect can be checked without ending the test program. Other outcomes still reach the real
// GuiFeedback.
struct Hooks : GuiFeedback
{
    QStringList system;
    // -1 means endRun was not called.
    int ended = -1;
    void show(const Outcome &o) override
    {
        if (o.box == Outcome::Box::System)
            system << o.caption() + "|" + o.message;
        else
            GuiFeedback::show(o);
    }
    void endRun(int code) override { ended = code; }
};

} // namespace

// A server connection lost during work is reported through the reconnect prompt, and its
// "重新连接" button brings the connection back. Stops and starts the test server.
class TestReconnect : public QObject
{
    Q_OBJECT

private:
    TestSupport::Server m_server;
    QTemporaryDir m_dir;
    GlobalState m_g;
    Hooks m_hooks;
    std::unique_ptr<Tdm> m_dm;

    // Blocks until the script has finished; a non-zero exit code, a crash or a script that cannot
    // start all give false.
    bool serverCommand(const QString &command)
    {
        QStringList args{command, m_server.folder};
        if (command == "start")
            args << m_server.port << m_server.host;
        return QProcess::execute(m_server.script, args) == 0;
    }

    // Queries only to make the broken connection show itself. If the query succeeds, the returned
    // error carries "no error" as its text.
    DbError lostConnectionError()
    {
        try {
            m_dm->connection().query("SELECT COUNT(*) FROM ZLUSERINFO");
        } catch (const DbError &e) {
            return e;
        }
        return DbError("no error");
    }

private slots:
    void initTestCase()
    {
        m_server = TestSupport::server();
        if (!m_server.available) {
            // An unset variable reads as 0 and skips the tests; a non-zero number makes a missing
            // server abort the run.
            if (qEnvironmentVariableIntValue("QS_TEST_REQUIRE_SERVER"))
                qFatal("no test server described in QS_TEST_FB_*");
            QSKIP("no test server (run ./test, which starts one)");
        }
        const QString file = QDir(m_server.dataDir).filePath("reconnect.FDB");
        // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(TestSupport::templatePath(), file));
        m_g.sAppPath = m_dir.path() + "/";
        m_g.DBType = DbModeServer;
        m_g.sServerDir = m_server.dataDir + "/";
        m_g.sDBName = "reconnect";
        const QString ini = m_g.settingsPath();
        IniWrite(ini, "SysSet", "DBType", "929");
        IniWrite(ini, "Servercfg", "ServerIP", m_server.host);
        IniWrite(ini, "Servercfg", "ServerPort", m_server.port);
        IniWrite(ini, "Servercfg", "PWD", QString::fromLatin1(m_server.password.toUtf8().toBase64()));
        setFeedback(&m_hooks);
        m_dm = std::make_unique<Tdm>(m_g);
        QVERIFY(m_dm->create());
        MessageBox::setReconnectHandler([this] { ReconnectOrEnd(*m_dm); });
    }

    void cleanupTestCase()
    {
        // The handler dereferences m_dm, so it is cleared before the reset.
        MessageBox::setReconnectHandler({});
        m_dm.reset();
        setFeedback(nullptr);
        if (m_server.available)
            QFile::remove(QDir(m_server.dataDir).filePath("reconnect.FDB"));
    }

    void theReconnectButtonBringsTheConnectionBack()
    {
        QVERIFY(serverCommand("stop"));
        const DbError e = lostConnectionError();
        QVERIFY2(e.isLostConnection(), qPrintable(e.message()));
        QVERIFY(serverCommand("start"));

        bool prompted = false;
        // Queued before ShowError because the modal box blocks there; the timer fires inside the
        // box's own event loop. A failed check in the lambda leaves only the lambda, hence the
        // separate test of prompted below.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<MessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            prompted = box->isReconnectPrompt();
            QCOMPARE(box->yesButton()->text(), QStringLiteral("重新连接"));
            box->yesButton()->click();
        });
        ShowError(QStringLiteral("保存失败：") + e.message());
        QVERIFY(prompted);
        QVERIFY(m_dm->connection().isAttached());
        QCOMPARE(m_dm->connection().scalar("SELECT COUNT(*) FROM ZLUSERINFO").toLongLong(), 1);
        QVERIFY(m_hooks.system.isEmpty());
        QCOMPARE(m_hooks.ended, -1);
    }

    // The server stays down while the button is clicked, so the reconnect fails: one System
    // message is recorded and the run is ended with code 1.
    void aFailedReconnectTellsTheUserAndEndsTheRun()
    {
        QVERIFY(serverCommand("stop"));
        const DbError e = lostConnectionError();
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<MessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->yesButton()->click();
        });
        ShowError(QStringLiteral("保存失败：") + e.message());
        QCOMPARE(m_hooks.system, QStringList{QStringLiteral("提示|重连失败，请重启软件后重试。")});
        QCOMPARE(m_hooks.ended, 1);
        // Later users of the shared server need it running again.
        QVERIFY(serverCommand("start"));
    }
};

QS_TEST_GUI_MAIN(TestReconnect)
#include "tst_reconnect.moc"
