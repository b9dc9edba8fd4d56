#pragma once

#include "bills/basebillform.h"
#include "bills/tradebills.h"
#include "bills/tradeforms.h"

// The entry window of the trade kinds (sales deliveries and returns, purchase receipts and
// returns), built from the kind's description: the partner, the header fields and the money
// fields it lists, its grid, its goods prices, the stock question of the outgoing kinds, the
// earlier bills of "更多" and the price lookup. The object name is the kind's ("frmSXCHBill").
class TfrmTradeBill : public TfrmBaseBillForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmTradeBill)

public:
    // `kind` must have a trade description (TradeForms::of).
    TfrmTradeBill(Tdm &dm, const BillKind &kind, QWidget *parent = nullptr);

    const TradeForm &form() const { return m_form; }
    // The partner: code and name kept apart (a code may contain ")").
    void setPartner(const QString &code, const QString &name, const QString &address = QString(),
                    const QString &phone = QString(), const QString &contact = QString());
    QString partnerCode() const { return m_partnerCode; }

    void EditRecord(const QString &billCode) override;
    void ViewRecord(const QString &billCode) override;
    void CopyRecord(const QString &billCode) override;
    // "一键打折": the text into the discount of every line with goods.
    void applyOneKeyDiscount(const QString &text);
    // "更多": the grid becomes the lines ticked on a bill of the kind `kindCode`.
    void fillFromEarlierBill(const QString &kindCode);
    void lookupPrice() override;

    // Replaceable for tests: the partner picker, the earlier-bill picker, the price lookup.
    std::function<DataSet()> pickPartner;
    std::function<DataSet(const QString &kindCode)> pickEarlierLines;
    std::function<QString(const QString &goodsCode)> pickPrice;

protected:
    bool CheckBill() override;
    bool SaveAddBill() override;
    bool SaveEditBill() override;
    bool ClearBill() override;
    void fillKindColumns(int row, const DataSet &goods, int goodsRow) override;
    void choosePartner() override;
    void showTotals(const LineCalc::Totals &totals) override;

private:
    // The field of a header column, or null when the kind has none.
    QLineEdit *fieldOf(const char *column) const;
    TradeBill billOfForm() const;
    void showBill(const TradeBill &bill, bool withNumber);
    bool loadInto(const QString &billCode, bool withNumber, TradeBill *loaded = nullptr);
    void updateDue();

    const TradeForm &m_form;
    QString m_partnerCode;
    QString m_partnerName;
    QString m_editedCode;
};
