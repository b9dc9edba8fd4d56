// qsserveradmin: the account sets of a database server, managed on the server's host.
//
//   qsserveradmin init DIR [--address IP] [--port N] [--folder-address IP] [--folder-port N]
//   qsserveradmin [--dir DIR] list | status
//   qsserveradmin [--dir DIR] create NAME [--note TEXT] [--password]
//   qsserveradmin [--dir DIR] delete NAME [--yes]
//   qsserveradmin [--dir DIR] rename NAME NEWNAME
//   qsserveradmin [--dir DIR] passwd NAME
//   qsserveradmin [--dir DIR] backup NAME
//   qsserveradmin [--dir DIR] restore NAME FILE.fbz [--yes]
//   qsserveradmin [--dir DIR] newkey
//   qsserveradmin [--dir DIR] workgroup    the workstations' user made, or given a new password
//   qsserveradmin [--dir DIR] grant        its rights given again on every database of the folder
//   qsserveradmin [--dir DIR] upgrade      account sets of an earlier build brought up to this one
//
// The server folder is --dir, else QS_SERVER_DIR, else the current folder when it holds
// folderd.ini. Passwords are asked on the terminal (or read a line each from a pipe); init
// takes SYSDBA's from FB_SYSDBA_PASSWORD when it is set.

#include "app/terminalprompt.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "server/serveradmin.h"
#include "settings/settings.h"

#include <QCommandLineParser>
#include "app/appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One stream for the whole run, made on first use. Sharing it keeps the output in order, since two
// streams on stdout would each hold a buffer of their own.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Complaints and notes go here, apart from the results, so that the output of list can be piped on
// without them.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Turns an outcome into the exit status, 0 for success and 1 for failure, and sends its message to
// the matching stream. An empty message prints nothing, not even a blank line.
int report(const Outcome &o)
{
    if (!o.message.isEmpty())
        (o.ok() ? out() : err()) << o.message << Qt::endl;
    return o.ok() ? 0 : 1;
}

// Status 2 tells a script that the command line was wrong, as against 1 for a command that was
// tried and failed. The text is written without a flush and appears at the latest when the stream
// is destroyed at exit.
int usage(const QCommandLineParser &parser)
{
    err() << parser.helpText();
    return 2;
}

// The first source that applies wins. Only the current folder is tested for its configuration; a
// folder named by --dir or the variable is returned untested, and main finds out when it loads it.
// An empty result means no folder is known, which main refuses.
QString serverDir(const QCommandLineParser &parser, const QCommandLineOption &dir)
{
    if (parser.isSet(dir))
        return parser.value(dir);
    // Unset and set to nothing are treated alike, and both fall through to the current folder.
    const QString fromEnv = qEnvironmentVariable("QS_SERVER_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (QFileInfo::exists(ServerFolder::configPath(QDir::currentPath())))
        return QDir::currentPath();
    return {};
}

// With --yes nothing is asked, which lets delete and restore run unattended. Otherwise the whole
// word is needed, in upper or lower case: "YES" agrees, while "y" or an empty line declines.
bool confirmed(bool yes, const QString &question)
{
    if (yes)
        return true;
    const QString answer = TerminalPrompt::ask(question + QStringLiteral("输入 yes 确认："));
    return answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Works in stages, and each later one relies on the earlier: options, Firebird set-up, init on its
// own, the argument count, the server folder, then the command itself. Every command ends in a
// return, so one run carries out one command.
int main(int argc, char **argv)
{
    // the version without an application object; --help is the command-line parser's own
    if (const int answered = AppInfo::answerVersion(argc, argv, "qsserveradmin"); answered >= 0)
        return answered;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Manages the account sets of a database server on the server's host.\n"
        "Commands: init DIR, list, status, create NAME, delete NAME, rename NAME NEWNAME, passwd NAME,\n"
        "backup NAME, restore NAME FILE.fbz, newkey, workgroup, grant, upgrade"));
    parser.addHelpOption();
    QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("The server folder."), QStringLiteral("dir"));
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("init: the Firebird server's address (127.0.0.1)."),
                               QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("init: the Firebird server's port (9291)."), QStringLiteral("n"),
                            QStringLiteral("9291"));
    QCommandLineOption folderAddress(QStringLiteral("folder-address"),
                                     QStringLiteral("init: the folder service's address (that of the server)."), QStringLiteral("ip"));
    QCommandLineOption folderPort(QStringLiteral("folder-port"), QStringLiteral("init: the folder service's port (9290)."),
                                  QStringLiteral("n"), QStringLiteral("9290"));
    QCommandLineOption note(QStringLiteral("note"), QStringLiteral("create: the description."), QStringLiteral("text"));
    QCommandLineOption password(QStringLiteral("password"), QStringLiteral("create: ask for the account set's password."));
    QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("delete, restore: do not ask."));
    parser.addOptions({dir, address, port, folderAddress, folderPort, note, password, yes});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(parser);
    const QString command = args.first();

    // Set up before any command reaches a database. It also precedes the check of the command's
    // name, so a missing configuration folder is reported even for an unknown command.
    if (!FirebirdEnv::setUp(QCoreApplication::applicationDirPath())) {
        err() << "缺少数据库配置文件夹：" << FirebirdEnv::configDir(QCoreApplication::applicationDirPath()) << Qt::endl;
        return 1;
    }

    // Handled before the table below because its folder is its own argument, not --dir, and has no
    // configuration to load yet.
    if (command == QLatin1String("init")) {
        if (args.size() != 2)
            return usage(parser);
        ServerAdmin::InitOptions o;
        o.root = args.at(1);
        o.address = parser.value(address);
        o.port = parser.value(port);
        o.folderAddress = parser.value(folderAddress);
        bool ok = false;
        o.folderPort = parser.value(folderPort).toInt(&ok);
        // Text that is no number, such as "92x", is passed on as port 0 and left for
        // ServerAdmin::init to judge.
        if (!ok)
            o.folderPort = 0;
        o.script = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fbserver.sh"));
        if (QFileInfo::exists(ServerFolder::configPath(o.root)))
            return report(ServerAdmin::init(o));   // refused before any question
        // A password from the environment skips the question, so a script can set up a server
        // without a terminal. An empty variable counts as unset.
        o.password = qEnvironmentVariable("FB_SYSDBA_PASSWORD");
        if (o.password.isEmpty()) {
            QString why;
            if (!TerminalPrompt::askNewPassword(QStringLiteral("新服务器的 SYSDBA 密码："), &o.password, &why)) {
                err() << why << Qt::endl;
                return 1;
            }
        }
        return report(ServerAdmin::init(o));
    }

    // The counts include the command word itself: "rename A B" is 3. A new command needs an entry
    // here as well as a branch below, and one without a branch would fall through to restore at
    // the end.
    static const QHash<QString, int> argumentCounts = {
        {QStringLiteral("list"), 1},   {QStringLiteral("status"), 1}, {QStringLiteral("create"), 2},
        {QStringLiteral("delete"), 2}, {QStringLiteral("rename"), 3}, {QStringLiteral("passwd"), 2}, {QStringLiteral("backup"), 2},
        {QStringLiteral("restore"), 3}, {QStringLiteral("newkey"), 1}, {QStringLiteral("workgroup"), 1}, {QStringLiteral("grant"), 1},
        {QStringLiteral("upgrade"), 1}};
    if (!argumentCounts.contains(command)) {
        err() << "不认识的命令：" << command << Qt::endl;
        return usage(parser);
    }
    // The count must match exactly, so a surplus argument is refused too. From here on the
    // branches can read args.at(1) and args.at(2) without testing the size.
    if (args.size() != argumentCounts.value(command))
        return usage(parser);
    const QString root = serverDir(parser, dir);
    if (root.isEmpty()) {
        err() << "请用 --dir 指明服务器目录（或设置 QS_SERVER_DIR）。" << Qt::endl;
        return 2;
    }
    // Needs only the folder's path, so it runs before the configuration is loaded and does not
    // depend on that load succeeding.
    if (command == QLatin1String("newkey"))
        return report(ServerAdmin::newKey(root));
    ServerFolder folder;
    QString why;
    if (!ServerFolder::load(root, &folder, &why)) {
        err() << why << Qt::endl;
        return 2;
    }
    ServerAdmin admin(folder);

    if (command == QLatin1String("list")) {
        // list hands back entries instead of an Outcome, so a database error arrives as an
        // exception and is turned into status 1 here.
        try {
            const QList<ServerAdmin::Entry> entries = admin.list();
            // One account set per line with tabs between name, date and note, a form other tools
            // can split.
            for (const ServerAdmin::Entry &e : entries)
                out() << e.name << '\t' << e.created.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << e.note << Qt::endl;
            // An empty server is no failure: the note goes to stderr, stdout stays empty and the
            // status is 0.
            if (entries.isEmpty())
                err() << "服务器上还没有账套。" << Qt::endl;
            return 0;
        } catch (const DbError &e) {
            err() << e.message() << Qt::endl;
            return 1;
        }
    }
    // The status is 0 whatever the lines say, so a script has to read the text.
    if (command == QLatin1String("status")) {
        for (const QString &line : admin.status())
            out() << line << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("create")) {
        // The program's default password stands unless --password is given; the && asks the
        // question only in that case. A failed prompt ends the run before anything is created.
        QString pw = Settings::defaultAccountSetPassword(QCoreApplication::applicationDirPath() + u'/');
        if (parser.isSet(password) && !TerminalPrompt::askNewPassword(QStringLiteral("账套密码："), &pw, &why)) {
            err() << why << Qt::endl;
            return 1;
        }
        return report(admin.create(args.at(1), parser.value(note), pw));
    }
    // Unlike create, this has no default to fall back on, so the new password is always asked for.
    if (command == QLatin1String("passwd")) {
        QString pw;
        if (!TerminalPrompt::askNewPassword(QStringLiteral("账套“%1”的新密码：").arg(args.at(1)), &pw, &why)) {
            err() << why << Qt::endl;
            return 1;
        }
        return report(admin.setPassword(args.at(1), pw));
    }
    if (command == QLatin1String("backup"))
        return report(admin.backup(args.at(1)));
    if (command == QLatin1String("workgroup"))
        return report(admin.newWorkgroupPassword());
    if (command == QLatin1String("grant"))
        return report(admin.grantWorkgroupEverywhere());
    if (command == QLatin1String("upgrade"))
        return report(admin.upgradeAll());
    if (command == QLatin1String("rename"))
        return report(admin.rename(args.at(1), args.at(2)));
    // Declining returns 1, so a caller can tell a deletion that was called off from one that was
    // done.
    if (command == QLatin1String("delete")) {
        if (!confirmed(parser.isSet(yes), QStringLiteral("删除账套“%1”和它的文件？").arg(args.at(1)))) {
            err() << "没有删除。" << Qt::endl;
            return 1;
        }
        return report(admin.remove(args.at(1)));
    }
    // restore
    if (!confirmed(parser.isSet(yes), QStringLiteral("用 %1 替换账套“%2”现在的数据？").arg(args.at(2), args.at(1)))) {
        err() << "没有恢复。" << Qt::endl;
        return 1;
    }
    // Only restore can get this far: the table admits twelve commands and the other eleven have
    // returned above. The backup's path is made absolute from the current folder, so a bare
    // "a.fbz" means the one lying where the command was typed.
    return report(admin.restore(args.at(1), QFileInfo(args.at(2)).absoluteFilePath()));
}
