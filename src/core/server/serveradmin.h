#pragma once

#include "backup/backupstream.h"
#include "server/serverfolder.h"
#include "session/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The account sets of a database server, managed on the server's host: what the workstation
// does for local account sets, done for the server's. The catalogue is changed through the
// Firebird server (it holds the files); the files themselves are copied, renamed and removed
// in the data folder, and only while the database is shut down, so that no workstation is
// attached to a file that changes under it.
class ServerAdmin
{
public:
    struct InitOptions
    {
        QString root;                                  // the server folder to make
        QString address = QStringLiteral("127.0.0.1"); // the Firebird server's address
        QString port = QStringLiteral("9291");
        QString folderAddress;                         // the folder service's; empty: the same
        int folderPort = 9290;
        QString password;                              // SYSDBA's
        QString script;                                // scripts/fbserver.sh
    };
    // Makes a server folder: the Firebird configuration (through the script), the template and
    // the catalogue in data/, backup/, and folderd.ini (readable by its owner only) with the
    // ports and the password as the folder service reads them. Refuses a folder made before.
    // The embedded engine must be set up (the data files are built with it).
    // The outcome's detail is the new backup key, which its message shows with how to enter it.
    static Outcome init(const InitOptions &options);
    // Writes a new random backup key into the folder's folderd.ini; the outcome's detail is the
    // key. The folder service reads it when it starts.
    static Outcome newKey(const QString &root);

    struct Entry
    {
        QString name;
        QDate created;
        QString note;
        QString file;            // its path; empty when the data folder has no such file
        qint64 size = 0;
        QString lastBackup;      // the newest backup's path, if any
        QDateTime lastBackupTime;
        bool unfinished = false; // made for a move that has not finished: no workstation lists it
    };

    explicit ServerAdmin(ServerFolder folder);

    const ServerFolder &folder() const { return m_folder; }
    // The program that shuts a database down and brings it back (Firebird's gfix).
    void setGfix(const QString &program) { m_gfix = program; }

    // Every account set of the catalogue. Throws DbError (naming the server tried).
    QList<Entry> list();
    // `unlisted`: made for a move, listed to no workstation until the move marks it finished.
    Outcome create(const QString &name, const QString &note, const QString &password, bool unlisted = false);
    Outcome remove(const QString &name);
    Outcome rename(const QString &from, const QString &to);
    Outcome setPassword(const QString &name, const QString &password);
    // A backup made on the server, as the folder service makes it for a workstation: the
    // account set stays in use. The outcome names the file.
    Outcome backup(const QString &name);
    // Replaces the account set by a backup (".fbz", or a database file): inflated beside the
    // live file, checked as an account set of this program, swapped in only when nothing is
    // attached to the live file. The replaced file is kept in the backup folder as a dated
    // copy (NAME-恢复前-yyyyMMdd-HHmmss.FDB) that no later restore overwrites; the outcome's
    // detail is its path.
    Outcome restore(const QString &name, const QString &backupFile, const BackupStream::Progress &progress = {});
    // The workstations' Firebird user (WorkUser of folderd.ini, "QSCK_WORK"): made, or given a
    // new random password, and granted what a workstation needs and no more on the template, on
    // every account set (every table: read and write; every generator; every procedure) and on
    // the catalogue (read only). It can make, drop or change no database's structure, change no
    // user and read no security database; SYSDBA's password stays on this host. The outcome's
    // detail is the password, which its message shows once with how to enter it.
    Outcome newWorkgroupPassword();
    // Grants the workgroup user its rights on one database file of the data folder (the
    // catalogue's rights when it is the catalogue). Throws DbError.
    void grantWorkgroup(const QString &path) const;
    // Grants on every database of the data folder (after a restore or for account sets made by
    // an earlier version). The outcome names them.
    Outcome grantWorkgroupEverywhere();
    // Brings every listed account set made by an earlier build up to this build's tables (the
    // steps change their structure, which the workstations' user may not), and grants the
    // workgroup user on what the steps made. The outcome names what was upgraded.
    Outcome upgradeAll();
    // The end of a move to this server ("fin" of the folder service): the unfinished move's
    // account set listed to every workstation, with the account set's stored password hash.
    Outcome finishMove(const QString &name, const QString &storedPassword);

    // A backup of the nightly run: made as backup() makes one, then inflated beside the live
    // file and checked as a restore checks a file (an account set this program can open, every
    // table and column of the template) and by Firebird's validation (gfix -v -full). A backup
    // that fails its check is moved into the backup folder's "failed" folder, where KeepBackups
    // does not count it.
    struct Checked
    {
        QString name;
        QDateTime when;
        QString file;        // the backup, where it is kept
        bool verified = false;
        QString problem;     // why it is not, in words
    };
    Checked verifiedBackup(const QString &name, const QDateTime &now);
    // The nightly run: every listed account set (unfinished moves aside) in turn; each result
    // is written to folderd.log beside folderd.ini and recorded for status().
    QList<Checked> nightlyBackups(const QDateTime &now);
    // The last nightly result of each account set, as recorded.
    QList<Checked> lastChecks() const { return lastChecks(m_folder.backupDir); }
    static QList<Checked> lastChecks(const QString &backupDir);
    // The lines of Firebird's validation (gfix -v -full) that report damage, joined; empty
    // when it found none.
    static QString validationDamage(const QString &gfixOutput);
    // "2027-01-02 02:30，已校验", or "2027-01-02 02:30，校验失败：…"
    static QString describe(const Checked &c);
    // The services, their ports and the account sets, as lines for a terminal.
    QStringList status();

    // What a typed name refers to: trimmed, ".FDB" dropped once in any case. Empty, with the
    // reason, when it cannot name an account-set file of the data folder.
    static QString checkedName(const QString &typed, QString *why);

private:
    static constexpr int AdminBackupWaitMs = 10 * 60 * 1000;   // for another backup of the same file to end
    // A refusal: what went wrong, and that nothing was changed.
    static Outcome refusedUnchanged(QString reason);
    static bool validPort(const QString &text);
    static QString keyText(const QString &key);
    void openCatalogue(Connection &db) const;
    // The catalogue's own spelling of the name; empty when it is not listed.
    QString storedName(Connection &catalogue, const QString &name) const;
    // Checks a typed name, opens the catalogue and finds the name's own spelling there. A
    // refusal when the name cannot be an account set's or is not listed. Throws DbError.
    Outcome openListed(Connection &catalogue, const QString &typed, QString *stored) const;
    QString filePath(const QString &name) const;
    // A file of the data folder with the name in any letter case, or empty.
    QString existingFile(const QString &fileName) const;
    // The workstations attached to a database ("192.168.1.20 (qsck)", ...).
    QStringList attachedFrom(const QString &path) const;
    // Shuts the database down for this tool alone; refused while anything is attached.
    Outcome shutDown(const QString &path, const QString &name) const;
    // With the database shut down: done when the server has it open for no one, else refused
    // (and brought online again).
    Outcome checkedShutDown(const QString &path, const QString &name) const;
    // Whether the server has the database open (any attachment, any shutdown state); nothing,
    // and why, when the server cannot tell.
    std::optional<bool> inUse(const QString &path, QString *error) const;
    bool bringOnline(const QString &path, QString *error = nullptr) const;
    // Runs a Firebird tool as the folder's database user; its output, and whether it succeeded.
    bool runTool(const QString &program, const QStringList &arguments, QString *output) const;
    bool runGfix(const QStringList &arguments, const QString &path, QString *output) const;
    QString lastBackup(const QString &name, QDateTime *when) const;
    QString serverText() const;

    ServerFolder m_folder;
    QString m_gfix = QStringLiteral("gfix");
    QString m_fbsvcmgr = QStringLiteral("fbsvcmgr");
};
