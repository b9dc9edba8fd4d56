#pragma once

#include "database/connection.h"

#include <functional>

// A named, reusable statement: SQL text, parameter values, a row window and the rows of its
// last open(). The data module hands such statements to windows; a caller sets the text,
// opens it, and reads data().
class Query
{
public:
    explicit Query(Connection &connection, QString sql = {}) : m_connection(&connection), m_sql(std::move(sql)) {}

    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }
    Params &params() { return m_params; }
    void setParam(const QString &name, const QVariant &value) { m_params.set(name, value); }
    void setWindow(RowWindow window) { m_window = window; }
    RowWindow window() const { return m_window; }

    // Runs the statement and keeps its rows; on an error the previous rows are kept.
    void open()
    {
        DataSet rows = m_connection->query(m_sql, m_params, m_window);
        if (m_afterOpen)
            m_afterOpen(rows);
        m_data = std::move(rows);
        m_active = true;
    }
    // Computes derived columns whenever rows are read.
    void setAfterOpen(std::function<void(DataSet &)> f) { m_afterOpen = std::move(f); }
    qint64 execute() { return m_connection->execute(m_sql, m_params); }
    void close()
    {
        m_active = false;
        m_data = DataSet();
    }
    bool isActive() const { return m_active; }

    DataSet &data() { return m_data; }
    const DataSet &data() const { return m_data; }
    Connection &connection() const { return *m_connection; }

private:
    Connection *m_connection;
    QString m_sql;
    Params m_params;
    RowWindow m_window;
    DataSet m_data;
    bool m_active = false;
    std::function<void(DataSet &)> m_afterOpen;
};
