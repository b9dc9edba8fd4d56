/*
 * Starts the desktop program, or with --use-server points the workstation at a database server and
 * ends. main looks at the raw arguments first, because each way needs a different application
 * object and a process may hold only one. useServer checks its options and the backup key before
 * the settings file is written, then reports on the console. Exit status 2 there means refused
 * input, 1 a failed write.
 */
#include "app/appinfo.h"
#include "app/guardedapplication.h"
#include "app/startup.h"
#include "app/stopsignals.h"
#include "app/terminalprompt.h"
#include "database/firebirdenv.h"
#include "server/folderclient.h"
#include "server/folderservice.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>


namespace {

// qsck --use-server HOST[:PORT] [--user NAME] [--folder-port N] [--settings FILE]
int useServer(int argc, char **argv)
{
    // A console application object is enough here, so this way also works without a display.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Points this workstation at a database server."));
    parser.addHelpOption();
    QCommandLineOption server(QStringLiteral("use-server"), QStringLiteral("The server, HOST or HOST:PORT (port 9291 if none)."),
                              QStringLiteral("host[:port]"));
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The database user (QSCK_WORK, the workgroup user, if none)."),
                            QStringLiteral("name"), QStringLiteral("QSCK_WORK"));
    QCommandLineOption folderPort(QStringLiteral("folder-port"), QStringLiteral("The folder service's port."), QStringLiteral("n"),
                                  QString::number(FolderClient::DefaultPort));
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("The settings file (SysSet.ini of the program folder if none)."),
                                QStringLiteral("file"));
    parser.addOptions({server, user, folderPort, settings});
    parser.process(app);
    QTextStream err(stderr);
    Settings::ServerAccess access;
    if (!Settings::parseHostPort(parser.value(server), QStringLiteral("9291"), &access.host, &access.port)) {
        err << "服务器地址不正确：" << parser.value(server) << "（应为 主机 或 主机:端口）\n";
        return 2;
    }
    // toInt alone would accept 0, 70000 or a negative number, so the range is tested as well.
    bool ok = false;
    const int folder = parser.value(folderPort).toInt(&ok);
    if (!ok || folder < 1 || folder > 65535) {
        err << "文件夹服务端口不正确：" << parser.value(folderPort) << "\n";
        return 2;
    }
    access.user = parser.value(user).trimmed();
    // Asked only after the address and port have passed, so a mistyped option ends the run before
    // any secret is typed.
    access.password = TerminalPrompt::ask(QStringLiteral("服务器数据库用户 %1 的密码（服务器上 qsserveradmin workgroup 时显示）：").arg(parser.value(user).trimmed()), true);
    const QString key =
        TerminalPrompt::ask(QStringLiteral("服务器的备份密钥（服务器上 qsserveradmin init 时显示；不在这台电脑备份可直接回车）："), true).trimmed();
    // An empty key is allowed and skips the FolderKey write below; one that is filled in must be
    // valid before anything is written.
    if (!key.isEmpty() && !FolderAuth::validKey(key)) {
        err << "备份密钥不正确：请照服务器上显示的密钥完整填写（44个字符）。\n";
        return 2;
    }
    // A relative --settings path is taken from the current folder, while the default lies in the
    // program folder.
    const QString path = parser.isSet(settings) ? QFileInfo(parser.value(settings)).absoluteFilePath()
                                                : QDir(AppInfo::programDir()).filePath(QStringLiteral("SysSet.ini"));
    QString error;
    if (!Settings::useServer(path, AppInfo::programDir() + u'/', access, folder, &error)) {
        err << error << "\n";
        return 1;
    }
    // Goes second, into the same file that Settings::useServer has just dealt with. If it fails,
    // the status is 1 although the server settings were already accepted.
    if (!key.isEmpty() && !IniWrite(path, QStringLiteral("Servercfg"), QStringLiteral("FolderKey"), Settings::encodePassword(key))) {
        err << "不能写入 " << path << "\n";
        return 1;
    }
    QTextStream(stdout) << "已写入 " << path << "：服务器 " << access.host << ":" << access.port << "，用户 " << access.user
                        << "，文件夹服务端口 " << folder << "。下次启动时连接这台服务器。\n";
    return 0;
}

} // namespace

constexpr const char *Usage =
    "青枢仓库管理软件\n"
    "\n"
    "  qsck                                   starts the program\n"
    "  qsck --use-server HOST[:PORT] [--user NAME] [--folder-port N] [--settings FILE]\n"
    "                                         points this workstation at a workgroup server: asks for\n"
    "                                         the user's password (QSCK_WORK, as qsserveradmin workgroup\n"
    "                                         printed it) and the server's backup key, writes SysSet.ini\n"
    "  qsck --help | --version\n";

int main(int argc, char **argv)
{
    // Zero or more is the exit status of an answered request; a negative value means the program
    // goes on.
    if (const int answered = AppInfo::answerHelpOrVersion(argc, argv, "qsck", Usage); answered >= 0)
        return answered;
    // The option parser accepts the value as the next argument or after "=", so both spellings are
    // looked for; 13 is the length of "--use-server=".
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--use-server") == 0 || qstrncmp(argv[i], "--use-server=", 13) == 0)
            return useServer(argc, argv);
    StopSignals::blockInAllThreads();   // before any thread exists
    GuardedApplication app(argc, argv);
    const int status = runProgram(app);
    // Comes after runProgram has returned but while the application object still exists; the
    // program's own status is kept for the caller.
    FirebirdEnv::shutDown();
    return status;
}
