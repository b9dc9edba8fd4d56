/*
 * Builds the label list and turns it into the table that is printed. Picked goods become lines
 * with a copy count of 1, the counts are checked after editing, and expand repeats each line by
 * its count. The check and the expansion read counts through the same helper, so they agree on
 * what is valid.
 */
#include "printing/labels.h"

#include "database/decimal.h"

namespace Labels {

namespace {
Field field(const char *name, FieldType type = FieldType::Text)
{
    Field f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// The copy count of a line, or nothing when it is not a whole number in range.
std::optional<int> copiesOf(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // "3" gives 3 and "10000" is still accepted, while "", "2.5", "-1" and "10001" give nothing.
    if (!ok || n < 0 || n > MaxCopies)
        return std::nullopt;
    return int(n);
}
} // namespace

QList<Field> columns()
{
    return {field("SPCODE"),  field("SPNAME"), field("SPKG"), field("SPPINPAI"), field("SPCOLOR"), field("SPDW"),
            field("SPSN"),    field("SPOUTPRICE", FieldType::Decimal), field("SPPRINTQTY", FieldType::Integer),
            field("SPNOTE")};
}

DataSet emptyList()
{
    return DataSet(columns());
}

int addGoods(DataSet &list, const DataSet &picked)
{
    int added = 0;
    for (int r = 0; r < picked.rowCount(); ++r) {
        // Goods without a barcode are skipped and not counted. Goods already in the list are added
        // again as another line.
        if (picked.text(r, QStringLiteral("SPSN")).trimmed().isEmpty())
            continue;
        const int row = list.appendRow();
        for (const char *name : {"SPCODE", "SPNAME", "SPKG", "SPPINPAI", "SPCOLOR", "SPDW", "SPSN", "SPOUTPRICE", "SPNOTE"}) {
            const QString column = QString::fromLatin1(name);
            // A column the picker lacks becomes an empty cell.
            list.setValue(row, column, picked.hasField(column) ? picked.value(r, column) : QVariant());
        }
        list.setValue(row, CopiesColumn, 1);
        ++added;
    }
    return added;
}

QString checkCopies(const DataSet &list)
{
    for (int r = 0; r < list.rowCount(); ++r)
        if (!copiesOf(list.value(r, CopiesColumn)))
            return QStringLiteral("第 %1 行（%2）的打印份数“%3”无效：请输入 0 到 %4 之间的整数。")
                .arg(r + 1)
                .arg(list.text(r, QStringLiteral("SPNAME")), list.value(r, CopiesColumn).toString())
                .arg(MaxCopies);
    return QString();
}

DataSet expand(const DataSet &list)
{
    DataSet out(list.fields());
    for (int r = 0; r < list.rowCount(); ++r) {
        // An invalid count yields no labels and no message, so checkCopies has to run first.
        // Counts 2, 0 and 1 for lines A, B and C give rows A, A, C.
        const int copies = copiesOf(list.value(r, CopiesColumn)).value_or(0);
        for (int i = 0; i < copies; ++i) {
            QList<QVariant> cells;
            for (int c = 0; c < list.fields().size(); ++c)
                cells.append(list.value(r, c));
            out.appendRow(cells);
        }
    }
    return out;
}

} // namespace Labels
