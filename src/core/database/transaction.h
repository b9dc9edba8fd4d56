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
    explicit Transaction(Connection &connection);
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
