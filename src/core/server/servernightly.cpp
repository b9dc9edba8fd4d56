// The nightly backups of a server folder, each checked by restoring it into a scratch file.
#include "server/serveradmin.h"

#include "backup/accountsetcheck.h"
#include "database/dberror.h"
#include "schema/schemabuilder.h"
#include "server/serverbackup.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One place builds the path of the record, so nightlyBackups, which writes it, and lastChecks,
// which reads it, cannot drift apart.
QString checksFile(const QString &backupDir)
{
    return QDir(backupDir).filePath(QStringLiteral("nightly.ini"));
}

} // namespace

// Each step that fails puts its reason in c.problem and the later steps are skipped; a problem
// still empty at the end is what makes the backup verified.
ServerAdmin::Checked ServerAdmin::verifiedBackup(const QString &name, const QDateTime &now)
{
    Checked c;
    c.name = name;
    c.when = now;
    const QString live = existingFile(name + QStringLiteral(".FDB"));
    if (live.isEmpty()) {
        c.problem = QStringLiteral("数据目录中没有账套的文件");
        return c;
    }
    const ServerBackup server(m_folder.dataDir, m_folder.backupSettings());
    try {
        c.file = server.backupPath(name);
        server.makeBackup(live, c.file, AdminBackupWaitMs);
    } catch (const DbError &e) {
        // With no backup made there is no path to report; an empty file also keeps the path out of
        // the log line.
        c.file.clear();
        c.problem = QStringLiteral("备份失败：") + e.message();
        return c;
    }
    // inflated beside the live file, where the server opens it, under a name no account set has
    const QString scratch = live + QStringLiteral(".verifying");
    // A scratch file left by an interrupted run would be in the way of the new one.
    QFile::remove(scratch);
    // The destructor deletes the scratch file on every way out of the function, an exception
    // included.
    struct Cleanup { QString path; ~Cleanup() { QFile::remove(path); } } cleanup{scratch};
    const Outcome inflated = BackupStream::decompressFile(c.file, scratch);
    if (!inflated) {
        c.problem = QStringLiteral("备份文件不能解压：") + inflated.message;
    } else {
        // This replaces the whole permission set: owner and group may read and write, others
        // nothing. The database server opens the file itself, so under another user account it
        // depends on the group's rights.
        QFile(scratch).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
        bringOnline(scratch);
        // The check needs the template as well; when that is missing, the backup ends as not
        // verified instead of passing unchecked.
        const QString templatePath = existingFile(QString::fromLatin1(SchemaBuilder::TemplateFileName));
        const Outcome checked = templatePath.isEmpty()
                                    ? Outcome::refused(QStringLiteral("数据目录中没有账套模板，不能检查备份"))
                                    : AccountSetCheck::check(m_folder.params(scratch), m_folder.params(templatePath));
        if (!checked) {
            c.problem = checked.message;
        } else {
            QString said;
            // The switches ask for a full validation down to the records, with -n so that gfix
            // reports what it finds and changes nothing.
            const bool ran = runGfix({QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n")}, scratch, &said);
            // The output is judged as well as the run: damage counts even when gfix ran through,
            // and a failed run without recognised damage shows its whole output.
            const QString damage = validationDamage(said);
            if (!ran || !damage.isEmpty())
                c.problem = QStringLiteral("数据库校验发现错误：") + (damage.isEmpty() ? said : damage);
        }
    }
    c.verified = c.problem.isEmpty();
    if (c.verified) {
        // Pruning waits for a verified backup, so a row of bad nights does not push out older good
        // ones.
        server.pruneBackups(name);   // KeepBackups counts the good ones only
        return c;
    }
    // kept apart, where neither a restore's choice nor KeepBackups finds it
    const QString failed = QDir(m_folder.backupDir).filePath(QStringLiteral("failed"));
    QDir().mkpath(failed);
    // completeBaseName drops the last suffix alone: x.y.fbz becomes x.y.未通过校验.fbz.
    const QString apart = QDir(failed).filePath(QFileInfo(c.file).completeBaseName() + QStringLiteral(".未通过校验.fbz"));
    // QFile::rename does not overwrite; when it fails, c.file goes on naming the place where the
    // file still is.
    if (QFile::rename(c.file, apart))
        c.file = apart;
    return c;
}

// Returns the damage lines joined, or an empty string for none. Of a heading, "page warnings : 3"
// and "record level errors : 2", the last alone is kept; a line of unknown wording counts as
// damage too.
QString ServerAdmin::validationDamage(const QString &said)
{
    // warnings (orphan pages: allocated by work in flight when a copy was taken, freed by the
    // next sweep or gfix -mend) are no damage; any error count is
    QStringList errors;
    for (const QString &line : said.split(u'\n', Qt::SkipEmptyParts)) {
        const QString l = line.trimmed();
        if (l.isEmpty() || l == QLatin1String("Summary of validation errors") || l.contains(QLatin1String("warnings")))
            continue;
        errors << l;
    }
    return errors.join(QStringLiteral("；"));
}

QList<ServerAdmin::Checked> ServerAdmin::nightlyBackups(const QDateTime &now)
{
    QList<Checked> results;
    QList<Entry> entries;
    try {
        entries = list();
    } catch (const DbError &e) {
        // A failed listing gives one result without a name, and since entries stays empty no
        // backup is tried.
        Checked c;
        c.when = now;
        c.problem = QStringLiteral("不能读取账套目录：") + e.message();
        results << c;
    }
    for (const Entry &e : entries)
        if (!e.unfinished)
            results << verifiedBackup(e.name, now);
    IniFile record(checksFile(m_folder.backupDir));
    // Loaded before writing, so that sections this run does not touch are still there when the
    // record is saved.
    record.load();
    QFile log(QDir(m_folder.root).filePath(QStringLiteral("folderd.log")));
    // A log that cannot be opened does not stop the run; the record is still written.
    const bool logged = log.open(QIODevice::Append | QIODevice::Text);
    for (const Checked &c : std::as_const(results)) {
        const QString line = QStringLiteral("%1 夜间备份 %2：%3%4\n")
                                 .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                      c.name.isEmpty() ? QStringLiteral("（全部）") : QStringLiteral("账套“%1”").arg(c.name),
                                      c.verified ? QStringLiteral("已校验") : QStringLiteral("校验失败：") + c.problem,
                                      c.file.isEmpty() ? QString() : QStringLiteral("，") + c.file);
        if (logged)
            log.write(line.toUtf8());
        // The nameless result concerns the whole run and has no section of its own, so it goes to
        // the log alone.
        if (c.name.isEmpty())
            continue;
        record.writeString(c.name, QStringLiteral("Time"), c.when.toString(Qt::ISODate));
        record.writeString(c.name, QStringLiteral("File"), c.file);
        record.writeInteger(c.name, QStringLiteral("Verified"), c.verified ? 1 : 0);
        // An ini value sits on one line, so the line breaks of gfix output or error texts become
        // blanks.
        record.writeString(c.name, QStringLiteral("Problem"), QString(c.problem).replace(u'\n', u' '));
    }
    // The record lies in the backup folder, which may not exist yet when no backup was made.
    QDir().mkpath(m_folder.backupDir);
    record.save();
    return results;
}

// Without a readable record the list is empty. A section lacking its Verified value reads as 0 and
// so counts as failed.
QList<ServerAdmin::Checked> ServerAdmin::lastChecks(const QString &backupDir)
{
    IniFile record(checksFile(backupDir));
    QList<Checked> checks;
    if (!record.load())
        return checks;
    for (const QString &name : record.sectionNames()) {
        Checked c;
        c.name = name;
        c.when = QDateTime::fromString(record.readString(name, QStringLiteral("Time")), Qt::ISODate);
        c.file = record.readString(name, QStringLiteral("File"));
        c.verified = record.readInteger(name, QStringLiteral("Verified"), 0) == 1;
        c.problem = record.readString(name, QStringLiteral("Problem"));
        checks << c;
    }
    return checks;
}

QString ServerAdmin::describe(const Checked &c)
{
    const QString when = c.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return c.verified ? QStringLiteral("%1，已校验").arg(when) : QStringLiteral("%1，校验失败：%2").arg(when, c.problem);
}
