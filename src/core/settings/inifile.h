#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A sectioned key=value settings file ("[Section]" lines, "Key=Value" lines).
//
// Section and key names are compared case-insensitively, as the program spells them in more
// than one way ("SysSet", "sysset"); a write keeps the spelling, the order and the comments
// already in the file and appends what is new at the end of its section. Text is UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file reads as empty. Returns false only on a read error.
    bool load();
    // Writes the file (through a temporary file, replaced when complete).
    bool save() const;
    bool exists() const;
    const QString &path() const { return m_path; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The named sections, in file order.
    QStringList sectionNames() const;
    // The keys of a section, in file order.
    QStringList keys(const QString &section) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // A missing key or a value that is not a whole number gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    struct Line
    {
        QString key;     // empty for comments and blank lines
        QString value;
        QString raw;     // the line as read, for comments
    };
    struct Section
    {
        QString name;    // empty for lines before the first section
        QList<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);

    QString m_path;
    QList<Section> m_sections;
};

// Reads or writes one key of a settings file: open, act, close (no part keeps the file open).
QString IniRead(const QString &path, const QString &section, const QString &key, const QString &defaultValue = {});
int IniReadInteger(const QString &path, const QString &section, const QString &key, int defaultValue);
bool IniWrite(const QString &path, const QString &section, const QString &key, const QString &value);
