#include "server/serveradmin.h"

#include "database/dberror.h"
#include "schema/schemabuilder.h"
#include "server/folderservice.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>

// Making a server folder and its backup key.

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Undoes what a failed init made: the folders it created (the server folder and any folder
// above it made on the way), or, in a folder that was there before, the entries it did not
// hold. What was there before is never touched.
class UndoUnlessKept
{
public:
    explicit UndoUnlessKept(const QString &root) : m_root(root)
    {
        QString path = root;
        while (!QFileInfo::exists(path)) {
            m_created = path;
            const QString up = QFileInfo(path).absolutePath();
            if (up == path)
                break;
            path = up;
        }
        if (m_created.isEmpty())
            m_before = entriesOf(root);
    }
    ~UndoUnlessKept()
    {
        if (m_kept)
            return;
        if (!m_created.isEmpty()) {
            QDir(m_created).removeRecursively();
            return;
        }
        for (const QString &entry : entriesOf(m_root)) {
            if (m_before.contains(entry))
                continue;
            const QFileInfo made(QDir(m_root).filePath(entry));
            if (made.isDir() && !made.isSymLink())
                QDir(made.filePath()).removeRecursively();
            else
                QFile::remove(made.filePath());
        }
    }
    UndoUnlessKept(const UndoUnlessKept &) = delete;
    UndoUnlessKept &operator=(const UndoUnlessKept &) = delete;

    void keep() { m_kept = true; }

private:
    QString m_root;
    QString m_created;      // the highest folder that did not exist: all of it is new
    QStringList m_before;   // else what the server folder held before
    bool m_kept = false;
};

} // namespace

Outcome ServerAdmin::init(const InitOptions &o)
{
    const QString root = QDir(o.root).absolutePath();
    if (QFile::exists(ServerFolder::configPath(root)))
        return refusedUnchanged(QStringLiteral("服务器目录 %1 已经建立过（其中有 folderd.ini）").arg(root));
    if (!validPort(o.port))
        return Outcome::refused(QStringLiteral("数据库服务器端口不正确：%1").arg(o.port));
    if (o.folderPort < 1 || o.folderPort > 65535)
        return Outcome::refused(QStringLiteral("文件夹服务端口不正确：%1").arg(o.folderPort));
    if (o.port.trimmed().toInt() == o.folderPort)
        return Outcome::refused(QStringLiteral("数据库服务器和文件夹服务不能用同一个端口：%1").arg(o.folderPort));
    QHostAddress address;
    if (!address.setAddress(o.address.trimmed()))
        return Outcome::refused(QStringLiteral("数据库服务器地址不是 IP 地址：%1").arg(o.address));
    const QString folderAddress = o.folderAddress.trimmed().isEmpty() ? o.address.trimmed() : o.folderAddress.trimmed();
    QHostAddress folderHost;
    if (!folderHost.setAddress(folderAddress))
        return Outcome::refused(QStringLiteral("文件夹服务地址不是 IP 地址：%1").arg(folderAddress));
    if (o.password.isEmpty())
        return Outcome::refused(QStringLiteral("请给出数据库服务器 SYSDBA 的密码（没有默认密码）。"));
    if (!QFile::exists(o.script))
        return Outcome::failed(QStringLiteral("找不到 Firebird 服务器的脚本：%1").arg(o.script));

    // from here on a failure takes back what was written
    UndoUnlessKept undo(root);

    // the Firebird server's configuration and security database
    QProcess configure;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FB_SYSDBA_PASSWORD"), o.password);
    configure.setProcessEnvironment(env);
    configure.setProcessChannelMode(QProcess::MergedChannels);
    configure.start(QStringLiteral("bash"), {o.script, QStringLiteral("configure"), root, o.port.trimmed(), address.toString()});
    if (!configure.waitForFinished(120000) || configure.exitStatus() != QProcess::NormalExit || configure.exitCode() != 0)
        return Outcome::failed(QStringLiteral("配置数据库服务器失败：%1").arg(QString::fromLocal8Bit(configure.readAll()).trimmed()));

    // the template and the catalogue, built while no server has them open
    const QString data = QDir(root).filePath(QStringLiteral("data"));
    const QString backup = QDir(root).filePath(QStringLiteral("backup"));
    try {
        SchemaBuilder::ensureDataFolder(data);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("建立账套模板和账套目录失败：%1").arg(e.message()));
    }
    if (!QDir().mkpath(backup))
        return Outcome::failed(QStringLiteral("不能建立备份目录 %1").arg(backup));

    // the folder service's configuration: written readable by its owner only, before the
    // password and the backup key go in
    const QString key = FolderAuth::newKey();
    QFile config(ServerFolder::configPath(root));
    if (!config.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))   // made 0600
        return Outcome::failed(QStringLiteral("不能写入 %1").arg(config.fileName()));
    // the folder service reaches Firebird on this host: over loopback when it listens everywhere
    const QString fbHost = address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6
                               ? QStringLiteral("127.0.0.1") : address.toString();
    const QString text = QStringLiteral(
        "[FolderService]\n"
        "DataDir=%1\n"
        "BackupDir=%2\n"
        "Listen=%3\n"
        "Port=%4\n"
        "FbHost=%5\n"
        "FbPort=%6\n"
        "FbUser=SYSDBA\n"
        "FbPassword=%7\n"
        "AllowBackup=1\n"
        "AllowDownload=0\n"
        "AllowCreate=1\n"
        "BackupKey=%8\n"
        "NightlyBackup=02:30\n"
        "KeepBackups=30\n")
        .arg(data, backup, folderHost.toString(), QString::number(o.folderPort), fbHost, o.port.trimmed(),
             Settings::encodePassword(o.password), key);
    if (config.write(text.toUtf8()) < 0 || !config.flush()) {
        config.remove();
        return Outcome::failed(QStringLiteral("不能写入 %1").arg(config.fileName()));
    }
    config.close();
    undo.keep();
    return Outcome::done(QStringLiteral("服务器目录已建立：%1\n  数据库服务器 %2:%3，文件夹服务 %4:%5\n  账套文件在 %6，备份在 %7\n")
                             .arg(root, address.toString(), o.port.trimmed(), folderHost.toString())
                             .arg(o.folderPort)
                             .arg(data, backup)
                         + keyText(key))
        .withDetail(key);
}

QString ServerAdmin::keyText(const QString &key)
{
    return QStringLiteral("  备份密钥：%1\n"
                          "  请在每台要备份或下载账套的工作站上，把它填入“服务器配置 → 更多 → 备份密钥”。\n"
                          "  它只在这里显示；需要时用 qsserveradmin newkey 换一个新的。")
        .arg(key);
}

Outcome ServerAdmin::newKey(const QString &root)
{
    const QString path = ServerFolder::configPath(QDir(root).absolutePath());
    IniFile config(path);
    if (!config.exists() || !config.load())
        return Outcome::failed(QStringLiteral("不能读取 %1").arg(path));
    const QString key = FolderAuth::newKey();
    config.writeString(QStringLiteral("FolderService"), QStringLiteral("BackupKey"), key);
    if (!config.save())   // readable by its owner only, as every settings file
        return Outcome::failed(QStringLiteral("不能写入 %1").arg(path));
    return Outcome::done(QStringLiteral("新的备份密钥已写入 %1（文件夹服务重新启动后生效）。\n").arg(path) + keyText(key))
        .withDetail(key);
}
