/*
 * Serves a line protocol over TCP to workstations: some requests are answered at once, while
 * backups, downloads and the making or finishing of account sets must first pass a challenge based
 * on a shared key. FolderService accepts and counts the sockets and gives each to a
 * FolderConnection, which walks from state to state until it closes. Backups run on a thread pool,
 * one at a time per account set file, and their results are posted back to the service's thread,
 * where the queues, counters and sockets are handled. Until setBackup, setCreator and setFinisher
 * have been called, the requests that depend on them get an ERR reply.
 */
#include "server/folderservice.h"

#include "schema/schemabuilder.h"
#include "server/serveradmin.h"
#include "session/accountsetcatalogue.h"

#include "text/texthelpers.h"
#include "database/dberror.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {
// In bytes, line end included: a line of 1024 bytes with its LF still passes, one more is refused.
constexpr qint64 MaxRequestLength = 1024;
constexpr qint64 BlockSize = 32768;
// A download's bytes waiting for a client that does not read: beyond this no further count
// line is taken from it (and no more is read from it) until they drain.
constexpr qint64 MaxQueuedBytes = 4 * BlockSize;
constexpr int ResumeAcceptingMs = 500;

// An IPv4 client seen through an IPv6 socket has a mapped address; it is written as plain IPv4, so
// that the client is counted under one text and matches IPv4 entries of the allow list.
QString addressText(QHostAddress address)
{
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ip4);
    return address.toString();
}
} // namespace

// One client of the service, from its request to the closed connection.
class FolderConnection : public QObject
{
public:
    // The service is the parent of the connection and the connection that of the socket, so
    // deleting the connection takes the socket with it. The timer runs from the start: a client
    // that sends nothing is dropped after requestTimeoutMs.
    FolderConnection(FolderService &service, QTcpSocket *socket)
        : QObject(&service), m_service(service), m_socket(socket), m_address(addressText(socket->peerAddress()))
    {
        socket->setParent(this);
        // Bounds what a client can send ahead. It must stay above MaxRequestLength, or the check
        // for a missing line end in readLines() could never be met.
        socket->setReadBufferSize(MaxRequestLength * 4);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { end(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { readLines(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            if (m_state == State::Sending && m_socket->bytesToWrite() < MaxQueuedBytes)
                readLines();   // the client reads again: go on with what it asked for
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        // Errors that leave the socket connected are ignored here. A broken connection may also
        // emit disconnected; finish() lets only the first call count.
        connect(socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                finish();
        });
        m_timer.start(service.m_limits.requestTimeoutMs);
    }
    ~FolderConnection() override
    {
        // The socket is a child and is destroyed after this body, in the QObject destructor; its
        // closing signals must not reach a connection that is already half gone.
        disconnect(m_socket, nullptr, this, nullptr);
        if (m_file.isOpen())
            m_file.close();
        // Closed first, because Windows does not remove an open file. m_download is set only in
        // startSending(), so a backup that stays on the server is not touched here.
        if (!m_download.isEmpty())
            QFile::remove(m_download);
        m_service.connectionEnded(m_address);
    }

    // Answers one line and closes.
    void reply(const QString &line)
    {
        m_state = State::Closing;
        m_timer.stop();
        m_socket->write((line + QStringLiteral("\r\n")).toUtf8());
        // Unlike abort(), this sends the written bytes before closing. With nothing left to send
        // the socket can be unconnected at once, hence the check that follows.
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    }

private:
    // Request and Answer take one line each, Sending takes any number of counts. In Working and
    // Closing, lines stay unread in the socket.
    enum class State { Request, Answer, Working, Sending, Closing };

    // For a client that is too slow or does not speak the protocol: abort() drops what is still
    // unsent, and no reply is given.
    void end()
    {
        m_state = State::Closing;
        m_timer.stop();
        m_socket->abort();
        finish();
    }
    // Every way of closing ends here, often from inside a signal of the socket or from
    // readLines(), so the object is removed by deleteLater() and not at once.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_state = State::Closing;
        m_timer.stop();
        deleteLater();
    }

    // Handles the lines already buffered for as long as the state takes them; each handler may
    // change the state, so it is tested again before the next line. Since readyRead is not
    // repeated for data already announced, whoever makes lines acceptable again (bytesWritten,
    // startSending) must call this itself.
    void readLines()
    {
        while (m_state != State::Closing && m_state != State::Working && m_socket->canReadLine()) {
            if (m_state == State::Sending && m_socket->bytesToWrite() >= MaxQueuedBytes)
                return;   // the download timer ends a client that never reads again
            const QByteArray line = m_socket->readLine(MaxRequestLength);
            if (!line.endsWith('\n')) {
                // longer than any request of ours: said so, and the rest is not read as the next line
                return reply(QStringLiteral("ERR 请求太长（最多 %1 字节）").arg(MaxRequestLength));
            }
            switch (m_state) {
            case State::Request: request(FolderRequest::parse(line)); break;
            case State::Answer: answered(FolderAuthLine::parse(line)); break;
            case State::Sending: send(QString::fromUtf8(line).trimmed()); break;
            default: break;
            }
        }
        // While a backup runs, whatever the client sent ahead is left for startSending() and not
        // judged as a missing line.
        if (m_state == State::Working || m_state == State::Closing)
            return;
        if (!m_socket->canReadLine() && m_socket->bytesAvailable() > MaxRequestLength)
            end();   // no line in sight: not a client of ours
    }

    // Checks go from what needs no key to what does: the folder, the catalogue name and the backup
    // status are answered directly, the rest must be opened by the access settings, carry a proper
    // name and find a valid key. Only then is the request kept in the members and a challenge
    // sent, because the work starts with the client's next line.
    void request(const FolderRequest &r)
    {
        if (r.kind == FolderRequest::Kind::Dir)
            return reply(m_service.m_dataDir);
        if (r.kind == FolderRequest::Kind::Catalogue) {
            // the catalogue's file name as it is written in the data folder
            const QString catalogue = SchemaBuilder::catalogueIn(m_service.m_dataDir);
            return reply(QFile::exists(catalogue) ? QFileInfo(catalogue).fileName()
                                                  : QStringLiteral("ERR 服务器的数据目录中没有账套目录文件"));
        }
        if (r.kind == FolderRequest::Kind::Status) {
            if (!AccountSetCatalogue::nameProblem(AccountSetCatalogue::plainName(r.name)).isEmpty() || !m_service.m_backup)
                return reply(QStringLiteral("ERR 没有夜间备份记录"));
            // The reply begins with OK only if the last recorded check of that account set was
            // verified; a name without a record falls through to the ERR below.
            for (const ServerAdmin::Checked &c : ServerAdmin::lastChecks(m_service.m_backup->settings().backupDir))
                if (c.name.compare(r.name, Qt::CaseInsensitive) == 0)
                    return reply((c.verified ? QStringLiteral("OK ") : QStringLiteral("ERR ")) + ServerAdmin::describe(c));
            return reply(QStringLiteral("ERR 没有夜间备份记录"));
        }
        const bool backup = r.kind == FolderRequest::Kind::Backup;
        const bool download = r.kind == FolderRequest::Kind::Download;
        const bool create = r.kind == FolderRequest::Kind::Create || r.kind == FolderRequest::Kind::Finish;
        if (!backup && !download && !create)
            return reply(FolderService::unknownRequestReply());
        const FolderService::Access &access = m_service.m_access;
        if (backup && !access.backups)
            return reply(QStringLiteral("ERR 服务器没有开放备份"));
        if (download && !access.downloads)
            return reply(QStringLiteral("ERR 服务器没有开放下载"));
        if (create && (!access.creates || !m_service.m_create || (r.kind == FolderRequest::Kind::Finish && !m_service.m_finish)))
            return reply(QStringLiteral("ERR 服务器没有开放建立账套"));
        const QString failed = create ? QStringLiteral("ERR 建立账套失败：") : QStringLiteral("ERR 备份失败：");
        if (const QString problem = AccountSetCatalogue::nameProblem(AccountSetCatalogue::plainName(r.name)); !problem.isEmpty())
            return reply(failed + problem);
        const QString path = m_service.accountSetPath(r.name);
        if (path.isEmpty())
            return reply(failed + QStringLiteral("账套名称不正确"));
        // With an unusable key mac() is empty and matches() would refuse every answer; the client
        // is told the reason before it computes one.
        if (!FolderAuth::validKey(access.key))
            return reply(QStringLiteral("ERR 服务器没有设置备份密钥"));
        // The whole trimmed line is kept, since the client's answer and the service's proof are
        // both computed over it: an answer holds for this request alone.
        m_request = r.line;
        m_name = r.name;
        m_note = r.note;
        m_unlisted = r.unlisted;
        m_creates = create;
        m_finishes = r.kind == FolderRequest::Kind::Finish;
        m_download = QString();
        m_wantsFile = download;
        m_challenge = FolderAuth::newChallenge();
        m_state = State::Answer;
        m_socket->write("NONCE " + m_challenge + "\r\n");
        m_timer.start(m_service.m_limits.requestTimeoutMs);
    }

    // Checks the client's answer, proves the key in return and starts the work. Making or
    // finishing an account set runs right here, so the service handles no other socket meanwhile;
    // a backup is queued and answers later through the callback.
    void answered(const FolderAuthLine &line)
    {
        const QString &key = m_service.m_access.key;
        const QByteArray expected = FolderAuth::answer(key, m_challenge, m_request);
        const QByteArray challenge = m_challenge;
        m_challenge.clear();   // one answer per challenge, right or wrong
        if (!line.valid() || !FolderAuth::matches(expected, line.answer) || !FolderAuth::isChallenge(line.challenge)) {
            // Set before the delay, so that further lines are not read as new answers while the
            // refusal waits.
            m_state = State::Closing;
            m_timer.stop();
            // a guesser gets one try per connection and per delay
            QTimer::singleShot(m_service.m_limits.refusalDelayMs, this, [this] { reply(QStringLiteral("ERR 认证失败")); });
            return;
        }
        // the client goes on only when the service proves the key in turn
        m_socket->write("PROOF " + FolderAuth::proof(key, line.challenge, challenge, m_request) + "\r\n");
        // The timer stops because a backup may take longer than requestTimeoutMs; the client is
        // not timed while the service works.
        m_state = State::Working;
        m_timer.stop();
        if (m_creates) {
            // For "fin" the text after the tab, which toServer() fills with the stored password,
            // arrives in m_note.
            const Outcome made = m_finishes ? m_service.m_finish(m_name, m_note) : m_service.m_create(m_name, m_note, m_unlisted);
            return reply((made.ok() ? QStringLiteral("OK ") : QStringLiteral("ERR ")) + made.message);
        }
        // The client may leave while the backup runs; the pointer then turns null and the callback
        // has no connection to reply to.
        QPointer<FolderConnection> self(this);
        const bool wantsFile = m_wantsFile;
        const QString name = m_name;
        const bool queued = m_service.queueBackup(name, wantsFile, [self, wantsFile, name](const QString &path, const QString &error, bool busy) {
            if (!self) {
                if (wantsFile && !path.isEmpty())
                    QFile::remove(path);   // nobody is waiting for it any more
                return;
            }
            if (busy)
                return self->reply(QStringLiteral("ERR ") + error);
            if (!error.isEmpty())
                return self->reply(QStringLiteral("ERR 备份失败：") + error);
            if (!wantsFile)
                return self->reply(QStringLiteral("账套 %1 已备份在服务器上：%2").arg(name, path));
            self->startSending(path);
        });
        if (!queued)
            reply(QStringLiteral("ERR 服务器正在备份这个账套，请稍后再试"));
    }

    // The path is stored before the file is opened, so that the destructor removes the file even
    // when it can't be read. The first line sent is the size in bytes, from which the client knows
    // when it has everything.
    void startSending(const QString &path)
    {
        m_download = path;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return reply(QStringLiteral("ERR 备份失败：不能读取备份文件"));
        m_state = State::Sending;
        m_socket->write(QByteArray::number(m_file.size()) + "\r\n");
        m_timer.start(m_service.m_limits.downloadTimeoutMs);
        readLines();   // counts that arrived meanwhile
    }

    // The client names how many bytes it has, and gets the block that starts there. For a file of
    // 100000 bytes the counts 0, 32768, 65536 and 98304 bring three blocks of 32768 bytes and one
    // of 1696; a count of 100000 closes the connection just as "END" does.
    void send(const QString &line)
    {
        bool isNumber = false;
        const qint64 received = line.toLongLong(&isNumber);
        if (!isNumber || received < 0 || received >= m_file.size() || !m_file.seek(received)) {
            // "END", or a client that lost its way
            m_state = State::Closing;
            m_socket->disconnectFromHost();
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                finish();
            return;
        }
        m_socket->write(m_file.read(std::min(BlockSize, m_file.size() - received)));
        // Started anew with each block, so the limit is on the pause between counts and not on the
        // whole download.
        m_timer.start(m_service.m_limits.downloadTimeoutMs);
    }

    FolderService &m_service;
    QTcpSocket *m_socket;
    // Taken while the socket is connected, because a closed socket no longer knows its peer;
    // connectionEnded() must lower the same entry that serve() raised.
    QString m_address;
    QTimer m_timer;
    State m_state = State::Request;
    bool m_finished = false;
    QString m_request;
    QString m_name;   // of the account set the request names
    QString m_note;
    bool m_unlisted = false;   // of a new one
    bool m_creates = false;
    bool m_finishes = false;
    // Filled only while an answer is awaited.
    QByteArray m_challenge;
    bool m_wantsFile = false;
    QString m_download;   // the backup file being sent, removed when the connection ends
    QFile m_file;
};

// The folder is kept absolute and with one slash at the end: accountSetPath() compares against it
// as text, and toServer() appends file names directly to the "dir" reply.
FolderService::FolderService(const QString &dataDir, QObject *parent) : QTcpServer(parent)
{
    m_dataDir = QDir(dataDir).absolutePath();
    if (!m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
    m_pool.setMaxThreadCount(m_limits.parallelBackups);
    connect(this, &QTcpServer::newConnection, this, &FolderService::serve);
    connect(this, &QTcpServer::acceptError, this, &FolderService::resumeAfterAcceptError);
}

// The order matters: no new clients, then no new backups, then the wait for running workers, which
// use this object. Jobs still queued are dropped without a callback.
FolderService::~FolderService()
{
    close();
    m_stopping = true;
    m_pool.waitForDone();
    // deliver what the workers finished, so that downloads nobody takes are removed
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // the connections among the children (findChildren would take every child: the class has
    // no meta-object of its own)
    const QObjectList children = this->children();
    // Deleted here and not by the QObject destructor, because each connection calls
    // connectionEnded(), which needs the service's members. The list is a copy, as every deletion
    // changes the original.
    for (QObject *child : children)
        delete dynamic_cast<FolderConnection *>(child);
}

void FolderService::setBackup(const ServerBackup::Settings &settings)
{
    m_backup = std::make_unique<ServerBackup>(m_dataDir, settings);
}

void FolderService::setFinisher(Finisher finish)
{
    m_finish = std::move(finish);
}

void FolderService::setCreator(Creator create)
{
    m_create = std::move(create);
}

void FolderService::setAccess(const Access &access)
{
    m_access = access;
}

// Open connections read the limits through the service, so a new timeout applies to them from the
// next start of their timer.
void FolderService::setLimits(const Limits &limits)
{
    m_limits = limits;
    m_pool.setMaxThreadCount(std::max(1, limits.parallelBackups));
}

// Reads comma-separated addresses and subnets; a single address becomes a subnet of full length,
// 32 bits for IPv4 and 128 for IPv6. On false, `subnets` holds the entries before the bad one.
// Empty text succeeds with an empty list, which allowed() takes as no restriction.
bool FolderService::parseAllowList(const QString &text, QList<Subnet> *subnets, QString *bad)
{
    subnets->clear();
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        Subnet subnet;
        if (entry.contains(u'/')) {
            subnet = QHostAddress::parseSubnet(entry);
        } else if (QHostAddress address; address.setAddress(entry)) {
            subnet = {address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (subnet.first.isNull()) {
            if (bad)
                *bad = entry;
            return false;
        }
        *subnets << subnet;
    }
    return true;
}

bool FolderService::allowed(const QHostAddress &address) const
{
    if (m_access.allowFrom.isEmpty())
        return true;
    const QHostAddress peer(addressText(address));
    for (const Subnet &s : m_access.allowFrom)
        if (peer.isInSubnet(s))
            return true;
    return false;
}

// Each connection is counted before it is judged, since its destructor lowers the counters even if
// it was refused. The counts include the new one: with perAddress at 4, the fifth open connection
// from an address is turned away.
void FolderService::serve()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        const QString address = addressText(socket->peerAddress());
        auto *connection = new FolderConnection(*this, socket);
        ++m_open;
        ++m_openFrom[address];
        if (!allowed(socket->peerAddress()))
            connection->reply(QStringLiteral("ERR 服务器不接受这个地址的请求"));
        else if (m_open > m_limits.connections || m_openFrom.value(address) > m_limits.perAddress)
            connection->reply(QStringLiteral("ERR 服务器的连接太多，请稍后再试"));
    }
}

void FolderService::connectionEnded(const QString &address)
{
    --m_open;
    // Entries at zero are removed, so the map holds only addresses with open connections.
    if (--m_openFrom[address] <= 0)
        m_openFrom.remove(address);
    if (!isListening())
        return;
    resumeAccepting();   // descriptors may have been short
}

void FolderService::resumeAfterAcceptError(QAbstractSocket::SocketError)
{
    // Out of descriptors, the server has stopped accepting rather than spin on a socket it
    // cannot take; try again shortly (and whenever a connection ends).
    QTimer::singleShot(ResumeAcceptingMs, this, [this] {
        if (isListening())
            resumeAccepting();
    });
}

// False when the account set has a backup running and its queue is full: with queuedBackups at 1,
// the first request starts, the second waits and the third is refused. Call it on the service's
// thread only; the queues have no lock.
bool FolderService::queueBackup(const QString &name, bool download, BackupDone done)
{
    const QString key = accountSetPath(name);
    std::deque<BackupJob> &queue = m_queued[key];
    if (m_running.contains(key) && int(queue.size()) >= m_limits.queuedBackups)
        return false;
    queue.push_back({name, download, std::move(done)});
    if (!m_running.contains(key))
        startNextBackup(key);
    return true;
}

// Starts the next waiting job of one account set, or drops its empty queue. The key stays in
// m_running until the result is delivered on the service's thread, which keeps two backups of one
// file from overlapping.
void FolderService::startNextBackup(const QString &key)
{
    auto it = m_queued.find(key);
    if (m_stopping || it == m_queued.end() || it->empty()) {
        m_queued.remove(key);
        return;
    }
    BackupJob job = std::move(it->front());
    it->pop_front();
    m_running.insert(key);
    m_pool.start([this, key, job] {
        QString path, error;
        bool busy = false;
        try {
            path = makeBackup(job.name, job.download);
        } catch (const BackupBusy &e) {
            error = e.message();
            busy = true;
        } catch (const DbError &e) {
            error = e.message();
        }
        // With `this` as context and a queued connection, the lambda runs on the service's thread,
        // so the callback may use sockets and the maps without locks. The path and error travel as
        // copies.
        QMetaObject::invokeMethod(this, [this, key, job, path, error, busy] {
            m_running.remove(key);
            job.done(path, error, busy);
            startNextBackup(key);
        }, Qt::QueuedConnection);
    });
}

// Runs on a worker thread and reports failures by throwing. Old backups are pruned only after the
// new one has been made, so a failed backup costs none of them.
QString FolderService::makeBackup(const QString &name, bool download) const
{
    const QString path = accountSetPath(name);
    if (path.isEmpty() || !QFile::exists(path))
        throw DbError(QStringLiteral("账套名称不正确"));
    if (!m_backup || !m_backup->configured())
        throw DbError(QStringLiteral("服务器暂不提供备份"));
    m_backup->checkCatalogue(name);
    QString target = m_backup->backupPath(name);
    // Replaces the last four characters, so backupPath() must end in a dot and three letters:
    // shop.abc becomes shop.download.fbz.
    if (download)
        target.replace(target.size() - 4, 4, QStringLiteral(".download.fbz"));   // sent, then removed; never pruned
    m_backup->makeBackup(path, target);
    if (!download)
        m_backup->pruneBackups(name);
    return target;
}

QString FolderService::unknownRequestReply()
{
    return QStringLiteral("ERR 不支持的请求");
}

// "dir" and "cat" must be the whole line, in any letter case; the others are prefixes of three
// characters in exact case, with the name directly behind. So "movShop", a tab and "branch" gives
// a Create with the name Shop, the note branch and unlisted set.
FolderRequest FolderRequest::parse(const QByteArray &bytes)
{
    FolderRequest r;
    r.line = QString::fromUtf8(bytes).trimmed();
    if (r.line.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0)
        r.kind = Kind::Dir;
    else if (r.line.compare(QLatin1String("cat"), Qt::CaseInsensitive) == 0)
        r.kind = Kind::Catalogue;
    else if (r.line.startsWith(QLatin1String("bak")))
        r.kind = Kind::Backup;
    else if (r.line.startsWith(QLatin1String("DBK")))
        r.kind = Kind::Download;
    else if (r.line.startsWith(QLatin1String("new")))
        r.kind = Kind::Create;
    else if (r.line.startsWith(QLatin1String("fin")))
        r.kind = Kind::Finish;
    else if (r.line.startsWith(QLatin1String("sta")))
        r.kind = Kind::Status;
    else if (r.line.startsWith(QLatin1String("mov"))) {
        r.kind = Kind::Create;
        r.unlisted = true;
    }
    if (r.kind == Kind::Backup || r.kind == Kind::Download || r.kind == Kind::Status)
        r.name = r.line.mid(3).trimmed();
    if (r.kind == Kind::Create || r.kind == Kind::Finish) {
        r.name = r.line.mid(3).section(u'\t', 0, 0).trimmed();
        // Takes everything after the first tab, so a note may contain tabs itself.
        r.note = r.line.mid(3).section(u'\t', 1).trimmed();
    }
    return r;
}

// Expects AUTH, the answer and the client's own challenge, parted by single spaces. A doubled
// space makes an empty fourth part, and the line is then treated as malformed, with both fields
// left unset.
FolderAuthLine FolderAuthLine::parse(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.trimmed().split(' ');
    FolderAuthLine a;
    if (parts.size() == 3 && parts[0] == "AUTH" && !parts[1].isEmpty() && !parts[2].isEmpty()) {
        a.answer = parts[1];
        a.challenge = parts[2];
    }
    return a;
}

// Gives the full path, or an empty string for an unusable name; callers must test for that. For
// the folder /srv/books/ the name shop gives /srv/books/shop.FDB. The same path is the key of the
// backup queues.
QString FolderService::accountSetPath(const QString &name) const
{
    const QString n = name.trimmed();
    if (!IsPlainFileName(n))
        return QString();
    const QString path = QDir::cleanPath(m_dataDir + n + QStringLiteral(".FDB"));
    // the resolved file must still lie directly in the data folder
    if (QFileInfo(path).absolutePath() + u'/' != m_dataDir)
        return QString();
    return path;
}

namespace FolderAuth {

namespace {
// `count` must be a multiple of 4, because the generator fills whole 32-bit words: 32 bytes are
// eight words, while a remainder would stay uninitialized.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// Decodes strictly: one character outside Base64 rejects the key instead of being skipped. Keys
// longer than KeyBytes are accepted, shorter ones are not.
std::optional<QByteArray> keyBytes(const QString &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(key.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < KeyBytes)
        return std::nullopt;
    return decoded.decoded;
}

// HMAC-SHA256 as 64 lower-case hex digits, or empty for an unusable key. The line feed after each
// part keeps the boundaries in the sum: "ab", "c" and "a", "bc" give different results.
QByteArray mac(const QString &key, std::initializer_list<QByteArray> parts)
{
    const std::optional<QByteArray> bytes = keyBytes(key);
    if (!bytes)
        return {};
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, *bytes);
    for (const QByteArray &part : parts) {
        code.addData(part);
        code.addData("\n");
    }
    return code.result().toHex();
}
} // namespace

QByteArray newChallenge()
{
    return randomBytes(32).toHex();
}

QString newKey()
{
    return QString::fromLatin1(randomBytes(KeyBytes).toBase64());
}

bool validKey(const QString &key)
{
    return keyBytes(key).has_value();
}

// The form newChallenge() makes: 32 bytes as 64 hex digits, lower case only.
bool isChallenge(const QByteArray &text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The leading word "client", against "service" in proof(), keeps the two directions apart, so one
// side's value can't be returned as the other's. Trimming makes the line end or a trailing tab
// irrelevant.
QByteArray answer(const QString &key, const QByteArray &challenge, const QString &request)
{
    return mac(key, {QByteArrayLiteral("client"), challenge, request.trimmed().toUtf8()});
}

// Covers the client's challenge as well as the service's, so a proof from an earlier exchange does
// not fit a new one.
QByteArray proof(const QString &key, const QByteArray &clientChallenge, const QByteArray &challenge, const QString &request)
{
    return mac(key, {QByteArrayLiteral("service"), clientChallenge, challenge, request.trimmed().toUtf8()});
}

// Compares all bytes without stopping at the first difference, so the time taken does not tell how
// many leading characters were right. An empty expected value, as mac() gives for a bad key,
// matches nothing.
bool matches(const QByteArray &expected, const QByteArray &given)
{
    if (expected.size() != given.size() || expected.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return diff == 0;
}

} // namespace FolderAuth
