/*
 * Checks the settings file from its first writing to the values the program works with, and the
 * lock that keeps a second instance out. Most tests write a small ini file into a temporary
 * folder, load it with IniFile and let Settings::read fill a GlobalState, or compare the file's
 * bytes. Others start the built programs from the folder of the test binary and judge them by exit
 * code and output, so those programs have to be built beside it. The application path must be set
 * in GlobalState before the read, since the default backup folder is made from it.
 */
#include "session/globals.h"
#include "settings/inifile.h"
#include "app/appinfo.h"
#include "settings/settings.h"
#include "app/singleinstance.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that call path, so files of one test are still there for the next. Tests
    // that need an untouched folder make their own QTemporaryDir.
    QTemporaryDir m_dir;

    QString path(const QString &name) { return m_dir.filePath(name); }

    // Replaces the whole content of the file. When the open fails, QVERIFY records the failure but
    // returns from this helper alone, not from the test that called it.
    static void write(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private slots:
    // "qsck --use-server" points a workstation at a server in one command: the file says so,
    // the password is stored as the format requires, the workstation reads it back; a wrong
    // address changes nothing.
    void aWorkstationIsPointedAtAServerInOneCommand()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("SysSet.ini");
        QProcess qsck;
        qsck.start(QCoreApplication::applicationDirPath() + "/qsck",
                   {"--use-server", "192.0.2.7:3050", "--user", "sysdba", "--folder-port", "9390", "--settings", ini});
        // The password goes in through standard input, not as an argument. The line feed ends it
        // and is not part of it, as the comparison with "s3cret pw" below shows. Closing the
        // channel afterwards gives the program its end of input.
        qsck.write("s3cret pw\n");
        qsck.closeWriteChannel();
        QVERIFY(qsck.waitForFinished(20000));
        const QString said = QString::fromUtf8(qsck.readAllStandardOutput());
        QCOMPARE(qsck.exitCode(), 0);
        QVERIFY2(said.contains(ini), qPrintable(said));
        // Pointing at a server also switches the start mode to 929, where a file without the key
        // gives 326.
        QCOMPARE(Settings::startMode(ini), 929);
        const Settings::ServerAccess access = Settings::serverAccess(ini, dir.path() + "/");
        QCOMPARE(access.host, QString("192.0.2.7"));
        QCOMPARE(access.port, QString("3050"));
        QCOMPARE(access.user, QString("sysdba"));
        QCOMPARE(access.password, QString("s3cret pw"));
        QCOMPARE(IniRead(ini, "Servercfg", "FolderPort"), QString("9390"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains("s3cret"));   // Base64, as the format has it
        }
        QCOMPARE(IniRead(ini, "FloatSet", "CountSet"), QString("0."));   // a first-run file under it
        // the file holds the server's password and the backup key: its owner's alone
        QCOMPARE(QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

        // A slash in the host, port 0, a port above 65535 and an empty address. All four must end
        // with exit code 2 and leave the file byte for byte as it was.
        for (const QString &bad : {QStringLiteral("a/b"), QStringLiteral("host:0"), QStringLiteral("host:99999"), QStringLiteral("")}) {
            // Read before the program starts, and the lambda closes the file again when it
            // returns.
            const QByteArray before = [&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }();
            QProcess wrong;
            wrong.start(QCoreApplication::applicationDirPath() + "/qsck", {"--use-server", bad, "--settings", ini});
            wrong.closeWriteChannel();
            QVERIFY(wrong.waitForFinished(20000));
            QCOMPARE(wrong.exitCode(), 2);
            QVERIFY(QString::fromUtf8(wrong.readAllStandardError()).contains(QStringLiteral("服务器地址不正确")));
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    // Each program answers --version (and qsck --help, also after --use-server) and exits,
    // with no display to open.
    void everyProgramTellsItsVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        for (const char *p : {"qsck", "qsmkdb", "qsserveradmin", "qsfolderd", "qsxlsread", "qsxltemplates"})
            QTest::newRow(p) << QString::fromLatin1(p) << QStringList{"--version"} << QStringLiteral("%1 %2\n").arg(QLatin1String(p), AppInfo::version());
        // The help text must come out even when --use-server stands before it without an address,
        // so --help is not taken as the host.
        QTest::newRow("qsck --help") << "qsck" << QStringList{"--help"} << QStringLiteral("青枢仓库管理软件");
        QTest::newRow("qsck --use-server --help") << "qsck" << QStringList{"--use-server", "--help"} << QStringLiteral("--use-server HOST[:PORT]");
    }
    void everyProgramTellsItsVersionWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The display variables are removed, and so is the platform choice: a test run with an
        // offscreen platform would otherwise pass it on and hide a program that opens a window
        // system.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + u'/' + program, arguments);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(20000));
        // Checked before the exit code, which means something only if the process was not ended by
        // a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // A part of the output is enough, since the help rows give one phrase out of a longer
        // text. Standard error is added to the message for a failing run.
        QVERIFY2(out.contains(said), qPrintable(out + QString::fromUtf8(p.readAllStandardError())));
    }

    // Every settings file is written readable by its owner only, a new one and one rewritten
    // that others could read before; the file is never there with a wider mode, since the new
    // content is made in a file of that mode which then takes the old one's place.
    void settingsFilesAreWrittenForTheirOwnerOnly()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("SysSet.ini");
        // Qt reports the rights of the current user as the User bits beside the Owner bits. They
        // are masked out so that the comparison sees owner, group and others alone.
        const auto mode = [&] { return QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser); };
        QVERIFY(IniWrite(ini, "Servercfg", "PWD", Settings::encodePassword("pw")));
        QCOMPARE(mode(), QFile::ReadOwner | QFile::WriteOwner);
        // Widens the mode to group and others, so that the next write has to narrow it again.
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(IniWrite(ini, "Servercfg", "FolderKey", Settings::encodePassword("key")));
        QCOMPARE(mode(), QFile::ReadOwner | QFile::WriteOwner);
        // The second write went to another key, and the first one's value must have survived the
        // rewriting.
        QCOMPARE(IniRead(ini, "Servercfg", "PWD"), Settings::encodePassword("pw"));
    }

    // Numbers of a hand-edited file outside their range are read as the first-run values.
    void numericSettingsAreReadWithinTheirRange_data()
    {
        // Two kinds of correction are expected. A page count, page size or home tab out of range
        // falls back to a fixed value: 99999 becomes 100, 0 becomes 50, 9 becomes 1. A font size
        // is moved to the nearer limit instead: 99 becomes 22 and 2 becomes 8. Page count 500 is
        // in range and stays.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("read");
        QTest::newRow("page count -1") << "PageCount" << "-1" << 100;
        QTest::newRow("page count 99999") << "PageCount" << "99999" << 100;
        QTest::newRow("page count 500") << "PageCount" << "500" << 500;
        QTest::newRow("page size 0") << "iPageSize" << "0" << 50;
        QTest::newRow("font size 99") << "FontSize" << "99" << 22;
        QTest::newRow("font size 2") << "FontSize" << "2" << 8;
        QTest::newRow("home tab 9") << "iDefaultUI" << "9" << 1;
    }
    void numericSettingsAreReadWithinTheirRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, read);
        QTemporaryDir dir;
        const QString ini = dir.filePath("SysSet.ini");
        QVERIFY(IniWrite(ini, "SysSet", key, value));
        IniFile f(ini);
        QVERIFY(f.load());
        GlobalState g;
        g.sAppPath = dir.path() + u'/';
        Settings::read(f, g);
        // Picks the field that belongs to the key of the row. Any key not named here is compared
        // with iDefaultUI, so a row with a new key needs its own case.
        const int got = key == "PageCount" ? g.PageCount : key == "iPageSize" ? g.iPageSize : key == "FontSize" ? g.FontSize : g.iDefaultUI;
        QCOMPARE(got, read);
    }

    void firstRunFileHoldsTheFirstRunValuesInOrder()
    {
        // The trailing slash matters: the expected backup folder is this path with "Backup" put
        // directly after it.
        const QString appPath = m_dir.path() + "/";
        // Must be there before the first-run file is written: its ServerPassword=123 is what
        // appears below as PWD=MTIz, the encoded form.
        write(appPath + "defaults.ini", "[Defaults]\nServerPassword=123\n");
        const QString ini = path("SysSet.ini");
        QVERIFY(Settings::writeFirstRunFile(ini, appPath));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared as one text, so the order of sections and keys and the plain line feeds count
        // too. A new first-run key has to be added here at its place.
        const QString expected = "[FloatSet]\nPriceSet=0.00\nCountSet=0.\nMoneySet=0.00\n"
                                 "[SysSet]\nDBType=326\nSavedPopPrint=0\nSaveAndSh=0\nDefaultEmp=\nDefaultCK=\n"
                                 "FontSize=8\nMultiDB=326\niPage=0\nPageCount=100\niPageSize=50\nIfLogin=0\n"
                                 "LastLoginUser=admin\nManType=0\nAutoDir=" + appPath + "Backup\nHelpTip=0\n"
                                 "AutoSpCode=1\nAutoEmpCode=1\nAutoCusCode=1\niOutPriceInCos=0\niInPriceInCos=0\n"
                                 "iStockTip=0\niShowZero=0\niShowWarning=0\nSpState=0\niDefaultUI=1\n"
                                 "[Servercfg]\nServerIP=127.0.0.1\nLoginNetName=SYSDBA\nPWD=MTIz\n";
        QCOMPARE(QString::fromUtf8(f.readAll()), expected);
        QCOMPARE(Settings::decodePassword("MTIz"), QString("123"));
        QCOMPARE(Settings::decodePassword("cHcK\n"), QString("pw"));   // echo pw | base64: the newline is not part of it

        // read back: the quantity pattern of a first run has no decimals
        IniFile file(ini);
        QVERIFY(file.load());
        GlobalState g;
        g.sAppPath = appPath;
        Settings::read(file, g);
        QCOMPARE(g.CountSet, QString("0."));
        QCOMPARE(g.PriceSet, QString("0.00"));
        QCOMPARE(g.iPageSize, 50);
        QCOMPARE(g.AutoDir, appPath + "Backup");
    }

    // A file with an empty SysSet section, so each value checked here comes from the defaults in
    // Settings::read and not from the first-run file.
    void missingKeysTakeTheirReadDefaults()
    {
        const QString ini = path("empty.ini");
        write(ini, "[SysSet]\n");
        IniFile file(ini);
        QVERIFY(file.load());
        GlobalState g;
        // A made-up path that need not exist: the default of AutoDir is built from it as text,
        // giving /prog/Backup.
        g.sAppPath = "/prog/";
        Settings::read(file, g);
        QCOMPARE(g.CountSet, QString("0.00"));   // not the first-run "0."
        QCOMPARE(g.FontSize, 8);
        QCOMPARE(g.LastLoginUser, QString("admin"));
        QCOMPARE(g.Printer, QStringLiteral("请选择打印机"));
        QCOMPARE(g.FormX, 916);
        QCOMPARE(g.FormY, 599);
        QCOMPARE(g.iDefaultUI, 1);
        QCOMPARE(g.AutoDir, QString("/prog/Backup"));
        QCOMPARE(g.SameSpName, 0);
    }

    void sectionsAndKeysCompareCaseInsensitively()
    {
        const QString ini = path("case.ini");
        // Section and keys are spelled otherwise than the program asks for them, and the comment,
        // the blank line and the second section are there to be kept by the save.
        write(ini, "; written by hand\n[sysset]\nDEFAULTCK=总仓\nfontsize=12\n\n[FloatSet]\nPriceSet=0.000\n");
        IniFile file(ini);
        QVERIFY(file.load());
        QCOMPARE(file.readString("SysSet", "DefaultCK"), QStringLiteral("总仓"));
        QCOMPARE(file.readInteger("Sysset", "FontSize", 8), 12);
        QVERIFY(file.hasSection("SYSSET"));
        // a write in another spelling changes the existing key and keeps order and comments
        file.writeString("SysSet", "DefaultCk", "门店");
        // This key is not in the file yet. It goes behind the last key of its section and before
        // the blank line, not to the end of the file.
        file.writeInteger("SYSSET", "iPageSize", 30);
        QVERIFY(file.save());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("; written by hand\n[sysset]\nDEFAULTCK=门店\nfontsize=12\niPageSize=30\n\n[FloatSet]\nPriceSet=0.000\n"));
        // Reads the saved file anew with a third spelling; 50 would come back if the key were not
        // found.
        QCOMPARE(IniReadInteger(ini, "sysSet", "IPAGESIZE", 50), 30);
    }

    void aValueCannotAddLinesToTheFile_data()
    {
        // The same value with four kinds of line break, the last using the Unicode line and
        // paragraph separators. If a break reached the file, the rest of the value would be read
        // as a section and a key of its own.
        QTest::addColumn<QString>("value");
        QTest::newRow("LF") << QStringLiteral("总仓\n[Servercfg]\nPWD=ZXZpbA==");
        QTest::newRow("CR LF") << QStringLiteral("总仓\r\n[Servercfg]\r\nPWD=ZXZpbA==");
        QTest::newRow("CR") << QStringLiteral("总仓\r[Servercfg]\rPWD=ZXZpbA==");
        QTest::newRow("line separator") << QStringLiteral("总仓\u2028[Servercfg]\u2029PWD=ZXZpbA==");
    }
    // Each break is stored as one space, CR LF as one and not two, so all rows read back as the
    // same single line. The key that was in the file before keeps its value.
    void aValueCannotAddLinesToTheFile()
    {
        QFETCH(QString, value);
        const QString ini = path("lines.ini");
        write(ini, "[SysSet]\nDBType=326\n");
        QVERIFY(IniWrite(ini, "SysSet", "DefaultCK", value));
        IniFile file(ini);
        QVERIFY(file.load());
        QVERIFY(!file.hasSection("Servercfg"));
        QCOMPARE(file.readString("SysSet", "DefaultCK"), QStringLiteral("总仓 [Servercfg] PWD=ZXZpbA=="));
        QCOMPARE(file.readString("SysSet", "DBType"), QStringLiteral("326"));
    }

    void startModeNeedsASysSetSection_data()
    {
        // Empty content stands for no file at all. Without a file, without the section or without
        // the key the mode is 326. A DBType under Servercfg does not count, and a number such as
        // 100 is handed on unchanged, so the caller has to deal with modes it does not know.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::newRow("no file") << QByteArray() << 326;
        QTest::newRow("server") << QByteArray("[SysSet]\nDBType=929\n") << 929;
        QTest::newRow("no SysSet section") << QByteArray("[Servercfg]\nDBType=929\n[FloatSet]\nPriceSet=0.00\n") << 326;
        QTest::newRow("section without key") << QByteArray("[sysset]\nFontSize=9\n") << 326;
        QTest::newRow("unknown mode read as is") << QByteArray("[SysSet]\nDBType=100\n") << 100;
    }
    void startModeNeedsASysSetSection()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        const QString ini = path("mode.ini");
        // The rows share one file name, so what the row before left must go, or "no file" could
        // find an old one when run after others.
        QFile::remove(ini);
        if (!content.isEmpty())
            write(ini, content);
        QCOMPARE(Settings::startMode(ini), mode);
    }

    // Follows the lock through two objects in this process and a helper process. The helper ends
    // with 3 while the lock is held and with 0 when it is free.
    void aSecondInstanceSeesTheLock()
    {
        SingleInstance first(QStringLiteral("qsCKApp-test"));
        QVERIFY(first.tryAcquire());
        // another process of the same user sees it
        const QString probe = QCoreApplication::applicationDirPath() + "/qslockprobe";
        QCOMPARE(QProcess::execute(probe, {"qsCKApp-test"}), 3);
        SingleInstance second(QStringLiteral("qsCKApp-test"));
        QVERIFY(!second.tryAcquire());
        QCOMPARE(SingleInstance::alreadyRunningMessage(), QStringLiteral("应用程序已经运行。 "));
        // The lock is given up explicitly because first lives until the end of the test, and
        // second could not take it before then.
        first.release();
        QCOMPARE(QProcess::execute(probe, {"qsCKApp-test"}), 0);   // free again once the first run ends
        QVERIFY(second.tryAcquire());
    }
};

// Runs with a QCoreApplication and no GUI, so this test needs no display itself, and
// applicationDirPath can be used to find the programs.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
