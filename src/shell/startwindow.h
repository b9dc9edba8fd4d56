#pragma once

#include <QMainWindow>

class QLabel;
class QListWidget;

// The first window of the program: which account sets the data folder holds and which one
// would be opened. It reads the catalogue through the data layer.
class StartWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(StartWindow)

public:
    explicit StartWindow(const QString &dataDir, QWidget *parent = nullptr);

    void reload();
    QString chosenAccountSet() const;

private:
    QString m_dataDir;
    QLabel *m_status;
    QListWidget *m_list;
};
