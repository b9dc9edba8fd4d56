#pragma once

// A program folder of its own for the shell's window tests: defaults.ini beside a data folder
// with the catalogue, and the process state pointing at it.

#include "schema/schemabuilder.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct ProgramFolder
{
    QTemporaryDir dir;
    GlobalState g;

    // Empties the folder and makes it anew.
    void fresh()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath("data"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/defaults.ini", dir.filePath("defaults.ini")));
        g = GlobalState();
        g.sAppPath = dir.path() + "/";
        SchemaBuilder::ensureDataFolder(g.dataDir());
    }

    // The data module on the named account set, or null when it cannot be opened.
    std::unique_ptr<Tdm> openAccountSet(const QString &name)
    {
        g.sDBName = name;
        auto dm = std::make_unique<Tdm>(g);
        if (!dm->create())
            return nullptr;
        return dm;
    }
};
