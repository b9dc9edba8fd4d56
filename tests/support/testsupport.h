#pragma once

#include "exchange/sheetreader.h"

#include <functional>

#include "session/globals.h"
#include "database/connection.h"
#include "session/tdm.h"

#include <memory>

#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Shared set-up of the test programs: the program's Firebird configuration, fresh copies of
// the template account set, and the Firebird server on loopback that ./test starts.
namespace TestSupport {

// Points the client library at the program folder's configuration (the test programs are
// built into the program folder). Runs before any test.
void initEnvironment();

// The template account set built with the project for the tests.
QString templatePath();
// Whether a database file is an account set of this program, as a restore checks it.
bool isAccountSet(const QString &path);
// A Firebird database holding empty tables named as seven of an account set's, and nothing else.
void makeSevenTableDatabase(const QString &path);
// Records the tables' version as a build of that version would.
void setSchemaVersion(Connection &db, int version);
// A byte copy of the template in `dir`, like a newly created account set. Returns its path.
QString copyTemplate(const QTemporaryDir &dir, const QString &name = QStringLiteral("test"));

// A program folder of its own with one account set open in a data module, as after login.
struct OpenAccountSet
{
    QTemporaryDir dir;
    GlobalState state;
    std::unique_ptr<Tdm> dm;
    // (Re)creates the folder and opens a fresh copy of the template; false on failure.
    bool open();
    Connection &db() { return dm->connection(); }
    // Closes the account set and runs Firebird's validation on it: empty when it finds no error.
    QString closeAndValidate();
};

// The operator of the bill window tests: "管理员" (admin), handler "张三", warehouse "主仓",
// two places in every pattern, no audit on saving and no stock question.
void clerkSettings(GlobalState &state);

// The test server, when ./test started one (QS_TEST_FB_* in the environment).
struct Server
{
    bool available = false;
    QString host;
    QString port;
    QString password;
    QString dataDir;     // folder on the server machine (this machine) for database files
    QString folder;      // the server's own folder (configuration, pid)
    QString script;      // scripts/fbserver.sh, to stop and start it

    ConnectionParams params(const QString &fileName) const;
    bool restart() const;   // stops the server and starts it again
};
Server server();
// A fresh copy of the template on the test server under `name`, writable by the server.
bool copyTemplateToServer(const Server &server, const QString &name);

// A loopback port that nothing listens on at the moment.
quint16 freePort();

// A request to a folder service on this host, asked from another thread while this one goes on
// handling events (an in-process service answers meanwhile): the reply line, or "thrown: " and
// the error.
QString askFolderService(quint16 port, const QString &line, const QString &key);

// Firebird's full validation of a database (gfix -v -full, reading only): empty when it finds
// no error, else what gfix said (page warnings, such as orphan pages left by work in flight when
// a copy was taken, are not errors). The database must not be in use by this process.
QString validationErrors(const ConnectionParams &params);

// The first sheet of an opened workbook (empty, with a warning, when there is none).
SheetData firstSheet(std::unique_ptr<WorkbookReader> book, const QString &error);

} // namespace TestSupport

// In a test function: a skip when this machine has no Firebird server binary to start a server
// of the test's own (a failure when ./test requires one through QS_TEST_REQUIRE_SERVER).
#define QS_REQUIRE_FIREBIRD_SERVER_BINARY()                                                        \
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird"))) {                                    \
        if (qEnvironmentVariableIntValue("QS_TEST_REQUIRE_SERVER"))                                \
            QFAIL("the Firebird server binary /usr/sbin/firebird is missing");                     \
        QSKIP("no Firebird server binary");                                                        \
    }

// In a test function: the test server, or a skip when there is none (a failure when ./test
// requires one through QS_TEST_REQUIRE_SERVER).
#define QS_REQUIRE_TEST_SERVER(server)                                                             \
    const TestSupport::Server server = TestSupport::server();                                      \
    if (!server.available) {                                                                       \
        if (qEnvironmentVariableIntValue("QS_TEST_REQUIRE_SERVER"))                                \
            QFAIL("QS_TEST_REQUIRE_SERVER is set but no test server is described in QS_TEST_FB_*"); \
        QSKIP("no test server (run ./test, which starts one)");                                    \
    }

// A QTest main that prepares the environment first.
#define QS_TEST_MAIN(TestClass)                                                                    \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestSupport::initEnvironment();                                                            \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Window tests run under the program's own application object (GuardedApplication, which
// stops an exception at the event dispatch), made by guiMain of tests/support/guimain.cpp.
namespace TestSupport {
int guiMain(int argc, char **argv, const std::function<int(int, char **)> &run);
}

#define QS_TEST_GUI_MAIN(TestClass)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return TestSupport::guiMain(argc, argv, [](int n, char **v) {                              \
            TestSupport::initEnvironment();                                                        \
            TestClass tc;                                                                          \
            return QTest::qExec(&tc, n, v);                                                        \
        });                                                                                        \
    }
