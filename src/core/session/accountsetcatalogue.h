#pragma once

#include "session/outcome.h"

#include "database/connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The catalogue of account sets (MUTILDB.FDB, or Mutildb.FDB on a server) and, locally, the
// account-set files beside it. Account-set passwords are stored as salted hashes; a plain
// password from an older catalogue is accepted once and replaced by its hash.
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

    // Local: the catalogue in dataDir. Throws DbError.
    static std::unique_ptr<AccountSetCatalogue> openLocal(const QString &dataDir);
    // On a server: the catalogue file in the server's data folder. Throws DbError.
    static std::unique_ptr<AccountSetCatalogue> openRemote(const ConnectionParams &catalogue);

    // Every account set; with a cloud key, only those of that key's owner.
    QList<Entry> list(const QString &cloudKey = {});

    // A byte copy of the template as dataDir/name.FDB (never over an existing file, never the
    // template's own name) and its catalogue row with the default password.
    Outcome create(const QString &name, const QString &note, const QString &defaultPassword);
    // The demo account set ("演示账套", its note saying it holds sample data): created as
    // above, and filled with the demo's books (dated up to `today`) before its catalogue row is
    // written; a filling that fails leaves no file and no row.
    Outcome createDemo(const QString &defaultPassword, const QDate &today);
    // Deletes the file and then the row, when the password matches.
    Outcome remove(const QString &name, const QString &password);
    // Replaces the password when the old one matches and the new one is typed twice alike.
    Outcome changePassword(const QString &name, const QString &oldPassword, const QString &newPassword,
                           const QString &repeated);
    // The stored password (its hash, as the catalogue keeps it) of an account set, empty when
    // the catalogue does not list it; and the same written for another catalogue's account set
    // that moves here, so that it keeps its password. Throw DbError.
    QString storedPassword(const QString &name);
    void setStoredPassword(const QString &name, const QString &stored);
    bool fileExists(const QString &name) const;
    // The account-set name of what was typed: trimmed, a trailing ".FDB" in any letter case
    // dropped once (the file is the name plus ".FDB", so "wg1.FDB" names the file wg1.FDB).
    static QString plainName(const QString &typed);
    // Whether the name, in any letter case, is the template's or the catalogue's own.
    static bool isReservedName(const QString &name);
    // The catalogue row's UID of an account set made for a move that has not finished: listed
    // to no workstation until the move marks it finished.
    static constexpr int UnfinishedMove = -1;
    // Whether the catalogue has an unfinished move's row of this name (any letter case).
    bool isUnfinishedMove(const QString &name);
    // The most characters an account-set name may have.
    static constexpr int MaxNameLength = 40;
    // Why a plain name (see plainName) cannot name an account-set file on Windows or Linux, in
    // words for the user; empty when it can. One rule for the account-set window, the server's
    // tools and the folder service: not empty, at most MaxNameLength characters, none of
    // \ / : * ? " < > | nor a control character, nor one beyond what the database's character
    // set stores (emoji), not starting or ending with "." or a blank, no device name of Windows
    // ("con", "nul", "com1" ...), not the template's or the catalogue's name.
    static QString nameProblem(const QString &name);
    QString filePath(const QString &name) const;

    Connection &connection() { return *m_db; }
    // The open catalogue connection, handed to the data module after a choice.
    std::unique_ptr<Connection> takeConnection() { return std::move(m_db); }

private:
    // `create`, with `prepare` run on the new file before its row is written.
    Outcome create(const QString &name, const QString &note, const QString &defaultPassword,
                   const std::function<Outcome(const QString &file)> &prepare);
    // Refuses a catalogue newer than this build (DbError) and runs the missing upgrade steps.
    void bringUpToDate();
    AccountSetCatalogue() = default;
    // True when the password matches the stored one; upgrades a plain stored value.
    bool checkPassword(const QString &name, const QString &password);

    QString m_dataDir;   // local data folder; empty on a server
    std::unique_ptr<Connection> m_db;
};
