// A workstation of the server-crash test: audits, un-audits and edits the bills of one account
// set on a server at random until told to stop, as a clerk would while the server's power
// fails under it. An action that fails is what the clerk is told was not done; the workstation
// then connects again (as the program's reconnect does) and does the same action again until
// it is done, or found done already (its commit landed before the server went down).
//
//   qsworkprobe HOST PORT FILE PASSWORD SEED STOPFILE
//
// Prints "done N notdone M reconnects R" (done: actions that took effect; notdone: attempts
// that failed and were told to the user; reconnects: the connections made again).

#include "app/appinfo.h"
#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (a.size() != 7) {
        err << "usage: qsworkprobe HOST PORT FILE PASSWORD SEED STOPFILE\n";
        return 2;
    }
    const ConnectionParams params = ConnectionParams::remote(a[1], a[2], a[3], QStringLiteral("SYSDBA"), a[4]);
    QRandomGenerator random(a[5].toUInt());
    const QString stop = a[6];
    FirebirdEnv::setUp(AppInfo::programDir());
    const Actor clerk = Actor::administrator(QStringLiteral("店员"));
    int done = 0, notDone = 0, reconnects = 0;
    Connection db;
    QStringList codes;
    // connects (again) until the server answers or the test says stop
    const auto connect = [&]() {
        while (!QFile::exists(stop)) {
            try {
                db.close();
                db.open(params);
                db.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
                return true;
            } catch (const DbError &) {
                QThread::msleep(100);
            }
        }
        return false;
    };
    if (!connect())
        return 1;
    try {
        const DataSet bills = db.query(QStringLiteral("SELECT BILLCODE FROM BUSBILL WHERE BILLTYPE = 'XS' ORDER BY BILLCODE"));
        for (int r = 0; r < bills.rowCount(); ++r)
            codes << bills.text(r, QStringLiteral("BILLCODE"));
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    const BillKind &kind = *BillKinds::byCode(QStringLiteral("XS"));
    while (!QFile::exists(stop)) {
        const QString code = codes.at(int(random.bounded(codes.size())));
        const int choice = int(random.bounded(3));
        // one action, done again after every failure until it has taken effect once
        for (bool first = true;; first = false) {
            if (QFile::exists(stop))
                break;
            bool tookEffect = false;
            bool refused = false;   // another workstation changed the bill first: nothing to do
            QString told;
            try {
                const bool audited = db.scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = :c"), {{"c", code}}).toBool();
                if (choice == 2 && !audited) {
                    BillRecord b = BillRecords::load(db, kind, code);
                    for (BillLine &l : b.lines) {
                        l.qty = Decimal::fromInt(1 + int(random.bounded(5)));
                        l.amount = (l.qty * l.discountedPrice).roundedToEven(4);
                    }
                    const BillWriteResult w = BillRecords::saveEdit(db, kind, b, clerk, QDateTime::currentDateTime());
                    tookEffect = w.done();
                    refused = w.status == BillWriteResult::Status::Audited;
                    told = w.message;
                } else {
                    const PostResult p = PostStock(db, kind, code, audited ? PostAction::Unaudit : PostAction::Audit, clerk);
                    const bool already = p.status == PostResult::Status::AlreadyAudited || p.status == PostResult::Status::AlreadyUnaudited;
                    // found in the wanted state on a second try: its commit landed before the
                    // server went down, and it is not done twice
                    tookEffect = p.done() || (!first && already);
                    refused = first && already;
                    told = p.message;
                }
            } catch (const DbError &e) {
                told = e.message();
            }
            if (tookEffect) {
                ++done;
                break;
            }
            if (refused)
                break;
            // what the clerk reads: the action was not done
            ++notDone;
            if (told.isEmpty())
                err << code << ": a failure told nothing\n";
            if (!connect())
                break;
            ++reconnects;
        }
    }
    out << "done " << done << " notdone " << notDone << " reconnects " << reconnects << "\n";
    return 0;
}
