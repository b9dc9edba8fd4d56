/*
 * Carries a whole .xls workbook from the helper process to the program as one binary stream.
 * openXls checks the file size, starts the helper with the path, waits for it to end and hands its
 * standard output to readXlsWorkbook. writeXlsWorkbook produces that stream from the reader
 * openXlsHere returns. The two must agree on the order of values: header, sheet names, then one
 * record per name. The sheets end up in memory, so reading them later needs neither the file nor
 * the helper.
 */
#include "exchange/workbookformats.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QBuffer>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// The .xls reader runs in a process of its own (qsxlsread): libfreexl, which it is built on,
// reads a malformed workbook's records out of bounds, and a workbook is outside input. A reader
// that dies takes only its own process with it; the program says the file cannot be read fast.

namespace SheetReader {

namespace {

constexpr quint32 Magic = 0x51535831;   // "QSX1"

// The order of the three fields is the stream format: a change here needs the same change in
// operator>> below.
QDataStream &operator<<(QDataStream &s, const SheetData &d)
{
    return s << d.fields << d.rows << d.sheetRows;
}

QDataStream &operator>>(QDataStream &s, SheetData &d)
{
    return s >> d.fields >> d.rows >> d.sheetRows;
}

// The sheets the helper read, held in memory.
class LoadedWorkbook : public WorkbookReader
{
public:
    QStringList sheetNames() const override { return m_names; }
    bool readSheet(int index, SheetData &out, QString *error) override
    {
        if (index < 0 || index >= m_sheets.size()) {
            *error = QStringLiteral("工作表不存在");
            return false;
        }
        // m_names, m_sheets and m_errors run parallel by index; an empty error text marks a sheet
        // that was read.
        if (!m_errors.at(index).isEmpty()) {
            *error = m_errors.at(index);
            return false;
        }
        out = m_sheets.at(index);
        return true;
    }

    QStringList m_names;
    QList<SheetData> m_sheets;
    QStringList m_errors;
};

} // namespace

bool writeXlsWorkbook(const QString &path, QIODevice &out)
{
    QDataStream s(&out);
    // Both ends pin the same version, so the encoding does not depend on the Qt default.
    s.setVersion(QDataStream::Qt_6_4);
    QString error;
    std::unique_ptr<WorkbookReader> book = openXlsHere(path, &error);
    s << Magic << bool(book) << error;
    // A workbook that cannot be opened is still a complete answer: the header carries the reason,
    // and the result is true if it was written.
    if (!book)
        return s.status() == QDataStream::Ok;
    const QStringList names = book->sheetNames();
    s << names;
    for (int i = 0; i < names.size(); ++i) {
        SheetData sheet;
        QString why;
        const bool read = book->readSheet(i, sheet, &why);
        // A failed sheet is written too, with its reason, so that the records stay in step with
        // the names.
        s << read << why << sheet;
    }
    return s.status() == QDataStream::Ok;
}

std::unique_ptr<WorkbookReader> readXlsWorkbook(QIODevice &in, QString *error)
{
    QDataStream s(&in);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    bool opened = false;
    QString why;
    s >> magic >> opened >> why;
    if (s.status() != QDataStream::Ok || magic != Magic) {
        *error = QStringLiteral("文件已损坏，高速模式不能读取，请使用兼容模式载入");
        return nullptr;
    }
    if (!opened) {
        *error = why;
        return nullptr;
    }
    auto book = std::make_unique<LoadedWorkbook>();
    s >> book->m_names;
    // Stops at the first short read, so a damaged name count cannot keep the loop running on an
    // exhausted stream.
    for (int i = 0; s.status() == QDataStream::Ok && i < book->m_names.size(); ++i) {
        bool read = false;
        SheetData sheet;
        s >> read >> why >> sheet;
        book->m_sheets << sheet;
        // A failure without a reason gets a stock text, because an empty one would mean success.
        book->m_errors << (read ? QString() : (why.isEmpty() ? QStringLiteral("工作表不能读取") : why));
    }
    if (s.status() != QDataStream::Ok) {
        *error = QStringLiteral("文件已损坏，高速模式不能读取，请使用兼容模式载入");
        return nullptr;
    }
    return book;
}

QString xlsHelperProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qsxlsread"));
}

std::unique_ptr<WorkbookReader> openXls(const QString &path, QString *error)
{
    if (const qint64 size = QFileInfo(path).size(); size > MaxXlsFileBytes) {
        *error = QStringLiteral("文件太大：有 %1 MB，最多 %2 MB").arg(size / (1024 * 1024)).arg(MaxXlsFileBytes / (1024 * 1024));
        return nullptr;
    }
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_UNIX
    // a damaged workbook that makes the library allocate without end ends the reader alone
    helper.setChildProcessModifier([] {
        // Runs in the child before the helper program is loaded, so the limit binds the helper and
        // not this process.
        const rlimit cap{XlsReaderMemoryCap, XlsReaderMemoryCap};
        setrlimit(RLIMIT_AS, &cap);
    });
#endif
    helper.start(xlsHelperProgram(), {path});
    if (!helper.waitForStarted(10000)) {
        *error = QStringLiteral("不能启动读取程序 %1：%2").arg(QDir::toNativeSeparators(xlsHelperProgram()), helper.errorString());
        return nullptr;
    }
    helper.closeWriteChannel();
    if (!helper.waitForFinished(120000)) {
        // After 120 seconds the helper is killed, then given up to 5 seconds to be reaped.
        helper.kill();
        helper.waitForFinished(5000);
        *error = QStringLiteral("读取工作簿超时，请使用兼容模式载入");
        return nullptr;
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        *error = QStringLiteral("文件已损坏，高速模式不能读取，请使用兼容模式载入");
        return nullptr;
    }
    QByteArray said = helper.readAllStandardOutput();
    QBuffer in(&said);
    in.open(QIODevice::ReadOnly);
    return readXlsWorkbook(in, error);
}

} // namespace SheetReader
