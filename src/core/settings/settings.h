#pragma once

#include <QString>

#include <optional>

class IniFile;
struct GlobalState;

// The workstation's settings file SysSet.ini and the program's shipped defaults.
namespace Settings {

// Writes the file a first run creates: every first-run value, in the order of the settings
// table, [Servercfg] included.
bool writeFirstRunFile(const QString &path, const QString &appPath);
// Reads every key into the global state; missing keys take their read defaults.
void read(const IniFile &file, GlobalState &state);
// DBType as the start reads it: 326 unless the file has a [SysSet] section.
int startMode(const QString &path);

// Values of defaults.ini in the program folder.
QString defaultServerPassword(const QString &appPath);
QString defaultAccountSetPassword(const QString &appPath);

// How the workstation reaches a database server.
struct ServerAccess
{
    QString host;
    QString port;
    QString user;
    QString password;
};

// From [Servercfg]: ServerIP, ServerPort, LoginName and PWD (Base64; the program's default
// password when the key is missing), trimmed.
ServerAccess serverAccess(const QString &settingsPath, const QString &appPath);
// From a cloud key (Base64 of blank-separated fields): field 3 the host, field 4 the
// password, port 9291, user SYSDBA; nothing when the key has fewer than five fields.
std::optional<ServerAccess> cloudAccess(const QString &cloudKey);

// The backup key that answers the folder service's challenge: [Servercfg] FolderKey (stored in
// Base64), as the server's `qsserveradmin init` gave it; empty when none is set. No password
// stands in for it.
QString folderKey(const QString &settingsPath);

// Points the workstation at a database server before its first start: DBType 929 and
// [Servercfg] ServerIP, ServerPort, LoginName (and LoginNetName), PWD, FolderPort. A missing
// file is first written with the first-run values. False with the reason on failure.
bool useServer(const QString &settingsPath, const QString &appPath, const ServerAccess &access, int folderPort, QString *error);
// Back to the local account sets of this program folder (DBType local); the server's address
// and user stay for a later return. False with the reason when the file cannot be written.
bool useLocal(const QString &settingsPath, QString *error);
// "HOST[:PORT]" → host and port (the default port when none is given); false when it is not
// a host with an optional port from 1 to 65535.
bool parseHostPort(const QString &text, const QString &defaultPort, QString *host, QString *port);

// [Servercfg] PWD holds the password as Base64 text.
QString encodePassword(const QString &password);
QString decodePassword(const QString &stored);

} // namespace Settings
