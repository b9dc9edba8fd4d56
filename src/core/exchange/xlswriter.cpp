#include "exchange/xlswriter.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>

#include <QByteArray>
#include <QFile>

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
    Record &u32(quint32 v) { return u16(quint16(v & 0xFFFF)).u16(quint16(v >> 16)); }
    Record &f64(double v)
    {
        char bytes[8];
        std::memcpy(bytes, &v, 8);   // IEEE 754, little-endian on every platform we build for
        m_data.append(bytes, 8);
        return *this;
    }
    // XLUnicodeString with a 1- or 2-byte length, always stored as UTF-16
    Record &text(const QString &s, bool shortLength)
    {
        const QString t = s.left(shortLength ? 255 : MaxTextLength);
        if (shortLength)
            u8(quint8(t.size()));
        else
            u16(quint16(t.size()));
        u8(0x01);
        for (QChar c : t)
            u16(c.unicode());
        return *this;
    }
    void appendTo(QByteArray &out) const
    {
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
    Record(0x0031).u16(220).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0x86).u8(0).text(QStringLiteral("宋体"), true).appendTo(out);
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

QByteArray sheetStream(const SheetTable &table, qint64 first, qint64 count, qint64 &done, qint64 total,
                       const ExportProgress &progress)
{
    QByteArray out;
    bof(out, 0x0010);
    const int columns = int(table.captions.size());
    Record(0x0200).u32(0).u32(quint32(count + 1)).u16(0).u16(quint16(columns)).u16(0).appendTo(out);
    for (int c = 0; c < columns; ++c)
        Record(0x0204).u16(0).u16(quint16(c)).u16(15).text(table.captions.at(c), false).appendTo(out);
    for (qint64 i = 0; i < count; ++i) {
        const QList<QVariant> &row = table.rows.at(first + i);
        const quint16 rw = quint16(i + 1);
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid())
                continue;
            const QMetaType t = v.metaType();
            if (t == QMetaType::fromType<double>() || t == QMetaType::fromType<int>() || t == QMetaType::fromType<qint64>())
                Record(0x0203).u16(rw).u16(quint16(c)).u16(15).f64(v.toDouble()).appendTo(out);
            else
                Record(0x0204).u16(rw).u16(quint16(c)).u16(15).text(v.toString(), false).appendTo(out);
        }
        ++done;
        if (progress && (done % 2000 == 0 || done == total))
            progress(done, total);
    }
    // WINDOW2: grid lines, headers, zeros shown; the first sheet selected and shown
    Record(0x023E).u16(first == 0 ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0).appendTo(out);
    eof(out);
    return out;
}

} // namespace

QString write(const QString &path, const QString &sheetName, const SheetTable &table, const ExportProgress &progress)
{
    // sheets of at most MaxRowsPerSheet rows, the caption row included
    const qint64 perSheet = MaxRowsPerSheet - 1;
    const qint64 total = table.rows.size();
    QList<QByteArray> sheets;
    QStringList names;
    qint64 done = 0;
    for (qint64 first = 0; first == 0 || first < total; first += perSheet) {
        const qint64 count = qMin(perSheet, total - first);
        sheets.append(sheetStream(table, first, count, done, total, progress));
        QString name = sheetName.trimmed().isEmpty() ? QStringLiteral("Sheet") : sheetName.trimmed();
        if (!sheets.isEmpty() && sheets.size() > 1)
            name += QString::number(sheets.size());
        names.append(name.left(31));
    }

    // globals: their size does not depend on the offsets, so build once to measure
    auto globals = [&](const QList<quint32> &offsets) {
        QByteArray out;
        bof(out, 0x0005);
        Record(0x0042).u16(1200).appendTo(out);   // UTF-16 text
        Record(0x003D).u16(0).u16(0).u16(0x3A00).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).appendTo(out);
        for (int i = 0; i < 5; ++i)
            font(out);
        for (int i = 0; i < 15; ++i)
            xf(out, true);
        xf(out, false);   // XF 15: the cells
        Record(0x0293).u16(0x8000).u8(0).u8(0xFF).appendTo(out);   // the built-in style "Normal"
        for (int i = 0; i < sheets.size(); ++i)
            Record(0x0085).u32(offsets.value(i)).u16(0).text(names.at(i), true).appendTo(out);
        eof(out);
        return out;
    };
    QList<quint32> offsets;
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
    g_object_unref(sink);
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = gsf_output_write(stream, gsize(workbook.size()), reinterpret_cast<const guint8 *>(workbook.constData()));
    ok = gsf_output_close(stream) && ok;
    g_object_unref(stream);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (!ok) {
        QFile::remove(partial);
        return QStringLiteral("写入文件失败");
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("写入文件失败");
    }
    return QString();
}

} // namespace XlsWriter
