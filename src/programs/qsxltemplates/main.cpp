// Writes the template workbooks of the spreadsheet import into a folder: one .xls per kind,
// whose first row holds the captions of the import window's mapping lists.
//
//     qsxltemplates OUTDIR

#include "exchange/masterimport.h"
#include "exchange/xlswriter.h"

#include "app/appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Each import definition becomes a workbook: its target labels, in definition order, form the
// captions of a table without rows, saved under the definition's own file name. Bad arguments
// return 2. A folder that cannot be created or a failed write returns 1 at once, so workbooks
// written before the failure stay in the folder.
int main(int argc, char **argv)
{
    if (const int answered = AppInfo::answerHelpOrVersion(argc, argv, "qsxltemplates", "qsxltemplates OUTDIR: writes the import's template workbooks into OUTDIR\n"); answered >= 0)
        return answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qsxltemplates OUTDIR\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.absolutePath()));
        return 1;
    }
    for (ImportKind kind : {ImportKind::Goods, ImportKind::Partners, ImportKind::Employees}) {
        const ImportDefinition &def = importDefinition(kind);
        SheetTable table;
        for (const ImportTarget &t : def.targets)
            table.captions << t.label;
        const QString error = XlsWriter::write(out.filePath(def.templateFile), QStringLiteral("Sheet1"), table);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(def.templateFile), qPrintable(error));
            return 1;
        }
    }
    // Reached only when all three workbooks were written, since an error above returns first.
    // Opening for writing creates the file empty or truncates one from an earlier run.
    QFile stamp(out.filePath(QStringLiteral(".written")));
    stamp.open(QIODevice::WriteOnly);
    return 0;
}
