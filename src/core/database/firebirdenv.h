#pragma once

#include <QString>

// Points the Firebird client library at the program's own configuration folder.
//
// Must run before the first database call of the process. The folder "firebird" beside the
// executable holds firebird.conf (SuperClassic, so that several processes may open one local
// account set), the message file, the character sets, and "lock", the one lock directory that
// every process of the program shares. Returns false when the folder is missing.
namespace FirebirdEnv {

bool setUp(const QString &programDir);
QString configDir(const QString &programDir);
// Stops the client library's engine threads in order; call when every connection is closed,
// before the process ends.
void shutDown();

} // namespace FirebirdEnv
