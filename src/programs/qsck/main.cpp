#include "app/startup.h"
#include "app/stopsignals.h"
#include "database/firebirdenv.h"

#include <QApplication>

int main(int argc, char **argv)
{
    StopSignals::blockInAllThreads();   // before any thread exists
    QApplication app(argc, argv);
    const int status = runProgram(app);
    FirebirdEnv::shutDown();
    return status;
}
