#pragma once

#include "database/dataset.h"
#include "database/params.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
}

// Where an account set lives and who opens it.
struct ConnectionParams
{
    QString database;       // a file path, on this machine or on the server
    QString host;           // empty: the embedded engine inside this process
    QString port;           // server port; empty takes the client's default
    QString user = QStringLiteral("SYSDBA");
    QString password;

    static ConnectionParams local(const QString &path);
    static ConnectionParams remote(const QString &host, const QString &port, const QString &path,
                                   const QString &user, const QString &password);

    bool isEmbedded() const { return host.trimmed().isEmpty(); }
    // The text the client library attaches to: "path" or "host/port:path".
    QString attachString() const;
};

// Rows to skip and the most rows to return; the database does the skipping.
struct RowWindow
{
    qint64 skip = 0;
    qint64 limit = -1;   // < 0: all rows
};

// One connection to one database, used from one thread.
//
// Statements run inside the explicit transaction when one is open (see Transaction), otherwise
// each in a short transaction of its own that commits when it succeeds. Queries fetch every row
// into a DataSet before they return.
//
// The physical link can be released while idle (release()); the next statement attaches again
// with the same parameters without the caller noticing. A statement that finds the link broken
// outside an explicit transaction attaches again and runs once more; inside a transaction the
// work is lost, so the error reaches the caller.
class Connection
{
public:
    enum class State { Closed, Open, Released };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens with new parameters (closing first when open). Throws DbError.
    void open(const ConnectionParams &params);
    void close();
    // Closes the physical link but keeps the parameters; ignored while a transaction is open.
    void release();
    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    bool isAttached() const { return m_attachment != nullptr; }
    const ConnectionParams &params() const { return m_params; }
    // How many physical attachments were made since open() (for diagnostics and tests).
    int attachCount() const { return m_attachCount; }

    // Runs a statement that returns rows and returns them all.
    DataSet query(const QString &sql, const Params &params = {}, RowWindow window = {});
    // The first column of the first row, or QVariant() when no row came back.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs a statement and returns the number of rows it inserted, changed or deleted.
    qint64 execute(const QString &sql, const Params &params = {});
    // Runs one statement once per parameter row, all in one transaction (the open one, or a
    // transaction of its own that is rolled back when any row fails). Returns the total of
    // rows affected, which callers compare with the number of parameter rows.
    qint64 executeArray(const QString &sql, const QList<Params> &rows);

    bool inTransaction() const { return m_transactionDepth > 0; }

    // For fault-injection tests: runs right after the server has accepted a commit, before the
    // caller hears of it. A DbError it throws stands for a link that broke at that moment: the
    // work is committed, but the caller sees the failure.
    void setAfterCommit(std::function<void()> hook) { m_afterCommit = std::move(hook); }

    // Creates an empty database with the program's page size and character set, then closes it.
    static void createDatabase(const ConnectionParams &params);

private:
    friend class Transaction;
    class Scope;

    void attach();
    void dropAttachment();   // forget the physical link (also when it is already dead)
    template <typename F>
    auto run(bool write, F &&work) -> decltype(work(static_cast<Firebird::ITransaction *>(nullptr)));

    // A transaction joined while one is open keeps the open one's isolation.
    void beginTransaction(bool snapshot = false);
    void commitTransaction();
    void rollbackTransaction();

    ConnectionParams m_params;
    State m_state = State::Closed;
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::ITransaction *m_transaction = nullptr;   // the explicit one
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    bool m_transactionLost = false;
    int m_attachCount = 0;
    std::function<void()> m_afterCommit;
};
