#pragma once

#include <QDialog>

class DataSet;
class QCheckBox;

// "库存警报簿": goods in use whose stock is outside their limits, per warehouse.
class StockWarningDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(StockWarningDialog)

public:
    StockWarningDialog(const DataSet &rows, QWidget *parent = nullptr);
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
