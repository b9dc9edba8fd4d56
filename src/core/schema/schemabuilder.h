#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Builds the two databases the program is delivered with, from the SQL scripts kept with it:
// the template account set (copied byte for byte for every new account set) and the
// catalogue of account sets. Beyond these, the program changes tables only through the upgrade
// steps of an account set made by an earlier build (schemaupgrade).
namespace SchemaBuilder {

inline constexpr const char *TemplateFileName = "qsSale.FDB";
inline constexpr const char *CatalogueFileName = "MUTILDB.FDB";

// Creates the template account set at `path`: every table, index and seed row. The file is
// built under a temporary name and moved into place only when complete; an existing file is
// never overwritten. Throws DbError.
void createAccountSet(const QString &path);
// Creates the catalogue at `path`, empty; same rules.
void createCatalogue(const QString &path);
// The catalogue of a data folder: the file named MUTILDB.FDB in any letter case (a folder
// copied from another system may spell it "Mutildb.FDB"), else the path it gets.
QString catalogueIn(const QString &dataDir);
// Creates whichever of the template and the catalogue is missing in `dataDir`.
// Returns the files it created.
QStringList ensureDataFolder(const QString &dataDir);

// The statements of the account-set scripts and of the catalogue script, in order.
QStringList accountSetStatements();
QStringList catalogueStatements();

} // namespace SchemaBuilder
