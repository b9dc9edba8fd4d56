/*
 * Runs SQL on a Firebird attachment and decides which transaction each statement belongs to. The
 * statement methods prepare their SQL and pass the work as a lambda to run(), which uses the open
 * explicit transaction or wraps the work in a Scope that commits or rolls back. run() also
 * attaches when no link is there and decides whether a broken link allows a second try. Explicit
 * transactions nest by a depth counter over a single server transaction, and two flags carry a
 * lost link or an inner rollback to the outermost commit. Engine handles are raw pointers, so each
 * path must end them exactly once and clear the member.
 */
#include "database/connection.h"
#include "database/arraypacking.h"

#include "database/fbapi.h"
#include "database/fbstatement.h"
#include "database/sqltext.h"
#include "database/transaction.h"

using namespace Firebird;

namespace {

// Firebird limits an index key to about a quarter of a page. UNICODE_FSS takes up to 3 bytes a
// character, so 1000 characters need 3000 bytes: a 16384 page allows about 4096, an 8192 page only
// about 2048.
constexpr int PageSize = 16384;   // room for index keys of 1000-character codes
constexpr int ConnectTimeoutSeconds = 10;
constexpr int LockTimeoutSeconds = 10;
const char *const CharacterSet = "UNICODE_FSS";

IProvider *dispatcher()
{
    // Fetched on the first call and kept for the life of the process.
    static IProvider *p = Fb::master()->getDispatcher();
    return p;
}

// A transaction's parameters with `isolation` (and its version tag, if any), waiting a bounded
// time for rows another workstation holds.
QByteArray buildTransactionParameters(std::initializer_list<unsigned char> isolation)
{
    Fb::Status st;
    IXpbBuilder *b = Fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    b->insertTag(&st, isc_tpb_write);
    for (unsigned char tag : isolation)
        b->insertTag(&st, tag);
    b->insertTag(&st, isc_tpb_wait);
    // The lock timeout goes with the wait tag above: a conflicting row lock is waited for up to
    // this many seconds, then the statement fails.
    b->insertInt(&st, isc_tpb_lock_timeout, LockTimeoutSeconds);
    // The buffer belongs to the builder, so its bytes are copied before dispose(). The status is
    // checked only after that, so that a throw does not leak the builder.
    QByteArray bytes(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
    b->dispose();
    st.check();
    return bytes;
}

// Read committed: each statement reads what is committed when it runs.
const QByteArray &transactionParameters()
{
    // Built once and shared by later transactions. With rec_version a reader gets the last
    // committed version of a row that another transaction is changing, instead of being held up by
    // it.
    static const QByteArray tpb = buildTransactionParameters({isc_tpb_read_committed, isc_tpb_rec_version});
    return tpb;
}

// A snapshot: every statement sees the database as the transaction began.
const QByteArray &snapshotParameters()
{
    static const QByteArray tpb = buildTransactionParameters({isc_tpb_concurrency});
    return tpb;
}

// Builds the parameter block for attaching and, with `create`, for creating a database. Both cases
// share the login, connection character set and provider choice, so a database is created through
// the same kind of link that later opens it.
QByteArray attachParameters(const ConnectionParams &p, bool create)
{
    Fb::Status st;
    IXpbBuilder *b = Fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    b->insertString(&st, isc_dpb_user_name, p.user.trimmed().toUtf8().constData());
    if (!p.password.isEmpty())
        b->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    b->insertString(&st, isc_dpb_lc_ctype, CharacterSet);
    // embedded: never ask a server; server: never open the file in this process
    b->insertString(&st, isc_dpb_config, p.isEmbedded() ? "Providers=Engine12" : "Providers=Remote");
    if (!p.isEmbedded())
        b->insertInt(&st, isc_dpb_connect_timeout, ConnectTimeoutSeconds);
    if (create) {
        b->insertInt(&st, isc_dpb_page_size, PageSize);
        // This sets the default character set of the new database; lc_ctype above sets that of the
        // connection.
        b->insertString(&st, isc_dpb_set_db_charset, CharacterSet);
        b->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    QByteArray bytes(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
    b->dispose();
    st.check();
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ConnectionParams ConnectionParams::local(const QString &path)
{
    // The host stays empty, and that alone makes isEmbedded() true.
    ConnectionParams p;
    p.database = path;
    return p;
}

ConnectionParams ConnectionParams::remote(const QString &host, const QString &port, const QString &path,
                                          const QString &user, const QString &password)
{
    ConnectionParams p;
    p.host = host;
    p.port = port;
    p.database = path;
    p.user = user;
    p.password = password;
    return p;
}

QString ConnectionParams::attachString() const
{
    if (isEmbedded())
        return database;
    // Host "srv" with port "3051" and path "/data/a.fdb" gives "srv/3051:/data/a.fdb"; with an
    // empty port it gives "srv:/data/a.fdb".
    QString server = host.trimmed();
    if (!port.trimmed().isEmpty())
        server += u'/' + port.trimmed();
    return server + u':' + database;
}

// ---------------------------------------------------------------------------------------------

// The transaction one operation runs in: the open explicit one, or a short one of its own.
class Connection::Scope
{
public:
    // A borrowed explicit transaction leaves m_owned false, so that neither commit() nor the
    // destructor ends it. An own one counts as owned only after the status check has passed.
    explicit Scope(Connection &c) : m_connection(c)
    {
        if (c.m_transaction) {
            tr = c.m_transaction;
            return;
        }
        Fb::Status st;
        const QByteArray &tpb = transactionParameters();
        tr = c.m_attachment->startTransaction(&st, unsigned(tpb.size()),
                                              reinterpret_cast<const unsigned char *>(tpb.constData()));
        st.check();
        m_owned = true;
    }
    // Rolls back when the work threw before commit() was reached. After commit() `tr` is null,
    // whether it succeeded or failed, so nothing is ended twice. If the rollback itself fails, the
    // handle is still released.
    ~Scope()
    {
        if (m_owned && tr) {
            Fb::Status st;
            tr->rollback(&st);
            if (st.failed())
                tr->release();
        }
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    void commit()
    {
        if (!m_owned)
            return;
        Fb::Status st;
        committing = true;
        tr->commit(&st);
        if (st.failed()) {
            DbError e = st.error();
            tr->release();   // the transaction is dead to us either way
            tr = nullptr;
            throw e;
        }
        // Cleared before the hook runs: if the hook throws, the destructor must not roll back a
        // transaction that is already committed.
        tr = nullptr;
        if (m_connection.m_afterCommit)
            m_connection.m_afterCommit();
    }

    ITransaction *tr = nullptr;
    bool committing = false;

private:
    Connection &m_connection;
    bool m_owned = false;
};

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

// When attaching fails, the error leaves the state Closed, although the new parameters are already
// stored.
void Connection::open(const ConnectionParams &params)
{
    close();
    m_params = params;
    m_attachCount = 0;
    attach();
    m_state = State::Open;
}

void Connection::attach()
{
    QByteArray dpb = attachParameters(m_params, false);
    QByteArray target = m_params.attachString().toUtf8();
    Fb::Status st;
    IAttachment *a = dispatcher()->attachDatabase(&st, target.constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char *>(dpb.constData()));
    // Checked before the member is set, so a failed attach leaves m_attachment null and the count
    // unchanged.
    st.check();
    m_attachment = a;
    ++m_attachCount;
}

// Lets go of the transaction handle first, then of the attachment, without an explicit rollback.
// The transaction depth is left as it is, because the guards that are still open will each count
// it down.
void Connection::dropAttachment()
{
    if (m_transaction) {
        m_transaction->release();
        m_transaction = nullptr;
    }
    if (m_attachment) {
        Fb::Status st;
        m_attachment->detach(&st);
        if (st.failed())
            m_attachment->release();
        m_attachment = nullptr;
    }
}

void Connection::close()
{
    // The rollback needs the attachment, so it comes before dropAttachment().
    if (m_transaction) {
        Fb::Status st;
        m_transaction->rollback(&st);
        if (st.failed())
            m_transaction->release();
        m_transaction = nullptr;
    }
    // A transaction guard that is still open has lost its work: its statements and its commit
    // must say so, also after the connection was opened again.
    m_transactionLost = m_transactionDepth > 0;
    m_rollbackOnly = false;
    dropAttachment();
    m_state = State::Closed;
}

void Connection::release()
{
    if (m_state != State::Open || m_transactionDepth > 0)
        return;
    dropAttachment();
    // Unlike Closed, Released lets run() and beginTransaction() through, and they attach again.
    m_state = State::Released;
}

// Calls `work` with the transaction to use and returns its result. Outside an explicit transaction
// `work` may be called twice, so it must build its statements and totals afresh on each call and
// read m_attachment only when called.
template <typename F>
auto Connection::run(bool write, F &&work) -> decltype(work(static_cast<ITransaction *>(nullptr)))
{
    Q_UNUSED(write);
    if (m_state == State::Closed)
        throw DbError(QStringLiteral("数据库连接没有打开。"));

    if (m_transactionDepth > 0) {
        // Once the link is lost, m_transaction is null. Later statements in the same transaction
        // therefore fail here with a lost-connection error, instead of running on a new link
        // without the earlier work.
        if (m_transactionLost)
            throw DbError(QStringLiteral("Error reading data from the connection."), isc_net_read_err, 0);
        try {
            return work(m_transaction);
        } catch (const DbError &e) {
            if (e.isLostConnection()) {
                m_transactionLost = true;
                dropAttachment();
            }
            throw;
        }
    }

    for (int attempt = 0;; ++attempt) {
        // This attach is outside the try block, so a failure here goes straight to the caller.
        if (!m_attachment)
            attach();
        m_state = State::Open;
        bool committing = false;
        try {
            // Declared inside the try block so that its destructor has ended the transaction
            // before the handler below drops the attachment.
            Scope scope(*this);
            auto result = work(scope.tr);
            // Set before the commit starts, so that any lost link from here on, also one reported
            // by the after-commit hook, is not retried.
            committing = true;
            scope.commit();
            return result;
        } catch (const DbError &e) {
            if (!e.isLostConnection())
                throw;
            // Done even when the error is passed on, so that the next call starts with a fresh
            // attach.
            dropAttachment();
            // A commit that broke off may have happened: running the work again could do it
            // twice. Before the commit nothing was written, so one more try is safe.
            if (committing || attempt > 0)
                throw;
            try {
                attach();
            } catch (const DbError &) {
                throw e;   // the lost link is what the user must hear about
            }
        }
    }
}

// The row window is written into the SQL before translation, so the engine itself limits the rows.
// Without parameters the text skips the translation of names.
DataSet Connection::query(const QString &sql, const Params &params, RowWindow window)
{
    const QString text = SqlText::withRows(sql, window.skip, window.limit);
    const SqlText::Translated t = params.isEmpty() ? SqlText::verbatim(text) : SqlText::translate(text);
    return run(false, [&](ITransaction *tr) {
        Fb::Statement statement(m_attachment, tr, t);
        statement.bind(tr, params);
        return statement.fetchAll(tr);
    });
}

// A NULL in the cell also comes back as an invalid QVariant, so a caller cannot tell it from a
// missing row. Every row is fetched first, so the SQL should limit itself.
QVariant Connection::scalar(const QString &sql, const Params &params)
{
    DataSet data = query(sql, params);
    if (data.isEmpty() || data.columnCount() == 0)
        return QVariant();
    return data.value(0, 0);
}

qint64 Connection::execute(const QString &sql, const Params &params)
{
    const SqlText::Translated t = params.isEmpty() ? SqlText::verbatim(sql) : SqlText::translate(sql);
    return run(true, [&](ITransaction *tr) {
        Fb::Statement statement(m_attachment, tr, t);
        statement.bind(tr, params);
        return statement.execute(tr);
    });
}

qint64 Connection::executeArray(const QString &sql, const QList<Params> &rows)
{
    // Returns before run(), so an empty list gives 0 even on a closed connection.
    if (rows.isEmpty())
        return 0;
    const SqlText::Translated t = SqlText::translate(sql);
    // to a server, every execution is a round trip: the rows go in packed blocks
    const std::optional<ArrayPacking::Plan> plan =
        m_params.isEmbedded() ? std::nullopt : ArrayPacking::plan(QString::fromUtf8(t.sql), t.names, rows);
    if (plan) {
        return run(true, [&](ITransaction *tr) {
            qint64 total = 0;
            std::unique_ptr<Fb::Statement> block;
            int blockRows = 0;
            // With 250 rows and 100 per block, `from` takes 0, 100 and 200 and `n` is 100, 100 and
            // 50. The block is prepared for 100, reused once, then prepared again for 50, because
            // its text depends on the row count.
            for (int from = 0; from < rows.size(); from += plan->rowsPerBlock) {
                const int n = std::min(plan->rowsPerBlock, int(rows.size()) - from);
                if (n != blockRows) {
                    block = std::make_unique<Fb::Statement>(m_attachment, tr, SqlText::verbatim(plan->blockSql(n)));
                    blockRows = n;
                }
                block->bind(tr, plan->values(rows, from, n));
                const DataSet affected = block->fetchAll(tr);
                total += affected.isEmpty() ? 0 : affected.value(0, 0).toLongLong();
            }
            return total;
        });
    }
    // Without a plan, one prepared statement is bound and executed for each row. A failing row
    // throws out of the lambda, so a transaction of its own is rolled back as a whole.
    return run(true, [&](ITransaction *tr) {
        Fb::Statement statement(m_attachment, tr, t);
        qint64 total = 0;
        for (const Params &row : rows) {
            statement.bind(tr, row);
            total += statement.execute(tr);
        }
        return total;
    });
}

// Only the outermost call starts a server transaction; inner calls just raise the depth. If the
// start fails, the depth goes back to 0, so the caller must not follow with a commit or rollback.
void Connection::beginTransaction(bool snapshot)
{
    if (m_transactionDepth++ > 0)
        return;
    try {
        if (m_state == State::Closed)
            throw DbError(QStringLiteral("数据库连接没有打开。"));
        const QByteArray &tpb = snapshot ? snapshotParameters() : transactionParameters();
        for (int attempt = 0;; ++attempt) {
            if (!m_attachment)
                attach();
            m_state = State::Open;
            Fb::Status st;
            m_transaction = m_attachment->startTransaction(
                &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
            if (!st.failed())
                break;
            DbError e = st.error();
            m_transaction = nullptr;
            if (!e.isLostConnection() || attempt > 0)
                throw e;
            dropAttachment();   // a link that died while idle: attach again once
        }
    } catch (...) {
        m_transactionDepth = 0;
        throw;
    }
    m_rollbackOnly = false;
    m_transactionLost = false;
}

void Connection::commitTransaction()
{
    if (m_transactionDepth <= 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    // The flags and the handle are taken out and cleared before anything can throw, so the next
    // transaction starts clean whatever happens here.
    const bool lost = m_transactionLost;
    const bool rollbackOnly = m_rollbackOnly;
    m_transactionLost = false;
    m_rollbackOnly = false;
    ITransaction *tr = m_transaction;
    m_transaction = nullptr;
    if (lost || !tr)
        throw DbError(QStringLiteral("Error reading data from the connection."), isc_net_read_err, 0);
    Fb::Status st;
    if (rollbackOnly) {
        tr->rollback(&st);
        if (st.failed())
            tr->release();
        // The rollback was done as asked, but the caller wanted a commit and must learn that
        // nothing was saved.
        throw DbError(QStringLiteral("操作中有一步失败，全部修改已撤销。"));
    }
    tr->commit(&st);
    if (st.failed()) {
        // The error is kept before the rollback, and the commit's error is what the caller gets. A
        // lost link is dropped so that the next statement attaches again.
        DbError e = st.error();
        Fb::Status st2;
        tr->rollback(&st2);
        if (st2.failed())
            tr->release();
        if (e.isLostConnection())
            dropAttachment();
        throw e;
    }
    if (m_afterCommit) {
        // The work is already committed here, so an error from the hook undoes nothing.
        try {
            m_afterCommit();
        } catch (const DbError &e) {
            if (e.isLostConnection())
                dropAttachment();
            throw;
        }
    }
}

void Connection::rollbackTransaction()
{
    if (m_transactionDepth <= 0)
        return;
    // The server transaction is shared, so an inner level cannot be undone alone. Begin, begin,
    // rollback, commit takes the depth through 1, 2, 1 and 0, and the final commit rolls
    // everything back and throws.
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_transactionLost = false;
    m_rollbackOnly = false;
    // Null when the link was lost or closed meanwhile; then there is nothing left to roll back.
    if (ITransaction *tr = m_transaction) {
        m_transaction = nullptr;
        Fb::Status st;
        tr->rollback(&st);
        if (st.failed())
            tr->release();
    }
}

void Connection::createDatabase(const ConnectionParams &params)
{
    QByteArray dpb = attachParameters(params, true);
    QByteArray target = params.attachString().toUtf8();
    Fb::Status st;
    IAttachment *a = dispatcher()->createDatabase(&st, target.constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char *>(dpb.constData()));
    st.check();
    // The database exists by now, so an error from here on does not mean that creating it failed.
    a->detach(&st);
    if (st.failed()) {
        a->release();
        st.check();
    }
}
