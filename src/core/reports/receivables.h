#pragma once

#include "reports/reportstatement.h"

#include <QDate>

// Receivables and payables per partner: the audited bills of a period summed by partner, the
// returns taking their amounts off (a refund lowers what was received). Only audited bills
// count; the partner's opening balances are not part of it.
struct ReceivablesReport
{
    const char *menu = nullptr;          // the rights module and menu item ("mmYs")
    const char *objectName = nullptr;    // "frmYsGetCount"
    const char *caption = nullptr;       // "客户应收款统计"
    const char *statementName = nullptr; // the data module's statement ("fdYsGetCount")
    const char *saleKind = nullptr;      // "XS"
    const char *returnKind = nullptr;    // "XT"
    const char *partnerBox = nullptr;    // the filter's tick box ("客户名称")
    const char *rule = nullptr;          // "应收款=销售单减去销退单"
    const char *captionGroup = nullptr;  // the caption rows of BUSBILL ("SXCH")
    QStringList captions = {};           // of CUSCODE, CUSNAME, BILLMONEY, YHMONEY, YSMONEY, GETEDMONEY, NOGETMONEY
    const char *errorText = nullptr;     // "统计应收款时发生错误："
    int printKind = -1;                  // TBillType

    // The statement of the period, filtered to one partner name when it is not empty (the
    // name is a parameter: a quote in it is only a character).
    ReportStatement statement(const QDate &from, const QDate &to, const QString &partnerName) const;

    static const ReceivablesReport &customers();
    static const ReceivablesReport &suppliers();
    static const QStringList &columns();
};
