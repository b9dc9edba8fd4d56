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
//   FbPort=3050
//   FbUser=SYSDBA
//   FbPassword=...              that user's password in Base64; without it no backups are made
// Keep the file readable by the service's user only: it holds the server's password.

#include "settings/inifile.h"
#include "settings/settings.h"
#include "database/firebirdenv.h"
#include "app/stopsignals.h"
#include "server/folderservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

int main(int argc, char **argv)
{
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
    const QString dataDir = config.readString(section, QStringLiteral("DataDir"));
    const QString listen = config.readString(section, QStringLiteral("Listen"), QStringLiteral("127.0.0.1")).trimmed();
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
    const int port = config.readInteger(section, QStringLiteral("Port"), 9290);
    if (dataDir.isEmpty() || !QDir(dataDir).exists()) {
        err << "DataDir is missing or does not exist: " << dataDir << "\n";
        return 2;
    }
    FolderService service(dataDir);
    ServerBackup::Settings backup;
    backup.backupDir = config.readString(section, QStringLiteral("BackupDir"));
    backup.host = config.readString(section, QStringLiteral("FbHost"), backup.host);
    backup.port = config.readString(section, QStringLiteral("FbPort"), backup.port);
    backup.user = config.readString(section, QStringLiteral("FbUser"), backup.user);
    backup.password = Settings::decodePassword(config.readString(section, QStringLiteral("FbPassword")));
    backup.nbackup = config.readString(section, QStringLiteral("Nbackup"), backup.nbackup);
    FirebirdEnv::setUp(QCoreApplication::applicationDirPath());
    service.setBackup(backup);
    // a backup lock left by a service that stopped in the middle of a backup
    ServerBackup(dataDir, backup).endLeftBackups();
    if (!service.listen(address, quint16(port))) {
        err << "cannot listen on " << listen << ":" << port << ": " << service.errorString() << "\n";
        return 1;
    }
    QTextStream(stdout) << "folder service on " << service.serverAddress().toString() << ":" << service.serverPort() << " for "
                        << service.dataDir() << Qt::endl;
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}
