/*
 * Owns the connection to the account set and the named statements that run on it, and fills the
 * shared state at start. The constructor registers the statements and starts a one-second timer.
 * create() then connects by the mode in DBType, checks the schema and calls InitVar(), which loads
 * settings, company data and captions into GlobalState. Callers fetch statements with q() or
 * headerQuery() and can open them a page at a time through PageQuery(). The timer releases the
 * connection once the idle count reaches its limit, and reconnect() opens it anew with the same
 * parameters.
 */
#include "session/tdm.h"

#include "admin/systemsettings.h"
#include "reports/billcounts.h"
#include "reports/billdetails.h"
#include "reports/periodreports.h"
#include "reports/receivables.h"
#include "schema/schemaupgrade.h"

#include "bills/billkinds.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "database/dberror.h"
#include "session/userfeedback.h"

#include <QFileInfo>

Tdm::Tdm(GlobalState &state, QObject *parent) : QObject(parent), m_state(state)
{
    // scratch statements: every user sets the text it needs
    for (const char *name : {"fdBase", "fdCommon", "fdCommon2", "fdCommon3", "fdCommon4", "fdSQLScript"})
        addStatement(QString::fromLatin1(name));
    // the header result set of each bill kind; the trade kinds compute the outstanding amount
    for (const BillKind &kind : BillKinds::all()) {
        addStatement(QString::fromLatin1(kind.headerStatement), QString::fromLatin1(kind.listSql));
        if (kind.isTrade())
            q(QString::fromLatin1(kind.headerStatement)).setAfterOpen(&Tdm::CalcFields);
    }
    for (const BillDetailReport &report : BillDetailReport::all())
        addStatement(report.statement());
    for (const BillCountReport &report : BillCountReport::all())
        addStatement(QString::fromLatin1(report.statementName));
    for (const ReceivablesReport *report : {&ReceivablesReport::customers(), &ReceivablesReport::suppliers()})
        addStatement(QString::fromLatin1(report->statementName));
    for (const char *name : {"fdViewStock", "fdSpInfo", "fdZlCustom", "fdZlEmployee", "fdZlCkInfo", "fdZlType", "fdSelectSP",
                             "fdSelectCustom", "fdSelectEmp", "fdUserRight", "fdReports", "fdReportSQL"})
        addStatement(QString::fromLatin1(name));
    for (const PeriodReport &report : PeriodReport::all())
        addStatement(QString::fromLatin1(report.statementName));
    addStatement(QStringLiteral("fdUser"), QStringLiteral("SELECT * FROM ZLUSERINFO"));
    // The condition is never true, so opening this gives the log table's columns without any rows.
    addStatement(QStringLiteral("fdLog"), QStringLiteral("SELECT * FROM TABLE_EX2 where 1=2"));
    // Has no WHERE, so as it stands it would pair every goods row with every stock row;
    // DbServices::IfShowStockWarning adds the join on SpCode and the limits before opening it.
    addStatement(QStringLiteral("fdShowWarning"),
                 QStringLiteral("SELECT b.SpCode, b.SpName, b.SpKg,b.SpDW, b.SpColor, b.SpPinPai, b.SpSn, a.SpLow, "
                                "a.SpHi, b.ckname, b.SpQty FROM ZlSpInfo a, StockInfo b"));

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Tdm::tick);
    m_timer.start();
}

Tdm::~Tdm()
{
    m_db.close();
    if (m_catalogue)
        m_catalogue->close();
}

void Tdm::addStatement(const QString &name, const QString &sql)
{
    // emplace keeps an existing entry, so a name registered twice retains its first text. Each
    // Query sits behind a unique_ptr, so references handed out by q() stay valid while further
    // statements are added.
    m_statements.emplace(name, std::make_unique<Query>(m_db, sql));
}

Query &Tdm::q(const QString &name)
{
    // An unregistered name throws std::out_of_range, which handlers for DbError do not catch.
    return *m_statements.at(name);
}

Query &Tdm::headerQuery(const QString &billType)
{
    const BillKind *kind = BillKinds::byCode(billType);
    if (!kind)
        throw std::out_of_range("unknown bill kind");
    return headerQuery(*kind);
}

Query &Tdm::headerQuery(const BillKind &kind)
{
    return q(QString::fromLatin1(kind.headerStatement));
}

QStringList Tdm::statementNames() const
{
    QStringList names;
    for (const auto &entry : m_statements)
        names << entry.first;
    return names;
}

void Tdm::setCatalogueConnection(std::unique_ptr<Connection> catalogue)
{
    m_catalogue = std::move(catalogue);
}

namespace {

// The server was reached and logged into, but the file could not be opened.
struct AccountSetFileError : DbError
{
    using DbError::DbError;
};

constexpr long IoError = 335544344L;   // isc_io_error: "I/O error during ... operation for file"

} // namespace

Outcome Tdm::create()
{
    try {
        switch (m_state.DBType) {
        case DbModeLocal:
            ConnToLocalFireBird();
            break;
        case DbModeServer:
            ConnToNetFireBird();
            break;
        case DbModeCloud:
            ConnToYunFireBird();
            break;
        default:
            throw DbError(QStringLiteral("没有该软件连接类型"));
        }
        // Comes before InitVar(), whose queries need the account set's tables. An unusable account
        // set is closed again and the reason goes to the caller unchanged.
        const Outcome usable = SchemaUpgrade::check(m_db, SchemaUpgrade::Target::AccountSet);
        if (!usable) {
            m_db.close();
            return usable;
        }
    } catch (const AccountSetFileError &e) {
        // This handler must stay ahead of the one for DbError, the base class, or the case would
        // be reported as an error instead of a warning.
        return Outcome::refused(e.message());
    } catch (const DbError &e) {
        return Outcome::failed(e.message());
    }
    InitVar();
    return Outcome::done();
}

void Tdm::ConnToLocalFireBird()
{
    const QString path = m_state.dataDir() + m_state.sDBName + QStringLiteral(".FDB");
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("账套文件不存在，不能启动应用程序！"));
    WaitScope wait;
    try {
        m_db.open(ConnectionParams::local(path));
    } catch (const DbError &e) {
        // Closes whatever the failed open left, then throws again with a clearer text; the error
        // codes and SQL code are carried over so that the cause can still be told.
        m_db.close();
        throw DbError(QStringLiteral("连接到账套文件失败。") + e.message(), e.codes(), e.sqlCode());
    }
}

void Tdm::ConnToNetFireBird()
{
    openRemote(Settings::serverAccess(m_state.settingsPath(), m_state.sAppPath));
}

void Tdm::ConnToYunFireBird()
{
    const std::optional<Settings::ServerAccess> access = Settings::cloudAccess(m_state.sUKey);
    if (!access)
        throw DbError(QStringLiteral("连接到远程服务器失败。") + QStringLiteral("云端密钥不正确。"));
    openRemote(*access);
}


void Tdm::openRemote(const Settings::ServerAccess &access)
{
    WaitScope wait;
    // sServerDir already ends with its separator. The path is one on the server, so its existence
    // cannot be tested from here as it is for a local file.
    const QString path = m_state.sServerDir + m_state.sDBName + QStringLiteral(".FDB");
    try {
        m_db.open(ConnectionParams::remote(access.host, access.port, path, access.user, access.password));
    } catch (const DbError &e) {
        m_db.close();
        // This code means that the server answered but could not open the file. It gets a type of
        // its own so that create() can tell it from a failed connection or login.
        if (e.codes().contains(IoError))
            throw AccountSetFileError(QStringLiteral("连接到远程服务器失败。服务器上打不开账套“%1”的文件 %2，"
                                                     "请在服务器上用 qsserveradmin status 查看账套和它们的文件。\n%3")
                                          .arg(m_state.sDBName, path, e.message()),
                                      e.codes(), e.sqlCode());
        throw DbError(QStringLiteral("连接到远程服务器失败。") + e.message(), e.codes(), e.sqlCode());
    }
}

void Tdm::InitVar()
{
    // The destructor ends the wait message on every way out, also when a query below throws.
    struct End
    {
        ~End() { feedback().endWait(); }
    } end;

    feedback().beginWait(QStringLiteral("正在载入软件环境信息..."));
    const QString ini = m_state.settingsPath();
    if (!QFileInfo::exists(ini))
        Settings::writeFirstRunFile(ini, m_state.sAppPath);
    IniFile file(ini);
    file.load();
    // Has to come before dropMissingDefaults(), which tests the default warehouse and employee
    // from these settings against the database.
    Settings::read(file, m_state);

    feedback().beginWait(QStringLiteral("正在载入全局信息..."));
    SystemSettings::readCompanyInto(m_db, m_state);
    dropMissingDefaults();

    feedback().beginWait(QStringLiteral("正在载入自定义字段信息..."));
    // The caption lookups in DbServices read this copy and not the table, so captions changed on
    // another workstation appear only after the next load.
    m_state.fieldCaptions = m_db.query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));

    // Given up last: if a query above throws, the catalogue connection stays with this object.
    if (m_catalogue) {
        m_catalogue->close();
        m_catalogue.reset();
    }
}

int Tdm::PageQuery(Query &query, int page)
{
    QString error;
    if (PageQuery(query, page, &error))
        return page;
    feedback().show(Outcome::failed(error));
    return 1;
}

bool Tdm::PageQuery(Query &query, int page, QString *error)
{
    WaitScope wait;
    try {
        // A size of 0 or less falls back to 50. Pages count from 0, so page 2 of size 50 opens the
        // window {100, 50}; the 64-bit type keeps that product from overflowing an int.
        const qint64 size = m_state.iPageSize > 0 ? m_state.iPageSize : 50;
        query.close();
        query.setWindow({qint64(page) * size, size});
        query.open();
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void Tdm::dropMissingDefaults()
{
    // Clears a default whose warehouse, or below whose employee, is no longer in the database.
    // Only the value in memory changes, not the settings file.
    if (m_db.query(QStringLiteral("SELECT CKName FROM ZLCKINFO WHERE CKName=:sName"), {{"sName", m_state.DefaultCK.trimmed()}}).isEmpty())
        m_state.DefaultCK.clear();
    if (m_db.query(QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpName=:sName "), {{"sName", m_state.DefaultEmp.trimmed()}}).isEmpty())
        m_state.DefaultEmp.clear();
}

void Tdm::WriteLog(const QString &text)
{
    try {
        m_db.execute(QStringLiteral("INSERT INTO TABLE_EX2 (FIELD02, FIELD03, FIELD04) VALUES (:p1, :p2, :p3)"),
                     {{"p1", m_state.sUserName},
                      {"p2", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {"p3", text.trimmed()}});
    } catch (const DbError &) {
        // the log never interrupts the work it records
    }
}

void Tdm::CalcFields(DataSet &rows)
{
    // An existing NOGET is reused, not added twice. The field is added even when YSMONEY is
    // missing, so readers of the rows find the column either way.
    int noGet = rows.indexOf(QStringLiteral("NOGET"));
    if (noGet < 0)
        noGet = rows.addField(Field{QStringLiteral("NOGET"), FieldType::Decimal, 0, true, {}});
    if (!rows.hasField(QStringLiteral("YSMONEY")))
        return;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.isNull(r, QStringLiteral("YSMONEY")))
            continue;
        // YSMONEY 500.00 less GETEDMONEY 120.00 gives NOGET 380.00; a row with a null YSMONEY was
        // skipped and gets no value here.
        const Decimal value = rows.decimal(r, QStringLiteral("YSMONEY")) - rows.decimal(r, QStringLiteral("GETEDMONEY"));
        rows.setValue(r, noGet, QVariant::fromValue(value));
    }
}

void Tdm::tick()
{
    ++m_idle;
    // Comparing with >= and not == lets a later tick do the release if the connection was not open
    // at the very second the limit was reached.
    if (m_idle >= IdleReleaseSeconds && m_db.state() == Connection::State::Open)
        m_db.release();
}

bool Tdm::reconnect()
{
    // Copied before close(), so that reopening does not depend on what closing leaves in the
    // connection.
    const ConnectionParams params = m_db.params();
    m_db.close();
    try {
        m_db.open(params);
        return true;
    } catch (const DbError &) {
        return false;
    }
}
