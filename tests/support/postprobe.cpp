// A workstation for the posting tests: audits and un-audits bills of one account set at
// random, as fast as it can, and prints what became of its attempts.
//
//   qspostprobe local FILE SEED ROUNDS
//   qspostprobe server HOST PORT FILE PASSWORD SEED ROUNDS
//
// Prints "done N refused M failed F" (refused: the bill was already in the wanted state when
// the posting claimed it; failed: anything else, with the messages on stderr).

#include "app/appinfo.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    ConnectionParams params;
    int next = 0;
    if (a.size() == 5 && a[1] == QLatin1String("local")) {
        params = ConnectionParams::local(a[2]);
        next = 3;
    } else if (a.size() == 8 && a[1] == QLatin1String("server")) {
        params = ConnectionParams::remote(a[2], a[3], a[4], QStringLiteral("SYSDBA"), a[5]);
        next = 6;
    } else {
        err << "usage: qspostprobe local FILE SEED ROUNDS | server HOST PORT FILE PASSWORD SEED ROUNDS\n";
        return 2;
    }
    QRandomGenerator random(a[next].toUInt());
    const int rounds = a[next + 1].toInt();
    FirebirdEnv::setUp(AppInfo::programDir());
    int done = 0, refused = 0, failed = 0;
    try {
        Connection db;
        db.open(params);
        const DataSet bills = db.query(QStringLiteral("SELECT BILLCODE, BILLTYPE FROM BUSBILL ORDER BY BILLCODE"));
        if (bills.isEmpty())
            throw DbError(QStringLiteral("no bills"));
        for (int i = 0; i < rounds; ++i) {
            const int r = int(random.bounded(bills.rowCount()));
            const QString code = bills.text(r, QStringLiteral("BILLCODE"));
            const BillKind *kind = BillKinds::byCode(bills.text(r, QStringLiteral("BILLTYPE")));
            const bool audited = db.scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = :c"), {{"c", code}}).toBool();
            const PostResult result = PostStock(db, *kind, code, audited ? PostAction::Unaudit : PostAction::Audit, Actor::administrator(QStringLiteral("probe")));
            if (result.done()) {
                ++done;
            } else if (result.status == PostResult::Status::AlreadyAudited || result.status == PostResult::Status::AlreadyUnaudited) {
                ++refused;
            } else {
                ++failed;
                err << code << ": " << result.message << "\n";
            }
        }
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    out << "done " << done << " refused " << refused << " failed " << failed << "\n";
    return failed == 0 ? 0 : 1;
}
