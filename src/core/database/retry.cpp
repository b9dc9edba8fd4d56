#include "database/retry.h"

#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace RetryDetail {

namespace {
int s_savepoints = 0;   // names stay unique within one process's nesting
std::atomic<qint64> s_reruns{0};
} // namespace

qint64 reruns()
{
    return s_reruns.load();
}

Savepoint::Savepoint(Connection &db) : m_db(db), m_name(QStringLiteral("QS_JOINED_%1").arg(++s_savepoints))
{
    m_db.execute(QStringLiteral("SAVEPOINT %1").arg(m_name));
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(m_name));
    } catch (const DbError &) {
        // the transaction itself is lost (a broken connection): the outer action fails anyway
    }
}

void Savepoint::release()
{
    m_done = true;
    m_db.execute(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(m_name));
}

bool isCollision(const DbError &error, const RetryOptions &options)
{
    if (error.isLostConnection())
        return false;   // the action may have been done; the caller must know
    return error.isUpdateConflict() || (options.retryOnDuplicateKey && error.isDuplicateKey());
}

void pause(const RetryOptions &options)
{
    ++s_reruns;
    const qint64 low = options.shortestPause.count();
    const qint64 high = std::max(low, qint64(options.longestPause.count()));
    QThread::msleep(quint64(QRandomGenerator::global()->bounded(low, high + 1)));
}

} // namespace RetryDetail
