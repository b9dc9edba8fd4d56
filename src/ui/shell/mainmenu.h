#pragma once

#include <QList>
#include <QString>

// The main menu as data: top menus, their items (whose names are also the rights module
// names) and the third-level items of the period reports.
struct MenuItemSpec
{
    enum Kind { Page, Dialog, Action };
    const char *name;
    const char *caption;
    Kind kind = Page;
    QList<MenuItemSpec> children;
};

struct TopMenuSpec
{
    const char *caption;
    char accelerator;   // Alt + this letter opens the menu ("系统管理(&S)")
    QList<MenuItemSpec> items;
};

const QList<TopMenuSpec> &mainMenu();
// False for the items every operator keeps (own password and question, lock, leaving, help,
// closing pages, restart): they have no rights row.
bool menuItemNeedsRight(const QString &name);
