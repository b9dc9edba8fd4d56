/*
 * Forwards one scope's begin and single ending to the Connection, guarded by m_finished.
 */
#include "database/transaction.h"

#include "database/connection.h"

Transaction::Transaction(Connection &connection, Isolation isolation) : m_connection(connection)
{
    m_connection.beginTransaction(isolation == Isolation::Snapshot);
}

Transaction::~Transaction()
{
    if (!m_finished)
        m_connection.rollbackTransaction();
}

void Transaction::commit()
{
    if (m_finished)
        return;
    // Set before the call, so a commit that throws gets no second ending from the destructor.
    m_finished = true;
    m_connection.commitTransaction();
}

void Transaction::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    m_connection.rollbackTransaction();
}
