#include "shell/pageregistry.h"

#include <QHash>

namespace {

struct Entry
{
    const char *menuName;
    PageRegistry::Factory factory;
};

// The program's function pages. A new list, report or administration window is added here:
//     {"mmCkInfo", [](Tdm &dm) -> FunctionPage * { return new TfrmZlCkInfo(dm); }},
const Entry kPages[] = {
    {nullptr, {}},
};

QHash<QString, PageRegistry::Factory> &table()
{
    static QHash<QString, PageRegistry::Factory> pages = [] {
        QHash<QString, PageRegistry::Factory> t;
        for (const Entry &e : kPages)
            if (e.menuName)
                t.insert(QString::fromLatin1(e.menuName).toLower(), e.factory);
        return t;
    }();
    return pages;
}

} // namespace

namespace PageRegistry {

Factory factoryFor(const QString &menuName)
{
    return table().value(menuName.toLower());
}

void add(const QString &menuName, Factory factory)
{
    table().insert(menuName.toLower(), std::move(factory));
}

} // namespace PageRegistry
