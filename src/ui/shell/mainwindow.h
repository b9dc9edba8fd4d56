#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <QUrl>

#include <functional>
#include <memory>

class BackupActions;
class FunctionPage;
struct GlobalState;
class HomePage;
class QMenu;
class QTabWidget;
class Tdm;

// The main window: title, menu with the operator's rights, one tab page per open function
// (each function open at most once), the home page as the first page, status bar, the
// start-up notices and leaving.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(MainWindow)

public:
    MainWindow(Tdm &dm, GlobalState &state, QWidget *parent = nullptr);

    static QString titleFor(const GlobalState &state);

    // The menu item of that name (also the rights module name), or nullptr.
    QAction *menuAction(const QString &name) const;
    // Opens a function as a tab page, or brings its page forward when it is open.
    void ShowMPIForm(const QString &key, const std::function<FunctionPage *()> &create);
    // Removes a closing function's page.
    void CloseMPISheet(QWidget *page);
    void closeAllPages();
    // Closes every page but this one (the home page stays).
    void closeOtherPages(QWidget *page);
    // The tab row's menu for the tab at `index`: "关闭", "关闭其它页面", "关闭所有页面".
    QMenu *tabMenuFor(int index);
    QTabWidget *tabs() const { return m_tabs; }
    bool tabRowVisible() const;
    bool restartRequested() const { return m_restart; }

    ~MainWindow() override;

    // How leaving is confirmed (the exit dialog); replaceable for tests.
    std::function<bool()> confirmExit;
    // How "操作说明" opens the manual in the desktop's browser (false: there is none, and the
    // program's own window shows it); replaceable for tests.
    std::function<bool(const QUrl &)> openInBrowser;

signals:
    void firstPainted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addCommands();
    void buildMenu();
    void runMenuItem(const QString &name, const QString &caption, int kind);
    void updateTabRow();
    void firstPaint();
    void restart();

    Tdm &m_dm;
    GlobalState &m_state;
    QTabWidget *m_tabs;
    HomePage *m_home = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_commands;
    QMenu *m_tabMenu = nullptr;
    QHash<QString, QPointer<FunctionPage>> m_pages;
    bool m_firstPaintDone = false;
    bool m_restart = false;
    bool m_leaving = false;
    std::unique_ptr<BackupActions> m_backup;
};
