#pragma once

#include "bills/basebillform.h"
#include "bills/tradebills.h"

class QLineEdit;

// "销售送货单": a delivery to a customer from one warehouse, with line discounts, a discount
// on the whole bill, freight, the amount due and the amount received.
class TfrmSXCHBill : public TfrmBaseBillForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSXCHBill)

public:
    explicit TfrmSXCHBill(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *field(const QString &objectName) const;
    // The customer: code and name kept apart (a code may contain ")").
    void setCustomer(const QString &code, const QString &name, const QString &address = QString(),
                     const QString &phone = QString(), const QString &contact = QString());
    QString customerCode() const { return m_customerCode; }

    void AddRecord() override;
    void EditRecord(const QString &billCode) override;
    void ViewRecord(const QString &billCode) override;
    // A new bill filled from a stored one: today's date, no number.
    void CopyRecord(const QString &billCode);
    // "一键打折": the text into the discount of every line with goods.
    void applyOneKeyDiscount(const QString &text);

    // "从采购进货单中选择" ("JH"), "从其它入库单中选择" ("RK"): the grid becomes the ticked lines.
    void fillFromEarlierBill(const QString &billType);
    void lookupPrice() override;

    // Replaceable for tests: the customer picker, the earlier-bill picker, the price lookup.
    std::function<DataSet()> pickCustomer;
    std::function<DataSet(const QString &billType)> pickEarlierLines;
    std::function<QString(const QString &goodsCode)> pickPrice;

protected:
    void InitGrid() override;
    bool CheckBill() override;
    bool SaveAddBill() override;
    bool SaveEditBill() override;
    bool AuditBill() override;
    void PrintBill() override;
    bool ClearBill() override;
    void fillKindColumns(int row, const DataSet &goods, int goodsRow) override;
    LineCalc::Columns lineColumns() const override { return LineCalc::Columns::discountGrid(); }
    void showTotals(const LineCalc::Totals &totals) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TradeBill billOfForm() const;
    void showBill(const TradeBill &bill, bool withNumber);
    void chooseCustomer();
    void updateDue();
    QString money(Decimal d) const;

    QList<QLineEdit *> m_fields;
    QString m_customerCode;
    QString m_customerName;
    QString m_editedCode;
};
