#pragma once

#include <QString>
#include <QTextStream>

// (i) the reports over a generated account set of `lines` bill lines, made in `dir` and removed
// afterwards; or, when `keep` names a file, that account set (made there the first time and
// kept, for another run or a look at the plans). `only`: the cases whose name contains it.
void reportCases(QTextStream &out, const QString &dir, int lines, int rounds, const QString &keep = QString(),
                 const QString &only = QString());
