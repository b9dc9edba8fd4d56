#pragma once

#include "database/connection.h"
#include "settings/settings.h"
#include "database/query.h"
#include "session/outcome.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

struct BillKind;
struct GlobalState;

// The data module: the one account-set connection of the run, the named shared statements
// every window uses, the settings load, paging, the operation log, and the idle release of the
// connection.
//
// Shared statements are not re-entrant: a user closes one, sets its text and opens it; a
// lookup that uses fdBase must not run while a caller reads fdBase. The header statement of a
// bill kind is shared by the kind's list and entry windows, so both see the same rows.
class Tdm : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Tdm)

public:
    static constexpr int IdleReleaseSeconds = 90;

    explicit Tdm(GlobalState &state, QObject *parent = nullptr);
    ~Tdm() override;

    // Module creation: connect in the mode of DBType and load the settings. On failure the
    // outcome holds the message; the caller shows it (and offers the connection settings in
    // modes 929 and 912) and ends the run.
    // An account set whose file the server cannot open (the catalogue lists it, the file is
    // missing or unreadable) is refused as a warning: the connection settings are not at fault;
    // so is an account set made by a newer build (its tables' version is above ours).
    Outcome create();

    // Open the account-set connection; throw DbError with the message for the user.
    void ConnToLocalFireBird();
    void ConnToNetFireBird();
    void ConnToYunFireBird();
    // The settings load, after a successful connection.
    void InitVar();

    // Re-runs a list query for one page (from 0) of iPageSize rows; returns the page, or 1
    // after an error (which has been shown).
    int PageQuery(Query &query, int page);
    // The same, telling a failure to the caller instead: false with the database's text.
    bool PageQuery(Query &query, int page, QString *error);
    // Empties the running default warehouse and handler when their rows are gone (the
    // settings file keeps its values). Throws DbError.
    void dropMissingDefaults();
    // Appends one row to the operation log; never fails the caller.
    void WriteLog(const QString &text);
    // NOGET = YSMONEY - GETEDMONEY for the rows of a sales or purchase header set; left
    // empty where YSMONEY is NULL.
    static void CalcFields(DataSet &rows);

    Connection &connection() { return m_db; }
    GlobalState &state() { return m_state; }
    // A shared statement by name ("fdBase", "fdSXCH1", ...); throws std::out_of_range for
    // an unknown name.
    Query &q(const QString &name);
    // The header statement of a bill kind ("XS", "XT", "JH", ... "PD", "DB").
    Query &headerQuery(const QString &billType);
    Query &headerQuery(const BillKind &kind);
    QStringList statementNames() const;

    // The catalogue connection of the account-set window, closed by the settings load.
    void setCatalogueConnection(std::unique_ptr<Connection> catalogue);
    bool hasCatalogueConnection() const { return m_catalogue != nullptr; }

    // In-memory rights of the operator (MenuPop loads them).
    DataSet FDMemRight;
    DataSet fdMemRight_2;
    // Label lists of the barcode printing.
    DataSet fmBarCode;
    DataSet fmPrintBarCode;

    // Idle handling: the window layer reports the user's activity (key presses, mouse
    // movement); the one-second timer counts up and releases the connection at
    // IdleReleaseSeconds, never while a transaction is open.
    int idleCount() const { return m_idle; }
    void activity() { m_idle = 0; }
    void tick();
    // Closes and re-opens the account-set connection with the same parameters (the reconnect
    // prompt's "重新连接"); false when that failed.
    bool reconnect();

private:
    void openRemote(const Settings::ServerAccess &access);
    void addStatement(const QString &name, const QString &sql = {});

    GlobalState &m_state;
    Connection m_db;
    std::unique_ptr<Connection> m_catalogue;
    std::map<QString, std::unique_ptr<Query>> m_statements;
    QTimer m_timer;
    int m_idle = 0;
};
