#pragma once

#include "backup/backupstream.h"
#include "session/outcome.h"

#include <QDateTime>
#include <QString>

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
    // Cloud mode on exit: downloads the account set's backup from the cloud host (admin only).
    Outcome cloudDownload(const QDateTime &now, const BackupStream::Progress &progress = {});
    // "恢复旧的账套" in local mode; writes the log entry after every attempt. An empty name is a
    // cancelled choice.
    Outcome restore(const QString &chosen, const BackupStream::Progress &progress = {});

    // Whether a database file opens and holds this program's tables.
    static bool isAccountSet(const QString &path, QString *error = nullptr);
    // The same for a database reached through a server.
    static bool isAccountSet(const ConnectionParams &params, QString *error = nullptr);

private:
    Outcome copyAndCompress(const QString &temporary, const QString &backup, const BackupStream::Progress &progress);
    Outcome restoreFile(const QString &chosen, const BackupStream::Progress &progress);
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
