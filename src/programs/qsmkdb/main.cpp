// qsmkdb: builds the template account set and the catalogue from the schema scripts.
//
//   qsmkdb                     create what is missing in the program folder's data/
//   qsmkdb --data-dir DIR      the same in DIR
//   qsmkdb --account-set FILE  build one account-set database (template schema and seed rows)
//   qsmkdb --catalogue FILE    build one empty catalogue
//
// Existing files are never overwritten.

#include "app/appinfo.h"
#include "database/dberror.h"
#include "database/firebirdenv.h"
#include "schema/schemabuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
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
    parser.addOptions({dataDir, accountSet, catalogue});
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
        if (!parser.isSet(accountSet) && !parser.isSet(catalogue)) {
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
