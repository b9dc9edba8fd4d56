#pragma once

#include "bills/billkinds.h"
#include "database/params.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>

// The search of a bill list: a period, a field and its value, the audit state and (sales
// deliveries and purchase receipts) the settlement state.
enum class TBillState { bsComfir, bsCancel, bsAll, bsOver, bsNotOver };

struct TSearchObj
{
    QDate FBeginDate;
    QDate FEndDate;
    QString FFieldName;   // a column the list offers, empty for none
    QString FFieldValue;
    bool FLike = false;   // true: contains; false: equals
    TBillState FBs = TBillState::bsAll;
};

namespace BillSearch {

enum class Settlement { Any, Settled, Unsettled };
using Period = QPair<QDate, QDate>;

struct Condition
{
    QString where;   // " WHERE ..." with "?" for the values
    Params params;
};

// The list's condition. The field must be one of `fields` (the columns the list offers; any
// other is ignored); the value is bound, and "contains" matches it literally.
Condition where(const BillKind &kind, const TSearchObj &search, Settlement settlement, const QStringList &fields);
// The list's statement: the kind's header rows under that condition, the newest number first.
struct ListStatement
{
    QString sql;
    Params params;
};
ListStatement listStatement(const BillKind &kind, const TSearchObj &search, Settlement settlement, const QStringList &fields);

Period currentMonth(const QDate &today);
// The year list: "今年", "去年", "前年" (from today), "上一年", "下一年" (from the current begin).
Period yearItem(const QString &item, const QDate &today, const QDate &begin);
// The month list in the year of the current begin: "1月份" … "12月份", "全年", "上半年", "下半年".
Period monthItem(const QString &item, const QDate &begin);

QStringList yearItems();
QStringList monthItems();

} // namespace BillSearch
