#pragma once

#include "backup/accountsetcheck.h"
#include "backup/backupstream.h"
#include "session/outcome.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Tdm;
struct ConnectionParams;

// Backup and restore of the open account set: the local file copies (a ".fbz" is the
// compressed database file), the server's backup through its folder service, and the download
// of a backup from the cloud host. Each operation returns what to tell the user; a backup
// written is the outcome's detail.
class BackupService
{
public:
    // The temporary copy and the backup for a name chosen in the save dialog: ".FDB" is
    // appended unless the name holds ".fdb" in any case; the backup is the temporary name
    // without its last four characters, plus ".fbz".
    struct Names { QString temporary; QString backup; };
    static Names backupNames(const QString &chosen);

    explicit BackupService(Tdm &dm);

    QString liveFile() const;
    QString backupFolder() const;   // sAppPath + "Backup/"

    // "备份当前账套" in local mode, to the name the user chose.
    Outcome manualLocal(const QString &chosen, const BackupStream::Progress &progress = {});
    // "备份退出" in local mode: a time-stamped backup in the backup folder or AutoDir.
    Outcome exitLocal(const QDateTime &now, const BackupStream::Progress &progress = {});
    // Server mode: the folder service makes the backup on the server (admin only).
    Outcome serverBackup();
    // Server mode, for the administrator: how the server's last nightly backup of this account
    // set and its check ended, as the folder service records it ("2027-01-02 02:30，已校验");
    // done when it was checked good. Nothing to tell (Box::None) in another mode or for anyone else.
    Outcome serverNightlyCheck(int timeoutMs = 3000);
    // Cloud mode on exit: downloads the account set's backup from the cloud host (admin only).
    Outcome cloudDownload(const QDateTime &now, const BackupStream::Progress &progress = {});
    // What the user is asked before a restore replaces the live books: the account set it
    // replaces and, read from the backup, whose books it holds and how recent they are.
    struct RestoreQuestion
    {
        QString accountSet;           // the live account set's name
        AccountSetCheck::Facts facts; // of the backup
        QDateTime backupTime;         // the backup file's time
    };
    // Answers whether to go on; false leaves everything as it was.
    using Confirm = std::function<bool(const RestoreQuestion &)>;

    // "恢复旧的账套" in local mode: the chosen backup is inflated beside the live file and
    // checked as an account set (refused in words, nothing changed, when it is not one this
    // program can open); `confirm` is asked; the live file is then kept as a dated copy in the
    // backup folder (never overwritten) and replaced. Writes the log entry after every
    // attempt. An empty name is a cancelled choice.
    Outcome restore(const QString &chosen, const Confirm &confirm, const BackupStream::Progress &progress = {});

    // The template account set the checks compare with: data/ of the program folder.
    QString templateFile() const;
    // Checks a database file as an account set of this program (see AccountSetCheck).
    Outcome checkAccountSet(const QString &path, AccountSetCheck::Facts *facts = nullptr) const;
    // A dated name in `folder` for the copy of `name` kept before a restore replaces it
    // ("NAME-恢复前-yyyyMMdd-HHmmss.FDB", with "-2", "-3", ... when that exists already).
    static QString keptCopyName(const QString &folder, const QString &name, const QDateTime &now);

private:
    Outcome copyAndCompress(const QString &temporary, const QString &backup, const BackupStream::Progress &progress);
    Outcome restoreFile(const QString &chosen, const Confirm &confirm, const BackupStream::Progress &progress);
    bool liveFileInUseElsewhere();

    Tdm &m_dm;
};

// The client of the cloud host's download: "DBK" + name (answering the service's challenge
// with `key`), the size, then blocks of at most
// 32,768 bytes, each asked for with the count received so far, and "END". The received
// stream is checked (it must inflate to its recorded length) and stored unchanged as the
// ".fbz" file `target`. Throws DbError with a message for the user.
void DownloadBackup(const QString &host, quint16 port, const QString &name, const QString &key, const QString &target,
                    const BackupStream::Progress &progress = {}, int timeoutMs = 30000);
