#pragma once

#include <QList>
#include <QObject>

class QKeySequence;
class QPushButton;
class QWidget;

// The keyboard of a bill window beyond the grid's own keys: a toolbar button's shortcut, shown
// in its tooltip; one Tab chain in the order the window is laid out; a date field that is one
// Tab stop (its year, month and day are typed in it, Tab leaves it). The fields' pickers open
// by F4 or Alt+Down (OpenPickerByKey).
class BillKeyboard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(BillKeyboard)

public:
    explicit BillKeyboard(QWidget *window);

    // The button's shortcut, and "保存 (Ctrl+S)" as its tooltip.
    static void giveShortcut(QPushButton *button, const QKeySequence &key);
    // Tab visits `chain` in its order and goes round; hidden or disabled widgets are passed by.
    void arrange(const QList<QWidget *> &chain);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> m_chain;
};
