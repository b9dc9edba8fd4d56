// qsmkdb: builds the template account set and the catalogue from the schema scripts.
//
//   qsmkdb                     create what is missing in the program folder's data/
//   qsmkdb --data-dir DIR      the same in DIR
//   qsmkdb --account-set FILE  build one account-set database (template schema and seed rows)
//   qsmkdb --catalogue FILE    build one empty catalogue
//   qsmkdb --demo FILE         build an account set filled with the demo's sample books
//
// Existing files are never overwritten.

#include "app/appinfo.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "schema/demoaccountset.h"
#include "schema/schemabuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    // the version without an application object; --help is the command-line parser's own
    if (const int answered = AppInfo::answerVersion(argc, argv, "qsmkdb"); answered >= 0)
        return answered;
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (!FirebirdEnv::setUp(AppInfo::programDir())) {
        err << "missing Firebird configuration folder: " << FirebirdEnv::configDir(AppInfo::programDir()) << "\n";
        return 2;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the template account set and the catalogue."));
    parser.addHelpOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."), QStringLiteral("dir"));
    QCommandLineOption accountSet(QStringLiteral("account-set"), QStringLiteral("Account-set file to build."), QStringLiteral("file"));
    QCommandLineOption catalogue(QStringLiteral("catalogue"), QStringLiteral("Catalogue file to build."), QStringLiteral("file"));
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Demo account set to build, with sample books."), QStringLiteral("file"));
    parser.addOptions({dataDir, accountSet, catalogue, demo});
    parser.process(app);

    try {
        if (parser.isSet(accountSet)) {
            SchemaBuilder::createAccountSet(parser.value(accountSet));
            out << "created " << parser.value(accountSet) << "\n";
        }
        if (parser.isSet(catalogue)) {
            SchemaBuilder::createCatalogue(parser.value(catalogue));
            out << "created " << parser.value(catalogue) << "\n";
        }
        if (parser.isSet(demo)) {
            const QString file = parser.value(demo);
            SchemaBuilder::createAccountSet(file);
            const Outcome filled = DemoAccountSet::fillFile(file, QDate::currentDate());
            if (!filled) {
                QFile::remove(file);   // half a demo is no demo
                err << filled.message << "\n";
                return 1;
            }
            out << "created " << file << ": " << filled.message << "\n";
        }
        if (!parser.isSet(accountSet) && !parser.isSet(catalogue) && !parser.isSet(demo)) {
            const QString dir = parser.isSet(dataDir) ? parser.value(dataDir) : AppInfo::dataDir();
            for (const QString &file : SchemaBuilder::ensureDataFolder(dir))
                out << "created " << file << "\n";
        }
    } catch (const DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
