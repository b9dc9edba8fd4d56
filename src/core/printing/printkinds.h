#pragma once

#include "printing/billtype.h"

#include "database/dataset.h"

#include <QHash>
#include <QString>

class Connection;
struct BillKind;

// Marks a bill as printed (ISPRINT = TRUE) in one transaction; false for non-bill kinds.
bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode);

// A bill as its print templates read it: its header row and its lines in line order, read
// together (the lines agree with the header). The header is left empty when `withHeader` is
// false (the caller has the row already). Throws DbError.
struct BillPrintData
{
    DataSet header;
    DataSet lines;
};
BillPrintData readBillForPrint(Connection &db, const BillKind &kind, const QString &billCode, bool withHeader);

// The captions of the fields a print kind's templates read (the bill's header and lines, or
// the goods for labels), by field name in capitals; the first table's caption wins. Throws
// DbError.
QHash<QString, QString> printFieldCaptions(Connection &db, TBillType kind);
