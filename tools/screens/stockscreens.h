#pragma once

#include <QString>

class AccountSetDialog;
class QWidget;
class Tdm;

// Shows the window a moment and saves its picture.
bool saveShot(QWidget &w, const QString &path);

// Opens the account set chosen in the window, on the catalogue's connection as the program does.
bool openChosen(AccountSetDialog &accountSets, Tdm &dm);

// The purchase and warehouse bill windows with lines, and the receivables report with data.
bool stockScreens(Tdm &dm, const QString &out);

// The movement summary, sales by month with its chart, and that report printed to PDF (its
// first page as report-pdf.png).
bool reportScreens(Tdm &dm, const QString &out);

// The three tabs of the system settings, the operator page with its rights tree, and the
// clearing window with the business data ticked.
bool adminScreens(Tdm &dm, const QString &out);

// The demo account set made as a first start offers it, and its windows with data: the home
// page, lists, a delivery, reports and the manual. A program folder of its own; 0 when every
// picture was saved.
int demoScreens(const QString &out);
