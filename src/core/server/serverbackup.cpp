#include "server/serverbackup.h"

#include "backup/backupstream.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "schema/schemabuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

ServerBackup::ServerBackup(const QString &dataDir, Settings settings) : m_dataDir(dataDir), m_settings(std::move(settings))
{
    if (m_settings.backupDir.isEmpty())
        m_settings.backupDir = QDir(m_dataDir).filePath(QStringLiteral("Backup"));
}

void ServerBackup::open(Connection &db, const QString &path) const
{
    try {
        db.open(ConnectionParams::remote(m_settings.host, m_settings.port, path, m_settings.user, m_settings.password));
    } catch (const DbError &e) {
        // the Firebird server this service was told to use
        throw DbError(e.message() + QStringLiteral("（数据库服务器 %1:%2）").arg(m_settings.host, m_settings.port), e.codes(), e.sqlCode());
    }
}

void ServerBackup::checkCatalogue(const QString &name) const
{
    // the catalogue's file name is written in more than one case
    const QString catalogue = SchemaBuilder::catalogueIn(m_dataDir);
    if (!QFile::exists(catalogue))
        throw DbError(QStringLiteral("服务器的数据目录中没有账套目录文件"));
    Connection db;
    open(db, catalogue);
    const qint64 found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM MUTILDBTABLE WHERE UPPER(DBNAME) = UPPER(:n)"),
                                   {{"n", name.trimmed()}}).toLongLong();
    db.close();
    if (found == 0)
        throw DbError(QStringLiteral("服务器上没有这个账套：%1").arg(name.trimmed()));
}

QString ServerBackup::backupPath(const QString &name) const
{
    return QDir(m_settings.backupDir).filePath(name.trimmed() + QStringLiteral("-")
                                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
                                                 + QStringLiteral(".fbz"));
}

bool ServerBackup::isBackupOf(const QString &name, const QString &fileName)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1-\\d{8}-\\d{6}-\\d{3}\\.fbz$").arg(QRegularExpression::escape(name.trimmed())));
    return pattern.match(fileName).hasMatch();
}

void ServerBackup::makeBackup(const QString &databasePath, const QString &target) const
{
    if (!configured())
        throw DbError(QStringLiteral("服务器没有设置备份所用的数据库密码"));
    QDir().mkpath(m_settings.backupDir);
    const QString copy = target + QStringLiteral(".copy.FDB");
    QFile::remove(copy);
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{copy};

    Connection db;
    open(db, databasePath);
    endLeftBackup(db);
    db.execute(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    const bool copied = QFile::copy(databasePath, copy);
    db.execute(QStringLiteral("ALTER DATABASE END BACKUP"));
    db.close();
    if (!copied)
        throw DbError(QStringLiteral("不能复制账套文件 %1").arg(databasePath));

    QProcess fixup;
    fixup.start(m_settings.nbackup, {QStringLiteral("-F"), copy});
    if (!fixup.waitForFinished(10 * 60 * 1000) || fixup.exitStatus() != QProcess::NormalExit || fixup.exitCode() != 0)
        throw DbError(QStringLiteral("整理备份副本失败：%1").arg(QString::fromLocal8Bit(fixup.readAllStandardError()).trimmed()));

    const Outcome r = BackupStream::compressFile(copy, target);
    if (!r)
        throw DbError(r.message);
}

void ServerBackup::endLeftBackup(Connection &db)
{
    if (db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0)
        db.execute(QStringLiteral("ALTER DATABASE END BACKUP"));
}

void ServerBackup::endLeftBackups() const
{
    if (!configured())
        return;
    for (const QString &f : QDir(m_dataDir).entryList({QStringLiteral("*.FDB"), QStringLiteral("*.fdb")}, QDir::Files)) {
        try {
            Connection db;
            db.open(ConnectionParams::remote(m_settings.host, m_settings.port, QDir(m_dataDir).filePath(f), m_settings.user,
                                             m_settings.password));
            endLeftBackup(db);
        } catch (const DbError &) {
        }
    }
}
