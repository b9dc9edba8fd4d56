// A second process for the tests: opens a local database with the program's embedded
// configuration, runs one statement and prints the first value it returns.
//
//   qsdbprobe FILE SQL

#include "app/appinfo.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: qsdbprobe FILE SQL\n";
        return 2;
    }
    FirebirdEnv::setUp(AppInfo::programDir());
    try {
        Connection db;
        db.open(ConnectionParams::local(QString::fromLocal8Bit(argv[1])));
        const QString sql = QString::fromLocal8Bit(argv[2]);
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            out << db.scalar(sql).toString() << "\n";
        else
            out << db.execute(sql) << "\n";
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
