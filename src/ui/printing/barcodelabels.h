#pragma once

#include "database/dataset.h"

#include <QDialog>

#include <functional>

class QLabel;
class QTableWidget;
class Tdm;
class TfrmBillReport;

// "打印条码标签": goods gathered into a label list with a number of labels each, expanded to
// one row per label and printed with the label templates. The lists are the data module's
// fmBarCode and fmPrintBarCode.
class TfrmPrintBarCode : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmPrintBarCode)

public:
    explicit TfrmPrintBarCode(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmPrintBarCode() override;

    // "添加商品(&A)", "清空商品(&C)", "打印条码(&P)".
    void addGoods();
    void clearGoods();
    void printLabels();

    QTableWidget *grid() const { return m_grid; }
    QLabel *emptyHint() const { return m_empty; }

    // Replaceable for tests: the goods picker, and the print dialog shown with the label table.
    std::function<DataSet()> pickGoods;
    std::function<void(TfrmBillReport &)> printDialogOpened;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillGrid();

    Tdm &m_dm;
    QTableWidget *m_grid;
    QLabel *m_empty;
    bool m_filling = false;
};
