#include "database/retry.h"

#include <QRandomGenerator>
#include <QThread>

namespace RetryDetail {

bool isCollision(const DbError &error, const RetryOptions &options)
{
    if (error.isLostConnection())
        return false;   // the action may have been done; the caller must know
    return error.isUpdateConflict() || (options.retryOnDuplicateKey && error.isDuplicateKey());
}

void pause(const RetryOptions &options)
{
    const qint64 low = options.shortestPause.count();
    const qint64 high = std::max(low, qint64(options.longestPause.count()));
    QThread::msleep(quint64(QRandomGenerator::global()->bounded(low, high + 1)));
}

} // namespace RetryDetail
