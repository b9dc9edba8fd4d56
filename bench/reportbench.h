#pragma once

#include <QString>
#include <QTextStream>

// (i) the reports over a generated account set of `lines` bill lines, in `dir`.
void reportCases(QTextStream &out, const QString &dir, int lines, int rounds);
