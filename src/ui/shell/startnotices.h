#pragma once

#include <functional>

class DataGrid;
struct GlobalState;

#include <QDialog>

class DataSet;
class QCheckBox;

// "库存警报簿": goods in use whose stock is outside their limits, per warehouse, with an export
// ("StockWarning") and the grid's saved layout.
class StockWarningDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(StockWarningDialog)

public:
    StockWarningDialog(const DataSet &rows, const GlobalState &state, QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }
    void done(int result) override;

    // How the export's file is chosen and offered; replaceable for tests.
    std::function<QString()> chooseExportFile;
    std::function<void(const QString &path)> openFile;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_appPath;
    DataGrid *m_grid;
};

// The start tip window "提示": the four working steps.
class StartTipDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(StartTipDialog)

public:
    explicit StartTipDialog(QWidget *parent = nullptr);
    bool neverAgain() const;

signals:
    void tutorialRequested();

private:
    QCheckBox *m_neverAgain;
};
