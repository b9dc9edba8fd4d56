#pragma once

#include <QList>
#include <QString>

// The saved layout of a window's main grid: per column its position, width and visibility, in
// the file GridDB/<window>.db of the program folder (section "DBGridParams", one key per
// field: "position,width,visible"). The files belong to the workstation.
namespace GridLayout {

struct Column
{
    QString field;
    int position = 0;
    int width = 100;
    bool visible = true;
    bool operator==(const Column &) const = default;
};

inline constexpr int DefaultWidth = 100;
// The widest a grid makes a column by itself for the texts of its first rows.
inline constexpr int AutoWidest = 240;
inline constexpr int WidestAllowed = 800;

QString filePath(const QString &appPath, const QString &windowName);
bool save(const QString &path, const QList<Column> &columns);
// The columns of the file, or none when it is missing or unreadable.
QList<Column> load(const QString &path);

// What a grid shows after restoring: with its rows open and a file, the file's positions,
// widths and visibility for the columns it names, then every column wider than 800 pixels at
// 100; otherwise (rows closed, or no file) every column at 100 pixels, or at the width its
// first rows need (up to 240) when the grid widened it for them.
QList<Column> restore(const QList<Column> &current, const QString &path, bool rowsOpen);

} // namespace GridLayout
