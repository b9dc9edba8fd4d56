/*
 * Checks that backups made by BackupStream come back byte for byte, and that unusable input is
 * refused with no target file left behind. Test data is built from a seed, packed either file to
 * file, device to device or inside a byte array, and then compared after unpacking. The file tests
 * write into one temporary directory under different names, so they do not depend on the order
 * they run in. Failures are read from an Outcome for files and devices, and from a bool for byte
 * arrays.
 */
#include "backup/backupstream.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// Data that compresses like a database file: repeated records with varying numbers.
QByteArray databaseLike(qint64 size, quint32 seed)
{
    // The same seed gives the same bytes on each run, so a failure can be repeated. The four noise
    // bytes keep records from packing down to almost nothing, while the run of 0 to 63 zeros packs
    // well. The last record usually overshoots the size, hence the final cut.
    QByteArray data;
    data.reserve(size);
    QRandomGenerator gen(seed);
    while (data.size() < size) {
        data += QByteArrayLiteral("BUSBILL_2|XS.20261213-");
        data += QByteArray::number(gen.bounded(100000));
        data += QStringLiteral("|保温杯|").toUtf8();
        const quint32 noise = gen.generate();
        data.append(reinterpret_cast<const char *>(&noise), 4);
        data += QByteArray(int(gen.bounded(64)), '\0');
    }
    data.truncate(size);
    return data;
}

// A short write counts as failure too, not just a file that will not open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so comparing it with non-empty data fails.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBackupStream : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files of one test or data row are still there for the
    // next.
    QTemporaryDir m_dir;

private slots:
    // A backup whose recorded length does not fit on the target's disk is refused before a
    // byte is written, in words: a small disk of its own (a tmpfs, which root can mount).
    void aBackupLargerThanTheFreeDiskIsRefusedBeforeItIsInflated()
    {
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("small-disk"));
        QVERIFY(QDir().mkpath(disk));
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=4m"),
                                              QStringLiteral("tmpfs"), disk});
        // Also true when the mount program cannot be started at all; the test is then skipped, not
        // failed.
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP("a small disk cannot be mounted here (not root)");
        // Declared after dir, so it is destroyed first: the disk is unmounted before the temporary
        // directory around it is deleted.
        struct Unmount { QString path; ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); } } unmount{disk};
        QByteArray bytes(40 * 1024 * 1024, 'x');   // 40 MB of one byte: a few kilobytes packed
        QVERIFY(BackupStream::CompressStream(bytes));
        // The backup lies beside the mount point, not on it, so it takes none of the 4 MB.
        const QString backup = dir.filePath(QStringLiteral("big.fbz"));
        {
            // The inner block closes the file, so its bytes are flushed before decompressFile
            // reads it.
            QFile f(backup);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString target = disk + QStringLiteral("/restored.FDB");
        const Outcome r = BackupStream::decompressFile(backup, target);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(QStringLiteral("磁盘空间不足：恢复出的账套有 40")), qPrintable(r.message));
        // Hidden files are listed as well, so a leftover under a dot name would show.
        QVERIFY(QDir(disk).entryList(QDir::Files | QDir::Hidden).isEmpty());   // nothing begun
    }

    void aLargeFileRoundTripsThroughTheStreamingForm()
    {
        const QByteArray original = databaseLike(50 * 1024 * 1024, 7);
        const QString source = m_dir.filePath("big.FDB");
        const QString packed = m_dir.filePath("big.fbz");
        const QString restored = m_dir.filePath("big.restored");
        QVERIFY(writeFile(source, original));

        // Starts below zero so that a first report of 0 still counts as an advance.
        qint64 lastDone = -1;
        int calls = 0;
        auto progress = [&](qint64 done, qint64 total) {
            // A failed check returns from the lambda only: the test is marked failed, but the
            // compression runs on.
            QVERIFY(done > lastDone);
            QCOMPARE(total, qint64(original.size()));
            lastDone = done;
            ++calls;
        };
        QVERIFY(BackupStream::compressFile(source, packed, progress).ok());
        QCOMPARE(lastDone, qint64(original.size()));
        QVERIFY(calls > 10);

        const QByteArray fbz = readFile(packed);
        // header: the original length, 4 bytes little-endian; then a zlib stream
        const quint32 length = quint8(fbz[0]) | (quint8(fbz[1]) << 8) | (quint8(fbz[2]) << 16) | (quint32(quint8(fbz[3])) << 24);
        // 50 MB is 52428800, or 0x03200000, so the file starts with 00 00 20 03.
        QCOMPARE(qint64(length), qint64(original.size()));
        QCOMPARE(quint8(fbz[4]), quint8(0x78));   // zlib header
        QCOMPARE(quint8(fbz[5]), quint8(0xDA));   // ... of the highest compression level
        QVERIFY(fbz.size() < original.size() / 2);

        QVERIFY(BackupStream::decompressFile(packed, restored).ok());
        QVERIFY(readFile(restored) == original);

        // a backup holds the whole account set (operators' hashes included): its owner only
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString &file : {packed, restored})
            QVERIFY2(!(QFile::permissions(file) & others), qPrintable(file));
    }

    void streamingAndBufferFormsWriteTheSameBytes()
    {
        // The odd length, 3145745, is no multiple of any power-of-two block, so such blocks end in
        // a partial one.
        const QByteArray original = databaseLike(3 * 1024 * 1024 + 17, 11);
        QByteArray buffer = original;
        QVERIFY(BackupStream::CompressStream(buffer));

        QBuffer in;
        in.setData(original);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(BackupStream::compress(in, original.size(), out).ok());
        QVERIFY(out.data() == buffer);

        QVERIFY(BackupStream::DecompressStream(buffer));
        QVERIFY(buffer == original);
    }

    void damagedStreamsAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("bit flipped") << "flip";
        QTest::newRow("length too large") << "longer";
        QTest::newRow("length too small") << "shorter";
        QTest::newRow("not zlib at all") << "garbage";
        QTest::newRow("header only") << "header";
    }
    void damagedStreamsAreRefused()
    {
        QFETCH(QString, damage);
        // One up or down gives 101 or 99 with no wrap, so the recorded length is off by exactly
        // one byte: 2097253 or 2097251 for 2097252.
        const QByteArray original = databaseLike(2 * 1024 * 1024 + 100, 3);   // low length byte 100
        QByteArray fbz = original;
        QVERIFY(BackupStream::CompressStream(fbz));
        // The garbage case has a full four-byte length, then "xx", 0x7878, which is no multiple of
        // 31 as a zlib header must be. The last branch serves "header", leaving a length with no
        // stream.
        if (damage == "truncate")
            fbz.truncate(fbz.size() * 2 / 3);
        else if (damage == "flip")
            fbz[fbz.size() / 2] = char(fbz[fbz.size() / 2] ^ 0x10);
        else if (damage == "longer")
            fbz[0] = char(quint8(fbz[0]) + 1);
        else if (damage == "shorter")
            fbz[0] = char(quint8(fbz[0]) - 1);
        else if (damage == "garbage")
            fbz = QByteArray(4, '\x10') + QByteArray(5000, 'x');
        else
            fbz.truncate(4);

        QByteArray buffer = fbz;
        QVERIFY(!BackupStream::DecompressStream(buffer));
        QVERIFY(buffer == fbz);   // unchanged

        const QString packed = m_dir.filePath("damaged.fbz");
        const QString target = m_dir.filePath("damaged.FDB");
        // Each data row uses the same target name; a file left by an earlier row would fail the
        // last check.
        QFile::remove(target);
        QVERIFY(writeFile(packed, fbz));
        Outcome r = BackupStream::decompressFile(packed, target);
        QVERIFY(!r.ok());
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!QFile::exists(target));   // nothing half-written is left
    }

    void aFileOfFourGigabytesIsRefusedBeforeAnythingIsWritten()
    {
        const QString source = m_dir.filePath("huge.FDB");
        const QString target = m_dir.filePath("huge.fbz");
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused.
        QVERIFY(f.resize(BackupStream::MaxLength + 1));   // sparse: takes no disk space
        f.close();
        Outcome r = BackupStream::compressFile(source, target);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.contains("4 GB"), qPrintable(r.message));
        QVERIFY(!QFile::exists(target));
        // The directory outlives this test, so the huge file is removed here.
        QFile::remove(source);
    }

    void emptyBuffersAreRefused()
    {
        QByteArray empty;
        QVERIFY(!BackupStream::CompressStream(empty));
        QVERIFY(!BackupStream::DecompressStream(empty));
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackupStream)
#include "tst_backupstream.moc"
