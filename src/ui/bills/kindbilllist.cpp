/*
 * Connects the bill list window to its entry window: createEntry makes a TfrmKindBill for the
 * list's own kind.
 */
#include "bills/kindbilllist.h"

#include "bills/kindbill.h"
#include "bills/billform.h"

TfrmKindBillList::TfrmKindBillList(Tdm &dm, const BillKind &kind, QWidget *parent)
    : TfrmBaseDataLeftManager(dm, kind, BillForms::of(kind)->list, parent)
{
}

std::unique_ptr<TfrmBaseBillForm> TfrmKindBillList::createEntry()
{
    return std::make_unique<TfrmKindBill>(m_dm, m_kind, this);
}
