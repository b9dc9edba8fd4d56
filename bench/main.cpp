// qsbench: how much the data layer costs over the Firebird client library's own interface.
//
// Creates a scratch database (embedded engine) and measures, in one run:
//   (a) 10,000 parameter rows inserted through Connection::executeArray, against a raw loop
//       on the client's object interface (one prepared statement, one transaction);
//   (b) fetching page n of 50 rows from a 1,000,000-row table through the layer's row
//       window, against the same statement opened and fetched through the raw interface;
//   (c) loading 100,000 goods rows into the data grid, against filling the data set alone;
//   (d) exporting those rows from the grid to ".xls" and to ".xlsx" (absolute times);
//   (e) backing up an account set of about 200 MB into a ".fbz", against "gzip -9" of the same
//       file, and the peak memory of the process that makes the backup.
//   (f) the password work of a login (absolute time);
//   (h) auditing a 1,000-line sales delivery through PostStock, embedded and on a server (through
//       a relay that counts round trips), against the same claim, reads, locks and packed
//       writes issued by hand on the client interface;
//   (g) importing 100,000 goods rows from an ".xlsx" workbook into an account set (read, map,
//       insert, commit), against inserting the same rows with array execution alone;
//   (i) the reports over a generated account set of 1,000,000 bill lines (reportbench.cpp).
// Prints each as "ratio" = layer time / raw time on its own line, with the absolute times.
// Each measurement is the best of several alternating rounds.
//
//   qsbench [--dir DIR] [--rows N] [--big N] [--rounds N] [--goods N] [--backup-mb N] [--report-lines N]
//   qsbench --reports-only [--report-lines N] [--report-set FILE] [--report-case TEXT]   (only (i))
//   qsbench --grid-only [--goods N] [--rounds N]   (only (c))
//   qsbench --compress SOURCE TARGET    (used by (e): one backup, then its peak memory)

#include "admin/passwordhash.h"
#include "bills/posting.h"
#include "bills/billrecords.h"
#include "rawclient.h"
#include "roundtrips.h"
#include "reportbench.h"
#include "app/appinfo.h"
#include "backup/backupstream.h"
#include "database/connection.h"
#include "database/firebirdenv.h"
#include "database/sqltext.h"
#include "database/decimal.h"
#include <QHash>
#include "database/transaction.h"
#include "exchange/gridexport.h"
#include "exchange/masterimport.h"
#include "exchange/sheetreader.h"
#include "exchange/xlsxexport.h"
#include "exchange/zipreader.h"
#include "schema/schemabuilder.h"
#include "text/pinyin.h"
#include "text/texthelpers.h"
#include "grid/datagrid.h"

#include <firebird/Interface.h>

#include <QCommandLineParser>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <vector>

using namespace Firebird;
using RawClient::Raw;
using RawClient::RawPosting;

namespace {

QTextStream out(stdout);

double bestOf(int rounds, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void report(const char *what, double layer, double raw)
{
    out << what << " ratio " << QString::number(layer / raw, 'f', 3) << "  (layer " << QString::number(layer, 'f', 1)
        << " ms, raw " << QString::number(raw, 'f', 1) << " ms)\n";
    out.flush();
}

} // namespace

// (c) `goodsRows` goods rows loaded into `grid` (kept for the export of (d)), against filling the
// data set alone.
static void gridCase(Connection &db, int goodsRows, int rounds, DataGrid &grid)
{
    db.execute("CREATE TABLE GOODS (SPCODE VARCHAR(1000) NOT NULL PRIMARY KEY, SPNAME VARCHAR(1000), SPKG VARCHAR(1000), "
               "SPDW VARCHAR(1000), SPINPRICE NUMERIC(18,4), SPOUTPRICE NUMERIC(18,4), SPNOTE VARCHAR(1000))");
    {
        QList<Params> batch;
        for (int k = 0; k < goodsRows; ++k)
            batch.append(Params{{"c", QStringLiteral("S%1").arg(k, 6, 10, QChar('0'))},
                                {"n", QStringLiteral("青枢牌 保温杯 %1 号").arg(k)}, {"k", "500ml"}, {"d", QStringLiteral("个")},
                                {"i", QVariant::fromValue(Decimal::fromRaw(qint64(k) * 100 + 12345))},
                                {"o", QVariant::fromValue(Decimal::fromRaw(qint64(k) * 130 + 22345))}, {"t", QStringLiteral("备注")}});
        db.executeArray("INSERT INTO GOODS VALUES (:c, :n, :k, :d, :i, :o, :t)", batch);
    }
    const QString goodsSql = QStringLiteral("SELECT * FROM GOODS ORDER BY SPCODE");
    DataSet loaded;
    double fillOnly = 1e300, fillAndGrid = 1e300;
    grid.resize(1200, 700);
    // each measurement starts with nothing loaded, so that neither pays for freeing rows the
    // other one loaded
    const auto empty = [&] {
        loaded = DataSet();
        grid.closeRows();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < qMax(1, rounds / 3); ++i) {
        fillOnly = std::min(fillOnly, bestOf(1, empty, [&] { loaded = db.query(goodsSql); }));
        fillAndGrid = std::min(fillAndGrid, bestOf(1, empty, [&] {
            loaded = db.query(goodsSql);
            grid.setRows(loaded);
            grid.show();
            QCoreApplication::processEvents();   // one layout and paint of the grid
        }));
    }
    report(qPrintable(QStringLiteral("(c) %1 goods rows into the grid:").arg(goodsRows)), fillAndGrid, fillOnly);
}

// (h) Auditing a bill of `lines` lines (half of its goods with a stock row already) through
// PostStock, against the same claim, reads, locks and writes issued by hand; the round trips
// of both counted by a relay when `relay` is given (a server).
static void auditCase(const QString &label, const ConnectionParams &params, RoundTripRelay *relay, int lines, int rounds)
{
    Connection db;
    db.open(params);
    const BillKind &kind = *BillKinds::byCode(QStringLiteral("XS"));
    BillRecord bill;
    bill.date = QDate::currentDate();
    bill.handler = QStringLiteral("张三");
    bill.partnerCode = QStringLiteral("K1");
    bill.partnerName = QStringLiteral("华联超市");
    bill.warehouse = QStringLiteral("主仓");
    QList<Params> stock;
    for (int i = 0; i < lines; ++i) {
        BillLine l;
        l.sh = i + 1;
        l.code = QStringLiteral("G%1").arg(i, 6, 10, QChar('0'));
        l.name = QStringLiteral("青枢牌 保温杯 %1 号").arg(i);
        l.specification = QStringLiteral("500ml");
        l.unit = QStringLiteral("个");
        l.qty = Decimal::fromInt(1 + i % 7);
        l.price = *Decimal::parse("12.5");
        l.discountedPrice = l.price;
        l.amount = l.qty * l.price;
        bill.lines.append(l);
        if (i % 2 == 0)
            stock.append(Params{{"c", l.code}, {"q", QVariant::fromValue(Decimal::fromInt(100))}});
    }
    db.executeArray(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', :c, :q, 10)"), stock);
    const BillWriteResult saved = BillRecords::saveNew(db, kind, bill, Actor::administrator(QStringLiteral("管理员")), QDateTime::currentDateTime());
    if (!saved.done())
        throw std::runtime_error(("the bill was not saved: " + saved.message).toStdString());
    double best = 1e300, rawBest = 1e300;
    long trips = 0, rawTrips = 0;
    RawPosting raw(params);
    for (int i = 0; i < rounds; ++i) {
        if (relay)
            relay->reset();
        {
            QElapsedTimer t;
            t.start();
            raw.audit(bill.code);
            rawBest = std::min(rawBest, double(t.nsecsElapsed()) / 1e6);
            if (relay)
                rawTrips = relay->count();
            if (!PostStock(db, kind, bill.code, PostAction::Unaudit, Actor::administrator(QStringLiteral("管理员"))).done())
                throw std::runtime_error("un-audit failed");
        }
        if (relay)
            relay->reset();
        QElapsedTimer t;
        t.start();
        const PostResult r = PostStock(db, kind, bill.code, PostAction::Audit, Actor::administrator(QStringLiteral("管理员")));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!r.done())
            throw std::runtime_error(r.message.toStdString());
        if (relay)
            trips = relay->count();
        best = std::min(best, ms);
        if (!PostStock(db, kind, bill.code, PostAction::Unaudit, Actor::administrator(QStringLiteral("管理员"))).done())
            throw std::runtime_error("un-audit failed");
    }
    report(qPrintable(QStringLiteral("(h) audit of a %1-line bill, %2, against the same work by hand (target 1.5):").arg(lines).arg(label)), best,
           rawBest);
    if (relay)
        out << "(h) round trips, " << label << ": " << trips << " (target below 40), by hand " << rawTrips << "\n";
    out.flush();
}

// The peak resident memory of this process, in MB (VmHWM).
static double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// (e) A database file of about `megabytes` MB holding bill-like rows.
static void makeAccountSet(const QString &path, int megabytes)
{
    QFile::remove(path);
    Connection::createDatabase(ConnectionParams::local(path));
    Connection db;
    db.open(ConnectionParams::local(path));
    db.execute("CREATE TABLE LINES (BILLCODE VARCHAR(40), SH INTEGER, SPCODE VARCHAR(40), SPNAME VARCHAR(200), "
               "SPKG VARCHAR(100), SPQTY NUMERIC(18,4), SPPRICE NUMERIC(18,4), SPMONEY NUMERIC(18,4), SPNOTE VARCHAR(200))");
    const QStringList names = {QStringLiteral("不锈钢保温杯"), QStringLiteral("玻璃水杯"), QStringLiteral("陶瓷马克杯"),
                               QStringLiteral("旅行水壶"), QStringLiteral("螺丝刀套装"), QStringLiteral("活动扳手")};
    quint32 seed = 12345;
    const auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
    int bill = 0;
    while (QFileInfo(path).size() < qint64(megabytes) * 1024 * 1024) {
        QList<Params> batch;
        for (int k = 0; k < 20000; ++k, ++bill) {
            const qint64 qty = next() % 500 + 1, price = next() % 100000;
            batch.append(Params{{"b", QStringLiteral("XS%1").arg(bill / 5, 8, 10, QChar('0'))}, {"sh", bill % 5},
                                {"c", QStringLiteral("S%1").arg(next() % 20000, 5, 10, QChar('0'))},
                                {"n", names[next() % names.size()] + QStringLiteral(" %1号").arg(next() % 50)},
                                {"k", QStringLiteral("%1ml").arg(100 + next() % 900)},
                                {"q", QVariant::fromValue(Decimal::fromInt(qty))}, {"p", QVariant::fromValue(Decimal::fromRaw(price))},
                                {"m", QVariant::fromValue(Decimal::fromRaw(price * qty))},
                                {"t", QStringLiteral("备注%1").arg(next() % 1000)}});
        }
        db.executeArray("INSERT INTO LINES VALUES (:b, :sh, :c, :n, :k, :q, :p, :m, :t)", batch);
        db.release();   // let the file grow on disk before it is measured
    }
    db.close();
}

// (j) The goods import of the largest sheet the import accepts (the cell bound), as the
// program runs it: the workbook read, the rows mapped and inserted, in one transaction.
static const QStringList ImportCaptions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格型号"),
                                           QStringLiteral("计量单位"), QStringLiteral("预设出库价"), QStringLiteral("预设入库价"),
                                           QStringLiteral("商品条码")};

static void writeLargestWorkbook(const QString &path, int columns)
{
    SheetTable sheet;
    sheet.captions = ImportCaptions;
    for (int c = int(ImportCaptions.size()); c < columns; ++c)
        sheet.captions << QStringLiteral("说明%1").arg(c);
    const int rows = int(SheetReader::MaxSheetCells / columns) - 1;   // the caption row is a row of cells too
    sheet.rows.reserve(rows);
    for (int k = 0; k < rows; ++k) {
        QList<QVariant> row = {QStringLiteral("G%1").arg(k, 6, 10, QChar('0')), QStringLiteral("青枢牌 保温杯 %1 号").arg(k),
                               QStringLiteral("500ml"), QStringLiteral("个"), 12.5 + k % 100, 8.25, qint64(6900000000000LL + k)};
        for (int c = int(ImportCaptions.size()); c < columns; ++c)
            row << QStringLiteral("第%1列").arg(c);
        sheet.rows.append(row);
    }
    QFile::remove(path);
    const QString written = XlsxExport::write(path, QStringLiteral("商品"), sheet);
    if (!written.isEmpty())
        throw std::runtime_error(written.toStdString());
}

// In a process of its own, so that its peak is its own: "raw" only unpacks the sheet's part of
// the package; "import" reads the workbook and imports the goods into a new account set.
static int importPeak(const QString &mode, const QString &workbook, const QString &setPath)
{
    if (mode == QLatin1String("raw")) {
        ZipReader zip;
        QString error;
        if (!zip.open(workbook, &error) || !zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &error))
            throw std::runtime_error(error.toStdString());
        return 0;
    }
    QFile::remove(setPath);
    SchemaBuilder::createAccountSet(setPath);
    Connection set;
    set.open(ConnectionParams::local(setPath));
    QString error;
    std::unique_ptr<WorkbookReader> book = SheetReader::openFast(workbook, &error);
    SheetData data;
    if (!book || !book->readSheet(0, data, &error))
        throw std::runtime_error(error.toStdString());
    book.reset();
    const ImportDefinition &def = importDefinition(ImportKind::Goods);
    ImportSettings settings;
    for (const QString &caption : ImportCaptions)
        settings.mapping.insert(caption, caption);
    settings.choices.insert(QStringLiteral("使用状态"), QStringLiteral("启用"));
    settings.classText = QStringLiteral("1)杯具");
    MasterImport::Context context;
    context.by = Actor::administrator();
    const ImportResult r = MasterImport::run(set, def, data, settings, context);
    if (!r.done() || r.count != data.rows.size())
        throw std::runtime_error(r.message.toStdString());
    return int(r.count);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--import-peak") == 0) {
        QCoreApplication app(argc, argv);
        FirebirdEnv::setUp(AppInfo::programDir());
        try {
            const int rows = importPeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
            QTextStream(stdout) << "ok " << QString::number(peakMemoryMb(), 'f', 1) << " " << rows << "\n";
            return 0;
        } catch (const std::exception &e) {
            QTextStream(stdout) << "failed " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 4 && qstrcmp(argv[1], "--compress") == 0) {
        QCoreApplication app(argc, argv);
        const auto r = BackupStream::compressFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        QTextStream(stdout) << (r ? "ok " : "failed ") << QString::number(peakMemoryMb(), 'f', 1) << "\n";
        return r ? 0 : 1;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");   // the grid needs no screen to be measured
    QApplication app(argc, argv);
    FirebirdEnv::setUp(AppInfo::programDir());

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dirOpt("dir", "Folder for the scratch database.", "dir");
    QCommandLineOption rowsOpt("rows", "Parameter rows for (a).", "n", "10000");
    QCommandLineOption bigOpt("big", "Rows of the paged table for (b).", "n", "1000000");
    QCommandLineOption roundsOpt("rounds", "Rounds per measurement.", "n", "9");
    QCommandLineOption goodsOpt("goods", "Goods rows for (c) and (d).", "n", "100000");
    QCommandLineOption backupOpt("backup-mb", "Size of the account set for (e), in MB.", "n", "200");
    QCommandLineOption auditOpt("audit-only", "Run only (h), the audit of a large bill.");
    QCommandLineOption linesOpt("lines", "Lines of the bill for (h).", "n", "1000");
    QCommandLineOption reportsOpt("reports-only", "Run only (i), the reports.");
    QCommandLineOption gridOpt("grid-only", "Run only (c), the rows into the grid.");
    QCommandLineOption reportLinesOpt("report-lines", "Bill lines of the account set for (i).", "n", "1000000");
    QCommandLineOption reportSetOpt("report-set", "The account set of (i): made in this file the first time, then reused and kept.", "file");
    QCommandLineOption importOpt("import-only", "Run only (j), the peak memory of the largest accepted import.");
    QCommandLineOption reportCaseOpt("report-case", "Only the cases of (i) whose name contains this text.", "text");
    parser.addOptions({dirOpt, rowsOpt, bigOpt, roundsOpt, goodsOpt, backupOpt, auditOpt, linesOpt, reportsOpt, reportLinesOpt, reportSetOpt,
                       reportCaseOpt, gridOpt, importOpt});
    parser.process(app);
    // (h) on its own account sets: embedded, and on the test server when one is described
    auto runAudit = [&]() -> int {
        QTemporaryDir scratch;
        try {
            const QString local = QDir(scratch.path()).filePath("audit.FDB");
            SchemaBuilder::createAccountSet(local);
            auditCase(QStringLiteral("embedded"), ConnectionParams::local(local), nullptr, parser.value(linesOpt).toInt(), 3);
            const QString host = qEnvironmentVariable("QS_TEST_FB_HOST");
            if (host.isEmpty()) {
                out << "(h) no server described (QS_TEST_FB_HOST, _PORT, _PASSWORD, _DIR): the server case is left out\n";
                return 0;
            }
            const QString file = QDir(qEnvironmentVariable("QS_TEST_FB_DIR")).filePath("data/bench-audit.FDB");
            QFile::remove(file);
            SchemaBuilder::createAccountSet(file);
            RoundTripRelay relay(host.toLatin1().constData(), qEnvironmentVariableIntValue("QS_TEST_FB_PORT"));
            auditCase(QStringLiteral("server"),
                      ConnectionParams::remote(QStringLiteral("127.0.0.1"), QString::number(relay.port()), file, QStringLiteral("SYSDBA"),
                                               qEnvironmentVariable("QS_TEST_FB_PASSWORD")),
                      &relay, parser.value(linesOpt).toInt(), 3);
            QFile::remove(file);
        } catch (const std::exception &e) {
            QTextStream(stderr) << "benchmark failed: " << e.what() << "\n";
            return 1;
        }
        return 0;
    };
    auto runReports = [&]() -> int {
        QTemporaryDir scratch;
        try {
            reportCases(out, parser.isSet(dirOpt) ? parser.value(dirOpt) : scratch.path(), parser.value(reportLinesOpt).toInt(), 3,
                        parser.value(reportSetOpt), parser.value(reportCaseOpt));
        } catch (const std::exception &e) {
            QTextStream(stderr) << "benchmark failed: " << e.what() << "\n";
            return 1;
        }
        return 0;
    };
    // (j) the largest workbook the import accepts, imported in a process of its own, against a
    // process that only unpacks its sheet
    auto runImportPeak = [&]() -> int {
        QTemporaryDir scratch;
        try {
            constexpr int Columns = 20;
            const QString workbook = QDir(scratch.path()).filePath("largest.xlsx");
            writeLargestWorkbook(workbook, Columns);
            const auto peakOf = [&](const char *mode) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--import-peak"), QString::fromLatin1(mode), workbook, QDir(scratch.path()).filePath("import.FDB")});
                child.waitForFinished(-1);
                const QStringList answer = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u' ');
                if (answer.value(0) != QLatin1String("ok"))
                    throw std::runtime_error(answer.join(u' ').toStdString());
                return answer;
            };
            const QStringList raw = peakOf("raw");
            const QStringList imported = peakOf("import");
            out << "(j) peak memory of importing the largest accepted workbook (" << imported.value(2).trimmed() << " goods rows x "
                << Columns << " columns, the bound of " << SheetReader::MaxSheetCells << " cells; "
                << QFileInfo(workbook).size() / (1024 * 1024) << " MB on disk): " << imported.value(1) << " MB against "
                << raw.value(1) << " MB for unpacking its sheet alone, ratio "
                << QString::number(imported.value(1).toDouble() / raw.value(1).toDouble(), 'f', 2) << "\n";
            out.flush();
        } catch (const std::exception &e) {
            QTextStream(stderr) << "benchmark failed: " << e.what() << "\n";
            return 1;
        }
        return 0;
    };
    if (parser.isSet(importOpt))
        return runImportPeak();
    if (parser.isSet(auditOpt))
        return runAudit();
    if (parser.isSet(reportsOpt))
        return runReports();
    if (parser.isSet(gridOpt)) {
        QTemporaryDir scratch;
        try {
            const QString file = QDir(scratch.path()).filePath("grid.FDB");
            Connection::createDatabase(ConnectionParams::local(file));
            Connection db;
            db.open(ConnectionParams::local(file));
            DataGrid grid;
            gridCase(db, parser.value(goodsOpt).toInt(), parser.value(roundsOpt).toInt(), grid);
        } catch (const std::exception &e) {
            QTextStream(stderr) << "benchmark failed: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    const int rows = parser.value(rowsOpt).toInt();
    const int big = parser.value(bigOpt).toInt();
    const int rounds = parser.value(roundsOpt).toInt();

    QTemporaryDir tmp;
    const QString dir = parser.isSet(dirOpt) ? parser.value(dirOpt) : tmp.path();
    const QString path = QDir(dir).filePath("bench.FDB");
    QFile::remove(path);
    try {
        Connection::createDatabase(ConnectionParams::local(path));
        Connection db;
        db.open(ConnectionParams::local(path));
        db.execute("CREATE TABLE BENCH (ID INTEGER, CODE VARCHAR(40), NAME VARCHAR(100), QTY NUMERIC(18,4))");
        db.execute("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(40), NAME VARCHAR(100), QTY NUMERIC(18,4))");
        Raw raw(path);

        // (a) array execution
        const QString name = QStringLiteral("青枢牌 不锈钢保温杯 500ml");
        QList<Params> params;
        params.reserve(rows);
        for (int r = 0; r < rows; ++r)
            params.append(Params{{"id", r}, {"code", QStringLiteral("S%1").arg(r, 5, 10, QChar('0'))}, {"name", name},
                                 {"qty", QVariant::fromValue(Decimal::fromRaw(qint64(r) * 10000 + 1234))}});
        // emptied and read once before each round, so that no round pays for another's garbage
        auto empty = [&] {
            db.execute("DELETE FROM BENCH");
            db.scalar("SELECT COUNT(*) FROM BENCH");
        };
        double layerA = 1e300, rawA = 1e300;
        for (int i = 0; i < rounds; ++i) {
            layerA = std::min(layerA, bestOf(1, empty, [&] {
                db.executeArray("INSERT INTO BENCH (ID, CODE, NAME, QTY) VALUES (:id, :code, :name, :qty)", params);
            }));
            rawA = std::min(rawA, bestOf(1, empty, [&] { raw.insertRows(rows); }));
        }
        report(qPrintable(QStringLiteral("(a) array execution of %1 rows:").arg(rows)), layerA, rawA);

        // (b) paging a large table
        out << "filling " << big << " rows for (b)...\n";
        out.flush();
        {
            QList<Params> batch;
            for (int r = 0; r < big; r += 50000) {
                batch.clear();
                for (int k = r; k < std::min(big, r + 50000); ++k)
                    batch.append(Params{{"id", k}, {"code", QStringLiteral("S%1").arg(k, 7, 10, QChar('0'))},
                                        {"name", name}, {"qty", QVariant::fromValue(Decimal::fromInt(k))}});
                db.executeArray("INSERT INTO BIG (ID, CODE, NAME, QTY) VALUES (:id, :code, :name, :qty)", batch);
            }
        }
        const QList<qint64> pages = {0, 1, 100, 2000, 9999, 19999};
        const QString pageSql = QStringLiteral("SELECT ID, CODE, NAME, QTY FROM BIG ORDER BY ID");
        double layerB = 1e300, rawB = 1e300;
        for (int i = 0; i < rounds; ++i) {
            layerB = std::min(layerB, bestOf(1, [] {}, [&] {
                for (qint64 n : pages)
                    if (db.query(pageSql, {}, {n * 50, 50}).rowCount() == 0 && n * 50 < big)
                        throw std::runtime_error("empty page");
            }));
            rawB = std::min(rawB, bestOf(1, [] {}, [&] {
                for (qint64 n : pages)
                    raw.fetchPage(SqlText::withRows(pageSql, n * 50, 50).toUtf8());
            }));
        }
        report(qPrintable(QStringLiteral("(b) page of 50 rows from %1 rows (%2 pages):").arg(big).arg(pages.size())),
               layerB, rawB);

        // (c) goods rows into the grid
        const int goodsRows = parser.value(goodsOpt).toInt();
        DataGrid grid;
        gridCase(db, goodsRows, rounds, grid);

        // (d) export
        for (const char *suffix : {"xls", "xlsx"}) {
            const QString file = QDir(dir).filePath(QStringLiteral("goods.") + QLatin1String(suffix));
            QFile::remove(file);
            QElapsedTimer t;
            t.start();
            const QString error = GridExport::write(file, QStringLiteral("商品资料管理"), GridExport::tableOf(&grid));
            out << "(d) export of " << goodsRows << " rows to ." << suffix << ": " << QString::number(t.elapsed() / 1000.0, 'f', 2)
                << " s" << (error.isEmpty() ? QString() : QStringLiteral(" FAILED: ") + error) << "\n";
            out.flush();
        }

        // (e) backup of an account set against gzip -9, each in a process of its own
        const int megabytes = parser.value(backupOpt).toInt();
        const QString set = QDir(dir).filePath("backup.FDB");
        out << "filling an account set of " << megabytes << " MB for (e)...\n";
        out.flush();
        makeAccountSet(set, megabytes);
        double backupMs = 1e300, gzipMs = 1e300, peak = 0;
        const QString fbz = QDir(dir).filePath("backup.fbz");
        for (int i = 0; i < qMax(1, rounds / 3); ++i) {
            QElapsedTimer t;
            QProcess backup;
            t.start();
            backup.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--compress"), set, fbz});
            backup.waitForFinished(-1);
            backupMs = std::min(backupMs, double(t.nsecsElapsed()) / 1e6);
            const QList<QByteArray> answer = backup.readAllStandardOutput().trimmed().split(' ');
            if (backup.exitCode() != 0 || answer.size() != 2)
                throw std::runtime_error("the backup failed");
            peak = std::max(peak, answer[1].toDouble());
            QProcess gzip;
            gzip.setStandardOutputFile(QDir(dir).filePath("backup.gz"));
            t.restart();
            gzip.start(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c"), set});
            gzip.waitForFinished(-1);
            gzipMs = std::min(gzipMs, double(t.nsecsElapsed()) / 1e6);
        }
        report(qPrintable(QStringLiteral("(e) backup of a %1 MB account set against gzip -9:")
                              .arg(QFileInfo(set).size() / (1024 * 1024))),
               backupMs, gzipMs);
        out << "(e) peak memory of the backup: " << QString::number(peak, 'f', 1) << " MB ("
            << QFileInfo(fbz).size() / (1024 * 1024) << " MB written, gzip " << QFileInfo(QDir(dir).filePath("backup.gz")).size() / (1024 * 1024)
            << " MB)\n";

        // (f) the password work of a login: the stored hash checked, the two session hashes made
        {
            const QString stored = PasswordHash::hash(QStringLiteral("Abc123"));
            double best = 1e300;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                if (!PasswordHash::verify(QStringLiteral("Abc123"), stored))
                    throw std::runtime_error("the stored hash does not verify");
                PasswordHash::hash(QStringLiteral("Abc123"), PasswordHash::SessionIterations);
                PasswordHash::hash(QStringLiteral("abc123"), PasswordHash::SessionIterations);
                best = std::min(best, double(t.nsecsElapsed()) / 1e6);
            }
            out << "(f) password work of a login (" << PasswordHash::StoredIterations << " iterations): "
                << QString::number(best, 'f', 0) << " ms (target below 500 ms)\n";
        }

        // (g) goods imported from a workbook, against the same rows through array execution
        {
            const QString workbook = QDir(dir).filePath("import.xlsx");
            SheetTable sheet;
            sheet.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                              QStringLiteral("预设出库价"), QStringLiteral("预设入库价"), QStringLiteral("商品条码")};
            for (int k = 0; k < goodsRows; ++k)
                sheet.rows.append({QStringLiteral("G%1").arg(k, 6, 10, QChar('0')), QStringLiteral("青枢牌 保温杯 %1 号").arg(k),
                                   QStringLiteral("500ml"), QStringLiteral("个"), 12.5 + k % 100, 8.25, qint64(6900000000000LL + k)});
            QFile::remove(workbook);
            const QString written = XlsxExport::write(workbook, QStringLiteral("商品"), sheet);
            if (!written.isEmpty())
                throw std::runtime_error(written.toStdString());
            const QString setPath = QDir(dir).filePath("import.FDB");
            const ImportDefinition &def = importDefinition(ImportKind::Goods);
            ImportSettings settings;
            for (const QString &caption : sheet.captions)
                settings.mapping.insert(caption, caption);
            settings.choices.insert(QStringLiteral("使用状态"), QStringLiteral("启用"));
            settings.classText = QStringLiteral("1)杯具");
            MasterImport::Context context;
            context.by = Actor::administrator();

            auto freshSet = [&](Connection &set) {
                set.close();
                QFile::remove(setPath);
                SchemaBuilder::createAccountSet(setPath);
                set.open(ConnectionParams::local(setPath));
            };
            Connection set;
            double importMs = 1e300, arrayMs = 1e300;
            for (int i = 0; i < qMax(1, rounds / 3); ++i) {
                freshSet(set);
                QElapsedTimer t;
                t.start();
                QString error;
                std::unique_ptr<WorkbookReader> book = SheetReader::openFast(workbook, &error);
                SheetData data;
                if (!book || !book->readSheet(0, data, &error))
                    throw std::runtime_error(error.toStdString());
                const ImportResult r = MasterImport::run(set, def, data, settings, context);
                if (!r.done() || r.count != goodsRows)
                    throw std::runtime_error(r.message.toStdString());
                importMs = std::min(importMs, double(t.nsecsElapsed()) / 1e6);

                // the same rows, already in memory, through array execution in one transaction
                freshSet(set);
                QList<Params> batch;
                batch.reserve(goodsRows);
                const QString stamp = StampText(QDateTime::currentDateTime());
                for (int k = 0; k < goodsRows; ++k) {
                    const QString name = QStringLiteral("青枢牌 保温杯 %1 号").arg(k);
                    batch.append(Params::positional(
                        {QStringLiteral("G%1").arg(k, 6, 10, QChar('0')), name, QStringLiteral("500ml"), QStringLiteral("个"),
                         QVariant::fromValue(*Decimal::parse(QString::number(12.5 + k % 100))),
                         QVariant::fromValue(*Decimal::parse("8.25")), QString::number(6900000000000LL + k), true, 1,
                         GetPinYinCode(name, PinYinMarkUnknown, 255), QStringLiteral("管理员"), stamp, stamp}));
                }
                t.restart();
                {
                    Transaction tr(set);
                    set.executeArray(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPOUTPRICE, SPINPRICE, SPSN, "
                                                    "SPSTATE, CLASSID, IMCODE, OPERMAN, INPUTDATE, LASTDATE) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                     batch);
                    tr.commit();
                }
                arrayMs = std::min(arrayMs, double(t.nsecsElapsed()) / 1e6);
            }
            set.close();
            report(qPrintable(QStringLiteral("(g) import of %1 goods rows from .xlsx against array execution (target 2):").arg(goodsRows)),
                   importMs, arrayMs);
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    const int audited = runAudit();
    const int imported = runImportPeak();
    return runReports() | audited | imported;
}
