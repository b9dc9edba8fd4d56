#pragma once

#include "database/connection.h"
#include "database/dberror.h"
#include "database/transaction.h"

#include <chrono>
#include <type_traits>

// How RunInTransaction treats a collision with another workstation.
struct RetryOptions
{
    // Runs of the whole action, the first one included.
    int attempts = 5;
    // A duplicate key on this action means another workstation inserted the same row in the
    // meantime (a stock row made by two first postings at once): run it again.
    bool retryOnDuplicateKey = false;
    // The random pause before a new run, so that two workstations do not collide again.
    std::chrono::milliseconds shortestPause{20};
    std::chrono::milliseconds longestPause{200};
};

namespace RetryDetail {
// A savepoint in the open transaction, undone unless released.
class Savepoint
{
public:
    explicit Savepoint(Connection &db);
    ~Savepoint();
    void release();

private:
    Connection &m_db;
    QString m_name;
    bool m_done = false;
};
// Whether a failure of one run is worth another run.
bool isCollision(const DbError &error, const RetryOptions &options);
void pause(const RetryOptions &options);
// How many times actions of this process have been run again after a collision.
qint64 reruns();
} // namespace RetryDetail

// Runs one database action as one transaction and commits it; on an update conflict, a
// deadlock, a lock conflict or lock timeout (or a duplicate key it is told to expect) the
// transaction is rolled back and the whole action runs again after a short random pause, at
// most `attempts` times. The action must therefore read what it changes inside itself and keep
// no state from an earlier run. Any other error, and the collision of the last run, reaches the
// caller with everything rolled back. Nothing here asks the user anything.
//
// Inside a transaction that is already open the action joins it and runs once, behind a
// savepoint: when it ends with any exception (a refusal it throws after some writes included)
// its own writes are undone before the exception goes on, so the outer action never commits
// half of it. A collision then belongs to the outer action, which runs again as a whole.
//
//     const Decimal left = RunInTransaction(db, [&] { ...reads, computes, writes...; return left; });
template <typename Action>
auto RunInTransaction(Connection &db, Action &&action, const RetryOptions &options = {}) -> std::invoke_result_t<Action &>
{
    using R = std::invoke_result_t<Action &>;
    if (db.inTransaction()) {
        RetryDetail::Savepoint savepoint(db);
        if constexpr (std::is_void_v<R>) {
            action();
            savepoint.release();
            return;
        } else {
            R result = action();
            savepoint.release();
            return result;
        }
    }
    for (int run = 1;; ++run) {
        try {
            Transaction tr(db);
            if constexpr (std::is_void_v<R>) {
                action();
                tr.commit();
                return;
            } else {
                R result = action();
                tr.commit();
                return result;
            }
        } catch (const DbError &e) {
            if (run >= options.attempts || !RetryDetail::isCollision(e, options))
                throw;
        }
        RetryDetail::pause(options);
    }
}
