/*
 * Builds the application object first, then runs the callback while it still lives.
 */
#include "testsupport.h"

#include "app/guardedapplication.h"

namespace TestSupport {

int guiMain(int argc, char **argv, const std::function<int(int, char **)> &run)
{
    GuardedApplication app(argc, argv);
    return run(argc, argv);
}

} // namespace TestSupport
