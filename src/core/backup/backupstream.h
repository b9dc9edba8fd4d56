#pragma once

#include "session/outcome.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// The backup file format (.fbz): the length of the original data as 4 bytes, unsigned,
// little-endian, followed by the data in the zlib format at the highest compression level.
//
// The buffer forms hold everything in memory; the device forms stream in blocks, so that
// backing up a large account set never holds the file in memory, and they write and read
// exactly the same format.
namespace BackupStream {

// The largest original the 4-byte length can describe.
inline constexpr qint64 MaxLength = 0xFFFFFFFFLL;

// Replaces the buffer by its compressed form; false when it is empty, too large, or
// compression fails (the buffer is then unchanged).
bool CompressStream(QByteArray &buffer);
// Replaces the buffer by the original it holds; false when it is empty or damaged (a wrong
// length, a broken or truncated stream); the buffer is then unchanged.
bool DecompressStream(QByteArray &buffer);

// done and total in bytes of the original data
using Progress = std::function<void(qint64 done, qint64 total)>;


// Compresses `length` bytes read from `in` into `out`.
Outcome compress(QIODevice &in, qint64 length, QIODevice &out, const Progress &progress = {});
// Inflates `in` into `out` and checks that exactly the recorded length came out of an intact
// stream. On failure `out` holds an unusable partial result: write to a temporary file.
Outcome decompress(QIODevice &in, QIODevice &out, const Progress &progress = {});

// File forms of the above. The target is written under a temporary name and renamed only when
// complete; an existing target is replaced only then.
Outcome compressFile(const QString &source, const QString &target, const Progress &progress = {});
Outcome decompressFile(const QString &source, const QString &target, const Progress &progress = {});

} // namespace BackupStream
