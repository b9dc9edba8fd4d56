#pragma once

#include "bills/stockservice.h"
#include "reports/queryleftmanager.h"
#include "reports/stockreport.h"

class ClassTreeView;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "库存查看": the stock rows with their goods by class, warehouse and search field; goods not in
// use in grey, rows under a typed quantity in red; the reminders; and the stock corrections of
// the core's stock service (costs, recomputed quantities, deleting a row no bill names).
class TfrmViewStock : public TfrmBaseQueryNotLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmViewStock)

public:
    explicit TfrmViewStock(Tdm &dm, QWidget *parent = nullptr);

    ClassTreeView *classTree() const { return m_tree; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *keyBox() const { return m_key; }
    QCheckBox *exactBox() const { return m_exact; }
    QLineEdit *belowBox() const { return m_below; }
    // The keys of the current row and of every loaded row.
    QList<StockService::Key> currentKey() const;
    QList<StockService::Key> loadedKeys() const;

    void showReminder();
    void setCostByHand();
    void setCostToPreset(bool allRows);
    void setCostToLastPurchase(bool allRows);
    void recomputeQuantities();
    void deleteRow();

    // How a cost is asked (empty: cancelled); replaceable for tests.
    std::function<QString()> askCost;

protected:
    bool statement(ReportStatement &out, QString *error) const override;
    void printReport() override;
    void showPage(bool first) override;

private:
    ClassTreeView *m_tree;
    QComboBox *m_warehouse;
    QComboBox *m_field;
    QLineEdit *m_key;
    QCheckBox *m_exact;
    QLineEdit *m_below;
};
