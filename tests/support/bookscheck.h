#pragma once

#include <QString>

class Connection;

namespace TestSupport {

// What the audited bills of every kind add up to per warehouse and goods, against STOCKINFO:
// the differences as text, one a line (empty when they agree). Stock-takings move by their
// stored difference, transfers out of one warehouse and into the other.
QString stockDifferences(Connection &db);

} // namespace TestSupport
