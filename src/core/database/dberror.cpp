#include "database/dberror.h"

#include <ibase.h>

// A code of 0 means none and leaves the list empty, so gdsCode() still returns 0.
DbError::DbError(const QString &message, long gdsCode, int sqlCode)
    : DbError(message, gdsCode ? QList<long>{gdsCode} : QList<long>{}, sqlCode)
{
}

DbError::DbError(const QString &message, const QList<long> &codes, int sqlCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_codes(codes), m_sqlCode(sqlCode)
{
}

bool DbError::isLostConnectionCode(long code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}

bool DbError::isLostConnection() const
{
    // Every code is examined, because the telling one may sit behind a more general outer code.
    for (long code : m_codes)
        if (isLostConnectionCode(code))
            return true;
    return false;
}

bool DbError::isUpdateConflict() const
{
    for (long code : m_codes)
        if (code == isc_update_conflict || code == isc_lock_conflict || code == isc_lock_timeout)
            return true;
    // A statement that waited for another transaction's delete of its row is told, once that
    // delete commits, that it "cannot update erased record" (or delete it): the engine raises
    // this under its generic code, so its own words are all that tells it apart. Run again, the
    // action reads the row as gone.
    if (gdsCode() == isc_random && m_message.contains(QLatin1String("erased record")))
        return true;
    return gdsCode() == isc_deadlock;
}

bool DbError::isDuplicateKey() const
{
    for (long code : m_codes)
        if (code == isc_unique_key_violation || code == isc_no_dup)
            return true;
    return false;
}
