/*
 * Feeds arbitrary bytes to the readers of workbooks, backup streams, count files, settings, cloud
 * keys, print templates and folder requests. all() holds the table that pairs a target's name with
 * its function, and byName() searches it. Most targets drop what the reader returns, as coming
 * back at all is the test; printTemplate() and folderRequest() also check results and end in
 * broken() when one is wrong. Readers that open files by name get the input through asFile(),
 * which overwrites the same file in scratchDir() on each run.
 */
#include "fuzztargets.h"

#include "backup/backupstream.h"
#include "bills/countfile.h"
#include "exchange/workbookformats.h"
#include "printing/reporttemplate.h"
#include "server/folderservice.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace FuzzTargets {

namespace {

// Makes a deep copy, so a reader that changes its array cannot touch the fuzzer's own buffer.
QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as a file of the scratch folder (the readers open files by name).
QString asFile(const char *name, const uint8_t *data, size_t size)
{
    const QString path = QDir(scratchDir()).filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// Prints the promise first, so the log tells which check failed, then aborts, which the fuzzer
// records as a crash.
[[noreturn]] void broken(const char *promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Takes over the workbook and frees it on return. A null book means the input was refused, which
// is a normal result, as is a sheet that cannot be read.
void readAllSheets(std::unique_ptr<WorkbookReader> book)
{
    if (!book)
        return;
    const QStringList names = book->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        SheetData sheet;
        QString error;
        book->readSheet(i, sheet, &error);
    }
}

int xlsx(const uint8_t *data, size_t size)
{
    QString error;
    readAllSheets(SheetReader::openXlsx(asFile("input.xlsx", data, size), &error));
    return 0;
}

// What qsxlsread runs: the reader inside the process that contains it.
int xls(const uint8_t *data, size_t size)
{
    QString error;
    const QString path = asFile("input.xls", data, size);
    SheetReader::readableOle2Workbook(path);
    readAllSheets(SheetReader::openXlsHere(path, &error));
    return 0;
}

// What the import runs: the reader in its own process, whatever becomes of that process.
int xlsContained(const uint8_t *data, size_t size)
{
    QString error;
    readAllSheets(SheetReader::openXls(asFile("contained.xls", data, size), &error));
    return 0;
}

int fbz(const uint8_t *data, size_t size)
{
    QByteArray in = bytes(data, size);
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    QByteArray inflated;
    QBuffer target(&inflated);
    target.open(QIODevice::WriteOnly);
    BackupStream::decompress(source, target);
    // The same input again through the whole-array entry point, on a fresh copy, so the streaming
    // call before it has no influence.
    QByteArray whole = bytes(data, size);
    BackupStream::DecompressStream(whole);
    return 0;
}

int countFile(const uint8_t *data, size_t size)
{
    const QByteArray in = bytes(data, size);
    CountFile::decode(in);
    CountFile::read(in, CountFile::Separator::Comma);
    CountFile::read(in, CountFile::Separator::Tab);
    return 0;
}

int settingsFile(const uint8_t *data, size_t size)
{
    IniFile ini(asFile("SysSet.ini", data, size));
    ini.load();
    for (const QString &section : {QStringLiteral("SysSet"), QStringLiteral("Servercfg"), QStringLiteral("FloatSet")}) {
        // The keys come from the parsed input itself, so odd names reach the lookup, and arbitrary
        // values reach the number conversion too.
        for (const QString &key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key, 0);
        }
    }
    Settings::startMode(ini.path());
    Settings::serverAccess(ini.path(), scratchDir() + u'/');
    return 0;
}

int cloudKey(const uint8_t *data, size_t size)
{
    Settings::cloudAccess(QString::fromUtf8(bytes(data, size)));
    // Random bytes are seldom valid Base64, so the second call wraps them and gives the reader a
    // well-formed encoding around arbitrary content.
    Settings::cloudAccess(QString::fromLatin1(bytes(data, size).toBase64()));
    return 0;
}

// A template that reads is written and read again as the same template.
int printTemplate(const uint8_t *data, size_t size)
{
    ReportTemplate t;
    QString error;
    if (!ReportTemplate::fromXml(bytes(data, size), &t, &error))
        return 0;
    ReportTemplate again;
    if (!ReportTemplate::fromXml(t.toXml(), &again, &error))
        broken("a template that was read is read again from what it writes");
    // Compares two written forms and not the input, whose own formatting may differ from what
    // toXml() produces.
    if (!(again.toXml() == t.toXml()))
        broken("a template read back writes what it wrote before");
    return 0;
}

// A request line names at most an account set directly in the data folder.
int folderRequest(const uint8_t *data, size_t size)
{
    static FolderService service(scratchDir());
    const QByteArray line = bytes(data, size);
    const FolderRequest r = FolderRequest::parse(line);
    if (r.kind == FolderRequest::Kind::Backup || r.kind == FolderRequest::Kind::Download || r.kind == FolderRequest::Kind::Create) {
        const QString path = service.accountSetPath(r.name);
        // An empty path is a refused name and needs no further check.
        if (!path.isEmpty()) {
            // Relies on dataDir() ending in a slash: with "/d/", the path "/d/a.FDB" leaves
            // "a.FDB" and passes, while "/d/x/a.FDB" leaves "x/a.FDB" and aborts.
            if (!path.startsWith(service.dataDir()) || path.mid(service.dataDir().size()).contains(u'/'))
                broken("an account set's path stays directly in the data folder");
            if (!path.endsWith(QLatin1String(".FDB")))
                broken("an account set's path is a .FDB file");
        }
    }
    const FolderAuthLine a = FolderAuthLine::parse(line);
    if (a.valid())
        FolderAuth::isChallenge(a.challenge);
    return 0;
}

} // namespace

// The folder is made on the first call and removed at a normal exit. The returned path has no
// trailing slash, so settingsFile() adds one.
QString scratchDir()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return QDir(dir.path()).absolutePath();
}

const QList<Target> &all()
{
    // Only "xls" fills the third member; for the rest `contained` is null and must be tested
    // before a call.
    static const QList<Target> targets = {
        {"xlsx", xlsx},           {"xls", xls, xlsContained}, {"fbz", fbz},
        {"countfile", countFile}, {"settings", settingsFile}, {"cloudkey", cloudKey},
        {"template", printTemplate}, {"folderrequest", folderRequest},
    };
    return targets;
}

// The name must match exactly, case included. The pointer stays valid while the program runs,
// since the list is static and constant; an unknown name gives null.
const Target *byName(const QString &name)
{
    for (const Target &t : all())
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

} // namespace FuzzTargets
