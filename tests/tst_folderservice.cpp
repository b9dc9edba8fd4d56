#include "support/testsupport.h"

#include "database/dberror.h"
#include "server/folderservice.h"
#include "server/folderclient.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>

namespace {
// Made once per run and shared by the daemon's configuration, the client calls and the proof check
// in Probe. A second newKey() call gives a different key, which the "another key" case below
// relies on.
const QString Key = FolderAuth::newKey();

// A raw client, as an attacker or a broken workstation would talk to the service.
struct Probe
{
    QTcpSocket socket;

    bool open(quint16 port, const QString &from = QString())
    {
        if (!from.isEmpty() && !socket.bind(QHostAddress(from)))
            return false;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return socket.waitForConnected(3000);
    }
    // Nothing runs an event loop for this socket while a test blocks, so the wait is what pushes
    // the bytes out.
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
    }
    // Returns one line without its line ending. The limit applies to each wait for more data, not
    // to the whole line; on a timeout or a closed connection the caller gets whatever has arrived,
    // possibly an empty string, so a comparison fails instead of hanging.
    QString line(int ms = 5000)
    {
        while (!socket.canReadLine())
            if (!socket.waitForReadyRead(ms))
                break;
        return QString::fromUtf8(socket.readLine()).trimmed();
    }
    // The state is looked at first because waitForDisconnected() returns false on a socket that is
    // already unconnected, which would report a closed connection as still open.
    bool closedWithin(int ms)
    {
        return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(ms);
    }
    // Sends a request and answers its challenge with `answer` (made from the challenge) and a
    // challenge of its own, `own` unless empty; the service's proof is checked and skipped.
    QString challenged(const QByteArray &request, const std::function<QByteArray(const QByteArray &)> &answer,
                       QByteArray own = FolderAuth::newChallenge())
    {
        // The line ending is added here and not by the caller, since the proof below is computed
        // over the bare request text.
        send(request + "\r\n");
        const QString challenge = line();
        if (!challenge.startsWith(QLatin1String("NONCE ")))
            return QStringLiteral("no challenge: ") + challenge;
        // "NONCE " is six characters, so mid(6) is the bare challenge. With `own` empty the line
        // ends after the answer, without the separating space, so the service sees no client
        // challenge at all.
        send("AUTH " + answer(challenge.mid(6).toLatin1()) + (own.isEmpty() ? QByteArray() : ' ' + own) + "\r\n");
        const QString proof = line();
        // A refusal such as "ERR 认证失败" arrives in place of the proof and is returned as it stands,
        // so callers compare one string whichever step ended the exchange.
        if (!proof.startsWith(QLatin1String("PROOF ")))
            return proof;
        // The proof covers the key, both challenges and the request, so it fits this one exchange.
        // A mismatch comes back as text that no expected reply equals.
        if (!FolderAuth::matches(FolderAuth::proof(Key, own, challenge.mid(6).toLatin1(), QString::fromUtf8(request)),
                                 proof.mid(6).toLatin1()))
            return QStringLiteral("a wrong proof: ") + proof;
        return line();
    }
};

// A qsfolderd on a free loopback port with the settings given, told apart by `tag`.
struct Daemon
{
    QProcess process;
    // Zero until start() picks one; tests read it afterwards to reach this daemon.
    quint16 port = 0;

    bool start(const QTemporaryDir &dir, const QString &tag, const QString &settings, const QString &wrapper = QString())
    {
        port = TestSupport::freePort();
        QFile config(dir.filePath(tag + QStringLiteral(".ini")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nListen=127.0.0.1\nPort=%2\n%3\n")
                         .arg(dir.filePath(QStringLiteral("data")))
                         .arg(port)
                         .arg(settings)
                         .toUtf8());
        config.close();
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/qsfolderd");
        if (!wrapper.isEmpty() && qEnvironmentVariableIsSet("UBSAN_OPTIONS")) {
            // A sanitized daemon's type checks read memory through a pipe of their own: starved
            // of descriptors, they cannot read the object and report it as one of no known type
            // (whether a suppression catches that depends on what else is short at the moment).
            // That daemon goes on after a report; typeReportsOnlyOfUnreadableMemory() then
            // fails the test on any report but those.
            QFile suppressions(dir.filePath(tag + QStringLiteral(".ubsan")));
            if (!suppressions.open(QIODevice::WriteOnly | QIODevice::Truncate) || suppressions.write("vptr_check:*\nvptr:*\n") < 0)
                return false;
            suppressions.close();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS")
                                                            + QStringLiteral(":halt_on_error=0:print_stacktrace=0:suppressions=")
                                                            + suppressions.fileName());
            process.setProcessEnvironment(env);
        }
        if (wrapper.isEmpty())
            process.start(program, {QStringLiteral("--config"), config.fileName()});
        else
            process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), wrapper + QStringLiteral(" exec \"$0\" \"$@\""), program,
                                                      QStringLiteral("--config"), config.fileName()});
        return process.waitForReadyRead(10000);   // it says where it listens once it does
    }
    // The sanitizer reports on the daemon's error output, other than a type check that could
    // not read its object for want of a descriptor ("<memory cannot be printed>").
    QStringList unexpectedReports()
    {
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n');
        QStringList reports;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            if (!line.contains(QLatin1String("runtime error")) && !line.contains(QLatin1String("Sanitizer")))
                continue;
            const bool unreadable = line.contains(QLatin1String("does not point to an object of type")) && i + 2 < lines.size()
                                    && lines[i + 1].contains(QLatin1String("invalid vptr"))
                                    && lines[i + 2].contains(QLatin1String("<memory cannot be printed>"));
            if (!unreadable)
                reports << line;
        }
        return reports;
    }
    ~Daemon()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
};
} // namespace

// The folder service as a real daemon on loopback, and its rules for request lines.
class TestFolderService : public QObject
{
    Q_OBJECT

private:
    // Declared before m_daemon and so destroyed after it: the folder is removed once the process
    // object is gone.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    quint16 m_port = 0;

private slots:
    void initTestCase()
    {
        QDir().mkpath(m_dir.filePath("data"));
        QFile set(m_dir.filePath("data/门店.FDB"));   // not a database: its backup fails after the challenge
        QVERIFY(set.open(QIODevice::WriteOnly));
        set.close();
        m_port = TestSupport::freePort();
        QFile config(m_dir.filePath("folderd.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nListen=127.0.0.1\nPort=%2\nAllowBackup=1\nAllowDownload=1\nBackupKey=%3\n"
                                    "AllowFrom=127.0.0.1, 127.0.0.2/32\nRequestTimeout=1\n")
                         .arg(m_dir.filePath("data"))
                         .arg(m_port)
                         .arg(Key)
                         .toUtf8());
        config.close();
        m_daemon.start(QCoreApplication::applicationDirPath() + "/qsfolderd", {"--config", config.fileName()});
        QVERIFY(m_daemon.waitForReadyRead(10000));   // it says where it listens once it does
    }
    void cleanupTestCase()
    {
        // On Unix terminate() sends SIGTERM, and a process killed by a signal counts as a crash
        // exit. NormalExit therefore shows that the daemon handled the signal and ended by itself.
        m_daemon.terminate();
        QVERIFY(m_daemon.waitForFinished(10000));
        QCOMPARE(m_daemon.exitStatus(), QProcess::NormalExit);
    }

    // `said` has two uses: for a daemon that runs it is the address expected in the banner,
    // otherwise a piece of the error text. "localhost" and "any" are accepted as words, while
    // another host name is refused with exit code 2.
    void theListenAddressMustParse_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<int>("exitCode");   // -1: it runs
        QTest::addColumn<QString>("said");
        QTest::newRow("an address") << "127.0.0.1" << -1 << "127.0.0.1";
        QTest::newRow("localhost") << "localhost" << -1 << "127.0.0.1";
        QTest::newRow("any") << "any" << -1 << "0.0.0.0";
        QTest::newRow("an inline comment") << "127.0.0.1 ; loopback only" << 2 << "Listen is not an address";
        QTest::newRow("a host name") << "server.example" << 2 << "Listen is not an address";
    }
    void theListenAddressMustParse()
    {
        QFETCH(QString, listen);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const quint16 port = TestSupport::freePort();
        QFile config(m_dir.filePath("listen.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(QStringLiteral("[FolderService]\nDataDir=%1\nListen=%2\nPort=%3\n")
                         .arg(m_dir.filePath("data"), listen)
                         .arg(port)
                         .toUtf8());
        config.close();
        QProcess daemon;
        // The banner and the error text are read through the same readAll(), whichever channel the
        // daemon writes them to.
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start(QCoreApplication::applicationDirPath() + "/qsfolderd", {"--config", config.fileName()});
        // A refused address has to end the process by itself, so this branch waits for the exit
        // and compares code and text. The other rows wait for the banner and stop the daemon
        // themselves.
        if (exitCode >= 0) {
            QVERIFY(daemon.waitForFinished(10000));
            QCOMPARE(daemon.exitCode(), exitCode);
            QVERIFY2(QString::fromUtf8(daemon.readAll()).contains(said), qPrintable(said));
            return;
        }
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString banner = QString::fromUtf8(daemon.readAll());
        // the banner names the address actually bound
        QVERIFY2(banner.contains(QStringLiteral("on %1:%2 ").arg(said).arg(port)), qPrintable(banner));
        daemon.terminate();
        QVERIFY(daemon.waitForFinished(10000));
    }

    void dirAnswersTheDataFolder()
    {
        QCOMPARE(FolderClient::dataFolder("127.0.0.1", m_port), QDir(m_dir.filePath("data")).absolutePath() + "/");
    }

    // The catalogue's name as the data folder spells it; none: the service says so.
    void catAnswersTheCataloguesFileName()
    {
        // With no catalogue in the folder, the plain request hands back the ERR line as text,
        // while catalogueFile() turns the same answer into an exception.
        QVERIFY(FolderClient::request("127.0.0.1", "cat", m_port).startsWith("ERR"));
        QVERIFY_THROWS_EXCEPTION(DbError, FolderClient::catalogueFile("127.0.0.1", m_port));
        QFile copied(m_dir.filePath("data/Mutildb.FDB"));   // a folder copied from another system
        QVERIFY(copied.open(QIODevice::WriteOnly));
        copied.close();
        // The mixed-case spelling has to come back unchanged, since it is the name the file really
        // has on disk.
        QCOMPARE(FolderClient::catalogueFile("127.0.0.1", m_port), QString("Mutildb.FDB"));
        // Puts the shared folder back as it was, without a catalogue.
        QFile::remove(copied.fileName());
    }

    // A new account set's note comes whole: blanks, a tab and Chinese inside it stay.
    void aNewAccountSetKeepsItsWholeNote_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("plain") << QByteArray("new门店\t总店") << QStringLiteral("门店") << QStringLiteral("总店");
        QTest::newRow("blanks inside") << QByteArray("new门店\t总店 二号 仓库") << QStringLiteral("门店") << QStringLiteral("总店 二号 仓库");
        QTest::newRow("a tab inside") << QByteArray("new门店\t总店\t二号") << QStringLiteral("门店") << QStringLiteral("总店\t二号");
        QTest::newRow("no note") << QByteArray("new门店") << QStringLiteral("门店") << QString();
        QTest::newRow("moved") << QByteArray("mov门店\t从本机迁移 2027") << QStringLiteral("门店") << QStringLiteral("从本机迁移 2027");
    }
    void aNewAccountSetKeepsItsWholeNote()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(QString, note);
        const FolderRequest r = FolderRequest::parse(line);
        QCOMPARE(r.kind, FolderRequest::Kind::Create);
        QCOMPARE(r.name, name);
        QCOMPARE(r.note, note);
    }

    void unknownRequestsGetAClearRefusal()
    {
        // FolderService is asked for the expected text, so the wording is kept in one place. The
        // empty request below only has to be refused.
        QCOMPARE(FolderClient::request("127.0.0.1", "list", m_port), FolderService::unknownRequestReply());
        QVERIFY(FolderClient::request("127.0.0.1", "", m_port).startsWith("ERR"));
    }

    // Names that cannot be an account-set file's on Windows or Linux, or that would reach
    // outside the data folder, are refused before anything else, each in words.
    void requestsNamingAPathOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reply");
        const QString characters = QStringLiteral("ERR 备份失败：账套名称不能含有 \\ / : * ? \" < > | 这些字符。");
        QTest::newRow("parent folder") << "bak../../etc/passwd" << characters;
        QTest::newRow("absolute path") << "DBK/etc/passwd" << characters;
        QTest::newRow("backslash") << "bak..\\secret" << characters;
        QTest::newRow("a colon") << "baka:b" << characters;
        QTest::newRow("a quote") << "baka\"b" << characters;
        QTest::newRow("hidden file") << "DBK.hidden" << QStringLiteral("ERR 备份失败：账套名称不能以“.”或空格开头或结尾。");
        QTest::newRow("empty name") << "bak" << QStringLiteral("ERR 备份失败：请输入账套名称，请使用数字或字母。");
        QTest::newRow("a device name") << "bakcon" << QStringLiteral("ERR 备份失败：“con”是 Windows 的设备名，不能用作账套名称。");
        QTest::newRow("a device name with an extension") << "DBKlpt1.txt" << QStringLiteral("ERR 备份失败：“lpt1.txt”是 Windows 的设备名，不能用作账套名称。");
        QTest::newRow("an emoji") << QStringLiteral("bak门店😀") << QStringLiteral("ERR 备份失败：账套名称不能含有表情符号等特殊字符。");
        QTest::newRow("300 characters") << QStringLiteral("bak") + QString(300, u'账') << QStringLiteral("ERR 备份失败：账套名称最多 40 个字符。");
        QTest::newRow("the template") << "bakqsSale" << QStringLiteral("ERR 备份失败：“qsSale”是账套模板或账套目录的文件名，不能用作账套名称。");
        QTest::newRow("a line of 1,025 bytes") << QStringLiteral("bak") + QString(1022, u'a') << QStringLiteral("ERR 请求太长（最多 1024 字节）");
    }
    void requestsNamingAPathOutsideTheFolderAreRefused()
    {
        QFETCH(QString, line);
        QFETCH(QString, reply);
        QCOMPARE(FolderClient::request("127.0.0.1", line, m_port), reply);
        // and a path the service itself is asked for never leaves its folder
        if (line.contains(u'/') || line.contains(u'\\') || line.startsWith(QLatin1String("DBK.")))
            QVERIFY(FolderService(m_dir.filePath("data")).accountSetPath(line.mid(3)).isEmpty());
    }

    // "sta": how the last nightly backup of an account set and its check ended, for the
    // administrator's home page.
    void theLastNightlyCheckIsAnsweredByName()
    {
        QDir().mkpath(m_dir.filePath("data/Backup"));
        QFile record(m_dir.filePath("data/Backup/nightly.ini"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(QStringLiteral("[门店]\nTime=2027-01-02T02:30:00\nFile=x.fbz\nVerified=1\nProblem=\n"
                                    "[分店]\nTime=2027-01-02T02:31:00\nFile=y.fbz\nVerified=0\nProblem=数据库校验发现错误：page 12\n")
                         .toUtf8());
        record.close();
        QCOMPARE(FolderClient::request("127.0.0.1", QStringLiteral("sta门店"), m_port), QStringLiteral("OK 2027-01-02 02:30，已校验"));
        QCOMPARE(FolderClient::request("127.0.0.1", QStringLiteral("sta分店"), m_port),
                 QStringLiteral("ERR 2027-01-02 02:31，校验失败：数据库校验发现错误：page 12"));
        QCOMPARE(FolderClient::request("127.0.0.1", QStringLiteral("sta三店"), m_port), QStringLiteral("ERR 没有夜间备份记录"));
        QCOMPARE(FolderClient::request("127.0.0.1", QStringLiteral("sta../x"), m_port), QStringLiteral("ERR 没有夜间备份记录"));
        QFile::remove(record.fileName());
    }

    void namesInsideTheFolderResolveThere()
    {
        FolderService service(m_dir.filePath("data"));
        // No file of this name is made in the data folder, so a name resolves by its form and not
        // by whether the set exists. The .FDB ending is added by the service.
        QCOMPARE(service.accountSetPath(QStringLiteral("门店账")), QDir(m_dir.filePath("data")).absolutePath() + QStringLiteral("/门店账.FDB"));
    }

    void backupsAndDownloadsAreOffUnlessTheHostEnablesThem()
    {
        Daemon plain;
        // The key is valid and only the two Allow settings are absent, so the refusals below come
        // from the missing permission and not from the key.
        QVERIFY(plain.start(m_dir, QStringLiteral("plain"), QStringLiteral("BackupKey=") + Key));
        QCOMPARE(FolderClient::request("127.0.0.1", "bak门店", plain.port, 5000, Key), QStringLiteral("ERR 服务器没有开放备份"));
        QCOMPARE(FolderClient::request("127.0.0.1", "DBK门店", plain.port, 5000, Key), QStringLiteral("ERR 服务器没有开放下载"));
        // "dir" needs nothing
        QCOMPARE(FolderClient::dataFolder("127.0.0.1", plain.port), QDir(m_dir.filePath("data")).absolutePath() + "/");
    }

    void onlyAClientThatKnowsTheKeyIsServed()
    {
        // Builds the correct answer for a request as a function of the challenge, which is known
        // only once the service has sent it. The request is captured by value because the inner
        // lambda outlives this call's argument.
        const auto rightAnswer = [](const QByteArray &request) {
            return [request](const QByteArray &challenge) { return FolderAuth::answer(Key, challenge, QString::fromUtf8(request)); };
        };
        // the right key gets through to the backup (which fails here: the file is no database
        // and the host has no database password)
        QCOMPARE(FolderClient::request("127.0.0.1", "bak门店", m_port, 5000, Key), QStringLiteral("ERR 备份失败：服务器暂不提供备份"));
        {
            Probe p;
            QVERIFY(p.open(m_port));
            QCOMPARE(p.challenged("DBK门店", rightAnswer("DBK门店")), QStringLiteral("ERR 备份失败：服务器暂不提供备份"));
        }

        // Each entry spoils one thing about the answer to "bak门店". The answer made for "DBK门店"
        // uses the right key and the right challenge, so its refusal shows that the request text
        // is part of what is signed.
        const struct
        {
            const char *what;
            std::function<QByteArray(const QByteArray &)> answer;
        } wrong[] = {
            {"no credential", [](const QByteArray &) { return QByteArray(); }},
            {"the challenge sent back", [](const QByteArray &challenge) { return challenge; }},
            {"another key", [](const QByteArray &challenge) { return FolderAuth::answer(FolderAuth::newKey(), challenge, QStringLiteral("bak门店")); }},
            {"the answer to another request", [](const QByteArray &challenge) { return FolderAuth::answer(Key, challenge, QStringLiteral("DBK门店")); }},
            {"a truncated answer", [](const QByteArray &challenge) { return FolderAuth::answer(Key, challenge, QStringLiteral("bak门店")).left(63); }},
        };
        for (const auto &w : wrong) {
            Probe p;
            QVERIFY(p.open(m_port));
            QCOMPARE(p.challenged("bak门店", w.answer), QStringLiteral("ERR 认证失败"));
            // A failed answer also costs the connection, so another try needs a new one with a new
            // challenge. `what` names the case if the connection stays open.
            QVERIFY2(p.closedWithin(3000), w.what);
        }
        // the right answer without a challenge for the service to prove the key on
        for (const QByteArray &own : {QByteArray(), QByteArray("short"), QByteArray(64, 'G')}) {
            Probe p;
            QVERIFY(p.open(m_port));
            QCOMPARE(p.challenged("bak门店", rightAnswer("bak门店"), own), QStringLiteral("ERR 认证失败"));
        }
        // The same request without a key ends in an exception and not in a reply string, because
        // the client has nothing to answer the challenge with.
        QVERIFY_THROWS_EXCEPTION(DbError, FolderClient::request("127.0.0.1", "bak门店", m_port, 5000));

        // an answer seen on the wire does not open a second connection
        QByteArray seen;
        {
            Probe first;
            QVERIFY(first.open(m_port));
            // The lambda stores the answer while sending it. This exchange gets as far as the
            // backup, so `seen` is known to have been valid once; the replay fails because its
            // connection is given another challenge.
            QCOMPARE(first.challenged("bak门店", [&](const QByteArray &challenge) { return seen = FolderAuth::answer(Key, challenge, QStringLiteral("bak门店")); }),
                     QStringLiteral("ERR 备份失败：服务器暂不提供备份"));
        }
        Probe replay;
        QVERIFY(replay.open(m_port));
        QCOMPARE(replay.challenged("bak门店", [&](const QByteArray &) { return seen; }), QStringLiteral("ERR 认证失败"));
    }

    // The key is a random secret of its own: a password-like text or a missing key leaves "bak"
    // and "DBK" refused, whatever password the host gave for Firebird; the workstation does not
    // send an answer made from something that is no key.
    void withoutARealKeyBackupsStayRefused()
    {
        const QString password = QStringLiteral("masterkey");
        const QString passwordLine = QStringLiteral("FbPassword=") + QString::fromLatin1(password.toUtf8().toBase64());
        // Three ways to lack a key: no line at all, an encoded password, and the first 20
        // characters of the real key.
        for (const QString &keyLine : {QString(), QStringLiteral("BackupKey=") + QString::fromLatin1(password.toUtf8().toBase64()),
                                       QStringLiteral("BackupKey=") + Key.left(20)}) {
            Daemon keyless;
            keyless.process.setProcessChannelMode(QProcess::MergedChannels);
            QVERIFY(keyless.start(m_dir, QStringLiteral("keyless"), QStringLiteral("AllowBackup=1\nAllowDownload=1\n%1\n%2").arg(passwordLine, keyLine)));
            QString said;
            // Output can arrive in pieces, so each try appends what is new. The macro may evaluate
            // the expression again after it succeeds; because `said` keeps the earlier text, that
            // does no harm.
            QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(keyless.process.readAll())).contains(QStringLiteral("folder service on")), 10000);
            QVERIFY2(said.contains(QStringLiteral("BackupKey is missing or not a key")), qPrintable(said));
            for (const char *line : {"bak门店", "DBK门店"}) {
                Probe p;
                QVERIFY(p.open(keyless.port));
                p.send(QByteArray(line) + "\r\n");
                // The refusal comes at once in place of a NONCE line, although both Allow settings
                // are on.
                QCOMPARE(p.line(), QStringLiteral("ERR 服务器没有设置备份密钥"));
            }
        }
        // a workstation whose key is a password refuses before it answers anything
        try {
            // The service has a valid key here, so the exception comes from the client's own check
            // of the key it was given.
            FolderClient::request("127.0.0.1", "bak门店", m_port, 5000, password);
            QFAIL("a password was taken for a key");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("备份密钥不正确")), qPrintable(e.message()));
        }
    }

    // A host that answers on the service's address without the key gets one answer it cannot
    // use and is refused: nothing it says after the challenge is taken as the service's reply.
    void aServiceThatCannotProveTheKeyIsRefused()
    {
        // An empty afterAuth stands for a reply that can be built only during the exchange: the
        // client's own answer, sent back as if it were the proof.
        const struct
        {
            const char *what;
            QByteArray afterAuth;
        } impostors[] = {
            {"replies at once", "账套 门店 已备份在服务器上：/tmp/x.fbz\r\n"},
            {"a made-up proof", "PROOF " + QByteArray(64, 'a') + "\r\n账套 门店 已备份在服务器上：/tmp/x.fbz\r\n"},
            {"the client's answer sent back", QByteArray()},
        };
        for (const auto &impostor : impostors) {
            QTcpServer fake;
            QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
            QByteArray heard;
            // FolderClient::request() blocks until it has a reply, so it runs in a thread of its
            // own while this thread plays the server. `heard` is read only after the thread has
            // finished.
            QThread *asker = QThread::create([&] {
                try {
                    heard = "reply: " + FolderClient::request("127.0.0.1", "bak门店", fake.serverPort(), 3000, Key).toUtf8();
                } catch (const DbError &e) {
                    heard = "thrown: " + e.message().toUtf8();
                }
            });
            asker->start();
            QVERIFY(fake.waitForNewConnection(5000));
            QTcpSocket *client = fake.nextPendingConnection();
            QTRY_VERIFY_WITH_TIMEOUT(client->canReadLine(), 5000);
            QCOMPARE(client->readLine().trimmed(), QByteArray("bak门店"));
            client->write("NONCE " + FolderAuth::newChallenge() + "\r\n");
            QTRY_VERIFY_WITH_TIMEOUT(client->canReadLine(), 5000);
            const QList<QByteArray> auth = client->readLine().trimmed().split(' ');
            // The three parts are AUTH, the answer and the client's own challenge, so auth[1]
            // below is the answer.
            QCOMPARE(auth.size(), 3);
            client->write(impostor.afterAuth.isEmpty() ? "PROOF " + auth[1] + "\r\n" : impostor.afterAuth);
            client->flush();
            QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), 10000);
            delete asker;
            // "reply: " at the start would mean that the client took the invented backup message
            // for a real one.
            QVERIFY2(heard.startsWith(QByteArray("thrown: ") + QStringLiteral("对方不能证明它持有这个备份密钥").toUtf8()), heard.constData());
        }
    }

    void addressesOutsideTheAllowListAreRefused()
    {
        for (const QString &from : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}) {
            Probe p;
            QVERIFY(p.open(m_port, from));
            p.send("dir\r\n");
            QCOMPARE(p.line(), QDir(m_dir.filePath("data")).absolutePath() + "/");
        }
        Probe outside;
        QVERIFY(outside.open(m_port, QStringLiteral("127.0.0.3")));
        outside.send("dir\r\n");
        QCOMPARE(outside.line(), QStringLiteral("ERR 服务器不接受这个地址的请求"));
        QVERIFY(outside.closedWithin(3000));
    }

    void idleAndHalfSentRequestsAreCutOff()
    {
        // the daemon gives a client one second for each line
        Probe silent, half, unanswered;
        QVERIFY(silent.open(m_port));
        QVERIFY(half.open(m_port));
        half.send("di");
        QVERIFY(unanswered.open(m_port));
        unanswered.send("bak门店\r\n");
        QVERIFY(unanswered.line().startsWith(QStringLiteral("NONCE ")));
        for (Probe *p : {&silent, &half, &unanswered})
            QVERIFY(p->closedWithin(4000));
        // and the service goes on answering
        QCOMPARE(FolderClient::dataFolder("127.0.0.1", m_port), QDir(m_dir.filePath("data")).absolutePath() + "/");
    }

    void connectionsBeyondTheCapAreTurnedAway()
    {
        Daemon capped;
        // The 30-second timeout keeps the idle clients connected for the whole test; with a short
        // one their places would free up and the caps would not be reached.
        QVERIFY(capped.start(m_dir, QStringLiteral("capped"), QStringLiteral("MaxConnections=6\nMaxPerAddress=4\nRequestTimeout=30")));
        const QString folder = QDir(m_dir.filePath("data")).absolutePath() + "/";
        // Held by pointer because a QTcpSocket can be neither copied nor moved, which a growing
        // vector would need.
        std::vector<std::unique_ptr<Probe>> idle;
        const auto openIdle = [&](const QString &from) {
            idle.push_back(std::make_unique<Probe>());
            return idle.back()->open(capped.port, from);
        };
        for (int i = 0; i < 4; ++i)
            QVERIFY(openIdle(QStringLiteral("127.0.0.1")));
        // once the service holds them, a fifth from the same address is turned away
        QTRY_COMPARE_WITH_TIMEOUT(FolderClient::request("127.0.0.1", "dir", capped.port), QStringLiteral("ERR 服务器的连接太多，请稍后再试"), 5000);
        // another address still gets in, up to the cap of all connections
        for (int i = 0; i < 2; ++i)
            QVERIFY(openIdle(QStringLiteral("127.0.0.2")));
        Probe seventh;
        QVERIFY(seventh.open(capped.port, QStringLiteral("127.0.0.3")));
        QCOMPARE(seventh.line(), QStringLiteral("ERR 服务器的连接太多，请稍后再试"));
        // Destroying the probes closes their sockets. The service needs a moment to notice, hence
        // the retry below.
        idle.clear();
        QTRY_COMPARE_WITH_TIMEOUT(FolderClient::request("127.0.0.1", "dir", capped.port), folder, 5000);
    }

    void runningOutOfDescriptorsDoesNotStopTheService()
    {
        // a daemon allowed few open files takes more clients than it has descriptors for
        Daemon starved;
        QVERIFY(starved.start(m_dir, QStringLiteral("starved"), QStringLiteral("MaxConnections=500\nMaxPerAddress=500\nRequestTimeout=30"),
                              QStringLiteral("ulimit -n 48;")));
        std::vector<std::unique_ptr<Probe>> crowd;
        for (int i = 0; i < 70; ++i) {
            crowd.push_back(std::make_unique<Probe>());
            crowd.back()->open(starved.port);   // the last ones may wait in the backlog
        }
        QTest::qWait(300);
        crowd.clear();
        // the service takes clients again once descriptors are free
        const QString folder = QDir(m_dir.filePath("data")).absolutePath() + "/";
        // (until it does, a request may be cut off: asked again)
        auto ask = [&] {
            try {
                return FolderClient::request("127.0.0.1", "dir", starved.port, 2000);
            } catch (const DbError &e) {
                return e.message();
            }
        };
        QTRY_COMPARE_WITH_TIMEOUT(ask(), folder, 10000);
        QCOMPARE(starved.process.state(), QProcess::Running);
        const QStringList reports = starved.unexpectedReports();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
    }

    void anUnreachableServiceIsAnErrorForTheUser()
    {
        // Nothing is started on this port, so the connection attempt itself fails.
        const quint16 closed = TestSupport::freePort();
        try {
            FolderClient::dataFolder("127.0.0.1", closed);
            QFAIL("a closed port answered");
        } catch (const DbError &e) {
            // the message names the service tried
            QVERIFY2(e.message().contains(QStringLiteral("127.0.0.1:%1").arg(closed)), qPrintable(e.message()));
        }
    }
};

QS_TEST_MAIN(TestFolderService)
#include "tst_folderservice.moc"
