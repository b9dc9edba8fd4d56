/*
 * Walks a BIFF8 stream record by record and collects cell values in a Book. read() first goes
 * through the workbook's global records for the date mode, the formats and the sheet offsets; then
 * readSheet() jumps to each offset and stores cells through put(). One Reader serves both passes,
 * and its position is shared state: formulaString() moves it on past the formula being read.
 * Record types without a case are passed over.
 */
#include "exchange/biffcells.h"

#include <cstring>

namespace BiffCells {

namespace {

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    BoundSheet = 0x0085,
    DateMode = 0x0022,
    Format = 0x041E,
    Xf = 0x00E0,
    Number = 0x0203,
    Rk = 0x027E,
    MulRk = 0x00BD,
    Formula = 0x0006,
    String = 0x0207,
    Continue = 0x003C,
    BoolErr = 0x0205,
};

// A cursor over records made of a two-byte type, a two-byte length and the data. m_next points
// behind the current record. The bytes are held by reference and data() is a view into them, so
// the array must outlive the reader, while a view taken earlier stays usable after next().
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    // Does not test the offset for being negative; read() checks the range before a sheet is
    // opened.
    bool at(qsizetype offset)
    {
        m_next = offset;
        return next();
    }
    // Steps to the next record; false at the end of the stream or on a record cut short.
    bool next()
    {
        if (m_next + 4 > m_bytes.size())
            return false;
        m_type = u16(m_next);
        const qsizetype length = u16(m_next + 2);
        // Tested before the slice is taken, so that a false length cannot reach past the stream.
        if (m_next + 4 + length > m_bytes.size())
            return false;
        m_data = QByteArrayView(m_bytes).sliced(m_next + 4, length);
        m_next += 4 + length;
        return true;
    }
    quint16 type() const { return m_type; }
    QByteArrayView data() const { return m_data; }
    // The type of the record after this one, or 0.
    quint16 peekType() const { return m_next + 4 <= m_bytes.size() ? u16(m_next) : 0; }

private:
    // The cast to quint8 keeps a byte of 0x80 or more from being extended as a negative number.
    quint16 u16(qsizetype i) const { return quint8(m_bytes[i]) | quint16(quint8(m_bytes[i + 1]) << 8); }

    const QByteArray &m_bytes;
    qsizetype m_next = 0;
    quint16 m_type = 0;
    QByteArrayView m_data;
};

// Gives 0 when the field lies outside the record, so callers may read from a short record without
// a check of their own.
quint16 u16(QByteArrayView d, qsizetype i)
{
    return i + 2 <= d.size() ? quint16(quint8(d[i]) | (quint8(d[i + 1]) << 8)) : 0;
}

quint32 u32(QByteArrayView d, qsizetype i)
{
    return i + 4 <= d.size() ? quint32(u16(d, i)) | (quint32(u16(d, i + 2)) << 16) : 0;
}

double f64(QByteArrayView d, qsizetype i)
{
    double v = 0;
    if (i + 8 <= d.size())
        std::memcpy(&v, d.data() + i, 8);   // little-endian, as the hosts this runs on
    return v;
}

// Bit 1 marks a 30-bit integer and bit 0 a division by 100: 4939 has both set, 4939 >> 2 is 1234,
// and the result is 12.34.
double rkValue(quint32 rk)
{
    double v = 0;
    if (rk & 0x02) {
        // The shift is done on a signed value, so negative integers keep their sign.
        v = double(qint32(rk) >> 2);
    } else {
        // Without bit 1 these are the upper 30 bits of a double whose other bits are zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Characters of a BIFF8 string from `at`: compressed (one byte each) or UTF-16.
QString chars(QByteArrayView d, qsizetype at, qsizetype count, bool wide)
{
    if (wide) {
        // A count larger than the record holds is cut to what is there; formulaString() relies on
        // this to see how much is still to come.
        count = std::min(count, (d.size() - at) / 2);
        QString text(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            text[i] = QChar(u16(d, at + 2 * i));
        return text;
    }
    count = std::min(count, d.size() - at);
    return count > 0 ? QString::fromLatin1(d.data() + at, count) : QString();
}

// An XLUnicodeString whose length takes `lengthBytes` bytes, at `at`.
QString unicodeString(QByteArrayView d, qsizetype at, int lengthBytes)
{
    const qsizetype count = lengthBytes == 1 ? (at < d.size() ? quint8(d[at]) : 0) : u16(d, at);
    at += lengthBytes;
    if (at >= d.size())
        return QString();
    const quint8 flags = quint8(d[at++]);
    if (flags & 0x08)
        at += 2;   // rich text runs follow the characters
    if (flags & 0x04)
        at += 4;   // so does an extension
    return chars(d, at, count, flags & 0x01);
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A later cell at the same place replaces the earlier one. The sizes only grow: a cell in row 9
// makes rows at least 10.
void put(Sheet &sheet, quint32 row, quint32 column, Cell cell)
{
    sheet.cells.insert(key(row, column), std::move(cell));
    sheet.rows = std::max(sheet.rows, int(row) + 1);
    sheet.columns = std::max(sheet.columns, int(column) + 1);
}

// The text of a formula's string result: the STRING record after it, with its continuations.
QString formulaString(Reader &r)
{
    while (r.peekType() != 0 && r.peekType() != String) {
        // a shared or array formula's record may sit between them
        if (!r.next() || r.type() == Eof)
            return QString();
        // Another cell begins before any STRING record, so this formula has no stored text.
        if (r.type() == Formula || r.type() == Number || r.type() == Rk || r.type() == MulRk)
            return QString();
    }
    if (!r.next() || r.type() != String)
        return QString();
    const QByteArrayView d = r.data();
    qsizetype left = u16(d, 0);
    if (d.size() < 3)
        return QString();
    bool wide = quint8(d[2]) & 0x01;
    QString text = chars(d, 3, left, wide);
    // What remains is in CONTINUE records: of 9000 characters with 8221 in the first record, 779
    // are left.
    left -= text.size();
    while (left > 0 && r.peekType() == Continue && r.next()) {
        const QByteArrayView c = r.data();
        if (c.isEmpty())
            break;
        wide = quint8(c[0]) & 0x01;   // each continuation says its own width
        const QString more = chars(c, 1, left, wide);
        text += more;
        left -= more.size();
    }
    return text;
}

bool readSheet(Reader &r, qsizetype offset, Sheet &sheet)
{
    if (!r.at(offset) || r.type() != Bof)
        return false;
    while (r.next() && r.type() != Eof) {
        const QByteArrayView d = r.data();
        // Read before the type is known; only the cell records below use these two as row and
        // column.
        const quint16 row = u16(d, 0);
        const quint16 column = u16(d, 2);
        switch (r.type()) {
        case Number:
            if (d.size() >= 14)
                put(sheet, row, column, {Cell::Kind::Number, f64(d, 6), {}, u16(d, 4), false});
            break;
        case Rk:
            if (d.size() >= 10)
                put(sheet, row, column, {Cell::Kind::Number, rkValue(u32(d, 6)), {}, u16(d, 4), false});
            break;
        case MulRk: {
            // the first column, then six bytes per cell, then the last column
            for (qsizetype at = 4, c = column; at + 6 <= d.size() - 2; at += 6, ++c)
                put(sheet, row, quint32(c), {Cell::Kind::Number, rkValue(u32(d, at + 2)), {}, u16(d, at), false});
            break;
        }
        case BoolErr:
            if (d.size() >= 8)
                put(sheet, row, column,
                    d[7] ? Cell{Cell::Kind::Error, 0, errorText(quint8(d[6])), u16(d, 4), false}
                         : Cell{Cell::Kind::Boolean, double(quint8(d[6]) != 0), {}, u16(d, 4), false});
            break;
        case Formula: {
            if (d.size() < 14)
                break;
            Cell cell{Cell::Kind::Number, 0, {}, u16(d, 4), true};
            // 0xFFFF in the last two bytes of the result field means that it is no number: byte 6
            // then gives the kind and byte 8 the boolean or error code.
            if (u16(d, 12) != 0xFFFF) {
                cell.number = f64(d, 6);
            } else {
                switch (quint8(d[6])) {
                case 0: cell.kind = Cell::Kind::Text; cell.text = formulaString(r); break;
                case 1: cell.kind = Cell::Kind::Boolean; cell.number = quint8(d[8]) != 0; break;
                case 2: cell.kind = Cell::Kind::Error; cell.text = errorText(quint8(d[8])); break;
                default: cell.kind = Cell::Kind::Text; cell.text = QLatin1String(""); break;   // an empty text
                }
            }
            put(sheet, row, column, std::move(cell));
            break;
        }
        default:
            break;
        }
    }
    return true;
}

} // namespace

bool read(const QByteArray &stream, Book *book)
{
    Reader r(stream);
    if (!r.at(0) || r.type() != Bof || u16(r.data(), 0) != 0x0600)
        return false;   // not BIFF8
    // Collected first, because reading a sheet moves the same reader away from the global records.
    QList<qsizetype> offsets;
    while (r.next() && r.type() != Eof) {
        const QByteArrayView d = r.data();
        switch (r.type()) {
        case BoundSheet: offsets << qsizetype(u32(d, 0)); break;
        case DateMode: book->date1904 = u16(d, 0) == 1; break;
        case Format: book->formats.insert(u16(d, 0), unicodeString(d, 2, 2)); break;
        // Appended in stream order, so that a cell's xf is an index into this list.
        case Xf: book->xfFormats << u16(d, 2); break;
        default: break;
        }
    }
    for (qsizetype offset : offsets) {
        Sheet sheet;
        // A BOUNDSHEET record cut short yields offset 0 and fails here. On failure the book may
        // already hold formats and earlier sheets, so its content must not be used.
        if (offset <= 0 || offset >= stream.size() || !readSheet(r, offset, sheet))
            return false;
        book->sheets << std::move(sheet);
    }
    return true;
}

} // namespace BiffCells
