#pragma once

#include "database/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// What the home page shows an owner first, each figure one cheap statement over audited
// bills: sales of a day and of its month (amount due and number of deliveries), outstanding
// receivables and payables (deliveries less sales returns, receipts less purchase returns),
// the goods under their lower stock limit, and the latest audited bills.
namespace HomeFigures {

struct Sales
{
    Decimal amount;
    int bills = 0;
};

struct LatestBill
{
    QString code;
    QString kind;       // the kind's code ("XS", ...)
    QDate date;
    QString partner;
    Decimal amount;
};

// Throws DbError, as do the others.
Sales sales(Connection &db, const QDate &from, const QDate &to);
Decimal outstanding(Connection &db, bool receivables);
int goodsBelowLowerLimit(Connection &db);
// The `count` latest audited trade bills of `kinds` (by date, then number), newest first.
QList<LatestBill> latestBills(Connection &db, int count, const QStringList &kinds);

} // namespace HomeFigures
