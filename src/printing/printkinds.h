#pragma once

#include "reportstore.h"

#include <QString>

class Connection;

// What each bill kind's print needs: its header table, the statement of its lines (bound to
// the bill's code as :sCode) and the title of its slip.
struct BillPrintKind
{
    TBillType kind;
    const char *billType;     // BILLTYPE code ("XS")
    const char *headerTable;
    const char *linesTable;
    const char *detailSql;
    const char *title;        // "销售出货单"
};

// The bill kinds 0 and 11 to 20; null for the report kinds.
const BillPrintKind *billPrintKind(TBillType kind);
// A caption for every print kind ("销售出货单", "日销售报表", "条码标签" ...).
QString printKindCaption(TBillType kind);
int printKindCount();

// Marks a bill as printed (ISPRINT = TRUE) in one transaction; false for non-bill kinds.
bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode);
