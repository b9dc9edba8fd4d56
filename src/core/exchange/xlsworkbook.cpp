/*
 * Reads an Excel 97-2003 workbook into text rows by combining two sources. libgsf extracts the
 * workbook stream, which is first checked for texts freexl cannot take; then freexl opens the file
 * and supplies sheet names, sizes and plain cell values. BiffCells parses the same stream for what
 * freexl lacks, formula results and raw date serials, and readSheet merges both cell by cell. If
 * that second parse fails, the sheets are still read from freexl alone. readableOle2Workbook
 * stands apart: it tests whether a workbook stream can be read to its end.
 */
#include "exchange/workbookformats.h"

#include "exchange/biffcells.h"
#include "exchange/zipreader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cmath>

namespace SheetReader {

namespace {

// ----- Excel 97-2003 -----

QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在或不能读取");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("不是Excel工作簿文件");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有Excel工作簿");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("文件严重损坏");
    default:
        return QStringLiteral("文件已损坏或不完整（错误 %1）").arg(code);
    }
}

// The workbook stream of an OLE2 file, or nothing.
std::optional<QByteArray> workbookStream(const QString &path)
{
    gsf_init();
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!file)
        return std::nullopt;
    std::optional<QByteArray> out;
    if (GsfInfile *ole = gsf_infile_msole_new(file, nullptr)) {
        if (GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook")) {
            const gsf_off_t size = gsf_input_size(stream);
            // The size is checked before the buffer is allocated. gsf_input_read gives null when
            // it cannot deliver the full size, and then the result stays empty instead of holding
            // half a stream.
            if (size > 0 && size < ZipReader::MaxEntrySize) {
                QByteArray bytes(qsizetype(size), Qt::Uninitialized);
                if (gsf_input_read(stream, size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
                    out = std::move(bytes);
            }
            g_object_unref(stream);
        }
        g_object_unref(ole);
    }
    g_object_unref(file);
    return out;
}

// freexl reads a shared string that continues over one record boundary, not over more: the
// rest of a longer text would be read past its record. Such a workbook (a text of more than
// about 4,000 Chinese characters) is refused before freexl sees it.
QString textsTooLongForFreexl(const std::optional<QByteArray> &stream)
{
    if (!stream)
        return QString();   // not BIFF8 or unreadable here: freexl gives its own answer
    const QByteArray &w = *stream;
    auto u16 = [&w](qsizetype at) -> quint32 { return quint8(w[at]) | (quint32(quint8(w[at + 1])) << 8); };
    // the records of the shared-string table: SST and the CONTINUE records after it
    QList<QByteArray> parts;
    // Each record is a 4-byte header, type and body length, both little-endian, followed by the
    // body. A record that claims to run past the end of the stream stops the walk.
    for (qsizetype at = 0; at + 4 <= w.size();) {
        const quint32 type = u16(at);
        const qsizetype length = u16(at + 2);
        if (at + 4 + length > w.size())
            break;
        if (type == 0x00FC)
            parts.append(w.mid(at + 4, length));
        else if (type == 0x003C && !parts.isEmpty())
            parts.append(w.mid(at + 4, length));
        else if (!parts.isEmpty() || type == 0x000A)
            break;   // the table ended, or the globals did
        at += 4 + length;
    }
    // The first part opens with two 32-bit counts. The texts start at offset 8, and the second
    // count, at offset 4, says how many are stored: bytes 03 00 00 00 mean three.
    if (parts.isEmpty() || parts.first().size() < 8)
        return QString();
    int part = 0;
    qsizetype at = 8;
    const quint32 count = quint32(quint8(parts[0][4])) | (quint32(quint8(parts[0][5])) << 8) |
                          (quint32(quint8(parts[0][6])) << 16) | (quint32(quint8(parts[0][7])) << 24);
    auto byte = [&](qsizetype i) { return quint8(parts[part][i]); };
    for (quint32 i = 0; i < count; ++i) {
        // A text may start exactly where a part ends; it then begins at offset 0 of the next part,
        // with its own header and no extra flags byte.
        if (at >= parts[part].size()) {
            if (++part >= parts.size())
                return QString();
            at = 0;
        }
        if (at + 3 > parts[part].size())
            return QString();
        // The header of a text is a 16-bit character count and a flags byte. Bit 0x01 means two
        // bytes per character, 0x08 adds a count of 4-byte formatting runs, and 0x04 adds the size
        // of a phonetic block. Runs and block follow the characters, so their length is gathered
        // in `extra`.
        quint32 characters = byte(at) | (quint32(byte(at + 1)) << 8);
        const quint8 flags = byte(at + 2);
        at += 3;
        qsizetype extra = 0;
        if (flags & 0x08) {
            extra += 4 * qsizetype(byte(at) | (quint32(byte(at + 1)) << 8));
            at += 2;
        }
        if (flags & 0x04) {
            extra += qsizetype(byte(at) | (quint32(byte(at + 1)) << 8) | (quint32(byte(at + 2)) << 16));
            at += 4;
        }
        int width = (flags & 0x01) ? 2 : 1;
        int boundaries = 0;
        while (characters > 0) {
            // Whole characters that still fit in this part. For a first text of 9,000 two-byte
            // characters in parts of 8,224 bytes, `at` is 11 and room is 4,106; 4,894 remain. The
            // next part holds 4,111, so a second boundary is crossed and the workbook is refused.
            // With 5,000 characters, 894 remain after the first boundary and the text passes.
            const qsizetype room = (parts[part].size() - at) / width;
            if (qsizetype(characters) <= room) {
                at += qsizetype(characters) * width;
                characters = 0;
                break;
            }
            characters -= quint32(room);
            if (++part >= parts.size())
                return QString();
            if (++boundaries > 1)
                return QStringLiteral("工作簿中有很长的文字（超过约4000个汉字），高速模式不能读取，请使用兼容模式载入");
            // Characters that continue in a new part are preceded by a fresh flags byte, so the
            // width can change in the middle of a text and the characters resume at offset 1.
            width = (byte(0) & 0x01) ? 2 : 1;
            at = 1;
        }
        at += extra;
        // Runs and phonetic data cross a boundary without a flags byte, so the position simply
        // carries over: 8,300 in a part of 8,224 bytes becomes 76 in the next. These crossings do
        // not count towards the refusal.
        while (part < parts.size() && at > parts[part].size()) {
            at -= parts[part].size();
            ++part;
        }
        if (part >= parts.size())
            return QString();
    }
    return QString();
}

// One open workbook. It owns the freexl handle from a successful freexl_open until destruction;
// open must succeed before readSheet is called.
class XlsWorkbook : public WorkbookReader
{
public:
    ~XlsWorkbook() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(const QString &path, QString *error)
    {
        // This check has to come before freexl_open, since it exists to keep such a file away from
        // freexl.
        const std::optional<QByteArray> stream = workbookStream(path);
        const QString refused = textsTooLongForFreexl(stream);
        if (!refused.isEmpty()) {
            *error = refused;
            return false;
        }
        const void *handle = nullptr;
        const int status = freexl_open(QFile::encodeName(path).constData(), &handle);
        if (status == FREEXL_OK && !handle) {
            *error = QStringLiteral("文件已损坏或不完整");
            return false;
        }
        if (status != FREEXL_OK) {
            *error = freexlError(status);
            return false;
        }
        // From here on the destructor closes the handle, so the later failure returns need no
        // clean-up of their own.
        m_handle = handle;
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
            *error = QStringLiteral("工作簿中没有工作表");
            return false;
        }
        // freexl takes the sheet index as an unsigned short, hence the upper bound.
        for (unsigned int s = 0; s < count && s < 65535; ++s) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)s, &name) != FREEXL_OK) {
                *error = freexlError(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
                return false;
            }
            m_names.append(QString::fromUtf8(name));
        }
        // formula results and date serials, which freexl does not give
        m_cellsRead = stream && BiffCells::read(*stream, &m_cells) && m_cells.sheets.size() == m_names.size();
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, SheetData &out, QString *error) override
    {
        if (index < 0 || index >= m_names.size()) {
            *error = QStringLiteral("工作表不存在");
            return false;
        }
        // freexl keeps one active sheet per handle, and the size and cell calls below refer to it,
        // so the selection has to come first.
        int status = freexl_select_active_worksheet(m_handle, (unsigned short)index);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (status == FREEXL_OK)
            status = freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount);
        if (status != FREEXL_OK) {
            *error = freexlError(status);
            return false;
        }
        // m_cellsRead implies that BiffCells found as many sheets as freexl, which is what makes
        // the shared index valid.
        const BiffCells::Sheet *read = m_cellsRead ? &m_cells.sheets.at(index) : nullptr;
        // The grid covers the larger extent of both sources, as formula cells may lie outside
        // freexl's. With 10 rows by 3 columns from freexl and 12 by 4 from BiffCells, it is 12 by
        // 4. The product is checked in 64 bits before memory is reserved.
        const unsigned int allRows = read ? std::max(rowCount, unsigned(read->rows)) : rowCount;
        const int allColumns = read ? std::max(int(columnCount), read->columns) : int(columnCount);
        if (qint64(allRows) * qint64(allColumns) > MaxSheetCells) {
            *error = tooManyCells();
            return false;
        }
        QList<QStringList> rows;
        rows.reserve(qsizetype(allRows));
        for (unsigned int r = 0; r < allRows; ++r) {
            QStringList cells;
            cells.reserve(allColumns);
            for (int c = 0; c < allColumns; ++c) {
                FreeXL_CellValue v;
                // Positions outside freexl's extent keep this type and reach the default branch,
                // where a formula result can still fill them.
                v.type = FREEXL_CELL_NULL;
                if (r < rowCount && c < columnCount) {
                    status = freexl_get_cell_value(m_handle, r, (unsigned short)c, &v);
                    if (status != FREEXL_OK) {
                        *error = freexlError(status);
                        return false;
                    }
                }
                const BiffCells::Cell *own = nullptr;
                if (read) {
                    const auto it = read->cells.constFind(BiffCells::key(r, quint32(c)));
                    own = it == read->cells.constEnd() ? nullptr : &*it;
                }
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cells.append(QString::number(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells.append(numberText(v.value.double_value));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // from the serial: freexl's own dates go wrong from March 2100 on
                    if (own && own->kind == BiffCells::Cell::Kind::Number) {
                        const DateKind kind = v.type == FREEXL_CELL_DATE ? DateKind::Date
                                              : v.type == FREEXL_CELL_TIME ? DateKind::Time : DateKind::DateTime;
                        cells.append(dateText(own->number, kind, m_cells.date1904));
                        break;
                    }
                    // Without a serial from BiffCells, the date text freexl made is used as it is.
                    Q_FALLTHROUGH();
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: {
                    QString text = QString::fromUtf8(v.value.text_value);
                    // A null QString stands for a cell without content, an empty one for a cell
                    // that holds an empty text; the two are kept apart here.
                    cells.append(text.isNull() ? QLatin1String("") : text);
                    break;
                }
                default:
                    cells.append(own && own->formula ? formulaText(*own) : QString());
                    break;
                }
            }
            rows.append(std::move(cells));
        }
        // `out` is assigned only once the whole sheet has been read, so a failure leaves the
        // caller's data as it was.
        out = tableFromRows(std::move(rows));
        return true;
    }

private:
    // The cached result of a formula cell, as the cell shows it.
    QString formulaText(const BiffCells::Cell &cell) const
    {
        switch (cell.kind) {
        case BiffCells::Cell::Kind::Text:
        case BiffCells::Cell::Kind::Error:
            return cell.text.isNull() ? QLatin1String("") : cell.text;
        case BiffCells::Cell::Kind::Boolean:
            // as freexl gives a flag typed into a cell, and LibreOffice a flag a formula gives
            return cell.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        case BiffCells::Cell::Kind::Number: {
            // An xf index outside the table falls back to format 0, which kindOfFormat does not
            // treat as a date, so the result appears as a plain number.
            const int id = cell.xf >= 0 && cell.xf < m_cells.xfFormats.size() ? m_cells.xfFormats.at(cell.xf) : 0;
            const DateKind kind = kindOfFormat(id, m_cells.formats.value(id));
            return kind == DateKind::None ? numberText(cell.number) : dateText(cell.number, kind, m_cells.date1904);
        }
        }
        return QString();
    }

    const void *m_handle = nullptr;
    QStringList m_names;
    BiffCells::Book m_cells;
    // False when the stream could not be extracted or parsed, or its sheet count differs from
    // freexl's; m_cells must not be used then.
    bool m_cellsRead = false;
};

} // namespace

std::unique_ptr<WorkbookReader> openXlsHere(const QString &path, QString *error)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->open(path, error))
        return nullptr;
    return book;
}

// Tests that the stream's bytes can be fetched, without parsing the records in them.
bool readableOle2Workbook(const QString &path)
{
    gsf_init();
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!file)
        return false;
    bool readable = false;
    if (GsfInfile *ole = gsf_infile_msole_new(file, nullptr)) {
        for (const char *name : {"Workbook", "Book"}) {   // Excel 97 and later, Excel 5 and 95
            if (GsfInput *stream = gsf_infile_child_by_name(ole, name)) {
                const gsf_off_t size = gsf_input_size(stream);
                // The buffer is at most 1 MiB and is reused: a stream of 2.5 MiB is fetched as 1,
                // 1 and 0.5 MiB. An empty stream counts as unreadable, so the next name is tried.
                QByteArray bytes(qsizetype(qMin<gsf_off_t>(size, 1 << 20)), Qt::Uninitialized);
                gsf_off_t left = size;
                readable = size > 0;
                while (readable && left > 0) {   // every sector of the stream is there
                    const gsf_off_t part = qMin<gsf_off_t>(left, bytes.size());
                    readable = gsf_input_read(stream, size_t(part), reinterpret_cast<guint8 *>(bytes.data())) != nullptr;
                    left -= part;
                }
                g_object_unref(stream);
            }
            if (readable)
                break;
        }
        g_object_unref(ole);
    }
    g_object_unref(file);
    return readable;
}

} // namespace SheetReader
