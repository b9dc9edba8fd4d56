/*
 * Parses a zip package held in memory and unpacks its entries on demand. Opening by path loads the
 * file and hands its bytes to the other overload, which finds the end record, walks the central
 * directory it points to, and fills the entry table and the name order. Reading looks a name up in
 * that table, follows it to the local header in the same bytes, then copies or inflates the data
 * and compares its checksum. Opening therefore has to succeed before reading.
 */
#include "exchange/zipreader.h"

#include <QFile>

#include <zlib.h>

namespace {

constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectorySignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;

QString damaged(const QString &what)
{
    return QStringLiteral("文件已损坏或不完整（%1）").arg(what);
}

} // namespace

bool ZipReader::open(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    if (f.size() > MaxPackageSize) {
        *error = QStringLiteral("文件太大：有 %1 MB，最多 %2 MB").arg(f.size() / (1024 * 1024)).arg(MaxPackageSize / (1024 * 1024));
        return false;
    }
    return open(f.read(MaxPackageSize), error);
}

bool ZipReader::open(QByteArray bytes, QString *error)
{
    // The earlier package is dropped before the new bytes are examined, so a failed open does not
    // bring it back.
    m_zip = std::move(bytes);
    m_entries.clear();
    m_order.clear();
    const qsizetype n = m_zip.size();
    auto u16 = [&](qsizetype at) -> quint32 { return quint8(m_zip[at]) | (quint32(quint8(m_zip[at + 1])) << 8); };
    auto u32 = [&](qsizetype at) -> quint32 { return u16(at) | (u16(at + 2) << 16); };
    // Subtracting from n instead of adding at and length avoids wraparound: with n = 100, at = 90
    // and length = 20 it compares 20 with 10 and refuses.
    auto inside = [&](quint64 at, quint64 length) { return at <= quint64(n) && length <= quint64(n) - at; };

    // An end record without a comment takes 22 bytes; testing the length first also keeps u32(0)
    // inside the data.
    if (n < 22 || u32(0) != LocalSignature) {
        *error = QStringLiteral("不是Excel工作簿文件（不是zip压缩包）");
        return false;
    }
    // the end record is within the last 64 KB + 22 bytes (its comment is at most 64 KB)
    qsizetype end = -1;
    for (qsizetype at = n - 22; at >= 0 && at >= n - 22 - 65535; --at) {
        // The signature can also turn up by chance inside a comment, so a hit counts only when the
        // record and its stated comment length fit in the file.
        if (u32(at) == EndOfDirectorySignature && quint64(at) + 22 + u16(at + 20) <= quint64(n)) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = damaged(QStringLiteral("找不到压缩包目录"));
        return false;
    }
    const quint32 count = u16(end + 10);
    const quint64 directorySize = u32(end + 12);
    quint64 at = u32(end + 16);
    if (!inside(at, directorySize)) {
        *error = damaged(QStringLiteral("压缩包目录超出文件"));
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        if (!inside(at, 46) || u32(qsizetype(at)) != DirectorySignature) {
            *error = damaged(QStringLiteral("压缩包目录无效"));
            return false;
        }
        const qsizetype a = qsizetype(at);
        Entry e;
        e.method = quint16(u16(a + 10));
        e.crc = u32(a + 16);
        e.compressedSize = u32(a + 20);
        e.size = u32(a + 24);
        const quint32 nameLength = u16(a + 28);
        const quint32 extraLength = u16(a + 30);
        const quint32 commentLength = u16(a + 32);
        e.localHeader = u32(a + 42);
        if (!inside(at + 46, quint64(nameLength) + extraLength + commentLength)) {
            *error = damaged(QStringLiteral("压缩包目录无效"));
            return false;
        }
        const QString name = QString::fromUtf8(m_zip.mid(a + 46, nameLength));
        // A repeated name keeps its first place in the order, while the later directory entry
        // replaces the earlier one in the table.
        if (!m_entries.contains(name))
            m_order.append(name);
        m_entries.insert(name, e);
        at += 46 + quint64(nameLength) + extraLength + commentLength;
    }
    return true;
}

std::optional<QByteArray> ZipReader::read(const QString &name, QString *error) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd()) {
        *error = damaged(QStringLiteral("缺少 %1").arg(name));
        return std::nullopt;
    }
    const Entry &e = *found;
    const quint64 n = quint64(m_zip.size());
    auto u16 = [&](quint64 at) -> quint32 { return quint8(m_zip[qsizetype(at)]) | (quint32(quint8(m_zip[qsizetype(at + 1)])) << 8); };
    if (e.localHeader > n || n - e.localHeader < 30 || (u16(e.localHeader) | (u16(e.localHeader + 2) << 16)) != LocalSignature) {
        *error = damaged(name);
        return std::nullopt;
    }
    // The name and extra lengths come from the local header because its extra field may differ
    // from the directory's. A header at 0 with a 19-byte name and no extra field puts the data at
    // 0 + 30 + 19 = 49.
    const quint64 data = e.localHeader + 30 + u16(e.localHeader + 26) + u16(e.localHeader + 28);
    if (data > n || e.compressedSize > n - data) {
        *error = damaged(name);
        return std::nullopt;
    }
    if (e.size > quint64(MaxEntrySize)) {
        *error = QStringLiteral("%1 太大，不能读取").arg(name);
        return std::nullopt;
    }
    QByteArray out;
    if (e.method == 0) {
        if (e.compressedSize != e.size) {
            *error = damaged(name);
            return std::nullopt;
        }
        out = m_zip.mid(qsizetype(data), qsizetype(e.size));
    } else if (e.method == 8) {
        out.resize(qsizetype(e.size));
        z_stream z{};
        // Negative window bits select raw deflate data, since zip entries carry no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            *error = QStringLiteral("解压缩失败");
            return std::nullopt;
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_zip.constData() + data));
        z.avail_in = uInt(e.compressedSize);
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(e.size);
        // The buffer already has the full claimed size, so a single call must reach the end of the
        // stream. Longer data never gets to Z_STREAM_END, and shorter data fails the total_out
        // comparison.
        const int status = inflate(&z, Z_FINISH);
        const bool whole = status == Z_STREAM_END && z.total_out == e.size;
        inflateEnd(&z);
        if (!whole) {
            *error = damaged(name);
            return std::nullopt;
        }
    } else {
        *error = QStringLiteral("%1 的压缩方式不受支持").arg(name);
        return std::nullopt;
    }
    if (crc32(0L, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())) != e.crc) {
        *error = damaged(QStringLiteral("%1 校验错误").arg(name));
        return std::nullopt;
    }
    return out;
}
