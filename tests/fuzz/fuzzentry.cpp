// One libFuzzer program per target: QS_FUZZ_TARGET names it (the build defines it).

#include "fuzztargets.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {
const FuzzTargets::Target *s_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    s_target = FuzzTargets::byName(QStringLiteral(QS_FUZZ_TARGET));
    if (!s_target)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return s_target->run(data, size);
}
