#pragma once

#include <QDateTime>
#include "session/outcome.h"
#include "shell/functionpage.h"

#include <QMap>

class QPushButton;

struct GlobalState;
class MainWindow;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTabBar;
class QGridLayout;
class QLabel;
class Tdm;

// The home page "软件首页": six navigation tabs with launch buttons and report lists. Every
// launch goes through the main menu's item, so the operator's rights hold here too.
class HomePage : public FunctionPage
{
    Q_OBJECT
    Q_DISABLE_COPY(HomePage)

public:
    HomePage(MainWindow &window, const GlobalState &state, Tdm &dm);

    bool canClose() const override { return false; }
    // Triggers the main-menu item, or tells the operator that the right is missing.
    void launch(const QString &menuName);
    QTabBar *navigation() const { return m_tabs; }
    // The index of the tab shown first for an iDefaultUI value.
    static int firstTab(int defaultUi);
    static QString noRightMessage();
    // Reads the figures above the buttons again (each only where the operator may open its
    // report); done whenever the page is shown.
    void refreshFigures();
    // The figure of a report ("mmYs", ...) as shown, or empty when it is not shown.
    QString figureText(const QString &menuName) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPanel(int index);
    QListWidget *reportList(const QList<QPair<QString, QString>> &entries);

    bool allowed(const QString &menuName) const;
    void setFigure(const QString &menuName, const QString &title, const QString &text);
    void openLatest(QListWidgetItem *item);

    MainWindow &m_window;
    Tdm &m_dm;
    QGridLayout *m_figures;
    QListWidget *m_latest;
    QMap<QString, QPushButton *> m_figureButtons;
    // the server's last nightly backup, asked at most every few minutes: the page is shown
    // often, and a server that does not answer must not hold it up each time
    Outcome m_nightly;
    QDateTime m_nightlyAsked;
    QTabBar *m_tabs;
    QStackedWidget *m_panels;
    QList<QListWidget *> m_lists;
};
