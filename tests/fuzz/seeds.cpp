// qsfuzzseeds DIR: writes the seed inputs of the fuzz targets into DIR/<target>/, each made by
// the program's own writers (a workbook of both formats, a backup stream, a counting terminal's
// file, a settings file, a cloud key, the default print templates, the folder requests).

#include "backup/backupstream.h"
#include "exchange/xlsxexport.h"
#include "exchange/xlswriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// The result of mkpath() can be ignored, because a missing folder makes the open fail. A short
// write counts as a failure too.
bool put(const QString &dir, const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QDir(dir).filePath(target));
    QFile f(QDir(dir).filePath(target + u'/' + name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file looks the same as an empty one here, so main() notes separately whether the
// writers succeeded.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(schema);   // the default print templates
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: qsfuzzseeds DIR\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Gathered with &=, which does not short-circuit: after one failure the remaining seeds are
    // still written, and the exit code tells of it at the end.
    bool ok = true;

    SheetTable table;
    table.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("进价"), QStringLiteral("入库日期")};
    // Mixes text, a fraction, a whole number and a blank cell, so both workbook formats start from
    // more than one cell type.
    table.rows = {{QStringLiteral("SP0001"), QStringLiteral("可口可乐"), 38.5, QStringLiteral("2026-12-01")},
                  {QStringLiteral("SP0002"), QStringLiteral("雪碧"), 37, QVariant()}};
    // The workbook writers take a file path, so they write here first; the files are then read
    // back and put under their targets before the folder is removed.
    const QString scratch = QDir(dir).filePath(QStringLiteral(".scratch"));
    QDir().mkpath(scratch);
    ok &= XlsxExport::write(scratch + QStringLiteral("/goods.xlsx"), QStringLiteral("商品"), table).isEmpty();
    ok &= XlsWriter::write(scratch + QStringLiteral("/goods.xls"), QStringLiteral("商品"), table).isEmpty();
    ok &= put(dir, QStringLiteral("xlsx"), QStringLiteral("goods.xlsx"), fileBytes(scratch + QStringLiteral("/goods.xlsx")));
    ok &= put(dir, QStringLiteral("xls"), QStringLiteral("goods.xls"), fileBytes(scratch + QStringLiteral("/goods.xls")));
    QDir(scratch).removeRecursively();

    QByteArray plain = QByteArray("账套文件的内容 ").repeated(40);
    QByteArray packed;
    {
        // The inner block ends the buffers' lives before `packed` is written out.
        QBuffer in(&plain), out(&packed);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        ok &= BackupStream::compress(in, plain.size(), out).ok();
    }
    ok &= put(dir, QStringLiteral("fbz"), QStringLiteral("small.fbz"), packed);
    ok &= put(dir, QStringLiteral("fbz"), QStringLiteral("empty.fbz"), QByteArray(4, '\0'));

    // Covers a whole count, a fraction and a quoted code with a space inside; the tab seed adds
    // bare line feeds and a negative count.
    ok &= put(dir, QStringLiteral("countfile"), QStringLiteral("comma.txt"), "6901234567892,3\r\n6904123000005,12.5\r\n\"690 412\",1\r\n");
    ok &= put(dir, QStringLiteral("countfile"), QStringLiteral("tab.txt"), "6901234567892\t3\n6904123000005\t-1\n");
    ok &= put(dir, QStringLiteral("countfile"), QStringLiteral("gbk.txt"), QByteArray("\xc9\xcc\xc6\xb7,2\n", 9));

    // The sections are the three that the settings target walks, so each gives it at least one key
    // to read.
    ok &= put(dir, QStringLiteral("settings"), QStringLiteral("SysSet.ini"),
              QStringLiteral("[SysSet]\r\nDBType=929\r\nSaveAndSh=1\r\n[Servercfg]\r\nServerIP=192.168.1.10\r\nServerPort=9291\r\n"
                             "LoginName=SYSDBA\r\nPWD=%1\r\n[FloatSet]\r\nPriceSet=0.00\r\n")
                  .arg(QString::fromLatin1(QByteArray("secret").toBase64()))
                  .toUtf8());
    // Five parts separated by spaces, encoded as one Base64 text.
    ok &= put(dir, QStringLiteral("cloudkey"), QStringLiteral("key.txt"), QByteArray("用户 编号 203.0.113.7 口令 2027-12-31").toBase64());

    const QDir reports(QStringLiteral(":/schema/reports"));
    int templates = 0;
    // Sorted by name, so the same templates are chosen on each run. The counter lets 0, 1 and 2
    // through and stops at the fourth file, which makes three seeds at most.
    for (const QString &name : reports.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name)) {
        if (templates++ >= 3)
            break;
        ok &= put(dir, QStringLiteral("template"), name, fileBytes(reports.filePath(name)));
    }
    // With no template found the loop never runs and would leave `ok` true, so the empty case is
    // caught here.
    ok &= templates > 0;

    int request = 0;
    // Numbered from request1.txt to request7.txt. The name with "../" gives the folder check a
    // path that tries to leave, and the last line is meant for the authentication parser that
    // shares the target.
    for (const char *line : {"dir\r\n", "cat\r\n", "bak门店\r\n", "DBK门店\r\n", "bak../MUTILDB\r\n", "new门店\t从本机迁移\r\n",
                             "AUTH 00ff 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\r\n"})
        ok &= put(dir, QStringLiteral("folderrequest"), QStringLiteral("request%1.txt").arg(++request), line);
    QTextStream(ok ? stdout : stderr) << (ok ? "seeds written to " : "seeds not all written to ") << dir << '\n';
    return ok ? 0 : 1;
}
