#pragma once

#include "bills/basebillform.h"
#include "bills/billrecords.h"
#include "bills/countfile.h"

#include <optional>
#include "bills/billform.h"

// The entry window of every bill kind, built from the kind's description: the partner (required
// on trade bills, optional on other receipts and issues), the department and its person, the
// header and money fields it lists, one or two warehouses, its grid (discount, plain or
// counting), its goods prices, the stock question of the outgoing kinds, the earlier bills of
// "更多" and the price lookup. The object name is the kind's ("frmSXCHBill", "frmCKDBBill").
class TfrmKindBill : public TfrmBaseBillForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmKindBill)

public:
    // `kind` must have a description (BillForms::of).
    TfrmKindBill(Tdm &dm, const BillKind &kind, QWidget *parent = nullptr);

    const BillForm &form() const { return m_form; }
    // The partner: code and name kept apart (a code may contain ")").
    void setPartner(const QString &code, const QString &name, const QString &address = QString(),
                    const QString &phone = QString(), const QString &contact = QString());
    QString partnerCode() const { return m_partnerCode; }
    // The department: its class id and name kept apart.
    void setDepartment(const QString &id, const QString &name);
    QString departmentId() const { return m_deptId; }

    void EditRecord(const QString &billCode) override;
    void ViewRecord(const QString &billCode) override;
    void CopyRecord(const QString &billCode) override;
    // "一键打折": the text into the discount of every line with goods.
    void applyOneKeyDiscount(const QString &text);
    // "更多": the grid becomes the lines ticked on a bill of the kind `kindCode`.
    void fillFromEarlierBill(const QString &kindCode);
    void lookupPrice() override;
    // "从盘点机中导入" (stock-taking): the terminal's counts replace the lines.
    void importCounts();

    // Replaceable for tests: the partner picker, the earlier-bill picker, the price lookup.
    std::function<DataSet()> pickPartner;
    // The department tree: the chosen class as "id)name", or empty.
    std::function<QString()> pickDepartment;
    std::function<DataSet(const QString &kindCode)> pickEarlierLines;
    std::function<QString(const QString &goodsCode)> pickPrice;
    // The counting terminal's import window: the rows of a generated count, or none.
    std::function<std::optional<QList<CountFile::Row>>()> pickCounts;

protected:
    bool CheckBill() override;
    bool SaveAddBill() override;
    bool SaveEditBill() override;
    bool ClearBill() override;
    void fillKindColumns(int row, const DataSet &goods, int goodsRow) override;
    void choosePartner() override;
    void chooseDepartment() override;
    bool requireWarehouse() override;
    void showTotals(const LineCalc::Totals &totals) override;

private:
    // The field of a header column, or null when the kind has none.
    QLineEdit *fieldOf(const char *column) const;
    // A checked field's text (a line edit's or a warehouse list's choice), and its picker opened.
    QString checkedText(const QString &object) const;
    void openPicker(const QString &object);
    BillRecord billOfForm() const;
    void showBill(const BillRecord &bill, bool withNumber);
    bool loadInto(const QString &billCode, bool withNumber, BillRecord *loaded = nullptr);
    void updateDue();

    const BillForm &m_form;
    QString m_partnerCode;
    QString m_partnerName;
    QString m_deptId;
    QString m_deptName;
    QString m_editedCode;
};
