#pragma once

#include "session/outcome.h"

class Connection;

// The version of an account set's (or the catalogue's) tables, kept in the one row of
// QSSCHEMA, and the steps that bring a database made by an earlier build up to this one.
// A database without the row is of version 0 (made before versions were kept). Each step runs
// in a transaction of its own and then records its version; a step is written so that
// running it again after an interruption does no harm.
namespace SchemaUpgrade {

enum class Target { AccountSet, Catalogue };

// The version this build makes and expects.
int latest(Target target);
// The version of the open database. Throws DbError.
int version(Connection &db);
// Refused (with the message for the user) when the database is newer than this build.
Outcome check(Connection &db, Target target);
// Whether steps are missing.
bool needed(Connection &db, Target target);
// Whether a table is made by an upgrade step (an account set older than the step lacks it).
bool madeByUpgrade(const QString &table);
// Runs the missing steps in order. Throws DbError (the steps done so far stay done).
void upgrade(Connection &db, Target target);

} // namespace SchemaUpgrade
