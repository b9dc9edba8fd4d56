/*
 * Keeps a settings file in memory as a list of sections, each a list of lines, so that comments
 * and order survive a rewrite. load() parses the text into that list, the read methods search it,
 * the write methods change it, and save() turns it back into text; a change reaches the disk only
 * through save(). Lookups use findSection(), which takes the first section of a matching name. The
 * free functions at the end run the whole cycle for one key.
 */
#include "settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

IniFile::IniFile(QString path) : m_path(std::move(path))
{
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

// The old sections are dropped before the file is opened, so after a failure or for a missing file
// the object holds nothing and reads give their defaults.
bool IniFile::load()
{
    m_sections.clear();
    QFile f(m_path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // An unnamed section comes first to hold lines above the first header; without it
    // m_sections.last() would be called on an empty list.
    m_sections.append(Section{});
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            m_sections.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Only the first '=' splits, so "PWD=YWI=" gives the key "PWD" and the value "YWI=" with
        // its Base64 padding. A line with nothing in front of '=' is kept raw.
        if (eq > 0 && !line.startsWith(u';') && !line.startsWith(u'#'))
            m_sections.last().lines.append(Line{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), {}});
        else
            m_sections.last().lines.append(Line{{}, {}, rawLine.trimmed()});
    }
    // a trailing newline leaves one empty line behind
    if (!m_sections.last().lines.isEmpty() && m_sections.last().lines.last().key.isEmpty()
        && m_sections.last().lines.last().raw.isEmpty())
        m_sections.last().lines.removeLast();
    return true;
}

bool IniFile::save() const
{
    QString text;
    for (const Section &s : m_sections) {
        if (!s.name.isEmpty())
            text += u'[' + s.name + QStringLiteral("]\n");
        for (const Line &l : s.lines)
            text += (l.key.isEmpty() ? l.raw : l.key + u'=' + l.value) + u'\n';
    }
    // Settings files hold passwords and keys: the new content is written to a file readable by
    // its owner only from the moment it exists, and that file takes the old one's place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser))
        return false;
    f.write(text.toUtf8());
    // commit() also reports an earlier write error and then leaves the old file in place, so the
    // result of write() needs no check of its own.
    return f.commit();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                names << l.key;
    return names;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &s : m_sections)
        if (!s.name.isEmpty())
            names << s.name;
    return names;
}

// A key that is present with an empty value returns the empty text, not the default. Of duplicate
// keys the first one counts, the same one writeString() changes.
QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return l.value;
    return defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &rawValue)
{
    // A value is one line: a pasted line break would add lines (and sections) to the file.
    static const QRegularExpression breaks(QStringLiteral("(\\r\\n|[\\r\\n\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}])"));
    QString value = rawValue;
    value.replace(breaks, QStringLiteral(" "));
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        // The pointer is taken after the append, since appending may move the list's elements.
        s = &m_sections.last();
    }
    for (Line &l : s->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            return;
        }
    // after the last key of the section, before trailing blank lines
    qsizetype at = s->lines.size();
    // With the lines "A=1", "; note" and "" the index goes from 3 to 1, so the new key lands right
    // under "A=1"; a section without keys gets it at the top.
    while (at > 0 && s->lines.at(at - 1).key.isEmpty())
        --at;
    s->lines.insert(at, Line{key, value, {}});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

QString IniRead(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    IniFile f(path);
    f.load();
    return f.readString(section, key, defaultValue);
}

int IniReadInteger(const QString &path, const QString &section, const QString &key, int defaultValue)
{
    IniFile f(path);
    f.load();
    return f.readInteger(section, key, defaultValue);
}

bool IniWrite(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniFile f(path);
    // Saving after a failed read would replace the file with this one key, so the write stops
    // here.
    if (!f.load())
        return false;
    f.writeString(section, key, value);
    return f.save();
}
