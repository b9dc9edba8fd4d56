#pragma once

#include "reports/queryleftmanager.h"
#include "reports/receivables.h"

#include <QComboBox>

class QCheckBox;

// The partner list of a report filter: typing is ignored, dropping it down opens the partner
// picker and shows the chosen name.
class PartnerFilterBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(PartnerFilterBox)

public:
    explicit PartnerFilterBox(QWidget *parent = nullptr);
    void showPopup() override;
    // The partner picker: the chosen name, or empty.
    std::function<QString()> pick;
};

// "客户应收款统计" and "供应商应付款统计": the report frame over a receivables description, with
// the partner filter and its notes. The object name is the description's ("frmYsGetCount").
class TfrmGetCount : public TfrmBaseQueryLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmGetCount)

public:
    TfrmGetCount(Tdm &dm, const ReceivablesReport &report, QWidget *parent = nullptr);

    QCheckBox *partnerBox() const { return m_unit; }
    PartnerFilterBox *partnerList() const { return m_unitName; }
    // How the report is printed (the print dialog of its print kind); replaceable for tests.
    std::function<void(const DataSet &rows)> print;

protected:
    bool statement(ReportStatement &out, QString *error) const override;
    void printReport() override;

private:
    const ReceivablesReport &m_report;
    QCheckBox *m_unit;
    PartnerFilterBox *m_unitName;
};
