#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the entries of a zip package (a workbook of the Office Open XML formats is one): the
// central directory at the end of the file names every entry; an entry is stored or
// deflated. Every offset and size is checked against the file, so that a truncated or
// damaged package gives a reason, never a read outside the data.
class ZipReader
{
public:
    // An entry larger than this when unpacked is refused (a few kilobytes of deflated zeros
    // can claim gigabytes).
    static constexpr qint64 MaxEntrySize = qint64(1) << 30;
    // A package file larger than this is refused before it is read.
    static constexpr qint64 MaxPackageSize = qint64(128) << 20;

    // Reads the whole file; false with the reason when it is not a readable zip package.
    bool open(const QString &path, QString *error);
    bool open(QByteArray bytes, QString *error);

    QStringList names() const { return m_order; }
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The size an entry claims when unpacked (its directory's word; read() checks it); -1 when
    // there is no such entry.
    qint64 unpackedSize(const QString &name) const
    {
        const auto found = m_entries.constFind(name);
        return found == m_entries.cend() ? -1 : qint64(found->size);
    }
    // The unpacked bytes of an entry; nothing, with the reason, when it is missing or damaged.
    std::optional<QByteArray> read(const QString &name, QString *error) const;

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 localHeader = 0;
    };

    QByteArray m_zip;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
};
