// A second process for the tests: exits 0 when it could take the named single-instance lock,
// 3 when another run holds it.
//
//   qslockprobe NAME

#include "app/singleinstance.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SingleInstance lock(QString::fromLocal8Bit(argv[1]));
    return lock.tryAcquire() ? 0 : 3;
}
