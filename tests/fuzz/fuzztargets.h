#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// The readers of outside input, each driven by one input of arbitrary bytes: by libFuzzer
// (scripts/fuzz.sh) and, over the seeds and the inputs that once broke them, by the
// fuzzregressions test. A target returns normally for any input; where a reader must keep a
// promise whatever it is given (a path that stays in its folder, a template that reads back
// as it was written), a broken promise aborts.
namespace FuzzTargets {

struct Target
{
    const char *name;   // also the folder of its seeds and regressions
    int (*run)(const uint8_t *data, size_t size);
    // What the regressions test runs instead, where the program keeps the reader in a process
    // of its own (the .xls reader): the input through that process.
    int (*contained)(const uint8_t *data, size_t size) = nullptr;
};

const QList<Target> &all();
const Target *byName(const QString &name);
// The folder where targets that need files write them; made once per process.
QString scratchDir();

} // namespace FuzzTargets
