#pragma once

#include <QString>

class Connection;

namespace TestSupport {

// What the audited bills of every kind add up to per warehouse and goods, against STOCKINFO:
// the differences as text, one a line (empty when they agree). Stock-takings move by their
// stored difference, transfers out of one warehouse and into the other.
QString stockDifferences(Connection &db);
// Every audited line of every kind as "W, C, Q" (warehouse, goods, signed quantity), from the
// kinds' effects alone (not from the posting's own rules, which these checks are there to
// check); `condition` is added to each select over the header `b` and the line `l`.
QString movedLines(const QString &condition = QString());

} // namespace TestSupport
