/*
 * Reads a whole file into memory under a size limit, words sizes for the messages, and names the
 * encoding when a byte order mark shows UTF-16 or UTF-32.
 */
#include "text/boundedread.h"

#include <QFile>
#include <QFileInfo>

// KB rounds up, so 1025 bytes show as 2 KB; MB takes one decimal unless exact, as in 1.5 MB but 2
// MB.
QString SizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1024.0 * 1024.0), 'f', bytes % (1024 * 1024) == 0 ? 0 : 1));
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

Outcome ReadBoundedFile(const QString &path, qint64 maxBytes, const QString &what, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failed(QStringLiteral("打开文件失败：") + file.errorString());
    const qint64 size = file.size();
    if (size > maxBytes)
        return Outcome::refused(QStringLiteral("%1太大：%2 有 %3，最多只能读入 %4。")
                                    .arg(what, QFileInfo(path).fileName(), SizeText(size), SizeText(maxBytes)));
    // a device that does not tell its size is read only up to the bound as well
    QByteArray bytes = file.read(maxBytes + 1);
    // One byte more than the limit was requested, so a file of exactly maxBytes passes and a
    // longer one shows.
    if (bytes.size() > maxBytes)
        return Outcome::refused(QStringLiteral("%1太大：%2 超过 %3。").arg(what, QFileInfo(path).fileName(), SizeText(maxBytes)));
    *out = std::move(bytes);
    return Outcome::done();
}

QString ForeignUnicodeMark(const QByteArray &bytes)
{
    // Tested first, as the little-endian UTF-32 mark begins with the UTF-16 one; the length 4
    // keeps the zero bytes in.
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return QStringLiteral("UTF-32");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    return QString();
}
