// A workstation that is killed in the middle of its work: audits and un-audits one bill of an
// account set again and again until it is stopped from outside (SIGKILL, by the crash test).
// Prints "ready" once it is connected, and one dot per finished posting.
//
//   qscrashprobe local FILE CODE KIND
//   qscrashprobe server NAME CODE KIND     (the server from QS_TEST_FB_*)

#include "testsupport.h"

#include "app/appinfo.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5 || (a[1] != QLatin1String("local") && a[1] != QLatin1String("server"))) {
        QTextStream(stderr) << "usage: qscrashprobe local FILE CODE KIND | server NAME CODE KIND\n";
        return 2;
    }
    FirebirdEnv::setUp(AppInfo::programDir());
    const BillKind *kind = BillKinds::byCode(a[4]);
    try {
        Connection db;
        db.open(a[1] == QLatin1String("local") ? ConnectionParams::local(a[2]) : TestSupport::server().params(a[2]));
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (;;) {
            const bool audited =
                db.scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = :c").arg(kind->header()), {{"c", a[3]}}).toBool();
            const PostResult r = PostStock(db, *kind, a[3], audited ? PostAction::Unaudit : PostAction::Audit, Actor::administrator(QStringLiteral("probe")));
            if (!r.done()) {
                QTextStream(stderr) << r.message << '\n';
                return 1;
            }
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
