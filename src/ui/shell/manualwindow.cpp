/*
 * Shows the operating manual, preferably in the desktop's browser and otherwise in a dialog with a
 * text browser. present() is the way in: it checks the file, offers it to the caller's function,
 * and creates the window only when that function is empty or returns false.
 */
#include "shell/manualwindow.h"

#include "common/messagebox.h"
#include "common/windowbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

ManualWindow::ManualWindow(const QString &indexFile, QWidget *parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("操作说明"));
    setObjectName(QStringLiteral("ManualWindow"));
    m_browser->setObjectName(QStringLiteral("txtManual"));
    m_browser->setOpenExternalLinks(true);   // the manual's own pages stay here, addresses outside go to the desktop
    // Relative links and pictures in the manual are looked up in the index file's folder.
    m_browser->setSearchPaths({QFileInfo(indexFile).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(indexFile));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(980, 720);
    WindowBase::install(this);
}

bool ManualWindow::desktopBrowserWillShow()
{
#ifdef Q_OS_UNIX
    // The effective user counts, so a program started with root rights by another user gives false
    // too.
    return geteuid() != 0;
#else
    return true;
#endif
}

QString ManualWindow::indexFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html"));
}

ManualWindow *ManualWindow::present(QWidget *parent, const std::function<bool(const QUrl &)> &openInBrowser)
{
    const QString file = indexFile();
    if (!QFileInfo::exists(file)) {
        ShowInfo(QStringLiteral("没有找到操作说明文件：") + QDir::toNativeSeparators(file), QStringLiteral("系统警告"));
        return nullptr;
    }
    // Null therefore means either that the browser took over or that the file is missing; callers
    // cannot tell the two apart.
    if (openInBrowser && openInBrowser(QUrl::fromLocalFile(file)))
        return nullptr;
    auto *window = new ManualWindow(file, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
