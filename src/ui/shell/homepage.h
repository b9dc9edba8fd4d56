#pragma once

#include "shell/functionpage.h"

struct GlobalState;
class MainWindow;
class QListWidget;
class QStackedWidget;
class QTabBar;

// The home page "软件首页": six navigation tabs with launch buttons and report lists. Every
// launch goes through the main menu's item, so the operator's rights hold here too.
class HomePage : public FunctionPage
{
    Q_OBJECT
    Q_DISABLE_COPY(HomePage)

public:
    HomePage(MainWindow &window, const GlobalState &state);

    bool canClose() const override { return false; }
    // Triggers the main-menu item, or tells the operator that the right is missing.
    void launch(const QString &menuName);
    QTabBar *navigation() const { return m_tabs; }
    // The index of the tab shown first for an iDefaultUI value.
    static int firstTab(int defaultUi);
    static QString noRightMessage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPanel(int index);
    QListWidget *reportList(const QList<QPair<QString, QString>> &entries);

    MainWindow &m_window;
    QTabBar *m_tabs;
    QStackedWidget *m_panels;
    QList<QListWidget *> m_lists;
};
