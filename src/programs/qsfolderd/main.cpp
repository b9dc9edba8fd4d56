// qsfolderd: the folder service of a database server's host.
//
//   qsfolderd [--config FILE]
//
// The configuration file (default: folderd.ini beside the program) has
//   [FolderService]
//   DataDir=/srv/qsck/data      folder of the account-set files and of Mutildb.FDB
//   Listen=127.0.0.1            address to listen on: an IP address, "localhost" or "any"
//                               (loopback unless told otherwise; anything else is refused)
//   Port=9290
//   BackupDir=/srv/qsck/backup  where "bak" and "DBK" keep their backups (default DataDir/Backup)
//   FbHost=127.0.0.1            the Firebird server as this host reaches it, for backups
//   FbPort=9291                 (default: the port in "listen" beside this file, which
//                               scripts/fbserver.sh writes for the server of the same folder;
//                               else 9291, the port that script uses)
//   FbUser=SYSDBA
//   FbPassword=...              that user's password in Base64; without it no backups are made
//   AllowBackup=0               1: serve "bak" (server backups asked for by a workstation)
//   AllowDownload=0             1: serve "DBK" (a full copy of an account set sent to the client)
//   AllowCreate=0               1: serve "new" (an empty account set made for a workstation that
//                               moves its local books to the server)
//   BackupKey=...               the backup key workstations prove for "bak", "DBK" and "new": 32
//                               random bytes in Base64, as qsserveradmin init or newkey writes
//                               it; without a valid one both stay refused
//   AllowFrom=192.168.1.0/24    addresses served at all, separated by commas (default: all)
//   MaxConnections=64           open connections at once, in all and from one address
//   MaxPerAddress=8
//   RequestTimeout=5            seconds a client has to send its request line
//   NightlyBackup=02:30         every account set backed up once a day at this time, each backup
//                               then restored into a scratch file and checked; empty: none
//   KeepBackups=30              good backups kept per account set (failed checks are kept apart
//                               in BackupDir/failed); results in folderd.log beside this file
// Keep the file readable by the service's user only: it holds the server's password and the key.

#include "settings/inifile.h"
#include "database/firebirdenv.h"
#include "app/stopsignals.h"
#include "server/folderservice.h"
#include "server/serveradmin.h"
#include "settings/settings.h"
#include "server/nightlyschedule.h"
#include "server/serverfolder.h"

#include <QCommandLineParser>
#include "app/appinfo.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    // the version without an application object; --help is the command-line parser's own
    if (const int answered = AppInfo::answerVersion(argc, argv, "qsfolderd"); answered >= 0)
        return answered;
    StopSignals::blockInAllThreads();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("Configuration file."), QStringLiteral("file"),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/folderd.ini"));
    parser.addOption(configOpt);
    parser.process(app);

    IniFile config(parser.value(configOpt));
    if (!config.exists() || !config.load()) {
        err << "cannot read the configuration " << parser.value(configOpt) << "\n";
        return 2;
    }
    const QString section = QStringLiteral("FolderService");
    const ServerFolder folder = ServerFolder::fromConfig(config);
    const QString &dataDir = folder.dataDir;
    const QString &listen = folder.folderListen;
    // an address that does not parse must never become "every interface"
    QHostAddress address;
    if (listen.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (listen.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::AnyIPv4);
    else if (!address.setAddress(listen)) {
        err << "Listen is not an address: \"" << listen << "\" (an IP address, localhost or any; no comments on the line)\n";
        return 2;
    }
    const int port = folder.folderPort;
    if (dataDir.isEmpty() || !QDir(dataDir).exists()) {
        err << "DataDir is missing or does not exist: " << dataDir << "\n";
        return 2;
    }
    FolderService service(dataDir);
    const ServerBackup::Settings backup = folder.backupSettings();
    FolderService::Access access;
    access.backups = config.readInteger(section, QStringLiteral("AllowBackup"), 0) != 0;
    access.downloads = config.readInteger(section, QStringLiteral("AllowDownload"), 0) != 0;
    access.creates = config.readInteger(section, QStringLiteral("AllowCreate"), 0) != 0;
    access.key = config.readString(section, QStringLiteral("BackupKey")).trimmed();
    if (!FolderAuth::validKey(access.key))
        access.key.clear();
    QString bad;
    if (!FolderService::parseAllowList(config.readString(section, QStringLiteral("AllowFrom")), &access.allowFrom, &bad)) {
        err << "AllowFrom holds what is not an address or a subnet: \"" << bad << "\"\n";
        return 2;
    }
    FolderService::Limits limits;
    limits.connections = std::max(1, config.readInteger(section, QStringLiteral("MaxConnections"), limits.connections));
    limits.perAddress = std::max(1, config.readInteger(section, QStringLiteral("MaxPerAddress"), limits.perAddress));
    limits.requestTimeoutMs = 1000 * std::max(1, config.readInteger(section, QStringLiteral("RequestTimeout"), 5));
    if ((access.backups || access.downloads || access.creates) && access.key.isEmpty())
        err << "AllowBackup, AllowDownload or AllowCreate is set, but BackupKey is missing or not a key (qsserveradmin newkey makes one): "
               "both stay refused"
            << Qt::endl;
    FirebirdEnv::setUp(QCoreApplication::applicationDirPath());
    service.setBackup(backup);
    service.setAccess(access);
    // "new": a workstation moving its books here gets an empty account set of the server's
    // template, with the program's default account-set password, as "qsserveradmin create"
    const QString accountSetPassword = Settings::defaultAccountSetPassword(QCoreApplication::applicationDirPath() + u'/');
    service.setCreator([folder, accountSetPassword](const QString &name, const QString &note, bool unlisted) {
        return ServerAdmin(folder).create(name, note, accountSetPassword, unlisted);
    });
    service.setFinisher([folder](const QString &name, const QString &storedPassword) { return ServerAdmin(folder).finishMove(name, storedPassword); });
    service.setLimits(limits);
    // a backup lock left by a service that stopped in the middle of a backup
    ServerBackup(dataDir, backup).endLeftBackups();
    if (!service.listen(address, quint16(port))) {
        err << "cannot listen on " << listen << ":" << port << ": " << service.errorString() << "\n";
        return 1;
    }
    QTextStream(stdout) << "folder service on " << service.serverAddress().toString() << ":" << service.serverPort() << " for "
                        << service.dataDir() << Qt::endl;
    // the nightly backups, made and checked on a thread of their own: requests are answered meanwhile
    const std::optional<QTime> nightlyAt = NightlySchedule::parse(folder.nightlyAt);
    if (!folder.nightlyAt.isEmpty() && !nightlyAt)
        err << "NightlyBackup is not a time of day (HH:mm): \"" << folder.nightlyAt << "\"; no nightly backups" << Qt::endl;
    NightlySchedule schedule(nightlyAt.value_or(QTime()));
    std::unique_ptr<QThread> nightly;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        if (!nightlyAt || (nightly && !nightly->isFinished()) || !schedule.take(QDateTime::currentDateTime()))
            return;
        if (nightly)
            nightly->wait();
        nightly.reset(QThread::create([folder] { ServerAdmin(folder).nightlyBackups(QDateTime::currentDateTime()); }));
        nightly->start();
    });
    if (nightlyAt && backup.password.isEmpty())
        err << "NightlyBackup is set, but FbPassword is missing: no nightly backups" << Qt::endl;
    else if (nightlyAt)
        look.start(30 * 1000);
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { QCoreApplication::quit(); });
    const int code = app.exec();
    if (nightly)
        nightly->wait();   // a backup is never left half made
    return code;
}
