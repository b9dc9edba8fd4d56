#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A failure reported by the database or by the data layer.
//
// message() is the server's own text (several lines joined with "\n"), so that a window can
// show it after a fixed prefix such as "保存失败：". The first Firebird error code tells the
// kind of failure to callers that react to it (lost connection, update conflict, duplicate key).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, long gdsCode = 0, int sqlCode = 0);
    // codes: every Firebird error code of the status, outermost first.
    DbError(const QString &message, const QList<long> &codes, int sqlCode);

    QString message() const { return m_message; }
    long gdsCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    const QList<long> &codes() const { return m_codes; }
    int sqlCode() const { return m_sqlCode; }

    // The network link to the server broke, or the server went away.
    bool isLostConnection() const;
    // Another transaction changed, locked or deleted the same row (retry the whole action).
    bool isUpdateConflict() const;
    // A primary or unique key would be duplicated.
    bool isDuplicateKey() const;

    static bool isLostConnectionCode(long gdsCode);

private:
    QString m_message;
    QList<long> m_codes;
    int m_sqlCode;
};
