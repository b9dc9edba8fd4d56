/*
 * Sets up databases for the test programs and checks them with the program's own code and
 * Firebird's tools. Account sets begin as file copies of one template, either in a temporary
 * folder opened through a data module or in the data folder of the test server. The server is
 * described only by environment variables, which are read afresh on each request for it. Failures
 * of basic set-up end the test program through qFatal, while other helpers hand back false or a
 * text.
 */
#include "testsupport.h"

#include "app/appinfo.h"
#include "backup/accountsetcheck.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "server/folderclient.h"
#include "server/serveradmin.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

namespace TestSupport {

QString askFolderService(quint16 port, const QString &line, const QString &key)
{
    QString reply;
    QThread *asker = QThread::create([&] {
        try {
            reply = FolderClient::request(QStringLiteral("127.0.0.1"), line, port, 120000, key);
        } catch (const DbError &e) {
            // An exception leaving the thread's function would end the whole test program, so the
            // error travels back as the reply.
            reply = QStringLiteral("thrown: ") + e.message();
        }
    });
    asker->start();
    // Waiting in short qWait turns keeps this thread's events running; a blocking wait would
    // starve a service living in it. The reply needs no lock, as it is read only after the thread
    // has finished.
    while (!asker->isFinished())
        QTest::qWait(10);
    delete asker;
    return reply;
}

QString validationErrors(const ConnectionParams &params)
{
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Firebird's tools take the login from these two variables, which keeps the password off the
    // command line.
    env.insert(QStringLiteral("ISC_USER"), params.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    gfix.setProcessEnvironment(env);
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"), params.attachString()});
    // Also false when gfix could not be started, for example because it is not installed;
    // errorString() tells which.
    if (!gfix.waitForFinished(300000))
        return QStringLiteral("gfix did not finish: ") + gfix.errorString();
    const QString said = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    // Exit code 0 alone is not enough: damage found in the output also counts as an error.
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0 || !ServerAdmin::validationDamage(said).isEmpty())
        return QStringLiteral("gfix (exit %1): %2").arg(gfix.exitCode()).arg(said);
    return QString();
}

void initEnvironment()
{
    if (!FirebirdEnv::setUp(AppInfo::programDir()))
        qFatal("missing Firebird configuration folder in %s", qPrintable(AppInfo::programDir()));
}

QString templatePath()
{
    return QStringLiteral(QS_TEST_TEMPLATE);
}

bool isAccountSet(const QString &path)
{
    const Outcome o = AccountSetCheck::check(ConnectionParams::local(path), ConnectionParams::local(templatePath()));
    if (!o)
        qWarning("%s", qPrintable(o.message));
    return o.ok();
}

void makeSevenTableDatabase(const QString &path)
{
    Connection::createDatabase(ConnectionParams::local(path));
    Connection db;
    db.open(ConnectionParams::local(path));
    // Only the names match an account set; the single ID column does not.
    for (const char *table : {"ZLUSERINFO", "ZLSPINFO", "BUSBILL", "BUSBILL_2", "STOCKINFO", "REPORTS", "ZLCOMPANY"})
        db.execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(QLatin1String(table)));
    db.close();
}

void setSchemaVersion(Connection &db, int version)
{
    // The update returns the number of rows changed, so an empty QSSCHEMA gets its first row:
    // version 3 gives (1, 3).
    if (db.execute(QStringLiteral("UPDATE QSSCHEMA SET VERSION = :v"), {{"v", version}}) == 0)
        db.execute(QStringLiteral("INSERT INTO QSSCHEMA (ID, VERSION) VALUES (1, :v)"), {{"v", version}});
}

QString copyTemplate(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".FDB"));
    if (!QFile::copy(templatePath(), path))
        qFatal("cannot copy the template account set to %s", qPrintable(path));
    // QFile::copy carries over the source's permissions, so a read-only template would otherwise
    // give a copy that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return path;
}

QString OpenAccountSet::closeAndValidate()
{
    // With nothing open the result is empty, the same as for a database without errors.
    if (!dm)
        return QString();
    // Destroying the data module comes first, since gfix needs the database free of this process.
    dm.reset();
    return validationErrors(ConnectionParams::local(dir.filePath(QStringLiteral("data/a.FDB"))));
}

bool OpenAccountSet::open()
{
    // The old data module must go before the files it has open are removed.
    dm.reset();
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    // the account set and, as in a program folder, the template it is checked against
    if (!QFile::copy(templatePath(), dir.filePath(QStringLiteral("data/a.FDB")))
        || !QFile::copy(templatePath(), dir.filePath(QStringLiteral("data/qsSale.FDB"))))
        return false;
    state = GlobalState();
    state.sAppPath = dir.path() + u'/';
    state.sDBName = QStringLiteral("a");
    state.sUserCode = QStringLiteral("admin");   // logged in, as the program always is with an open account set
    dm = std::make_unique<Tdm>(state);
    return dm->create().ok();
}

ConnectionParams Server::params(const QString &fileName) const
{
    return ConnectionParams::remote(host, port, QDir(dataDir).filePath(fileName), QStringLiteral("SYSDBA"), password);
}

bool Server::restart() const
{
    return QProcess::execute(script, {QStringLiteral("restart"), folder}) == 0;
}

Server server()
{
    Server s;
    s.host = qEnvironmentVariable("QS_TEST_FB_HOST");
    s.port = qEnvironmentVariable("QS_TEST_FB_PORT");
    s.password = qEnvironmentVariable("QS_TEST_FB_PASSWORD");
    s.folder = qEnvironmentVariable("QS_TEST_FB_DIR");
    s.dataDir = QDir(s.folder).filePath(QStringLiteral("data"));
    s.script = qEnvironmentVariable("QS_TEST_FB_SCRIPT");
    // Password and script may be empty without making the server unavailable.
    s.available = !s.host.isEmpty() && !s.port.isEmpty() && !s.folder.isEmpty();
    return s;
}

quint16 freePort()
{
    // Port 0 lets the system choose; the listener closes on return, leaving the port for the
    // caller.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

SheetData firstSheet(std::unique_ptr<WorkbookReader> book, const QString &error)
{
    SheetData sheet;
    // Starts as the caller's error, so a null book is reported with the reason it did not open.
    QString why = error;
    if (!book || !book->readSheet(0, sheet, &why))
        qWarning() << "not read:" << why;
    return sheet;
}

void clerkSettings(GlobalState &s)
{
    s.sUserName = QStringLiteral("管理员");
    s.sUserCode = QStringLiteral("admin");
    s.DefaultEmp = QStringLiteral("张三");
    s.DefaultCK = QStringLiteral("主仓");
    s.SaveAndSh = 0;
    s.iStockTip = 0;
    s.CountSet = s.PriceSet = s.MoneySet = QStringLiteral("0.00");
}

bool copyTemplateToServer(const Server &server, const QString &name)
{
    const QString file = QDir(server.dataDir).filePath(name);
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(file);
    if (!QFile::copy(templatePath(), file))
        return false;
    // The server may run under another user, hence the rights for others.
    return QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                      QFile::WriteOther);
}

} // namespace TestSupport
