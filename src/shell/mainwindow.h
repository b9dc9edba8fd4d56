#pragma once

#include <QMainWindow>

struct GlobalState;
class QLabel;

// The main window: title with version and company, status bar with account set, operator,
// version and mode. (Menu, tab pages and home page come with the full shell.)
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(MainWindow)

public:
    explicit MainWindow(const GlobalState &state, QWidget *parent = nullptr);

    static QString titleFor(const GlobalState &state);
};
