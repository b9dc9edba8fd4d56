#pragma once

#include "printing/reportstore.h"

#include <QString>

class Connection;

// What each bill kind's print needs: its header table, the statement of its lines (bound to
// the bill's code as :sCode).
struct BillPrintKind
{
    TBillType kind;
    const char *billType;     // BILLTYPE code ("XS")
    const char *headerTable;
    const char *linesTable;
    const char *detailSql;
};

// The bill kinds 0 and 11 to 20; null for the report kinds.
const BillPrintKind *billPrintKind(TBillType kind);

// Marks a bill as printed (ISPRINT = TRUE) in one transaction; false for non-bill kinds.
bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode);
