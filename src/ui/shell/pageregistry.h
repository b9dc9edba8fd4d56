#pragma once

#include <QString>

#include <functional>

class FunctionPage;
class Tdm;

// The function pages of the main menu, one factory per menu name. The menu name is also the
// page's rights module (unless the page names another), so a page is registered once, under
// the name the rights know it by.
// The main window opens a registered page as a tab when its menu item is chosen.
namespace PageRegistry {

using Factory = std::function<FunctionPage *(Tdm &dm)>;

// The factory of a menu item, or an empty function when no page is registered under it.
Factory factoryFor(const QString &menuName);
// Adds a page (or replaces the one of that name).
void add(const QString &menuName, Factory factory);

} // namespace PageRegistry
