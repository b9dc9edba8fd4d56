// The state of a server folder as qsserveradmin status prints it: its services, its account
// sets, their backups and the last nightly check.
#include "server/serveradmin.h"

#include "database/dberror.h"
#include "server/nightlyschedule.h"
#include "server/servicestate.h"
#include "text/boundedread.h"

#include <QDir>
#include <QFileInfo>

// Lines are gathered from what needs no database to what does. A server that does not answer ends
// the report early, and a DbError adds a last line, so what was found before is still returned.
QStringList ServerAdmin::status()
{
    QStringList lines;
    lines << QStringLiteral("服务器目录：%1").arg(m_folder.root);
    // Kept in a variable because it is used twice: in the line below, and to decide whether the
    // catalogue can be read at all.
    const bool firebird = ServiceState::answers(m_folder.fbHost, m_folder.fbPort.toInt());
    lines << QStringLiteral("数据库服务器：%1，%2:%3")
                 .arg(ServiceState::describe(QDir(m_folder.root).filePath(QStringLiteral("server.pid")), firebird), m_folder.fbHost,
                      m_folder.fbPort);
    QString folderHost = m_folder.folderListen;
    if (folderHost.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0 || folderHost == QLatin1String("0.0.0.0"))
        folderHost = QStringLiteral("127.0.0.1");
    else if (folderHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        folderHost = QStringLiteral("127.0.0.1");
    lines << QStringLiteral("文件夹服务：%1，%2:%3")
                 .arg(ServiceState::describe(QDir(m_folder.root).filePath(QStringLiteral("folderd.pid")), ServiceState::answers(folderHost, m_folder.folderPort)),
                      m_folder.folderListen)
                 .arg(m_folder.folderPort);
    lines << QStringLiteral("账套文件：%1").arg(m_folder.dataDir);
    lines << QStringLiteral("备份：%1").arg(m_folder.backupDir);
    if (!firebird) {
        lines << QStringLiteral("账套：数据库服务器没有运行，不能读取账套目录。");
        return lines;
    }
    try {
        const QList<Entry> entries = list();
        const QList<Checked> checks = lastChecks();
        // A time that cannot be parsed is shown like one that is not set.
        lines << QStringLiteral("夜间备份：%1").arg(NightlySchedule::parse(m_folder.nightlyAt)
                                                     ? QStringLiteral("每天 %1，备份后校验").arg(m_folder.nightlyAt)
                                                     : QStringLiteral("没有设置（folderd.ini 的 NightlyBackup）"));
        lines << QStringLiteral("账套：%1 个").arg(entries.size());
        for (const Entry &e : entries) {
            // A catalogue row may have no file behind it; the missing file is then reported in
            // place of a size.
            const QString size = e.file.isEmpty() ? QStringLiteral("没有文件") : SizeText(e.size);
            const QString backup = e.lastBackup.isEmpty()
                                       ? QStringLiteral("没有备份")
                                       : QStringLiteral("最近备份 %1（%2）")
                                             .arg(QFileInfo(e.lastBackup).fileName(),
                                                  e.lastBackupTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
            // Stays empty for an account set without a recorded check, which simply leaves that
            // part out of the line. Names are matched in any letter case.
            QString nightly;
            for (const Checked &c : checks)
                if (c.name.compare(e.name, Qt::CaseInsensitive) == 0)
                    nightly = QStringLiteral("  夜间备份 ") + describe(c);
            lines << QStringLiteral("  %1  %2  %3%4%5")
                         .arg(e.name, size, backup, nightly,
                              e.unfinished ? QStringLiteral("  （迁移没有完成，工作站看不到它；可再次迁移，或用 delete 删除）") : QString());
        }
    } catch (const DbError &e) {
        lines << QStringLiteral("账套：不能读取账套目录：%1").arg(e.message());
    }
    return lines;
}
