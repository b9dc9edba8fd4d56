#pragma once

#include <QString>

// Points the Firebird client library at the program's own configuration folder.
//
// Must run before the first database call of the process. The folder "firebird" beside the
// executable holds firebird.conf (SuperClassic, so that several processes may open one local
// account set), the message file and the character sets; the one lock directory every process
// of the program folder shares is lockDirFor(). Returns false when the folder is missing.
namespace FirebirdEnv {

bool setUp(const QString &programDir);
// The lock folder the embedded engine of that program folder uses: its firebird/lock where
// there is one (a user's program folder), else one of the user's own named after the folder
// (an installed program's folder, never written).
QString lockDirFor(const QString &programDir);
QString configDir(const QString &programDir);
// Stops the client library's engine threads in order; call when every connection is closed,
// before the process ends.
void shutDown();

} // namespace FirebirdEnv
