#pragma once

#include "session/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct ConnectionParams;

// What a database file is, read before it may take the place of an account set: a restore,
// a downloaded backup, a file moved to a server. A file passes when it opens, its tables are of
// a version this program can open (an older one is upgraded at its next open), and every
// table and column of the template account set is there.
namespace AccountSetCheck {

// Read from the database itself, for the question before it replaces the live books.
struct Facts
{
    int version = 0;
    QString company;     // the company name of its settings, as stored
    QDate newestBill;    // the date of its newest bill of any kind; null without bills
    // Tables ("TABLE") and columns ("TABLE.COLUMN") it has beyond the template's: harmless in
    // a restore, but a copy into a new account set has nowhere to put them.
    QStringList unknown;
};

// Done with the facts when `candidate` is an account set of this program; refused with the
// reason in words otherwise. `templ` is the template account set the tables are compared with.
Outcome check(const ConnectionParams &candidate, const ConnectionParams &templ, Facts *facts = nullptr);

// Names for a message: "A、B、C", or the first five and "等 N 个".
QString listedNames(QStringList names);

// The first line of a refusal that names a file the user chose.
inline QString notAnAccountSet() { return QStringLiteral("这个文件不是本软件的账套。"); }

} // namespace AccountSetCheck
