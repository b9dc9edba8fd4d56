/*
 * Converts between raw data and the backup format, a 4-byte length followed by a zlib stream. The
 * file forms open both ends and pass them to the device forms, which work through fixed-size
 * buffers; QSaveFile keeps the target untouched until the result is complete. The buffer forms do
 * the same conversion in memory with single zlib calls. Both ways of inflating check that the
 * stream reaches its end mark and yields exactly the recorded length.
 */
#include "backup/backupstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QSaveFile>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace BackupStream {

namespace {

// One MiB for each of the input and output buffers, so memory use does not grow with the size of
// the file.
constexpr qint64 Block = 1 << 20;

QString tooLarge()
{
    return QStringLiteral("账套文件达到或超过 4 GB，备份文件格式无法记录它的长度，不能备份。");
}

// Backups and what is inflated from them hold a whole account set: readable by their owner only.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                               | QFileDevice::WriteUser;

QString damaged()
{
    return QStringLiteral("备份文件已损坏或不完整，不能使用。");
}

Outcome fail(const QString &message)
{
    return Outcome::failed(message);
}

// Written byte by byte, so the layout does not depend on the machine: 70,000 is 0x00011170 and is
// stored as 70 11 01 00.
void putLength(unsigned char *p, quint32 length)
{
    p[0] = length & 0xFF;
    p[1] = (length >> 8) & 0xFF;
    p[2] = (length >> 16) & 0xFF;
    p[3] = (length >> 24) & 0xFF;
}

quint32 getLength(const unsigned char *p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

Outcome compress(QIODevice &in, qint64 length, QIODevice &out, const Progress &progress)
{
    // Within this range the cast to 32 bits below loses nothing.
    if (length < 0 || length > MaxLength)
        return fail(tooLarge());
    unsigned char header[4];
    putLength(header, quint32(length));
    // The length goes out first and uncompressed, so a reader knows the final size before it
    // inflates anything.
    if (out.write(reinterpret_cast<const char *>(header), 4) != 4)
        return fail(QStringLiteral("写入备份文件失败：") + out.errorString());

    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return fail(QStringLiteral("压缩失败。"));
    std::vector<unsigned char> input(Block), output(Block);
    qint64 done = 0;
    Outcome result = Outcome::done();
    int flush = Z_NO_FLUSH;
    // The body runs at least once, so a length of 0 still produces a valid, empty zlib stream.
    // With 2.5 MiB it runs three times, reading 1, 1 and 0.5 MiB, and the third pass finishes the
    // stream.
    do {
        const qint64 want = qMin(Block, length - done);
        const qint64 got = want > 0 ? in.read(reinterpret_cast<char *>(input.data()), want) : 0;
        // The header already promises the full length, so a short read is an error and not an
        // early end.
        if (got < 0 || got != want) {
            result = fail(QStringLiteral("读取账套文件失败：") + in.errorString());
            break;
        }
        done += got;
        flush = done >= length ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = uInt(got);
        // One input block can fill the output buffer more than once. A completely filled buffer
        // means more may be pending, so deflate is called until it leaves room.
        do {
            z.next_out = output.data();
            z.avail_out = uInt(output.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) {
                result = fail(QStringLiteral("压缩失败。"));
                // Leaves only the inner loop; the test of result after it ends the outer one.
                break;
            }
            const qint64 produced = qint64(output.size()) - z.avail_out;
            if (out.write(reinterpret_cast<const char *>(output.data()), produced) != produced) {
                result = fail(QStringLiteral("写入备份文件失败：") + out.errorString());
                break;
            }
        } while (z.avail_out == 0);
        if (!result.ok())
            break;
        if (progress)
            progress(done, length);
    } while (flush != Z_FINISH);
    // The error breaks lead here as well, so zlib's memory is released on each path after a
    // successful deflateInit.
    deflateEnd(&z);
    return result;
}

Outcome decompress(QIODevice &in, QIODevice &out, const Progress &progress)
{
    unsigned char header[4];
    if (in.read(reinterpret_cast<char *>(header), 4) != 4)
        return fail(damaged());
    // Held as a signed 64-bit value, so it compares directly with the running count below.
    const qint64 length = getLength(header);

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return fail(QStringLiteral("解压缩失败。"));
    std::vector<unsigned char> input(Block), output(Block);
    qint64 written = 0;
    int status = Z_OK;
    Outcome result = Outcome::done();
    // Only the end mark or a failure ends the loop; using up the input is not enough.
    while (status != Z_STREAM_END) {
        const qint64 got = in.read(reinterpret_cast<char *>(input.data()), Block);
        if (got <= 0) {   // the stream ends before its end mark: truncated
            result = fail(damaged());
            break;
        }
        z.next_in = input.data();
        z.avail_in = uInt(got);
        do {
            z.next_out = output.data();
            z.avail_out = uInt(output.size());
            status = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible, which happens when the
            // previous call filled the output exactly and used up the input. The outer loop then
            // supplies more data.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                result = fail(damaged());
                break;
            }
            const qint64 produced = qint64(output.size()) - z.avail_out;
            written += produced;
            // Checked before the block is written, so `out` receives no more than the recorded
            // length, however far a damaged stream would expand.
            if (written > length) {
                result = fail(damaged());
                break;
            }
            if (out.write(reinterpret_cast<const char *>(output.data()), produced) != produced) {
                result = fail(QStringLiteral("写入文件失败：") + out.errorString());
                break;
            }
        } while (z.avail_out == 0 && status != Z_STREAM_END);
        if (!result.ok())
            break;
        if (progress)
            progress(written, length);
    }
    inflateEnd(&z);
    // Catches the opposite case: an intact stream that ends early, such as 900 bytes where the
    // header says 1,000.
    if (result.ok() && written != length)
        result = fail(damaged());
    return result;
}

Outcome compressFile(const QString &source, const QString &target, const Progress &progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("打开文件失败：") + in.errorString());
    // Tested before the target is opened, so an oversized source creates no file at all.
    if (in.size() > MaxLength)
        return fail(tooLarge());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("建立备份文件失败：") + out.errorString());
    // Set while the file is still empty, before account data is written to it.
    out.setPermissions(OwnerOnly);
    Outcome r = compress(in, in.size(), out, progress);
    if (!r.ok()) {
        out.cancelWriting();
        return r;
    }
    // The finished file takes the target's name here; until then an older backup of that name
    // stays as it was.
    if (!out.commit())
        return fail(QStringLiteral("写入备份文件失败：") + out.errorString());
    return r;
}

Outcome decompressFile(const QString &source, const QString &target, const Progress &progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("打开备份文件失败：") + in.errorString());
    // the recorded length must fit on the target's disk before a byte is written
    unsigned char header[4];
    // Peeking leaves the four bytes in place for decompress, which reads them again. A file too
    // short to hold them skips the space check and is reported as damaged there.
    if (in.peek(reinterpret_cast<char *>(header), 4) == 4) {
        const qint64 length = getLength(header);
        // Asks about the folder, because the target itself may not exist yet.
        const QStorageInfo disk(QFileInfo(target).absolutePath());
        constexpr qint64 Margin = 16 * 1024 * 1024;
        // The margin leaves 16 MiB free beyond the data: a 1,024 MiB account set needs 1,040 MiB.
        // If the free space cannot be determined, the restore goes ahead and a full disk shows up
        // as a write error.
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < length + Margin) {
            const QLocale zh(QLocale::Chinese, QLocale::China);
            return fail(QStringLiteral("磁盘空间不足：恢复出的账套有 %1，%2 所在的磁盘只剩 %3。请先腾出磁盘空间。")
                            .arg(zh.formattedDataSize(length), QDir::toNativeSeparators(QFileInfo(target).absolutePath()),
                                 zh.formattedDataSize(disk.bytesAvailable())));
        }
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("建立文件失败：") + out.errorString());
    out.setPermissions(OwnerOnly);
    Outcome r = decompress(in, out, progress);
    if (!r.ok()) {
        out.cancelWriting();
        return r;
    }
    if (!out.commit())
        return fail(QStringLiteral("写入文件失败：") + out.errorString());
    return r;
}

bool CompressStream(QByteArray &buffer)
{
    if (buffer.isEmpty() || buffer.size() > MaxLength)
        return false;
    // First the largest size the compressed data can reach; compress2 reads it as the room
    // available and replaces it with the size actually used.
    uLongf bound = compressBound(uLong(buffer.size()));
    QByteArray out(int(bound) + 4, Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()) + 4, &bound, reinterpret_cast<const Bytef *>(buffer.constData()),
                  uLong(buffer.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    putLength(reinterpret_cast<unsigned char *>(out.data()), quint32(buffer.size()));
    // Cuts the worst-case allocation down to the header plus the bytes produced.
    out.truncate(int(bound) + 4);
    buffer = out;
    return true;
}

bool DecompressStream(QByteArray &buffer)
{
    if (buffer.size() < 4)
        return false;
    // Judged before memory is allocated for it. A 104-byte buffer has 100 bytes of stream, so a
    // recorded length above 103,264 is rejected. Zero is rejected too, matching CompressStream,
    // which refuses an empty buffer.
    const qint64 length = getLength(reinterpret_cast<const unsigned char *>(buffer.constData()));
    // zlib never expands more than about 1032 to 1: a larger length is a damaged header
    if (length == 0 || length > (qint64(buffer.size()) - 4) * 1032 + 64)
        return false;
    QByteArray out(length, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(buffer.data()) + 4;
    z.avail_in = uInt(buffer.size() - 4);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(length);
    // The output has exactly the recorded size, so one call must finish the stream. Data that
    // would inflate further runs out of room and does not return Z_STREAM_END.
    int status = inflate(&z, Z_FINISH);
    const qint64 produced = length - z.avail_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != length)
        return false;
    // Assigned only after both checks, so a failed call leaves the caller's data as it was.
    buffer = out;
    return true;
}

} // namespace BackupStream
