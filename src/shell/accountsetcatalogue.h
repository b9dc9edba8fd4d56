#pragma once

#include "db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// The catalogue of account sets (MUTILDB.FDB) and the account-set files beside it.
class AccountSetCatalogue
{
public:
    struct Entry
    {
        int id = 0;
        QString name;
        QDate created;
        QString note;
    };

    // Opens the local catalogue in dataDir. Throws DbError.
    explicit AccountSetCatalogue(const QString &dataDir);

    QList<Entry> list();
    // A byte copy of the template as dataDir/name.FDB (never over an existing file) and its
    // catalogue row; the password is stored as its salted hash. Throws DbError with the
    // message for the user.
    void create(const QString &name, const QString &note, const QString &password);
    QString filePath(const QString &name) const;

    // The open catalogue connection, handed to the data module after a choice.
    std::unique_ptr<Connection> takeConnection() { return std::move(m_db); }

private:
    QString m_dataDir;
    std::unique_ptr<Connection> m_db;
};
