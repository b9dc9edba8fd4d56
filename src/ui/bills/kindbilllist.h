#pragma once

#include "bills/billlist.h"

// The list window of a trade kind ("销售送货单管理", "销售退货单管理", ...): the bill list
// frame over the kind's description, opening the trade entry window.
class TfrmKindBillList : public TfrmBaseDataLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmKindBillList)

public:
    // `kind` must have a trade description (BillForms::of).
    TfrmKindBillList(Tdm &dm, const BillKind &kind, QWidget *parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBillForm> createEntry() override;
};
