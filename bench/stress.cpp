// Workstations at once on one account set: several processes each run random actions on bills
// of every kind (create, audit, un-audit, edit, delete) over a few shared goods and
// warehouses, as fast as they can. Afterwards every stock row must equal the movements of the
// audited bills, no bill may have been posted twice (the audits and un-audits the processes saw
// succeed add up to each bill's state), and every action that was not done must have been a
// refusal the program shows (already audited, changed or deleted meanwhile), never a failure.
//
//   qsstress [--processes N] [--actions N] [--goods N] [--warehouses N] [--seed N] [--embedded]
//
// On the Firebird server that QS_TEST_FB_HOST, QS_TEST_FB_PORT, QS_TEST_FB_PASSWORD and
// QS_TEST_FB_DIR describe (as ./test sets them); with --embedded, or when none is described, on
// a local file that the processes share through the program's lock directory. Prints the
// actions per second, the refusals, the retries after collisions and the final check; exits 0
// only when the check holds and nothing failed.

#include "app/appinfo.h"
#include "bills/billkinds.h"
#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "database/retry.h"

#include "../tests/support/billmaker.h"
#include "../tests/support/bookscheck.h"
#include "../tests/support/testsupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// What the bill records say of a bill opened for editing that another workstation deleted.
const QString MissingBill = QStringLiteral("单据不存在，原因：没保存或已被删除。");

const char *const HeaderTables[] = {"BUSBILL", "LRBILL", "RKBILL", "DBBILL", "PDBILL"};

QString goodsCode(int i)
{
    return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString warehouseName(int i)
{
    return QStringLiteral("仓库%1").arg(i + 1);
}

// What one worker process does, and what it saw.
class Worker
{
public:
    Worker(Connection &db, quint32 seed, int goods, int warehouses, QTextStream &log)
        : m_db(db), m_random(seed), m_goods(goods), m_warehouses(warehouses), m_log(log)
    {
    }

    void run(int actions)
    {
        for (int i = 0; i < actions; ++i) {
            if (i % 25 == 0)
                refreshBills();
            const int what = int(m_random.bounded(100));
            if (what < 30 || m_bills.isEmpty())
                create();
            else if (what < 70)
                post();
            else if (what < 85)
                edit();
            else
                remove();
        }
    }

    int done = 0, failed = 0;
    QMap<QString, int> refused;   // by what the program said

private:
    struct Known
    {
        QString code;
        const BillKind *kind;
    };

    void refreshBills()
    {
        m_bills.clear();
        for (const BillKind &kind : BillKinds::all()) {
            const QString sql = QStringLiteral("SELECT BILLCODE FROM ") + kind.header();
            const DataSet d = kind.hasKindColumn() ? m_db.query(sql + QStringLiteral(" WHERE BILLTYPE = :k"), {{"k", QString::fromLatin1(kind.code)}})
                                                   : m_db.query(sql);
            for (int r = 0; r < d.rowCount(); ++r)
                m_bills.append({d.text(r, QStringLiteral("BILLCODE")).trimmed(), &kind});
        }
    }

    Known anyBill() { return m_bills[int(m_random.bounded(m_bills.size()))]; }

    void create()
    {
        const BillKind &kind = BillKinds::all()[m_random.bounded(int(BillKinds::all().size()))];
        const int warehouse = int(m_random.bounded(m_warehouses));
        TestSupport::MadeBill m{kind.code, QDate(2026, 12, 1 + int(m_random.bounded(28))), warehouseName(warehouse), {}};
        if (kind.effect == StockEffect::Transfer)   // into another warehouse
            m.other = warehouseName((warehouse + 1 + int(m_random.bounded(m_warehouses - 1))) % m_warehouses);
        // distinct goods on one bill (a stock-taking counts each item once)
        QList<int> picked;
        const int lines = 1 + int(m_random.bounded(5));
        while (picked.size() < lines) {
            const int g = int(m_random.bounded(m_goods));
            if (!picked.contains(g))
                picked << g;
        }
        for (int g : picked) {
            const QString qty = QString::number(1 + m_random.bounded(20));
            const QString price = kind.effect == StockEffect::Count ? QString::number(m_random.bounded(30))
                                                                    : QStringLiteral("%1.%2").arg(1 + m_random.bounded(50)).arg(m_random.bounded(100));
            m.lines.append({goodsCode(g), qty, price});
        }
        BillRecord bill = TestSupport::makeRecord(m);
        const BillWriteResult r = BillRecords::saveNew(m_db, kind, bill, Actor::administrator(QStringLiteral("压力测试")), QDateTime::currentDateTime());
        if (r.done()) {
            m_bills.append({bill.code, &kind});
            // saved and audited at once, as "保存" with SaveAndSh does: one action, counted by
            // how its audit ended
            if (m_random.bounded(2))
                audit({bill.code, &kind}, PostAction::Audit);
            else
                ++done;
        } else {
            fail(QStringLiteral("create ") + kind.code, r.message);
        }
    }

    void post()
    {
        const Known b = anyBill();
        bool audited = false;
        try {
            const DataSet d = m_db.query(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = :c").arg(b.kind->header()), {{"c", b.code}});
            audited = !d.isEmpty() && d.boolean(0, QStringLiteral("ISSH"));
        } catch (const DbError &e) {
            fail(QStringLiteral("read ") + b.code, e.message());
            return;
        }
        audit(b, audited ? PostAction::Unaudit : PostAction::Audit);
    }

    void audit(const Known &b, PostAction action)
    {
        const PostResult r = PostStock(m_db, *b.kind, b.code, action, Actor::administrator(QStringLiteral("压力测试")));
        switch (r.status) {
        case PostResult::Status::Done:
            ++done;
            m_log << (action == PostAction::Audit ? "A " : "U ") << b.code << '\n';
            break;
        case PostResult::Status::AlreadyAudited:
        case PostResult::Status::AlreadyUnaudited:
        case PostResult::Status::Missing:
            ++refused[r.message];
            break;
        default:
            fail(QStringLiteral("post ") + b.code, r.message);
        }
    }

    void edit()
    {
        const Known b = anyBill();
        BillRecord bill;
        try {
            bill = BillRecords::load(m_db, *b.kind, b.code);
        } catch (const DbError &e) {
            ++refused[e.message()];   // the bill was deleted meanwhile, in the program's words
            return;
        }
        if (bill.lines.isEmpty()) {
            // the header was read before another process's delete committed, the lines after it
            ++refused[MissingBill];
            return;
        }
        BillLine &line = bill.lines[int(m_random.bounded(bill.lines.size()))];
        const Decimal more = Decimal::fromInt(1 + int(m_random.bounded(5)));
        if (b.kind->effect == StockEffect::Count) {
            line.countedQty = line.countedQty + more;
            line.qty = line.countedQty - line.bookQty;
        } else {
            line.qty = line.qty + more;
            line.amount = (line.qty * line.discountedPrice).roundedToEven(4);
        }
        const BillWriteResult r = BillRecords::saveEdit(m_db, *b.kind, bill, Actor::administrator(QStringLiteral("压力测试")), QDateTime::currentDateTime());
        written(r, QStringLiteral("edit ") + b.code);
    }

    void remove()
    {
        const Known b = anyBill();
        const BillWriteResult r = BillRecords::remove(m_db, *b.kind, b.code, Actor::administrator(QStringLiteral("压力测试")));
        written(r, QStringLiteral("delete ") + b.code);
    }

    void written(const BillWriteResult &r, const QString &what)
    {
        if (r.done())
            ++done;
        else if (r.status == BillWriteResult::Status::Audited || r.status == BillWriteResult::Status::Missing)
            ++refused[r.message];
        else
            fail(what, r.message);
    }

    void fail(const QString &what, const QString &message)
    {
        ++failed;
        QTextStream(stderr) << what << ": " << message << '\n';
    }

    Connection &m_db;
    QRandomGenerator m_random;
    int m_goods;
    int m_warehouses;
    QTextStream &m_log;
    QList<Known> m_bills;
};

// qsstress --worker TARGET FILE SEED ACTIONS GOODS WAREHOUSES LOG; TARGET is "local" or
// "server" (the server and its password from QS_TEST_FB_*). Prints one line:
// "done D failed F reruns R", then "refused N: message" lines.
int workerMain(const QStringList &a)
{
    QTextStream out(stdout);
    const TestSupport::Server server = TestSupport::server();
    const ConnectionParams params = a[2] == QLatin1String("server") ? server.params(a[3]) : ConnectionParams::local(a[3]);
    QFile logFile(a[8]);
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "cannot write " << a[8] << '\n';
        return 2;
    }
    QTextStream log(&logFile);
    Connection db;
    try {
        db.open(params);
        Worker w(db, a[4].toUInt(), a[6].toInt(), a[7].toInt(), log);
        w.run(a[5].toInt());
        log.flush();
        out << "done " << w.done << " failed " << w.failed << " reruns " << RetryDetail::reruns() << '\n';
        for (auto it = w.refused.cbegin(); it != w.refused.cend(); ++it)
            out << "refused " << it.value() << ": " << it.key() << '\n';
        return w.failed == 0 ? 0 : 1;
    } catch (const DbError &e) {
        QTextStream(stderr) << "worker stopped: " << e.message() << '\n';
        return 1;
    }
}

// The goods and warehouses, and an opening stock of every goods item in every warehouse (an
// audited purchase receipt), deep enough that the random movements keep it above zero, as a
// shop's stock is: through zero, the moving average cost of the receipts that follow runs away
// until the posting refuses its amounts as out of range.
bool seed(Connection &db, int goods, int warehouses, QTextStream &log)
{
    QList<Params> rows;
    for (int g = 0; g < goods; ++g)
        rows << Params{{"c", goodsCode(g)}, {"n", QStringLiteral("商品") + goodsCode(g)}};
    db.executeArray(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (:c, :n, TRUE)"), rows);
    for (int w = 0; w < warehouses; ++w) {
        db.execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (:n, TRUE)"), {{"n", warehouseName(w)}});
        TestSupport::MadeBill opening{"JH", QDate(2026, 11, 30), warehouseName(w), {}};
        for (int g = 0; g < goods; ++g)
            opening.lines.append({goodsCode(g), QStringLiteral("1000000"), QStringLiteral("10")});
        const QString code = TestSupport::makeBill(db, opening);
        if (code.isEmpty())
            return false;
        log << "A " << code << '\n';   // audited before the workers start
    }
    return true;
}

// Every bill's audits less its un-audits, as the workers saw them succeed, against its state
// now: 1 for an audited bill, 0 for an unaudited or deleted one. The differences as text. (A
// number freed by a delete may be given to a new bill; only an unaudited bill is deleted, so
// the count goes on from 0.)
QString postedTwice(Connection &db, const QStringList &logs)
{
    QHash<QString, int> net;
    for (const QString &path : logs) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("no log ") + path;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const QString code = line.mid(2);
            if (line.startsWith(u'A'))
                ++net[code];
            else if (line.startsWith(u'U'))
                --net[code];
        }
    }
    QHash<QString, int> state;
    for (const char *table : HeaderTables) {
        const DataSet d = db.query(QStringLiteral("SELECT BILLCODE, ISSH FROM %1").arg(QString::fromLatin1(table)));
        for (int r = 0; r < d.rowCount(); ++r)
            state.insert(d.text(r, QStringLiteral("BILLCODE")).trimmed(), d.boolean(r, QStringLiteral("ISSH")) ? 1 : 0);
    }
    QStringList wrong;
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        const int now = state.value(it.key(), 0);
        if (it.value() != now)
            wrong << QStringLiteral("%1: audited %2 times more than un-audited, state %3").arg(it.key()).arg(it.value()).arg(now);
    }
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        if (it.value() == 1 && !net.contains(it.key()))
            wrong << it.key() + QStringLiteral(": audited, by no one");
    return wrong.join(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FirebirdEnv::setUp(AppInfo::programDir());
    if (app.arguments().size() == 9 && app.arguments()[1] == QLatin1String("--worker"))
        return workerMain(app.arguments());

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption processesOpt("processes", "Worker processes.", "n", "8");
    QCommandLineOption actionsOpt("actions", "Actions of each process.", "n", "10000");
    QCommandLineOption goodsOpt("goods", "Shared goods.", "n", "50");
    QCommandLineOption warehousesOpt("warehouses", "Shared warehouses (at least 2).", "n", "3");
    QCommandLineOption seedOpt("seed", "Seed of the first process (the others count on).", "n", "1");
    QCommandLineOption embeddedOpt("embedded", "A local file instead of the test server.");
    parser.addOptions({processesOpt, actionsOpt, goodsOpt, warehousesOpt, seedOpt, embeddedOpt});
    parser.process(app);
    QTextStream out(stdout);
    const int processes = std::max(1, parser.value(processesOpt).toInt());
    const int actions = std::max(1, parser.value(actionsOpt).toInt());
    const int goods = std::max(5, parser.value(goodsOpt).toInt());
    const int warehouses = std::max(2, parser.value(warehousesOpt).toInt());

    QTemporaryDir scratch;
    const TestSupport::Server server = TestSupport::server();
    const bool onServer = server.available && !parser.isSet(embeddedOpt);
    if (!onServer && qEnvironmentVariableIntValue("QS_TEST_REQUIRE_SERVER") && !parser.isSet(embeddedOpt)) {
        QTextStream(stderr) << "QS_TEST_REQUIRE_SERVER is set but no test server is described in QS_TEST_FB_*\n";
        return 1;
    }
    const QString name = QStringLiteral("stress-%1.FDB").arg(QCoreApplication::applicationPid());
    QString file;
    if (onServer) {
        if (!TestSupport::copyTemplateToServer(server, name)) {
            QTextStream(stderr) << "the account set could not be made on the server\n";
            return 1;
        }
        file = QDir(server.dataDir).filePath(name);
    } else {
        file = QDir(scratch.path()).filePath(name);
        if (!QFile::copy(TestSupport::templatePath(), file) || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner)) {
            QTextStream(stderr) << "the account set could not be made in " << scratch.path() << '\n';
            return 1;
        }
    }
    const ConnectionParams params = onServer ? server.params(name) : ConnectionParams::local(file);
    QStringList logs{QDir(scratch.path()).filePath(QStringLiteral("opening.log"))};
    try {
        QFile openingLog(logs[0]);
        if (!openingLog.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("cannot write ") + logs[0]);
        QTextStream log(&openingLog);
        Connection db;
        db.open(params);
        if (!seed(db, goods, warehouses, log)) {
            QTextStream(stderr) << "the opening stock could not be posted\n";
            return 1;
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "seeding failed: " << e.message() << '\n';
        return 1;
    }
    out << "stress: " << processes << " processes x " << actions << " actions, " << goods << " goods, " << warehouses << " warehouses, "
        << (onServer ? "on the server " + server.host + ':' + server.port : QStringLiteral("embedded")) << '\n';
    out.flush();

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int p = 0; p < processes; ++p) {
        logs << QDir(scratch.path()).filePath(QStringLiteral("worker%1.log").arg(p));
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->setProcessChannelMode(QProcess::SeparateChannels);
        workers.back()->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--worker"), onServer ? QStringLiteral("server") : QStringLiteral("local"), onServer ? name : file,
                               QString::number(parser.value(seedOpt).toUInt() + p), QString::number(actions), QString::number(goods),
                               QString::number(warehouses), logs.back()});
    }
    qint64 done = 0, failed = 0, reruns = 0;
    QMap<QString, qint64> refused;
    bool allEnded = true;
    for (auto &w : workers) {
        if (!w->waitForFinished(-1) || w->exitStatus() != QProcess::NormalExit)
            allEnded = false;
        const QStringList said = QString::fromUtf8(w->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString errors = QString::fromUtf8(w->readAllStandardError()).trimmed();
        if (!errors.isEmpty())
            QTextStream(stderr) << errors << '\n';
        if (said.isEmpty() || !said[0].startsWith(QStringLiteral("done "))) {
            allEnded = false;
            continue;
        }
        done += said[0].section(u' ', 1, 1).toLongLong();
        failed += said[0].section(u' ', 3, 3).toLongLong();
        reruns += said[0].section(u' ', 5, 5).toLongLong();
        for (int i = 1; i < said.size(); ++i)
            refused[said[i].section(QStringLiteral(": "), 1)] += said[i].section(u' ', 1, 1).section(u':', 0, 0).toLongLong();
    }
    const double seconds = double(timer.elapsed()) / 1000.0;
    qint64 refusals = 0;
    for (qint64 n : refused)
        refusals += n;
    out << "actions: " << done + refusals + failed << " in " << QString::number(seconds, 'f', 1) << " s ("
        << QString::number(double(done + refusals + failed) / seconds, 'f', 0) << " a second): " << done << " done, " << refusals
        << " refused, " << failed << " failed; " << reruns << " retries after a collision\n";
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        out << "  refused " << it.value() << " times: " << it.key() << '\n';

    QString stock, twice;
    qint64 bills = 0, stockRows = 0;
    try {
        Connection db;
        db.open(params);
        stock = TestSupport::stockDifferences(db);
        twice = postedTwice(db, logs);
        for (const char *table : HeaderTables)
            bills += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
        stockRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO")).toLongLong();
    } catch (const DbError &e) {
        stock = QStringLiteral("the check could not read the account set: ") + e.message();
    }
    if (onServer)
        QFile::remove(file);
    const bool ok = allEnded && failed == 0 && stock.isEmpty() && twice.isEmpty() && done > 0;
    out << "check: " << bills << " bills, " << stockRows << " stock rows; stock equals the audited bills: " << (stock.isEmpty() ? "yes" : "NO")
        << "; no bill posted twice: " << (twice.isEmpty() ? "yes" : "NO") << "; every process ended: " << (allEnded ? "yes" : "NO") << '\n';
    if (!stock.isEmpty())
        out << stock.left(4000) << '\n';
    if (!twice.isEmpty())
        out << twice.left(4000) << '\n';
    out << (ok ? "the books hold" : "THE BOOKS DO NOT HOLD") << '\n';
    return ok ? 0 : 1;
}
