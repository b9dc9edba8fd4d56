#include "exchange/sheetreader.h"

#include "exchange/zipreader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cmath>

QString SheetData::cell(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0 || row < 0 || row >= rows.size())
        return QString();
    return rows.at(row).value(column);
}

namespace SheetReader {

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

SheetData tableFromRows(QList<QStringList> rows)
{
    SheetData out;
    if (rows.isEmpty())
        return out;
    int columns = 0;
    for (const QStringList &row : rows)
        for (int c = int(row.size()) - 1; c >= columns; --c)
            if (!row.at(c).isEmpty()) {
                columns = c + 1;
                break;
            }
    const QStringList header = rows.takeFirst();
    QHash<QString, int> seen;
    for (int c = 0; c < columns; ++c) {
        QString name = header.value(c).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c + 1);
        const int times = ++seen[name];
        if (times > 1)
            name += QStringLiteral("_%1").arg(times);
        out.fields.append(name);
    }
    for (QStringList &row : rows) {
        bool anything = false;
        for (const QString &cell : std::as_const(row))
            if (!cell.isEmpty()) {
                anything = true;
                break;
            }
        if (!anything)
            continue;
        if (row.size() > columns)
            row = row.mid(0, columns);
        while (row.size() < columns)
            row.append(QString());
        out.rows.append(std::move(row));
    }
    return out;
}

namespace {

// ----- Office Open XML -----

enum class DateKind { None, Date, Time, DateTime };

DateKind kindOfFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    if (id < 164 || code.isEmpty())
        return DateKind::None;
    // quoted text, escaped characters and bracketed parts ([Red], [$-804]) are not date codes
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0) {
            plain += c.toLower();
        }
    }
    const QString section = plain.section(u';', 0, 0);
    const bool date = section.contains(u'y') || section.contains(u'd');
    const bool time = section.contains(u'h') || section.contains(u's');
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    if (section.contains(u'm') && !section.contains(u'0') && !section.contains(u'#'))
        return DateKind::Date;   // a month alone ("mmm")
    return DateKind::None;
}

QString dateText(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)   // up to 9999-12-31
        return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else
        date = QDate(1899, 12, 31).addDays(days);   // before the 1900 system's false 29 February
    const QString time = QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case DateKind::Date:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time:
        return time;
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time;
    }
}

// "AB12" → column 27 (0-based), or -1
int columnOf(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

QString xmlError(const QString &part, const QXmlStreamReader &xml)
{
    return QStringLiteral("文件已损坏或不完整（%1 第 %2 行：%3）").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
}

// The text of an <si> or <is>: its <t> elements, phonetic runs left out.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

constexpr int MaxColumns = 16384;
constexpr int MaxRows = 1048576;

class XlsxWorkbook : public WorkbookReader
{
public:
    bool open(const QString &path, QString *error)
    {
        if (!m_zip.open(path, error))
            return false;
        return readWorkbook(error) && readStrings(error) && readStyles(error);
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, SheetData &out, QString *error) override
    {
        if (index < 0 || index >= m_parts.size()) {
            *error = QStringLiteral("工作表不存在");
            return false;
        }
        const std::optional<QByteArray> bytes = m_zip.read(m_parts.at(index), error);
        if (!bytes)
            return false;
        QList<QStringList> rows;
        QXmlStreamReader xml(*bytes);
        int nextRow = 0;
        int nextColumn = 0;
        QStringList *row = nullptr;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok) - 1;
                const int at = ok && r >= nextRow ? r : nextRow;
                if (at >= MaxRows) {
                    *error = QStringLiteral("工作表的行数超出范围");
                    return false;
                }
                while (rows.size() <= at)
                    rows.append(QStringList());
                row = &rows[at];
                nextRow = at + 1;
                nextColumn = 0;
            } else if (xml.name() == u"c" && row) {
                const QXmlStreamAttributes a = xml.attributes();
                int column = a.hasAttribute(QLatin1String("r")) ? columnOf(a.value(QLatin1String("r"))) : nextColumn;
                if (column < 0 || column >= MaxColumns) {
                    *error = QStringLiteral("工作表的列超出范围");
                    return false;
                }
                nextColumn = column + 1;
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                QString value;
                bool hasValue = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v") {
                        value = xml.readElementText();
                        hasValue = true;
                    } else if (xml.isStartElement() && xml.name() == u"is") {
                        value = richText(xml);
                        hasValue = true;
                    } else if (xml.isStartElement()) {
                        xml.skipCurrentElement();
                    } else if (xml.isEndElement() && xml.name() == u"c") {
                        break;
                    }
                }
                if (!hasValue)
                    continue;
                QString text;
                if (type == u"s") {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    if (!ok || i < 0 || i >= m_strings.size()) {
                        *error = QStringLiteral("文件已损坏（共享字符串 %1 不存在）").arg(value);
                        return false;
                    }
                    text = m_strings.at(i);
                } else if (type == u"str" || type == u"inlineStr" || type == u"e" || type == u"d") {
                    text = value;
                } else if (type == u"b") {
                    text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (!ok) {
                        text = value;
                    } else {
                        const DateKind kind = m_cellKinds.value(style, DateKind::None);
                        text = kind == DateKind::None ? numberText(number) : dateText(number, kind, m_date1904);
                    }
                }
                if (text.isNull())
                    text = QLatin1String("");
                while (row->size() <= column)
                    row->append(QString());
                (*row)[column] = text;
            }
        }
        if (xml.hasError()) {
            *error = xmlError(m_parts.at(index), xml);
            return false;
        }
        out = tableFromRows(std::move(rows));
        return true;
    }

private:
    static QString resolve(const QString &target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        return QDir::cleanPath(QStringLiteral("xl/") + target);
    }

    bool readWorkbook(QString *error)
    {
        const std::optional<QByteArray> rels = m_zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), error);
        if (!rels)
            return false;
        QHash<QString, QString> targets;
        QXmlStreamReader r(*rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship")
                targets.insert(r.attributes().value(QLatin1String("Id")).toString(), resolve(r.attributes().value(QLatin1String("Target")).toString()));
        }
        if (r.hasError()) {
            *error = xmlError(QStringLiteral("workbook.xml.rels"), r);
            return false;
        }
        const std::optional<QByteArray> book = m_zip.read(QStringLiteral("xl/workbook.xml"), error);
        if (!book)
            return false;
        QXmlStreamReader xml(*book);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                const QString part = targets.value(id);
                if (part.isEmpty() || !m_zip.contains(part))
                    continue;   // a chart sheet or a missing part: not a worksheet we can read
                m_names.append(xml.attributes().value(QLatin1String("name")).toString());
                m_parts.append(part);
            }
        }
        if (xml.hasError()) {
            *error = xmlError(QStringLiteral("workbook.xml"), xml);
            return false;
        }
        if (m_names.isEmpty()) {
            *error = QStringLiteral("工作簿中没有工作表");
            return false;
        }
        return true;
    }

    bool readStrings(QString *error)
    {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        if (!m_zip.contains(part))
            return true;
        const std::optional<QByteArray> bytes = m_zip.read(part, error);
        if (!bytes)
            return false;
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                m_strings.append(richText(xml));
        }
        if (xml.hasError()) {
            *error = xmlError(QStringLiteral("sharedStrings.xml"), xml);
            return false;
        }
        return true;
    }

    bool readStyles(QString *error)
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (!m_zip.contains(part))
            return true;
        const std::optional<QByteArray> bytes = m_zip.read(part, error);
        if (!bytes)
            return false;
        QHash<int, QString> codes;
        QXmlStreamReader xml(*bytes);
        bool inCellXfs = false;
        int xfIndex = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt") {
                    codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(), xml.attributes().value(QLatin1String("formatCode")).toString());
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    const DateKind kind = kindOfFormat(id, codes.value(id));
                    if (kind != DateKind::None)
                        m_cellKinds.insert(xfIndex, kind);
                    ++xfIndex;
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) {
            *error = xmlError(QStringLiteral("styles.xml"), xml);
            return false;
        }
        return true;
    }

    ZipReader m_zip;
    QStringList m_names;
    QStringList m_parts;
    QStringList m_strings;
    QHash<int, DateKind> m_cellKinds;
    bool m_date1904 = false;
};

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
QString textsTooLongForFreexl(const QString &path)
{
    const std::optional<QByteArray> stream = workbookStream(path);
    if (!stream)
        return QString();   // not BIFF8 or unreadable here: freexl gives its own answer
    const QByteArray &w = *stream;
    auto u16 = [&w](qsizetype at) -> quint32 { return quint8(w[at]) | (quint32(quint8(w[at + 1])) << 8); };
    // the records of the shared-string table: SST and the CONTINUE records after it
    QList<QByteArray> parts;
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
    if (parts.isEmpty() || parts.first().size() < 8)
        return QString();
    int part = 0;
    qsizetype at = 8;
    const quint32 count = quint32(quint8(parts[0][4])) | (quint32(quint8(parts[0][5])) << 8) |
                          (quint32(quint8(parts[0][6])) << 16) | (quint32(quint8(parts[0][7])) << 24);
    auto byte = [&](qsizetype i) { return quint8(parts[part][i]); };
    for (quint32 i = 0; i < count; ++i) {
        if (at >= parts[part].size()) {
            if (++part >= parts.size())
                return QString();
            at = 0;
        }
        if (at + 3 > parts[part].size())
            return QString();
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
            width = (byte(0) & 0x01) ? 2 : 1;
            at = 1;
        }
        at += extra;
        while (part < parts.size() && at > parts[part].size()) {
            at -= parts[part].size();
            ++part;
        }
        if (part >= parts.size())
            return QString();
    }
    return QString();
}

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
        const QString refused = textsTooLongForFreexl(path);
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
        m_handle = handle;
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
            *error = QStringLiteral("工作簿中没有工作表");
            return false;
        }
        for (unsigned int s = 0; s < count && s < 65535; ++s) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)s, &name) != FREEXL_OK) {
                *error = freexlError(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
                return false;
            }
            m_names.append(QString::fromUtf8(name));
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, SheetData &out, QString *error) override
    {
        if (index < 0 || index >= m_names.size()) {
            *error = QStringLiteral("工作表不存在");
            return false;
        }
        int status = freexl_select_active_worksheet(m_handle, (unsigned short)index);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (status == FREEXL_OK)
            status = freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount);
        if (status != FREEXL_OK) {
            *error = freexlError(status);
            return false;
        }
        QList<QStringList> rows;
        rows.reserve(qsizetype(rowCount));
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList cells;
            cells.reserve(columnCount);
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue v;
                status = freexl_get_cell_value(m_handle, r, c, &v);
                if (status != FREEXL_OK) {
                    *error = freexlError(status);
                    return false;
                }
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cells.append(QString::number(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells.append(numberText(v.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    QString text = QString::fromUtf8(v.value.text_value);
                    cells.append(text.isNull() ? QLatin1String("") : text);
                    break;
                }
                default:
                    cells.append(QString());
                    break;
                }
            }
            rows.append(std::move(cells));
        }
        out = tableFromRows(std::move(rows));
        return true;
    }

private:
    const void *m_handle = nullptr;
    QStringList m_names;
};

} // namespace

std::unique_ptr<WorkbookReader> openFast(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) {
        auto book = std::make_unique<XlsxWorkbook>();
        if (!book->open(path, error))
            return nullptr;
        return book;
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        auto book = std::make_unique<XlsWorkbook>();
        if (!book->open(path, error))
            return nullptr;
        return book;
    }
    *error = head.isEmpty() ? QStringLiteral("文件是空的") : QStringLiteral("不是Excel工作簿文件");
    return nullptr;
}

QString libreOfficeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

std::unique_ptr<WorkbookReader> openCompatible(const QString &path, QString *error, int timeoutSeconds)
{
    const QString program = libreOfficeProgram();
    if (program.isEmpty()) {
        *error = QStringLiteral("没有安装 LibreOffice（找不到 soffice）");
        return nullptr;
    }
    const QFileInfo source(path);
    if (!source.isFile()) {
        *error = QStringLiteral("文件不存在或不能读取");
        return nullptr;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = work.errorString();
        return nullptr;
    }
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir,
                            source.absoluteFilePath()});
    if (!soffice.waitForStarted(30000)) {
        *error = QStringLiteral("不能启动 LibreOffice：") + soffice.errorString();
        return nullptr;
    }
    if (!soffice.waitForFinished(timeoutSeconds * 1000)) {
        soffice.kill();
        soffice.waitForFinished(5000);
        *error = QStringLiteral("LibreOffice 在 %1 秒内没有完成转换").arg(timeoutSeconds);
        return nullptr;
    }
    const QString converted = QDir(outDir).filePath(source.completeBaseName() + QStringLiteral(".xlsx"));
    if (soffice.exitStatus() != QProcess::NormalExit || !QFile::exists(converted)) {
        const QString said = QString::fromLocal8Bit(soffice.readAll()).trimmed();
        *error = QStringLiteral("LibreOffice 不能读取这个文件") + (said.isEmpty() ? QString() : QStringLiteral("：") + said.right(300));
        return nullptr;
    }
    auto book = std::make_unique<XlsxWorkbook>();
    if (!book->open(converted, error))
        return nullptr;
    return book;   // the converted copy is in memory; the folder goes with `work`
}

} // namespace SheetReader
