#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QTextBrowser;

// "操作说明": the operating manual, HTML in manual/ beside the executable. It opens in the
// desktop's web browser; where the desktop has none, in a window of the program's own.
class ManualWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ManualWindow)

public:
    explicit ManualWindow(const QString &indexFile, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

    // manual/index.html beside the executable.
    static QString indexFile();
    // Whether the desktop's browser can show the manual: the browsers refuse to run for root,
    // after the start has been reported as done, so there the program's own window shows it.
    static bool desktopBrowserWillShow();
    // Opens the manual in the browser (`openInBrowser`), else in a window of its own, whose
    // pointer is returned (it deletes itself when closed); a missing manual is said in a box.
    static ManualWindow *present(QWidget *parent, const std::function<bool(const QUrl &)> &openInBrowser);

private:
    QTextBrowser *m_browser;
};
