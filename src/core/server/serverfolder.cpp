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

bool ServerFolder::load(const QString &rootPath, ServerFolder *folder, QString *error)
{
    const QString root = QDir(rootPath).absolutePath();
    IniFile config(configPath(root));
    if (!config.exists()) {
        *error = QStringLiteral("%1 不是服务器目录（其中没有 folderd.ini）；先用 init 建立它。").arg(root);
        return false;
    }
    if (!config.load()) {
        *error = QStringLiteral("不能读取 %1").arg(config.path());
        return false;
    }
    const QString section = QStringLiteral("FolderService");
    ServerFolder f;
    f.root = root;
    f.dataDir = config.readString(section, QStringLiteral("DataDir"), QDir(root).filePath(QStringLiteral("data")));
    f.backupDir = config.readString(section, QStringLiteral("BackupDir"), QDir(f.dataDir).filePath(QStringLiteral("Backup")));
    f.fbHost = config.readString(section, QStringLiteral("FbHost"), f.fbHost);
    f.fbPort = config.readString(section, QStringLiteral("FbPort"), configuredFirebirdPort(root));
    f.fbUser = config.readString(section, QStringLiteral("FbUser"), f.fbUser);
    f.fbPassword = Settings::decodePassword(config.readString(section, QStringLiteral("FbPassword")));
    f.folderListen = config.readString(section, QStringLiteral("Listen"), f.folderListen).trimmed();
    f.folderPort = config.readInteger(section, QStringLiteral("Port"), f.folderPort);
    *folder = f;
    return true;
}

ConnectionParams ServerFolder::params(const QString &databasePath) const
{
    return ConnectionParams::remote(fbHost, fbPort, databasePath, fbUser, fbPassword);
}

QString ServerFolder::catalogue() const
{
    return SchemaBuilder::catalogueIn(dataDir);
}
