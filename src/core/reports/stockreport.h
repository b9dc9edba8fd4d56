#pragma once

#include "reports/reportstatement.h"

#include <QList>
#include <QPair>

// The stock report: the stock rows with their goods, quantity, average cost and value,
// filtered by goods classes, warehouse and a search field; and its reminders.
namespace StockReport {

struct Filter
{
    QList<int> classes;     // a class and all below it; empty: every class
    QString warehouse;      // empty: every warehouse
    QString field;          // one of searchFields(), with `key`
    QString key;
    bool exact = false;
    bool hideZero = false;  // iShowZero: rows whose quantity is 0 (or none) are left out
    bool hideUnused = false;// SpState: goods not in use are left out
};

// The columns of the result with their captions, in the grid's order.
const QList<QPair<QString, QString>> &columns();
// The search fields (expression, default caption).
const QList<QPair<QString, QString>> &searchFields();
// The statement of a filter (every value bound); its footer sums quantity and value.
ReportStatement statement(const Filter &filter);

// "库存汇总提醒": rows below zero, above their upper limit, below their lower limit (limits of
// 0 do not count).
struct Reminder
{
    int belowZero = 0;
    int aboveUpper = 0;
    int belowLower = 0;
};
Reminder remind(const DataSet &rows);

} // namespace StockReport
