/*
 * Keeps column layouts as small ini files and merges a saved one into a grid's present columns.
 * save() and load() share one text form, while restore() works on values only and leaves applying
 * the result to its caller.
 */
#include "grid/gridlayout.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace GridLayout {

namespace {
const QString Section = QStringLiteral("DBGridParams");
}

QString filePath(const QString &appPath, const QString &windowName)
{
    return QDir(appPath).filePath(QStringLiteral("GridDB/") + windowName + QStringLiteral(".db"));
}

bool save(const QString &path, const QList<Column> &columns)
{
    // The folder may be missing at the first save; mkpath() does nothing when it is there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile file(path);
    // Position 2, width 120, visible becomes "2,120,1".
    for (const Column &c : columns)
        file.writeString(Section, c.field,
                         QStringLiteral("%1,%2,%3").arg(c.position).arg(c.width).arg(c.visible ? 1 : 0));
    return file.save();
}

QList<Column> load(const QString &path)
{
    QList<Column> columns;
    IniFile file(path);
    if (!file.exists() || !file.load())
        return columns;
    for (const QString &field : file.keys(Section)) {
        const QStringList parts = file.readString(Section, field).split(u',');
        // A malformed entry is skipped alone and the others still count: "2,120" fails here,
        // "2,abc,1" at the number check below.
        if (parts.size() != 3)
            continue;
        bool ok1 = false, ok2 = false;
        Column c{field, parts[0].trimmed().toInt(&ok1), parts[1].trimmed().toInt(&ok2), parts[2].trimmed() != QLatin1String("0")};
        if (ok1 && ok2)
            columns.append(c);
    }
    return columns;
}

QList<Column> restore(const QList<Column> &current, const QString &path, bool rowsOpen)
{
    QList<Column> result = current;
    const QList<Column> saved = rowsOpen ? load(path) : QList<Column>();
    if (saved.isEmpty()) {
        // A width of 60 or 300 becomes 100, while 180 stays.
        for (Column &c : result)
            if (c.width < DefaultWidth || c.width > AutoWidest)
                c.width = DefaultWidth;   // a width the grid chose for its rows stays
        return result;
    }
    // Starts from the grid's own columns: one the file does not name keeps its values, and a saved
    // field the grid lacks is dropped.
    for (Column &c : result)
        for (const Column &s : saved)
            if (s.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                c.position = s.position;
                c.width = s.width;
                c.visible = s.visible;
                break;
            }
    // Comes after the merge so that widths from the file are checked too: 900 becomes 100, 800
    // stays.
    for (Column &c : result)
        if (c.width > WidestAllowed)
            c.width = DefaultWidth;
    return result;
}

} // namespace GridLayout
