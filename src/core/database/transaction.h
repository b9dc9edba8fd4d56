#pragma once

class Connection;

// Holds every write of one user action in one database transaction.
//
//     Transaction tr(db);
//     db.execute(...);          // runs inside tr
//     db.executeArray(...);     // so does this
//     tr.commit();              // nothing is kept unless this is reached
//
// Leaving the scope without commit() rolls the whole action back. A guard opened while
// another is open joins it: only the outermost commits, and a rollback of an inner one makes
// the outer commit fail, so that a half-done action is never kept.
class Transaction
{
public:
    // Snapshot: every statement of the transaction sees the database as it was when it began
    // (for reads that must agree with each other while others write); otherwise each reads
    // what is committed when it runs.
    enum class Isolation { ReadCommitted, Snapshot };

    explicit Transaction(Connection &connection, Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DbError when the database refuses; the action is then rolled back.
    void commit();
    void rollback();

private:
    Connection &m_connection;
    bool m_finished = false;
};
