/*
 * Turns a server folder's folderd.ini into a filled ServerFolder and derives from it what backups
 * and database connections need. load checks that the file exists and can be read, then hands it
 * to fromConfig, which reads the keys over the struct's defaults; load fills in the data folder if
 * it is still empty. The remaining methods only pass on or combine fields already set, so they
 * need a folder that was loaded first.
 */
#include "server/serverfolder.h"

#include "schema/schemabuilder.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ServerFolder::configPath(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("folderd.ini"));
}

QString ServerFolder::configuredFirebirdPort(const QString &root)
{
    QFile listen(QDir(root).filePath(QStringLiteral("listen")));
    if (listen.open(QIODevice::ReadOnly)) {
        const QStringList fields = QString::fromUtf8(listen.readLine()).split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        if (!fields.isEmpty() && fields.first().trimmed().toInt(&ok) > 0 && ok)
            return fields.first().trimmed();
    }
    return QStringLiteral("9291");
}

ServerFolder ServerFolder::fromConfig(const IniFile &config)
{
    const QString section = QStringLiteral("FolderService");
    ServerFolder f;
    // Set before the port is read, because the FbPort fallback looks for the listen file in this
    // folder.
    f.root = QFileInfo(config.path()).absolutePath();
    f.dataDir = config.readString(section, QStringLiteral("DataDir"));
    f.backupDir = config.readString(section, QStringLiteral("BackupDir"));
    // Without DataDir the backup folder stays empty too, so that load can derive both.
    if (f.backupDir.isEmpty() && !f.dataDir.isEmpty())
        f.backupDir = QDir(f.dataDir).filePath(QStringLiteral("Backup"));
    f.fbHost = config.readString(section, QStringLiteral("FbHost"), f.fbHost);
    f.fbPort = config.readString(section, QStringLiteral("FbPort"), configuredFirebirdPort(f.root));
    f.fbUser = config.readString(section, QStringLiteral("FbUser"), f.fbUser);
    f.fbPassword = Settings::decodePassword(config.readString(section, QStringLiteral("FbPassword")));
    f.backupKey = config.readString(section, QStringLiteral("BackupKey")).trimmed();
    f.nbackup = config.readString(section, QStringLiteral("Nbackup"), f.nbackup);
    f.folderListen = config.readString(section, QStringLiteral("Listen"), f.folderListen).trimmed();
    f.folderPort = config.readInteger(section, QStringLiteral("Port"), f.folderPort);
    // At least one backup is kept: 0 or -5 in the file becomes 1, since pruning removes all but
    // this many.
    f.keepBackups = std::max(1, config.readInteger(section, QStringLiteral("KeepBackups"), f.keepBackups));
    f.nightlyAt = config.readString(section, QStringLiteral("NightlyBackup"), f.nightlyAt).trimmed();
    f.workUser = config.readString(section, QStringLiteral("WorkUser"), f.workUser).trimmed().toUpper();
    return f;
}

bool ServerFolder::load(const QString &rootPath, ServerFolder *folder, QString *error)
{
    const QString root = QDir(rootPath).absolutePath();
    if (!QFileInfo::exists(configPath(root))) {
        *error = QStringLiteral("%1 不是服务器目录（其中没有 folderd.ini）；先用 init 建立它。").arg(root);
        return false;
    }
    IniFile config(configPath(root));
    if (!config.load()) {
        *error = QStringLiteral("不能读取 %1").arg(config.path());
        return false;
    }
    *folder = fromConfig(config);
    // With neither key set, /srv/qs gives /srv/qs/data and /srv/qs/data/Backup; a configured
    // BackupDir is left as it is.
    if (folder->dataDir.isEmpty()) {
        folder->dataDir = QDir(root).filePath(QStringLiteral("data"));
        if (folder->backupDir.isEmpty())
            folder->backupDir = QDir(folder->dataDir).filePath(QStringLiteral("Backup"));
    }
    return true;
}

ServerBackup::Settings ServerFolder::backupSettings() const
{
    // freeSpace stays unset, so the disk itself is asked.
    ServerBackup::Settings settings;
    settings.host = fbHost;
    settings.port = fbPort;
    settings.user = fbUser;
    settings.password = fbPassword;
    settings.backupDir = backupDir;
    settings.nbackup = nbackup;
    settings.keepBackups = keepBackups;
    return settings;
}

ConnectionParams ServerFolder::params(const QString &databasePath) const
{
    return ConnectionParams::remote(fbHost, fbPort, databasePath, fbUser, fbPassword);
}

QString ServerFolder::catalogue() const
{
    return SchemaBuilder::catalogueIn(dataDir);
}
