#pragma once

#include "session/outcome.h"

#include <QString>

#include <functional>

// Moving a local account set to a workgroup server, for a shop that outgrows one computer: the
// server's folder service makes an empty account set of the name ("new", proved with the
// backup key), every row of every table of the local file is copied into it in one
// transaction, and the row counts of every table are compared afterwards; the account set's
// password (its stored hash in the local catalogue beside the file) is written into the
// server's catalogue row. The local file is read through a copy, so that not even the
// engine's bookkeeping changes it.
namespace AccountSetMove {

// The server as the workstation's server settings name it.
struct Server
{
    QString host;
    QString port = QStringLiteral("9291");
    QString user = QStringLiteral("SYSDBA");
    QString password;
    quint16 folderPort = 9290;
    QString folderKey;   // the folder service's backup key
};

using Progress = std::function<void(int tablesDone, int tables)>;

// Refused, changing nothing, when the name is not a plain name, the server's catalogue lists it
// already (in any letter case), or the local account set is of another version of the tables
// than this build's. Throws nothing: every failure is in the outcome.
Outcome toServer(const QString &localFile, const QString &name, const QString &note, const Server &server,
                 const Progress &progress = {});

} // namespace AccountSetMove
