#pragma once

#include <QString>

class Tdm;

// The purchase and warehouse bill windows with lines, and the receivables report with data.
bool stockScreens(Tdm &dm, const QString &out);
