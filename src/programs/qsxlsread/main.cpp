// qsxlsread FILE: reads an Excel 97-2003 workbook and writes every sheet to standard output
// for the program's import (SheetReader::openXls), which runs it as a process of its own so
// that a malformed workbook cannot harm the program.

#include "exchange/workbookformats.h"

#include "app/appinfo.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (const int answered = AppInfo::answerHelpOrVersion(argc, argv, "qsxlsread", "qsxlsread FILE: reads an .xls workbook for the import and writes its sheets to standard output\n"); answered >= 0)
        return answered;
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: qsxlsread FILE\n", stderr);
        return 2;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    return SheetReader::writeXlsWorkbook(QString::fromLocal8Bit(argv[1]), out) ? 0 : 1;
}
