#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a person sees of a window, checked as a reader of Chinese on a 1366 × 768 desktop would
// read it: every visible grid column has a Chinese caption, no visible label, button, group
// title or column caption is cut off, the window fits the screen, and no English word is shown
// except the few the program's users know (SQL, EXCEL, PDF, key names). Each window reviewed
// leaves its picture in the folder given, for a person to look at.
class WindowReview
{
public:
    explicit WindowReview(const QString &pictureFolder);

    // Reviews `window` (a top-level window, or a page shown inside one: its top-level window is
    // the one measured and pictured) under the name `name`; what is wrong is added to problems().
    void review(QWidget *window, const QString &name);

    const QStringList &problems() const { return m_problems; }
    int reviewed() const { return m_reviewed; }

    // The words of a text that are not Chinese where a reader of Chinese reads: runs of two or
    // more Latin letters that are not among the allowed ones.
    static QStringList englishWords(const QString &text);
    // Whether a column caption is a bare field name or empty.
    static bool isRawCaption(const QString &caption);

private:
    void problem(const QString &name, const QString &what);

    QString m_folder;
    QStringList m_problems;
    int m_reviewed = 0;
};
