/*
 * Reads an .xlsx workbook by unpacking its XML parts and streaming through them, and holds the
 * number-format and date rules that the .xls reader uses too. Opening loads the sheet list, the
 * shared strings and the date kind of the cell styles, and stops at the first failure. A sheet is
 * unpacked and parsed when readSheet asks for it, and its cells are resolved against those tables.
 * Positions come from the references in the file, with the next free row or column as fallback.
 * Dates are stored as plain numbers, so a cell's style decides whether dateText or numberText
 * formats it.
 */
#include "exchange/workbookformats.h"

#include "exchange/zipreader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace SheetReader {

// Decides in two stages: the ranges of built-in ids come first and ignore `code`; an id from 164
// on is judged by the letters left in its code. Thus 14 is a date, 20 a time and 22 both, whatever
// code is passed.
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
    // The loop keeps the lower-cased characters that can act as format codes. yyyy"day" leaves
    // "yyyy", and [Red]0.00 leaves "0.00", so the d in either literal part is not taken for a day.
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
            // These three characters give the one after them a literal meaning (show it, leave its
            // width, repeat it), so that one is skipped as well.
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0) {
            plain += c.toLower();
        }
    }
    // The first section, the one for positive numbers, decides. The split comes after the
    // clean-up, so a semicolon inside quotes does not end the section.
    const QString section = plain.section(u';', 0, 0);
    // The letter m is left out of both tests because it can mean month or minute; y, d, h and s
    // are unambiguous.
    const bool date = section.contains(u'y') || section.contains(u'd');
    const bool time = section.contains(u'h') || section.contains(u's');
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    // A digit placeholder beside the m points to a number format, so such a code is not taken for
    // a month.
    if (section.contains(u'm') && !section.contains(u'0') && !section.contains(u'#'))
        return DateKind::Date;   // a month alone ("mmm")
    return DateKind::None;
}

QString dateText(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)   // up to 9999-12-31
        return numberText(serial);
    // The whole part of a serial counts days and the fraction is the share of a day: 45000.75
    // gives 64,800 seconds, which is 18:00:00.
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    // Rounding can reach a full day. A fraction of 0.999999 is 86,399.91 seconds and rounds to
    // 86,400, so the value moves to midnight of the next day; QTime would otherwise wrap to
    // 00:00:00 on the old date.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    // In the 1904 system serial 0 is 1904-01-01. The 1900 system counts a 29 February 1900 that
    // never existed, so the base shifts by a day after it: serial 59 is 1900-02-28 and 61 is
    // 1900-03-01.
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
    // The whole days are dropped for a time format: 1.5 gives 12:00:00.
    case DateKind::Time:
        return time;
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time;
    }
}

namespace {

// ----- Office Open XML -----

// "AB12" → column 27 (0-based), or -1
int columnOf(QStringView ref)
{
    // Letters are digits from 1 to 26 in base 26. For "AB12", A gives 1, B gives 1 * 26 + 2 = 28,
    // the digit 1 ends the loop, and 28 - 1 is 27. A reference without letters, or with more than
    // three, gives -1.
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
// Excel's escapes in stored texts: "_xHHHH_" is the character HHHH (a line break "_x000D_",
// control characters), and "_x005F_" an underscore, which is how a text that really reads
// "_x000D_" is stored ("_x005F_x000D_"). Decoded left to right, never twice.
QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape spans seven characters: the underscore at i, x at i + 1, four hex digits from
        // i + 2 and the closing underscore at i + 6. Anything else is copied unchanged.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's own step this moves past the escape. In "_x005F_x000D_"
                // the first seven characters give "_", and the scan resumes at "x000D_", which has
                // no leading underscore left and is copied as it stands.
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Expects the reader on the opening tag of an <si> or <is> and leaves it on the matching end tag.
// The <t> texts of separately formatted runs are joined in order; those inside <rPh> are
// pronunciation hints and are left out.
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
                text += unescaped(xml.readElementText());
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// The sheet limits of the format; the last column is XFD. readSheet checks positions against them
// because it fills rows and cells up to the stated position, so one huge reference would otherwise
// cost that much memory.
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
        // The unpacked size is checked before the part is unpacked, so an oversized sheet is
        // refused without being held in memory.
        if (const qint64 unpacked = m_zip.unpackedSize(m_parts.at(index)); unpacked > MaxSheetBytes) {
            *error = tooManyBytes(unpacked);
            return false;
        }
        const std::optional<QByteArray> bytes = m_zip.read(m_parts.at(index), error);
        if (!bytes)
            return false;
        QList<QStringList> rows;
        qint64 cells = 0;
        QXmlStreamReader xml(*bytes);
        int nextRow = 0;
        int nextColumn = 0;
        // Points into `rows`, and stays valid because `rows` grows only when a new <row> starts,
        // where the pointer is set again.
        QStringList *row = nullptr;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok) - 1;
                // The r attribute counts from 1. A missing number, or one that would go back, is
                // replaced by the next free row: with nextRow at 5, r="3" lands at index 5 and
                // overwrites nothing. A gap is filled with empty rows below.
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
                if (++cells > MaxSheetCells) {
                    *error = tooManyCells();
                    return false;
                }
                const QXmlStreamAttributes a = xml.attributes();
                // A cell without a reference follows directly after the previous cell of its row.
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
                // Runs to the closing </c>. Children other than <v> and <is>, such as the formula
                // <f>, are skipped whole, so a formula cell yields its stored result.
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
                // A cell that carries just a style adds nothing to the row, though it has already
                // moved nextColumn and been counted.
                if (!hasValue)
                    continue;
                QString text;
                // Type "s" stores an index into the shared strings, not the text itself.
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
                        // A cell without an s attribute has style 0; a style missing from the map
                        // is not a date.
                        const DateKind kind = m_cellKinds.value(style, DateKind::None);
                        text = kind == DateKind::None ? numberText(number) : dateText(number, kind, m_date1904);
                    }
                }
                // Null marks a position without a value, as in the padding below, so an empty text
                // is made non-null.
                if (text.isNull())
                    text = QLatin1String("");
                while (row->size() <= column)
                    row->append(QString());
                (*row)[column] = text;
            }
        }
        // A parse error also ends the loop above, so a truncated part is told from a complete one
        // here, before `out` is touched.
        if (xml.hasError()) {
            *error = xmlError(m_parts.at(index), xml);
            return false;
        }
        out = tableFromRows(std::move(rows));
        return true;
    }

private:
    // Turns a relationship target into a name within the zip. "worksheets/sheet1.xml" is relative
    // to xl/ and becomes "xl/worksheets/sheet1.xml"; "/xl/worksheets/sheet1.xml" loses its leading
    // slash.
    static QString resolve(const QString &target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        return QDir::cleanPath(QStringLiteral("xl/") + target);
    }

    bool readWorkbook(QString *error)
    {
        // The relationships are read first, because a <sheet> element gives an id and not the name
        // of its part.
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
                // The id is an attribute with a namespace prefix, usually r:id, so it is matched
                // by its local name; sheetId does not match.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                const QString part = targets.value(id);
                if (part.isEmpty() || !m_zip.contains(part))
                    continue;   // a chart sheet or a missing part: not a worksheet we can read
                // Names and parts are appended together, so the index a caller takes from
                // sheetNames also selects the part.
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
        // The part is optional: a workbook without shared strings is valid.
        if (!m_zip.contains(part))
            return true;
        const std::optional<QByteArray> bytes = m_zip.read(part, error);
        if (!bytes)
            return false;
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            // An empty <si> is stored as well, since cells refer to the strings by position.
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
                    // <xf> elements also occur in cellStyleXfs; a cell's s attribute counts those
                    // inside cellXfs, so the others must not advance xfIndex.
                    inCellXfs = true;
                } else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    const DateKind kind = kindOfFormat(id, codes.value(id));
                    // Only date and time styles are stored, but the index advances for the others
                    // too: formats 0, 14, 0 give one entry, 1 as Date.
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

} // namespace

std::unique_ptr<WorkbookReader> openXlsx(const QString &path, QString *error)
{
    auto book = std::make_unique<XlsxWorkbook>();
    if (!book->open(path, error))
        return nullptr;
    return book;
}

} // namespace SheetReader
