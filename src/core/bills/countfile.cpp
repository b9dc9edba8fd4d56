/*
 * Reads the text file of a counting terminal into rows of barcode and quantity, then gathers those
 * rows into one line per goods item with the stock of a warehouse beside it. readFile loads the
 * bytes and hands them to read, which decodes them, splits them into lines and has fields split
 * each line. place then takes the rows and looks the barcodes up in the database. Problems come
 * back as data: a message in Reading::error, or entries in Placement::unplaced.
 */
#include "bills/countfile.h"

#include "database/connection.h"
#include "text/boundedread.h"
#include "text/texthelpers.h"

#include <QHash>
#include <QStringDecoder>


namespace CountFile {

QString decode(const QByteArray &bytes)
{
    return DecodeLocalText(bytes);
}

// Separators in a row make no empty field: "690,,5" gives "690" and "5". To keep its place an
// empty field must be quoted, as in `"",5`. Inside quotes separators are plain text, and a quote
// left open runs to the end of the line.
QStringList fields(const QString &line, QChar separator)
{
    QStringList out;
    QString field;
    bool quoted = false;
    // Set once a quote opens, so that a quoted empty field still counts as a field.
    bool any = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character; the extra ++i skips
            // its second half, which would otherwise close the field.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == separator || c == u' ' || c == u'\t' || c == u'\r') {
            // The carriage return is here because read splits on the line feed alone. A tab
            // separates in comma mode too, but a comma is ordinary text in tab mode.
            if (any || !field.isEmpty())
                out << field;
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any || !field.isEmpty())
        out << field;
    return out;
}

Reading readFile(const QString &path, Separator separator)
{
    QByteArray bytes;
    if (const Outcome o = ReadBoundedFile(path, MaxFileBytes, QStringLiteral("盘点机文件"), &bytes); !o) {
        Reading r;
        r.error = o.message;
        return r;
    }
    return read(bytes, separator);
}

Reading read(const QByteArray &bytes, Separator separator)
{
    Reading r;
    // Must come before decode, which knows only UTF-8 and GBK and would turn such bytes into wrong
    // characters.
    if (const QString foreign = ForeignUnicodeMark(bytes); !foreign.isEmpty()) {
        r.error = QStringLiteral("盘点机文件是 %1 编码的，本软件只能读 UTF-8 或 GBK（ANSI）编码的文本文件。"
                                 "请在盘点机软件中把文件另存为 UTF-8 或 ANSI 格式后再导入。").arg(foreign);
        return r;
    }
    const QStringList lines = decode(bytes).split(u'\n');
    const QChar sep = separator == Separator::Comma ? QChar(u',') : QChar(u'\t');
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = fields(lines.at(i), sep);
        if (f.isEmpty())
            continue;
        // Only the first two fields count; further ones are ignored. On an error the earlier rows
        // stay in r.rows, so a caller must look at `error` before using them.
        const std::optional<Decimal> qty = f.size() > 1 ? Decimal::parse(f.at(1).trimmed()) : std::nullopt;
        if (!qty) {
            r.error = QStringLiteral("第%1行的数量不是合法的数字").arg(i + 1);
            break;
        }
        r.rows.append({f.at(0).trimmed(), *qty});
    }
    return r;
}

// lineOfGoods maps a goods code to its index in p.lines, and byBarcode keeps each query result,
// empty ones too, so a barcode is queried once however often it was counted.
Placement place(Connection &db, const QString &warehouse, const QList<Row> &rows, int maxLines)
{
    Placement p;
    QHash<QString, int> lineOfGoods;
    QHash<QString, DataSet> byBarcode;
    for (const Row &row : rows) {
        if (row.barcode.isEmpty())
            continue;
        if (!byBarcode.contains(row.barcode))
            byBarcode.insert(row.barcode, db.query(QStringLiteral("SELECT a.SPCODE, a.SPPINPAI, a.SPSN, a.SPNAME, a.SPCOLOR, a.SPKG, a.SPDW, "
                                                                  "a.SPNOTE, b.SPQTY FROM ZLSPINFO a, STOCKINFO b WHERE a.SPCODE = b.SPCODE "
                                                                  "AND a.SPSN = :sCode AND b.CKNAME = :CKNAME ORDER BY a.SPCODE"),
                                                   {{"sCode", row.barcode}, {"CKNAME", warehouse}}));
        const DataSet &goods = byBarcode[row.barcode];
        if (goods.isEmpty()) {
            p.unplaced << QStringLiteral("%1（没有此条码的商品，或商品在本仓库没有库存记录）").arg(row.barcode);
            continue;
        }
        // When several goods share the barcode, the count goes to the one with the lowest SPCODE,
        // by the query's ORDER BY.
        const QString code = goods.text(0, QStringLiteral("SPCODE")).trimmed();
        auto at = lineOfGoods.constFind(code);
        if (at == lineOfGoods.constEnd()) {
            // A full table turns away only new goods; counts of goods that already have a line are
            // still added.
            if (p.lines.size() >= maxLines) {
                p.unplaced << QStringLiteral("%1（超出表格的 %2 行）").arg(row.barcode).arg(maxLines);
                continue;
            }
            CountedGoods g;
            g.code = code;
            g.name = goods.text(0, QStringLiteral("SPNAME")).trimmed();
            g.specification = goods.text(0, QStringLiteral("SPKG")).trimmed();
            g.unit = goods.text(0, QStringLiteral("SPDW")).trimmed();
            g.barcode = goods.text(0, QStringLiteral("SPSN")).trimmed();
            g.brand = goods.text(0, QStringLiteral("SPPINPAI")).trimmed();
            g.colour = goods.text(0, QStringLiteral("SPCOLOR")).trimmed();
            g.note = goods.text(0, QStringLiteral("SPNOTE")).trimmed();
            g.bookQty = goods.decimal(0, QStringLiteral("SPQTY"));
            // The size before the append is the index the new line gets. `at` is set anew because
            // the insert may invalidate the old iterator.
            at = lineOfGoods.insert(code, int(p.lines.size()));
            p.lines.append(g);
        }
        p.lines[*at].countedQty = p.lines[*at].countedQty + row.qty;
    }
    return p;
}

} // namespace CountFile
