/*
 * Turns the text of the settings file into typed values and back. A first run writes a starting
 * file, read() copies keys into the global state with a default for each missing one, and
 * useServer() and useLocal() switch the database mode by loading, changing and saving the file.
 * The server's address and password are not copied there: serverAccess() reads them from the file
 * on each call, and cloudAccess() unpacks them from a key. PWD passes through encodePassword() and
 * decodePassword(), so a new reader or writer must use the same pair.
 */
#include "settings/settings.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>

#include "session/globals.h"
#include "settings/inifile.h"

namespace Settings {

namespace {

const QString FloatSet = QStringLiteral("FloatSet");
const QString SysSet = QStringLiteral("SysSet");
const QString FormXY = QStringLiteral("FormXY");
const QString Servercfg = QStringLiteral("Servercfg");

// appPath is joined without a separator, so it must already end in one. A missing file or key
// gives an empty text.
QString defaultsValue(const QString &appPath, const QString &key)
{
    return IniRead(appPath + QStringLiteral("defaults.ini"), QStringLiteral("Defaults"), key);
}

} // namespace

QString defaultServerPassword(const QString &appPath)
{
    return defaultsValue(appPath, QStringLiteral("ServerPassword"));
}

QString defaultAccountSetPassword(const QString &appPath)
{
    return defaultsValue(appPath, QStringLiteral("AccountSetPassword"));
}

// The keys are changed in memory and saved in one go, so the mode and the server's address reach
// the disk together. On failure the reason is written through error, which must not be null.
bool useServer(const QString &settingsPath, const QString &appPath, const ServerAccess &access, int folderPort, QString *error)
{
    // The first-run file has to exist before the load below; otherwise a new file would hold only
    // the keys set here. Its local DBType is then overwritten.
    if (!QFile::exists(settingsPath) && !writeFirstRunFile(settingsPath, appPath)) {
        *error = QStringLiteral("不能写入 ") + settingsPath;
        return false;
    }
    IniFile f(settingsPath);
    f.load();
    f.writeInteger(SysSet, QStringLiteral("DBType"), DbModeServer);
    f.writeString(Servercfg, QStringLiteral("ServerIP"), access.host.trimmed());
    f.writeString(Servercfg, QStringLiteral("ServerPort"), access.port.trimmed());
    f.writeString(Servercfg, QStringLiteral("LoginName"), access.user.trimmed());
    // serverAccess() reads LoginName, while the first-run file sets LoginNetName; writing both
    // keeps them equal.
    f.writeString(Servercfg, QStringLiteral("LoginNetName"), access.user.trimmed());
    f.writeString(Servercfg, QStringLiteral("PWD"), encodePassword(access.password));
    f.writeInteger(Servercfg, QStringLiteral("FolderPort"), folderPort);
    if (!f.save()) {
        *error = QStringLiteral("不能写入 ") + settingsPath;
        return false;
    }
    return true;
}

// Splits at the last colon: "srv1:3050" gives "srv1" and "3050", and "srv1" takes the default
// port, which is checked as well. host and port are filled even when the result is false, so use
// them only after a true result.
bool parseHostPort(const QString &text, const QString &defaultPort, QString *host, QString *port)
{
    const QString t = text.trimmed();
    const int colon = int(t.lastIndexOf(u':'));
    *host = colon < 0 ? t : t.left(colon);
    *port = colon < 0 ? defaultPort : t.mid(colon + 1);
    bool ok = false;
    const int n = port->toInt(&ok);
    // The name must begin and end with a letter or digit, with dots and hyphens allowed between;
    // "::1" splits into ":" and "1" and is refused for its host.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return ok && n >= 1 && n <= 65535 && hostName.match(*host).hasMatch();
}

QString encodePassword(const QString &password)
{
    return QString::fromLatin1(password.toUtf8().toBase64());
}

// Trims twice, the stored text before decoding and the password after it, so "YWIK", which is "ab"
// with a newline, gives "ab".
QString decodePassword(const QString &stored)
{
    // lenient, as the readers always were: text that is not Base64 gives a wrong password; the
    // value is trimmed ("echo pw | base64" encodes the newline too), for every reader alike
    return QString::fromUtf8(QByteArray::fromBase64(stored.trimmed().toLatin1())).trimmed();
}

QString folderKey(const QString &settingsPath)
{
    IniFile f(settingsPath);
    f.load();
    return decodePassword(f.readString(Servercfg, QStringLiteral("FolderKey")));
}

ServerAccess serverAccess(const QString &settingsPath, const QString &appPath)
{
    IniFile f(settingsPath);
    f.load();
    ServerAccess a;
    a.host = f.readString(Servercfg, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")).trimmed();
    a.port = f.readString(Servercfg, QStringLiteral("ServerPort"), QStringLiteral("9291")).trimmed();
    a.user = f.readString(Servercfg, QStringLiteral("LoginName"), QStringLiteral("SYSDBA")).trimmed();
    // The default is encoded first because the result is decoded either way. It applies to a
    // missing key; a key with an empty value gives an empty password.
    a.password = decodePassword(f.readString(Servercfg, QStringLiteral("PWD"), encodePassword(defaultServerPassword(appPath))));
    return a;
}

std::optional<ServerAccess> cloudAccess(const QString &cloudKey)
{
    // Empty parts are skipped so that doubled blanks do not shift the positions: "a b  c srv1 pw"
    // still has "srv1" as field 3 and "pw" as field 4. Fields after these are ignored.
    const QStringList fields = QString::fromUtf8(QByteArray::fromBase64(cloudKey.trimmed().toLatin1())).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 5)
        return std::nullopt;
    return ServerAccess{fields.at(3).trimmed(), QStringLiteral("9291"), QStringLiteral("SYSDBA"), fields.at(4).trimmed()};
}

bool useLocal(const QString &settingsPath, QString *error)
{
    IniFile f(settingsPath);
    f.load();
    f.writeInteger(SysSet, QStringLiteral("DBType"), DbModeLocal);
    if (!f.save()) {
        *error = QStringLiteral("不能写入 ") + settingsPath;
        return false;
    }
    return true;
}

// Starts from an empty object without loading, so a file already at path is replaced as a whole.
// The calls below set the order of sections and keys in the file, since writeString() appends new
// ones.
bool writeFirstRunFile(const QString &path, const QString &appPath)
{
    IniFile f(path);
    f.writeString(FloatSet, QStringLiteral("PriceSet"), QStringLiteral("0.00"));
    f.writeString(FloatSet, QStringLiteral("CountSet"), QStringLiteral("0."));
    f.writeString(FloatSet, QStringLiteral("MoneySet"), QStringLiteral("0.00"));
    f.writeInteger(SysSet, QStringLiteral("DBType"), DbModeLocal);
    f.writeInteger(SysSet, QStringLiteral("SavedPopPrint"), 0);
    f.writeInteger(SysSet, QStringLiteral("SaveAndSh"), 0);
    f.writeString(SysSet, QStringLiteral("DefaultEmp"), QString());
    f.writeString(SysSet, QStringLiteral("DefaultCK"), QString());
    f.writeInteger(SysSet, QStringLiteral("FontSize"), 8);
    f.writeInteger(SysSet, QStringLiteral("MultiDB"), DbModeLocal);
    f.writeInteger(SysSet, QStringLiteral("iPage"), 0);
    f.writeInteger(SysSet, QStringLiteral("PageCount"), 100);
    f.writeInteger(SysSet, QStringLiteral("iPageSize"), 50);
    f.writeInteger(SysSet, QStringLiteral("IfLogin"), 0);
    f.writeString(SysSet, QStringLiteral("LastLoginUser"), QStringLiteral("admin"));
    f.writeInteger(SysSet, QStringLiteral("ManType"), 0);
    f.writeString(SysSet, QStringLiteral("AutoDir"), appPath + QStringLiteral("Backup"));
    f.writeInteger(SysSet, QStringLiteral("HelpTip"), 0);
    f.writeInteger(SysSet, QStringLiteral("AutoSpCode"), 1);
    f.writeInteger(SysSet, QStringLiteral("AutoEmpCode"), 1);
    f.writeInteger(SysSet, QStringLiteral("AutoCusCode"), 1);
    f.writeInteger(SysSet, QStringLiteral("iOutPriceInCos"), 0);
    f.writeInteger(SysSet, QStringLiteral("iInPriceInCos"), 0);
    f.writeInteger(SysSet, QStringLiteral("iStockTip"), 0);
    f.writeInteger(SysSet, QStringLiteral("iShowZero"), 0);
    f.writeInteger(SysSet, QStringLiteral("iShowWarning"), 0);
    f.writeInteger(SysSet, QStringLiteral("SpState"), 0);
    f.writeInteger(SysSet, QStringLiteral("iDefaultUI"), 1);
    f.writeString(Servercfg, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
    f.writeString(Servercfg, QStringLiteral("LoginNetName"), QStringLiteral("SYSDBA"));
    // stored the way every reader reads it (Base64)
    f.writeString(Servercfg, QStringLiteral("PWD"), encodePassword(defaultServerPassword(appPath)));
    return f.save();
}

// g.sAppPath must be set before the call, as the default of AutoDir is built from it. Numbers that
// do not parse fall back like missing keys.
void read(const IniFile &f, GlobalState &g)
{
    g.PriceSet = f.readString(FloatSet, QStringLiteral("PriceSet"), QStringLiteral("0.00"));
    g.CountSet = f.readString(FloatSet, QStringLiteral("CountSet"), QStringLiteral("0.00"));
    g.MoneySet = f.readString(FloatSet, QStringLiteral("MoneySet"), QStringLiteral("0.00"));
    g.DBType = f.readInteger(SysSet, QStringLiteral("DBType"), DbModeLocal);
    g.SavedPopPrint = f.readInteger(SysSet, QStringLiteral("SavedPopPrint"), 0);
    g.SaveAndSh = f.readInteger(SysSet, QStringLiteral("SaveAndSh"), 0);
    g.DefaultEmp = f.readString(SysSet, QStringLiteral("DefaultEmp"));
    g.DefaultCK = f.readString(SysSet, QStringLiteral("DefaultCK"));
    // An out-of-range size moves to the nearest bound (30 becomes 22), unlike the page values
    // below, which return to their default (an iPageSize of 2000 becomes 50, not 1000).
    g.FontSize = std::clamp(f.readInteger(SysSet, QStringLiteral("FontSize"), 8), 8, 22);
    g.MultiDB = f.readInteger(SysSet, QStringLiteral("MultiDB"), DbModeLocal);
    g.iPage = f.readInteger(SysSet, QStringLiteral("iPage"), 0);
    g.PageCount = f.readInteger(SysSet, QStringLiteral("PageCount"), 100);
    if (g.PageCount < 10 || g.PageCount > 10000)   // a hand-edited file: the first-run value
        g.PageCount = 100;
    g.iPageSize = f.readInteger(SysSet, QStringLiteral("iPageSize"), 50);
    if (g.iPageSize < 10 || g.iPageSize > 1000)
        g.iPageSize = 50;
    g.IfLogin = f.readInteger(SysSet, QStringLiteral("IfLogin"), 0);
    g.LastLoginUser = f.readString(SysSet, QStringLiteral("LastLoginUser"), QStringLiteral("admin"));
    g.ManType = f.readInteger(SysSet, QStringLiteral("ManType"), 0);
    g.AutoDir = f.readString(SysSet, QStringLiteral("AutoDir"), g.sAppPath + QStringLiteral("Backup"));
    g.HelpTip = f.readInteger(SysSet, QStringLiteral("HelpTip"), 0);
    g.AutoSpCode = f.readInteger(SysSet, QStringLiteral("AutoSpCode"), 1);
    g.AutoEmpCode = f.readInteger(SysSet, QStringLiteral("AutoEmpCode"), 1);
    g.AutoCusCode = f.readInteger(SysSet, QStringLiteral("AutoCusCode"), 1);
    g.iOutPriceInCos = f.readInteger(SysSet, QStringLiteral("iOutPriceInCos"), 0);
    g.iInPriceInCos = f.readInteger(SysSet, QStringLiteral("iInPriceInCos"), 0);
    g.iStockTip = f.readInteger(SysSet, QStringLiteral("iStockTip"), 0);
    g.iShowZero = f.readInteger(SysSet, QStringLiteral("iShowZero"), 0);
    g.iShowWarning = f.readInteger(SysSet, QStringLiteral("iShowWarning"), 0);
    g.SpState = f.readInteger(SysSet, QStringLiteral("SpState"), 0);
    g.SameSpName = f.readInteger(SysSet, QStringLiteral("SameSpName"), 0);
    g.SameSpKg = f.readInteger(SysSet, QStringLiteral("SameSpKg"), 0);
    g.iDefaultUI = f.readInteger(SysSet, QStringLiteral("iDefaultUI"), 1);
    if (g.iDefaultUI < 0 || g.iDefaultUI > 5)   // the home page's six tabs
        g.iDefaultUI = 1;
    g.IME = f.readString(SysSet, QStringLiteral("IME"));
    // Without the key this holds a prompt to choose a printer, so an unset printer is not an empty
    // text.
    g.Printer = f.readString(SysSet, QStringLiteral("Printer"), QStringLiteral("请选择打印机"));
    g.printfClosefrm = f.readInteger(SysSet, QStringLiteral("printfClosefrm"), 0);
    g.reportsstate = f.readInteger(SysSet, QStringLiteral("reportsstate"), 0);
    g.FormX = f.readInteger(FormXY, QStringLiteral("X"), 916);
    g.FormY = f.readInteger(FormXY, QStringLiteral("Y"), 599);
    g.sUKey = f.readString(Servercfg, QStringLiteral("UKEY"));
}

// Needs no global state, so it can run before read(). A missing file, section or key, or a DBType
// that is not a whole number, gives the local mode.
int startMode(const QString &path)
{
    IniFile f(path);
    f.load();
    if (!f.hasSection(SysSet))
        return DbModeLocal;
    return f.readInteger(SysSet, QStringLiteral("DBType"), DbModeLocal);
}

} // namespace Settings
