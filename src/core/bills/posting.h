#pragma once

#include "admin/operatorrights.h"
#include "bills/billkinds.h"
#include "database/decimal.h"
#include "session/outcome.h"

#include <QList>
#include <QString>

class Connection;

// Auditing and un-auditing a bill: its lines posted to the stock of its warehouse (quantity
// and, by the kind's rule, the moving average cost) and the header marked, in one transaction.
//
// Every caller (the entry window after saving, the list's 审核 and 去审) runs PostStock with
// the bill's number. It posts the bill as it is stored, never a copy on a screen:
//   1. the header is claimed first: ISSH set to its new value WHERE ISSH still has the old one
//      (a bill posted meanwhile by another workstation, or deleted, is refused, nothing else
//      touched);
//   2. the warehouse and the lines (by SH) are read inside the transaction;
//   3. the stock rows of those goods are read WITH LOCK, warehouse by warehouse in name order
//      and within one in code order (the header first, then the stock rows: postings never
//      deadlock one another, also two transfers in opposite directions), computed line by
//      line with a buffer (two lines of one goods item continue from each other), inserted
//      and updated in array executions, rows affected checked.
// On an update conflict, a lock timeout or a stock row inserted meanwhile by another posting,
// the whole transaction runs again (at most five times).
enum class PostAction { Audit, Unaudit };

// How a posting ended: the outcome the window shows (message, box and caption), and why.
struct PostResult : Outcome
{
    enum class Status {
        Done,
        AlreadyAudited,     // "单据已经处于审核状态，不需执行此操作。"
        AlreadyUnaudited,   // "单据已经处于去审核状态，不需执行此操作。"
        Missing,            // "单据不存在，原因：没保存或已被删除。"
        NoLines,            // "单据明细信息保存失败，不能审核，……"
        InsertMismatch,     // "插入审核失败" / "插入去审核失败"
        UpdateMismatch,     // "更新审核失败" / "更新去审核失败"
        NotAllowed,         // the operator lacks the kind's "btnSh" / "btnNoSh": the rights' message
        NotComputed,        // "处理失败：" + why: the new stock could not be worked out, nothing written
        Failed              // "单据审核失败。" / "单据去审核失败。" + the error
    };
    Status status = Status::Failed;
    int lines = 0;          // lines posted

    bool done() const { return status == Status::Done; }
    // As the entry window shows it: a posting that could not be computed is a warning there
    // ("系统警告"), while the lists show it as an error; every other result is shown alike.
    PostResult asEntryWindowShows() const
    {
        PostResult shown = *this;
        if (status == Status::NotComputed)
            shown.asBox(Box::Info).withCaption(QStringLiteral("系统警告"));
        return shown;
    }
};

namespace Posting {

// The direction and the price rule of a kind's audit or un-audit.
enum class PriceRule { None, AverageIn, AverageOut };
struct Rule
{
    int direction = 0;   // +1 into stock, -1 out; 0: not posted by this routine
    PriceRule price = PriceRule::None;
    QString firstPriceColumn;
};
// The rule of a kind that posts into or out of one warehouse (a transfer has none of its own).
Rule ruleOf(const BillKind &kind, PostAction action);
// The warehouses a bill posts to, each by its header column and with its rule: one for every
// kind but the transfer, which takes the goods out of OUTCK (the cost there unchanged) and
// averages them into INCK.
struct Side
{
    QString warehouseColumn;
    Rule rule;
};
QList<Side> sidesOf(const BillKind &kind, PostAction action);

// The new moving average cost (rounded to four places, ties to even).
Decimal newPrice(PriceRule rule, Decimal oldQty, Decimal oldPrice, Decimal newQty, Decimal amount, Decimal firstPrice);

} // namespace Posting

PostResult PostStock(Connection &db, const BillKind &kind, const QString &billCode, PostAction action, const Actor &by);
