/*
 * Lists the bills of one trade kind, with its columns taken from TradeForms, and opens
 * TfrmTradeBill for an entry.
 */
#include "bills/tradebilllist.h"

#include "bills/tradebill.h"
#include "bills/tradeforms.h"

TfrmTradeBillList::TfrmTradeBillList(Tdm &dm, const BillKind &kind, QWidget *parent)
    : TfrmBaseDataLeftManager(dm, kind, TradeForms::of(kind)->list, parent)
{
}

std::unique_ptr<TfrmBaseBillForm> TfrmTradeBillList::createEntry()
{
    return std::make_unique<TfrmTradeBill>(m_dm, m_kind, this);
}
