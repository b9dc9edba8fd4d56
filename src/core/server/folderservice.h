#pragma once

#include "server/serverbackup.h"
#include "session/outcome.h"

#include <QDir>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>

// The folder service of a database server's host (TCP port 9290): workstations ask it where
// the account-set files are, and (where the host allows it) have it make and send backups.
//
// A client connects, sends one request line (UTF-8, ending in CR LF), reads the reply and the
// service closes the connection. Requests:
//   "dir"          -> the data folder, ending with "/"
//   "bak" + name   -> makes a backup of the account set on the server (in its backup folder)
//                     and answers one line for the user
//   "DBK" + name   -> makes a backup and sends it: the size in bytes as a line, then for each
//                     line the client sends (the count it has received) the next block of at
//                     most 32,768 bytes, until the client sends "END"
//   "new" + name [TAB note] -> creates an empty account set of that name in the data folder,
//                     listed in the catalogue (a workstation moving its books to the server),
//                     and answers "OK " or "ERR " with one line for the user
// "bak", "DBK" and "new" are refused unless the host enables them (Access) and has a backup key, and
// then each side shows the other that it knows the key without sending it: the service answers
// the request with "NONCE " + a fresh random challenge; the client sends "AUTH " +
// FolderAuth::answer() + " " + a challenge of its own; the service answers that with "PROOF " +
// FolderAuth::proof() and only then carries the request out. A challenge serves one answer on
// one connection, and a client that gets no right proof goes no further.
// Backup names must be account sets of the catalogue in the data folder; a request never
// reaches a file outside the data folder. Anything else gets one line starting with "ERR".
//
// Backups are made on worker threads, one at a time per account set with a short queue, so
// that "dir" is answered at once however long a backup takes. Idle and half-sent requests are
// cut off after a few seconds, and the number of connections is capped, in all and per address.
class FolderService : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY(FolderService)

public:
    using Subnet = QPair<QHostAddress, int>;

    // What needs more than a folder name.
    struct Access
    {
        bool backups = false;     // "bak"
        bool downloads = false;   // "DBK"
        bool creates = false;     // "new", which `create` then carries out
        QString key;              // the backup key clients prove (FolderAuth::validKey); without
                                  // one neither is served
        QList<Subnet> allowFrom;  // the addresses served at all; empty: every address
    };

    struct Limits
    {
        int connections = 64;              // open at once, in all
        int perAddress = 8;                // open at once from one address
        int requestTimeoutMs = 5000;       // to send a request or an answer line
        int downloadTimeoutMs = 60000;     // between two blocks of a download
        int queuedBackups = 2;             // waiting per account set, besides the one being made
        int parallelBackups = 2;           // of different account sets
        int refusalDelayMs = 1000;         // before a wrong answer is refused
    };

    explicit FolderService(const QString &dataDir, QObject *parent = nullptr);
    ~FolderService() override;

    // Both are set before listen().
    void setBackup(const ServerBackup::Settings &settings);
    void setAccess(const Access &access);
    // How "new" makes an account set (the server's own account-set management).
    using Creator = std::function<Outcome(const QString &name, const QString &note, bool unlisted)>;
    void setCreator(Creator create);
    // How "fin" ends a move (the server's own account-set management); served with "new".
    using Finisher = std::function<Outcome(const QString &name, const QString &storedPassword)>;
    void setFinisher(Finisher finish);
    void setLimits(const Limits &limits);
    const Access &access() const { return m_access; }
    const Limits &limits() const { return m_limits; }

    QString dataDir() const { return m_dataDir; }
    // The path of an account set in the data folder, or empty when the name is not a plain
    // name of a file there.
    QString accountSetPath(const QString &name) const;

    static QString unknownRequestReply();
    // "192.168.1.0/24, 10.0.0.5" into subnets; false (and the entry) when one does not parse.
    static bool parseAllowList(const QString &text, QList<Subnet> *subnets, QString *bad = nullptr);

private:
    friend class FolderConnection;
    // `busy`: another process was backing the account set up (the error says so).
    using BackupDone = std::function<void(const QString &path, const QString &error, bool busy)>;
    struct BackupJob
    {
        QString name;
        bool download = false;   // "DBK": made to be sent, not kept
        BackupDone done;
    };

    void serve();
    void resumeAfterAcceptError(QAbstractSocket::SocketError error);
    bool allowed(const QHostAddress &address) const;
    void connectionEnded(const QString &address);
    // Queues a backup of the account set; `done` runs on the service's thread. False when the
    // queue of that account set is full.
    bool queueBackup(const QString &name, bool download, BackupDone done);
    void startNextBackup(const QString &key);
    // Makes the backup of an account set for "bak" (kept, the oldest beyond KeepBackups
    // removed) or "DBK" (`download`: a file of its own, removed once sent); returns its path or
    // throws DbError.
    QString makeBackup(const QString &name, bool download) const;

    QString m_dataDir;   // absolute, ending with "/"
    std::unique_ptr<ServerBackup> m_backup;
    Access m_access;
    Limits m_limits;
    Creator m_create;
    Finisher m_finish;
    int m_open = 0;
    QHash<QString, int> m_openFrom;
    QHash<QString, std::deque<BackupJob>> m_queued;
    QSet<QString> m_running;
    bool m_stopping = false;
    QThreadPool m_pool;
};

// What one request line asks the folder service for, read from the line as it arrived (UTF-8
// bytes, at most one line): "dir", "cat" (any letter case), "bak" + name, "DBK" + name,
// "new" + name [TAB note], "mov" + name [TAB note] (a new account set that workstations do not
// list until the move that fills it marks it finished), "sta" + name (how its last nightly
// backup and check ended), "fin" + name [TAB password hash] (the end of a move: its account set
// listed, with the password it kept), or nothing it knows.
struct FolderRequest
{
    enum class Kind { Dir, Catalogue, Backup, Download, Create, Finish, Status, Unknown };
    Kind kind = Kind::Unknown;
    QString line;   // the request as a text, trimmed (what the key's answers are made over)
    QString name;   // of the account set, for a backup, a download or a new one (trimmed)
    QString note;   // of a new account set
    bool unlisted = false;   // "mov": made unlisted

    static FolderRequest parse(const QByteArray &line);
};

// The client's answer to a challenge: "AUTH " + its answer + " " + its own challenge. Empty
// parts when the line is not one.
struct FolderAuthLine
{
    QByteArray answer;
    QByteArray challenge;

    static FolderAuthLine parse(const QByteArray &line);
    bool valid() const { return !answer.isEmpty() && !challenge.isEmpty(); }
};

// The backup key of the folder service, its challenges and the answers of both sides. The key
// is a random secret of its own (never a password): 32 bytes written as Base64 text, made by
// `qsserveradmin init` and typed on the workstations as "备份密钥".
namespace FolderAuth {
inline constexpr int KeyBytes = 32;
// A new random key, as Base64 text.
QString newKey();
// Whether a text is a backup key: Base64 of at least KeyBytes bytes.
bool validKey(const QString &key);
// 32 random bytes as hexadecimal text.
QByteArray newChallenge();
// Whether a text is a challenge as newChallenge() makes them.
bool isChallenge(const QByteArray &text);
// The client's answer: HMAC-SHA256, keyed by the key's bytes, of the service's challenge and
// the request line, as hexadecimal text. Empty when the key is not valid.
QByteArray answer(const QString &key, const QByteArray &challenge, const QString &request);
// The service's proof: the same over the client's challenge, the service's and the request,
// marked so that neither side's answer can stand for the other's.
QByteArray proof(const QString &key, const QByteArray &clientChallenge, const QByteArray &challenge, const QString &request);
// Compares in a time that does not depend on where the texts differ.
bool matches(const QByteArray &expected, const QByteArray &given);
} // namespace FolderAuth
