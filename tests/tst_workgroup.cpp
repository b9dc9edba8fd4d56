// The README's workgroup section, followed command by command on loopback: its shell commands
// are read from the README itself and run as written, with the example folder, address and
// ports replaced by a temporary folder and free ports. Between them the workstation does what a
// user does in its windows: lists the server's account sets, logs in, has a backup made. The
// systemd units at its end are started the way systemd would start them.

#include "support/modalscript.h"
#include "support/testsupport.h"
#include "backup/backupservice.h"
#include "database/connection.h"
#include "server/serverfolder.h"
#include "session/accountsetcatalogue.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/settings.h"
#include "app/startup.h"
#include "shell/accountsetdialog.h"
#include "shell/logindialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tells whether something accepts connections on this loopback port. The one-second limit keeps a
// silent port from holding up the callers, which ask again and again until a service has gone or
// come up.
bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(1000);
}

// Commands from all sh blocks are flattened into one list, a line each, so a README command has to
// fit on one line. A unit keeps its whole block, with a newline after each line.
struct Section
{
    QStringList commands;   // the lines of its ```sh blocks
    QStringList units;      // its ```ini blocks
};

// Gives an empty Section when the README can't be opened or the heading is gone; the tests' size
// checks turn that into a failure.
Section readmeSection()
{
    QFile f(QStringLiteral(QS_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype begin = text.indexOf(QStringLiteral("## Running a server for a workgroup"));
    // The space after "##" matters: "\n### " doesn't match, so subsections stay inside the
    // section. With no later heading this is -1 and the section runs to the end of the text.
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), begin + 1);
    if (begin < 0)
        return {};
    Section section;
    QString fence;
    QString block;
    for (const QString &line : text.mid(begin, end < 0 ? -1 : end - begin).split(u'\n')) {
        // fence holds the language of the open block and is empty outside one. A block opened by
        // bare backticks leaves it empty, so its lines are passed over and its closing mark is
        // read as another bare opening, which does no harm.
        if (fence.isEmpty() && line.startsWith(QStringLiteral("```"))) {
            fence = line.mid(3).trimmed();
            block.clear();
        } else if (!fence.isEmpty() && line.startsWith(QStringLiteral("```"))) {
            if (fence == QLatin1String("ini"))
                section.units << block;
            fence.clear();
        } else if (fence == QLatin1String("sh")) {
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(u'#'))
                section.commands << line.trimmed();
        } else if (!fence.isEmpty()) {
            block += line + u'\n';
        }
    }
    return section;
}

} // namespace

// Runs the README's server for real, and the tests share what it leaves behind. Qt Test calls the
// slots in the order declared, and the second test needs this: it starts the units on the folder
// and the account set 门店 that the walk has left in m_root. Both use the same two ports, so the
// services of the walk must stop before the units start.
class TestWorkgroup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;          // stands for /srv/qsck
    QString m_workstation;   // the workstation's program folder
    quint16 m_fbPort = 0;
    quint16 m_folderPort = 0;
    // The SYSDBA password: typed twice at commands that ask for a new one, and used for the tests'
    // own connections. Being partly Chinese, it has to survive the way through standard input as
    // UTF-8.
    const QString m_password = QStringLiteral("Walk-密码-1");
    QString m_workPassword;   // the workgroup user's, as "workgroup" printed it
    const QString m_bin = QStringLiteral(QS_BUILD_DIR "/bin");
    // Owned here; cleanupTestCase stops and deletes them.
    QList<QProcess *> m_units;

    // Turns README text, a command or a whole unit, into what can run here. The backup name is
    // handled first because its pattern looks for the literal /srv/qsck, which the later
    // replacement removes.
    QString substituted(QString command) const
    {
        // the backup a restore names: the newest one of that account set
        static const QRegularExpression backup(QStringLiteral("/srv/qsck/backup/(\\S+)-\\d{8}-\\d{6}-\\d{3}\\.fbz"));
        const QRegularExpressionMatch m = backup.match(command);
        if (m.hasMatch()) {
            QDir backups(QDir(m_root).filePath(QStringLiteral("backup")));
            // QDir::Time sorts newest first. For a command naming
            // /srv/qsck/backup/门店-20260102-030405-678.fbz, the captured name is 门店, the filter is
            // 门店-*.fbz and the first entry is the latest backup.
            const QStringList made = backups.entryList({m.captured(1) + QStringLiteral("-*.fbz")}, QDir::Files, QDir::Time);
            command.replace(m.capturedStart(), m.capturedLength(), made.isEmpty() ? QStringLiteral("none.fbz") : backups.filePath(made.first()));
        }
        command.replace(QStringLiteral("/srv/qsck"), m_root);
        command.replace(QStringLiteral("/home/qsck/qsck/build/release/bin"), m_bin);
        command.replace(QStringLiteral("192.168.1.10"), QStringLiteral("127.0.0.1"));
        command.replace(QStringLiteral("9291"), QString::number(m_fbPort));
        command.replace(QStringLiteral("9290"), QString::number(m_folderPort));
        // Commands run in the temporary folder, where "./run" doesn't exist. Dropping only the dot
        // gives the source folder followed by "/run ...".
        if (command.startsWith(QStringLiteral("./run ")))
            command = QStringLiteral(QS_SOURCE_DIR) + command.mid(1);
        // the workstation's settings go into its own program folder, not the shared build's
        if (command.contains(QStringLiteral("--use-server")))
            command += QStringLiteral(" --settings '%1/SysSet.ini'").arg(m_workstation);
        return command;
    }

    // What a user types at the command's questions.
    QByteArray answersFor(const QString &command) const
    {
        if (command.contains(QStringLiteral(" passwd ")))
            return QStringLiteral("新密码-2\n新密码-2\n").toUtf8();
        if (command.contains(QStringLiteral(" delete ")) || command.contains(QStringLiteral(" restore ")))
            return "yes\n";
        // The password comes from the output of an earlier "workgroup" command, so the README must
        // give that command before this one. The key is read from the server's folder at this
        // moment; if loading fails, an empty line is sent in its place.
        if (command.contains(QStringLiteral("--use-server"))) {
            // the workgroup user's password and the backup key, as the server's tools showed them
            QString why;
            ServerFolder folder;
            const QString key = ServerFolder::load(m_root, &folder, &why) ? folder.backupKey : QString();
            return (m_workPassword + u'\n' + key + u'\n').toUtf8();
        }
        // Any other command gets the password and its repetition; one that asks nothing just
        // leaves them unread.
        return (m_password + u'\n' + m_password + u'\n').toUtf8();
    }

    // True only if the command ended by itself within four minutes with exit code 0. The output is
    // filled in either way and starts with the command as substituted, so a failure message shows
    // what was really run.
    bool run(const QString &raw, QString *output)
    {
        const QString command = substituted(raw);
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QS_BUILD_DIR"), QStringLiteral(QS_BUILD_DIR));
        // A password set in the tester's own environment must not reach the commands in place of
        // the typed one.
        env.remove(QStringLiteral("FB_SYSDBA_PASSWORD"));
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(m_dir.path());
        shell.setProcessChannelMode(QProcess::MergedChannels);
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        shell.write(answersFor(command));
        // After the prepared answers the command reads end of input, so an unexpected further
        // question can't wait for a reply that never comes.
        shell.closeWriteChannel();
        const bool finished = shell.waitForFinished(240000);
        *output = QStringLiteral("$ %1\n%2").arg(command, QString::fromUtf8(shell.readAll()));
        qInfo().noquote() << *output;
        return finished && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    }

    // Connects as SYSDBA straight to the server, past the workstation's settings and login, so the
    // checks don't depend on what they check.
    ConnectionParams accountSet(const QString &name) const
    {
        return ConnectionParams::remote(QStringLiteral("127.0.0.1"), QString::number(m_fbPort),
                                        QDir(m_root).filePath(QStringLiteral("data/") + name + QStringLiteral(".FDB")),
                                        QStringLiteral("SYSDBA"), m_password);
    }

    // Opens a connection of its own for each count, so it sees only committed changes.
    qint64 reports(const QString &name) const
    {
        Connection db;
        db.open(accountSet(name));
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toLongLong();
    }

    // The workstation started after "--use-server": its account-set window lists the server's
    // account set, the administrator logs in, and has the server make a backup.
    void workstation()
    {
        // A failed check in here returns only from this method, so the caller has to ask
        // currentTestFailed() afterwards.
        GlobalState g;
        g.sAppPath = m_workstation + u'/';
        g.DBType = Settings::startMode(g.settingsPath());
        QCOMPARE(g.DBType, DbModeServer);
        AccountSetDialog dialog(g, QStringLiteral("123"));
        QVERIFY(dialog.openCatalogue());
        // Exactly one: a second account set made during the walk must be gone from the list by
        // now.
        QCOMPARE(dialog.list()->rowCount(), 1);
        QCOMPARE(dialog.list()->item(0, 0)->text(), QStringLiteral("门店"));
        dialog.list()->setCurrentCell(0, 0);
        dialog.choose();
        QVERIFY(dialog.canLogin());
        QCOMPARE(g.sServerDir, QDir(m_root).filePath(QStringLiteral("data")) + u'/');
        Tdm dm(g);
        // The dialog's catalogue connection passes to the data module before that is opened.
        if (auto catalogue = dialog.takeCatalogue())
            dm.setCatalogueConnection(catalogue->takeConnection());
        QVERIFY(OpenDataModule(dm));
        LoginDialog login(dm.connection(), g);
        // In an emptied box the first item added becomes the current one, so the login is tried
        // under this name whatever the dialog had listed.
        login.nameBox()->clear();
        login.nameBox()->addItem(QStringLiteral("管理员"));
        login.tryLogin();
        QVERIFY(login.canLogin());

        const Outcome backup = BackupService(dm).serverBackup();
        QVERIFY2(backup.ok(), qPrintable(backup.message));
        QVERIFY(!QDir(QDir(m_root).filePath(QStringLiteral("backup"))).entryList({QStringLiteral("门店-*.fbz")}, QDir::Files).isEmpty());
        dm.connection().close();
    }

private slots:
    void initTestCase()
    {
        QS_REQUIRE_FIREBIRD_SERVER_BINARY();
        // Only a path so far; the README's own commands have to create the server's folder.
        m_root = m_dir.filePath(QStringLiteral("srv"));
        m_workstation = m_dir.filePath(QStringLiteral("workstation"));
        QVERIFY(QDir().mkpath(m_workstation));
        m_fbPort = TestSupport::freePort();
        // Nothing listens on the first port yet, so the same number may be offered again.
        do
            m_folderPort = TestSupport::freePort();
        while (m_folderPort == m_fbPort);
    }

    void cleanupTestCase()
    {
        for (QProcess *unit : m_units) {
            unit->terminate();
            if (!unit->waitForFinished(10000))
                unit->kill();
            delete unit;
        }
        // m_root is still empty if initTestCase ended before setting it, and then there is nothing
        // to stop. Otherwise this ends the services started by the walk, also when a test broke
        // off halfway.
        if (!m_root.isEmpty())
            QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QS_SOURCE_DIR "/scripts/workgroup.sh"), m_bin,
                                                      QStringLiteral("stop"), m_root});
    }

    void theReadmeWalkWorks()
    {
        const Section section = readmeSection();
        // Without a minimum, a section that yielded few or no commands would make the loop below
        // check next to nothing.
        QVERIFY2(section.commands.size() >= 10, qPrintable(section.commands.join(u'\n')));
        QVERIFY(section.commands.first().contains(QStringLiteral("--server")));
        bool sawWorkstation = false, sawRestore = false, sawStatus = false;
        // No count can equal -1, so a restore that comes before any backup fails its comparison.
        qint64 before = -1;
        for (const QString &command : section.commands) {
            QString output;
            QVERIFY2(run(command, &output), qPrintable(output));
            if (command.endsWith(QStringLiteral(" list")))
                QVERIFY2(output.contains(QStringLiteral("门店\t")), qPrintable(output));
            if (command.endsWith(QStringLiteral(" status"))) {
                sawStatus = true;
                // One line for each of the two services.
                QCOMPARE(output.count(QStringLiteral("运行中（进程")), 2);
                QVERIFY2(output.contains(QStringLiteral("门店")), qPrintable(output));
            }
            if (command.contains(QStringLiteral(" rename ")))
                QVERIFY(QFile::exists(QDir(m_root).filePath(QStringLiteral("data/培训.FDB"))));
            if (command.contains(QStringLiteral(" delete ")))
                QVERIFY(!QFile::exists(QDir(m_root).filePath(QStringLiteral("data/培训.FDB"))));
            if (command.endsWith(QStringLiteral(" workgroup"))) {
                // Takes the unbroken run of characters after the full-width colon; answersFor()
                // types it at "--use-server".
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("密码：(\\S+)")).match(output);
                QVERIFY2(m.hasMatch(), qPrintable(output));
                m_workPassword = m.captured(1);
            }
            if (command.contains(QStringLiteral("--use-server"))) {
                sawWorkstation = true;
                QVERIFY(!m_workPassword.isEmpty());   // the workstation holds the workgroup user's password, not SYSDBA's
                QCOMPARE(Settings::serverAccess(m_workstation + QStringLiteral("/SysSet.ini"), m_workstation + u'/').user, QStringLiteral("QSCK_WORK"));
                workstation();
                if (QTest::currentTestFailed())
                    return;
            }
            // The spaces keep a restore out of this branch: it names a file under backup/, which
            // has no space around the word.
            if (command.contains(QStringLiteral(" backup "))) {
                // a change after the backup, which the restore takes back
                before = reports(QStringLiteral("门店"));
                QVERIFY(before > 0);
                Connection db;
                db.open(accountSet(QStringLiteral("门店")));
                db.execute(QStringLiteral("DELETE FROM REPORTS"));
                db.close();
                // Counted over a second connection, so 0 shows that the deletion was committed and
                // the restore really has something to bring back.
                QCOMPARE(reports(QStringLiteral("门店")), 0);
            }
            if (command.contains(QStringLiteral(" restore "))) {
                sawRestore = true;
                QVERIFY2(output.contains(QStringLiteral("已从")), qPrintable(output));
                QCOMPARE(reports(QStringLiteral("门店")), before);
            }
        }
        // The checks above hang on the commands' wording, so a README that lost one of these
        // commands would otherwise pass unnoticed.
        QVERIFY(sawWorkstation && sawRestore && sawStatus);
    }

    void theSystemdUnitsStartBothServices()
    {
        const Section section = readmeSection();
        QCOMPARE(section.units.size(), 2);
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QS_SOURCE_DIR "/scripts/workgroup.sh"), m_bin,
                                                  QStringLiteral("stop"), m_root});
        // Both ports must be silent first, or the waits below could be answered by the old
        // services instead of the units.
        QTRY_VERIFY_WITH_TIMEOUT(!answers(m_fbPort) && !answers(m_folderPort), 10000);
        for (const QString &unit : section.units) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            QString exec;
            // Only Environment= and ExecStart= are acted on. "Environment=A=1 B=x=y" sets A to "1"
            // and B to "x=y", as the value is everything after the first equals sign; several such
            // lines add up.
            for (const QString &line : substituted(unit).split(u'\n')) {
                if (line.startsWith(QStringLiteral("Environment=")))
                    for (const QString &pair : line.mid(12).split(u' ', Qt::SkipEmptyParts))
                        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
                if (line.startsWith(QStringLiteral("ExecStart=")))
                    exec = line.mid(10);
            }
            QVERIFY2(!exec.isEmpty(), qPrintable(unit));
            auto *process = new QProcess;
            // Listed before it starts, so that cleanup also reaches it when a check below fails.
            m_units << process;
            process->setProcessEnvironment(env);
            // Splits on spaces and respects double quotes without a shell, so variables or
            // redirections in the line would not be expanded.
            const QStringList words = QProcess::splitCommand(exec);
            process->start(words.first(), words.mid(1));
            // Started means only that the program was launched; whether it serves is seen from its
            // port.
            QVERIFY2(process->waitForStarted(), qPrintable(exec));
            // the folder service starts after the server, as its unit asks
            if (unit == section.units.first())
                QTRY_VERIFY_WITH_TIMEOUT(answers(m_fbPort), 15000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(answers(m_folderPort), 15000);
        QProcess admin;
        // Asks the admin program directly, whose status lines are worded differently from those
        // checked in the walk.
        admin.start(m_bin + QStringLiteral("/qsserveradmin"), {QStringLiteral("--dir"), m_root, QStringLiteral("status")});
        QVERIFY(admin.waitForFinished(60000));
        const QString status = QString::fromUtf8(admin.readAllStandardOutput());
        QCOMPARE(status.count(QStringLiteral("：运行中，")), 2);
        QVERIFY2(status.contains(QStringLiteral("门店")), qPrintable(status));
    }
};

QS_TEST_GUI_MAIN(TestWorkgroup)
#include "tst_workgroup.moc"
