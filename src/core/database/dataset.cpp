/*
 * Holds fetched rows in memory and reads or changes their cells by column name. Named access goes
 * through one index of upper-cased names, which must stay in step with the field list and with the
 * width of every row, so adding or removing columns updates all three. Typed reads convert
 * according to the type stored in the cell, not the declared field type.
 */
#include "database/dataset.h"

#include <algorithm>

#include "database/dberror.h"

DataSet::DataSet(QList<Field> fields) : m_fields(std::move(fields))
{
    // backwards, so that the first of two equal names wins
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_index.insert(m_fields.at(i).name.toUpper(), i);
}

int DataSet::indexOf(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

// Turns a misspelt column name into a DbError instead of an out-of-range access.
int DataSet::requireIndex(const QString &name) const
{
    int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("字段 %1 不存在").arg(name));
    return i;
}

const QVariant &DataSet::value(int row, const QString &name) const
{
    return m_rows.at(row).at(requireIndex(name));
}

QString DataSet::text(int row, const QString &name) const
{
    const QVariant &v = value(row, name);
    if (!v.isValid())
        return QString();
    // Decimals, dates and timestamps get fixed formats here, independent of the locale; other
    // types use QVariant's own conversion.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

Decimal DataSet::decimal(int row, const QString &name) const
{
    const QVariant &v = value(row, name);
    if (!v.isValid())
        return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.metaType() == QMetaType::fromType<int>() || v.metaType() == QMetaType::fromType<qint64>())
        return Decimal::fromInt(v.toLongLong());
    // Other types go through their text, and a text that does not parse gives zero rather than an
    // error.
    return Decimal::parse(v.toString()).value_or(Decimal());
}

qint64 DataSet::integer(int row, const QString &name) const
{
    const QVariant &v = value(row, name);
    if (!v.isValid())
        return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toInt();
    return v.toLongLong();
}

bool DataSet::boolean(int row, const QString &name) const
{
    const QVariant &v = value(row, name);
    return v.isValid() && v.toBool();
}

QDate DataSet::date(int row, const QString &name) const
{
    const QVariant &v = value(row, name);
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date();
    return v.toDate();
}

void DataSet::setValue(int row, const QString &name, const QVariant &value)
{
    m_rows[row][requireIndex(name)] = value;
}

int DataSet::appendRow()
{
    m_rows.append(QList<QVariant>(m_fields.size()));
    return int(m_rows.size()) - 1;
}

void DataSet::appendRow(QList<QVariant> cells)
{
    // Fits the row to the field count: with 3 fields, 2 cells gain a NULL and 4 cells lose the
    // last.
    cells.resize(m_fields.size());
    m_rows.append(std::move(cells));
}

void DataSet::removeLastFields(int count)
{
    count = std::clamp(count, 0, int(m_fields.size()));
    const int keep = int(m_fields.size()) - count;
    m_fields.resize(keep);
    // With 5 fields and a count of 2, `keep` is 3 and index entries for columns 3 and 4 go. The
    // index holds the first column of each name, so no remaining column loses its entry.
    for (auto it = m_index.begin(); it != m_index.end();)
        it = it.value() >= keep ? m_index.erase(it) : std::next(it);
    for (auto &row : m_rows)
        row.resize(keep);
}

int DataSet::addField(const Field &field)
{
    m_fields.append(field);
    int column = int(m_fields.size()) - 1;
    // A name already present keeps pointing to its earlier column; the new one is then reached
    // only by the returned index.
    if (!m_index.contains(field.name.toUpper()))
        m_index.insert(field.name.toUpper(), column);
    for (auto &row : m_rows)
        row.append(QVariant());
    return column;
}
