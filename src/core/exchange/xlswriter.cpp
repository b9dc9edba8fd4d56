/*
 * Builds a complete BIFF8 workbook in memory and stores it as the "Workbook" stream of an OLE2
 * file. The rows are first split into sheets, and each sheet becomes its own run of records while
 * its texts are collected in one table shared by them all. Only after the last sheet is that table
 * complete; it is then placed in the globals, which stand before the sheets and name the byte
 * offset of each. The result goes to a ".part" file that takes the place of the target once it is
 * closed.
 */
#include "exchange/xlswriter.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <cstring>

namespace XlsWriter {

namespace {

// Little-endian record builder.
class Record
{
public:
    explicit Record(quint16 type) : m_type(type) {}
    Record &u8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    Record &u16(quint16 v)
    {
        m_data.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    // Low word first, and each word low byte first: 0x12345678 is stored as 78 56 34 12.
    Record &u32(quint32 v) { return u16(quint16(v & 0xFFFF)).u16(quint16(v >> 16)); }
    Record &f64(double v)
    {
        char bytes[8];
        std::memcpy(bytes, &v, 8);   // IEEE 754, little-endian on every platform we build for
        m_data.append(bytes, 8);
        return *this;
    }
    // ShortXLUnicodeString (names of fonts and sheets), stored as UTF-16
    Record &shortText(const QString &s)
    {
        // The length has one byte, so the name is cut to 255 UTF-16 units.
        const QString t = s.left(255);
        u8(quint8(t.size()));
        u8(0x01);
        for (QChar c : t)
            u16(c.unicode());
        return *this;
    }
    void appendTo(QByteArray &out) const
    {
        // The length has two bytes and nothing here splits the content, so a record built this way
        // must stay within BIFF8's 8,224 bytes. The text table can be longer and does its own
        // splitting.
        QByteArray header(4, Qt::Uninitialized);
        header[0] = char(m_type & 0xFF);
        header[1] = char(m_type >> 8);
        header[2] = char(m_data.size() & 0xFF);
        header[3] = char(m_data.size() >> 8);
        out.append(header).append(m_data);
    }

private:
    quint16 m_type;
    QByteArray m_data;
};

// Starts a substream: kind 0x0005 is the workbook globals, 0x0010 a worksheet. 0x0600 is the
// version, BIFF8. Each needs a matching eof.
void bof(QByteArray &out, quint16 kind)
{
    Record(0x0809).u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x00000006).appendTo(out);
}

void eof(QByteArray &out)
{
    Record(0x000A).appendTo(out);
}

void font(QByteArray &out)
{
    // The height is in twentieths of a point, so 220 is 11 pt; 400 is the normal weight and 0x86
    // the simplified Chinese character set.
    Record(0x0031).u16(220).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0x86).u8(0).shortText(QStringLiteral("宋体")).appendTo(out);
}

void xf(QByteArray &out, bool style)
{
    Record r(0x00E0);
    r.u16(0).u16(0);                      // font 0, general format
    r.u16(style ? 0xFFF5 : 0x0001);       // style XF (parent none) or cell XF (locked, parent 0)
    r.u8(0x20).u8(0).u8(0);               // bottom aligned, no rotation, no indent
    r.u8(style ? 0x00 : 0xF8);            // attributes of this XF
    r.u32(0).u32(0);                      // no borders
    r.u16(0x20C0);                        // default pattern colours
    r.appendTo(out);
}

// The shared-string table: every distinct text once; cells name their text by its index.
class SharedStrings
{
public:
    explicit SharedStrings(int *cutCells) : m_cut(cutCells) {}

    quint32 indexOf(const QString &text)
    {
        // Counts uses, not texts, because the table's header wants both numbers. It therefore must
        // be called once for each cell written.
        ++m_references;
        // Cut before the lookup, so that long texts which agree in the part that is kept share one
        // entry.
        const QString t = cellText(text, m_cut);
        const auto found = m_index.constFind(t);
        if (found != m_index.constEnd())
            return *found;
        // The index is the text's position in m_texts, so the list and the hash must grow together
        // and the order must not change afterwards.
        const quint32 i = quint32(m_texts.size());
        m_index.insert(t, i);
        m_texts.append(t);
        return i;
    }

    // SST with its CONTINUE records: a record carries at most 8,224 bytes; a string's header
    // (length and flags) is never split, and a string continued in a new record starts that
    // record with its flags byte again.
    void appendTo(QByteArray &out) const
    {
        constexpr int Limit = 8224;
        QByteArray record;
        quint16 type = 0x00FC;
        auto put16 = [&record](quint16 v) { record.append(char(v & 0xFF)).append(char(v >> 8)); };
        auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)); put16(quint16(v >> 16)); };
        // Writes the collected bytes as one record and switches the type, so the first record is
        // the SST and those after it are CONTINUE records.
        auto flush = [&] {
            QByteArray header(4, Qt::Uninitialized);
            header[0] = char(type & 0xFF);
            header[1] = char(type >> 8);
            header[2] = char(record.size() & 0xFF);
            header[3] = char(record.size() >> 8);
            out.append(header).append(record);
            record.clear();
            type = 0x003C;
        };
        put32(m_references);
        put32(quint32(m_texts.size()));
        for (const QString &t : m_texts) {
            // Starts a new record unless the three header bytes and at least one character fit: at
            // 8,219 bytes they just do (8,224), at 8,220 they do not. An empty text needs the
            // header alone.
            if (record.size() + 3 + (t.isEmpty() ? 0 : 2) > Limit)
                flush();
            put16(quint16(t.size()));
            record.append(char(0x01));
            qsizetype at = 0;
            while (at < t.size()) {
                // A text of 5,000 characters whose header ends at byte 11 puts 4,106 characters
                // here and fills 8,223 bytes. The odd byte gives no room, so the record is
                // flushed, and the other 894 characters follow the new flags byte.
                const qsizetype room = (Limit - record.size()) / 2;
                if (room == 0) {
                    flush();
                    record.append(char(0x01));   // the continued characters are UTF-16 too
                    continue;
                }
                const qsizetype n = qMin(room, t.size() - at);
                for (qsizetype i = at; i < at + n; ++i)
                    put16(t.at(i).unicode());
                at += n;
            }
        }
        // Writes what is left; with no texts at all this is an SST holding just the two zero
        // counts.
        flush();
    }

private:
    int *m_cut;
    quint32 m_references = 0;
    QHash<QString, quint32> m_index;
    QStringList m_texts;
};

QByteArray sheetStream(const SheetTable &table, qint64 first, qint64 count, qint64 &done, qint64 total,
                       const ExportProgress &progress, SharedStrings &strings)
{
    QByteArray out;
    bof(out, 0x0010);
    const int columns = int(table.captions.size());
    // DIMENSIONS gives the first row and one past the last, then the same for columns. The caption
    // row makes that count + 1.
    Record(0x0200).u32(0).u32(quint32(count + 1)).u16(0).u16(quint16(columns)).u16(0).appendTo(out);
    for (int c = 0; c < columns; ++c)
        if (!table.captions.at(c).isEmpty())
            Record(0x00FD).u16(0).u16(quint16(c)).u16(15).u32(strings.indexOf(table.captions.at(c))).appendTo(out);
    for (qint64 i = 0; i < count; ++i) {
        const QList<QVariant> &row = table.rows.at(first + i);
        // Row 0 holds the captions. With at most 65,535 data rows in a sheet, i + 1 still fits 16
        // bits.
        const quint16 rw = quint16(i + 1);
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            // No record is written for an invalid value, which leaves the cell blank.
            if (!v.isValid())
                continue;
            const QMetaType t = v.metaType();
            // Only these three types become numeric cells; values of other types are stored as
            // their text. XF 15 is the cell format defined in the globals.
            if (t == QMetaType::fromType<double>() || t == QMetaType::fromType<int>() || t == QMetaType::fromType<qint64>())
                Record(0x0203).u16(rw).u16(quint16(c)).u16(15).f64(v.toDouble()).appendTo(out);
            else if (!v.toString().isEmpty())   // an empty text is a blank cell (readers refuse empty shared strings)
                Record(0x00FD).u16(rw).u16(quint16(c)).u16(15).u32(strings.indexOf(v.toString())).appendTo(out);
        }
        ++done;
        // `done` runs on across the sheets, so progress is measured against the whole table, not
        // the current sheet.
        if (progress && (done % 2000 == 0 || done == total))
            progress(done, total);
    }
    // WINDOW2: grid lines, headers, zeros shown; the first sheet selected and shown
    Record(0x023E).u16(first == 0 ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0).appendTo(out);
    eof(out);
    return out;
}

} // namespace

QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress,
              int *cutCells)
{
    SharedStrings strings(cutCells);
    // sheets of at most MaxRowsPerSheet rows, the caption row included
    const qint64 perSheet = MaxRowsPerSheet - 1;
    const qint64 total = table.rows.size();
    QList<QByteArray> sheets;
    QStringList names;
    qint64 done = 0;
    // The test for 0 gives an empty table one sheet with its captions. 70,000 rows give two
    // sheets, of 65,535 and 4,465 data rows.
    for (qint64 first = 0; first == 0 || first < total; first += perSheet) {
        const qint64 count = qMin(perSheet, total - first);
        sheets.append(sheetStream(table, first, count, done, total, progress, strings));
        QString name = sheetName.trimmed().isEmpty() ? QStringLiteral("Sheet") : sheetName.trimmed();
        // The sheet has already been appended, so the second one sees a size of 2 and gets the
        // suffix "2"; the first keeps the plain name.
        if (!sheets.isEmpty() && sheets.size() > 1)
            name += QString::number(sheets.size());
        names.append(name.left(31));
    }

    // Serialised only now, since each sheet adds texts and references to the table.
    QByteArray sst;
    strings.appendTo(sst);

    // globals: their size does not depend on the offsets, so build once to measure
    auto globals = [&](const QList<quint32> &offsets) {
        QByteArray out;
        bof(out, 0x0005);
        Record(0x0042).u16(1200).appendTo(out);   // UTF-16 text
        Record(0x003D).u16(0).u16(0).u16(0x3A00).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).appendTo(out);
        for (int i = 0; i < 5; ++i)
            font(out);
        // Fifteen style XFs take the indexes 0 to 14, which makes the cell XF that follows number
        // 15, the one the cell records name. Adding or removing one here would break that.
        for (int i = 0; i < 15; ++i)
            xf(out, true);
        xf(out, false);   // XF 15: the cells
        Record(0x0293).u16(0x8000).u8(0).u8(0xFF).appendTo(out);   // the built-in style "Normal"
        for (int i = 0; i < sheets.size(); ++i)
            Record(0x0085).u32(offsets.value(i)).u16(0).shortText(names.at(i)).appendTo(out);
        out.append(sst);
        eof(out);
        return out;
    };
    QList<quint32> offsets;
    // Measured with zeros as offsets, which take four bytes whatever their value. If the globals
    // had 2,000 bytes and the first sheet 500, the sheets would start at 2,000 and 2,500.
    quint32 at = quint32(globals(QList<quint32>(sheets.size(), 0)).size());
    for (const QByteArray &s : sheets) {
        offsets.append(at);
        at += quint32(s.size());
    }
    QByteArray workbook = globals(offsets);
    for (const QByteArray &s : sheets)
        workbook.append(s);

    // the OLE2 container, written through a temporary file
    gsf_init();
    // Kept beside the target, so the final rename stays within one directory.
    const QString partial = path + QStringLiteral(".part");
    GError *error = nullptr;
    GsfOutput *sink = gsf_output_stdio_new(QFile::encodeName(partial).constData(), &error);
    if (!sink) {
        const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("不能建立文件");
        if (error)
            g_error_free(error);
        return reason;
    }
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    // The container keeps its own reference to the sink, so ours can be dropped at once.
    g_object_unref(sink);
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = gsf_output_write(stream, gsize(workbook.size()), reinterpret_cast<const guint8 *>(workbook.constData()));
    // The close stands before `&& ok` so that it runs even after a failed write. The stream must
    // be closed before its container, whose own close completes the file.
    ok = gsf_output_close(stream) && ok;
    g_object_unref(stream);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (!ok) {
        QFile::remove(partial);
        return QStringLiteral("写入文件失败");
    }
    // QFile::rename does not replace an existing file, so the old one is removed first, and only
    // after the new one has been written completely.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("写入文件失败");
    }
    return QString();
}

} // namespace XlsWriter
