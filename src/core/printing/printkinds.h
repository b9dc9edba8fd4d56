#pragma once

#include "printing/billtype.h"

#include <QString>

class Connection;

// Marks a bill as printed (ISPRINT = TRUE) in one transaction; false for non-bill kinds.
bool markBillPrinted(Connection &db, TBillType kind, const QString &billCode);
