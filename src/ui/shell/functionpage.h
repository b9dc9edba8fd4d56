#pragma once

#include <QWidget>

// A function window shown as a tab page of the main window. The page's caption is its tab's
// caption; its menu name ("mmSXCH") is the rights module its controls are checked against.
class FunctionPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FunctionPage)

public:
    FunctionPage(const QString &menuName, const QString &caption, QWidget *parent = nullptr);

    QString menuName() const { return m_menuName; }
    QString caption() const { return m_caption; }
    // False for pages that must stay (the home page).
    virtual bool canClose() const { return true; }
    // Asks the window that shows the page to close it (its "退出" button).
    void requestClose() { emit closeRequested(this); }

signals:
    void closeRequested(FunctionPage *page);

private:
    QString m_menuName;
    QString m_caption;
};

// The page of a function that this version does not provide yet.
class PendingPage : public FunctionPage
{
    Q_OBJECT
    Q_DISABLE_COPY(PendingPage)

public:
    PendingPage(const QString &menuName, const QString &caption, QWidget *parent = nullptr);
    static QString textFor(const QString &caption);
};
