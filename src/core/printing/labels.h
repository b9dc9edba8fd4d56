#pragma once

#include "database/dataset.h"

#include <QString>

// The barcode label list: goods with the number of labels of each, and the print table made
// from it, one row per label. Both have the columns of columns(); the print table feeds the
// label templates as their master and their detail data.
namespace Labels {

// A line may ask for at most this many labels (a typing slip must not build millions of rows).
inline constexpr int MaxCopies = 10000;
inline const QString CopiesColumn = QStringLiteral("SPPRINTQTY");

QList<Field> columns();
DataSet emptyList();

// Appends the picked goods (rows of the goods picker) that have a barcode, in their order,
// one label each. Returns how many were added.
int addGoods(DataSet &list, const DataSet &picked);

// Why the copy counts cannot be printed (the first bad line), or empty. A count is a whole
// number from 0 (no label) to MaxCopies.
QString checkCopies(const DataSet &list);

// One row per label: each line `count` times, in order.
DataSet expand(const DataSet &list);

} // namespace Labels
