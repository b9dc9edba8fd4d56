/*
 * Answers a view's questions about a copied DataSet: text, tick, colour, alignment and sort key
 * are worked out on demand from the stored rows and a few per-column maps. The maps are keyed by
 * upper-cased field name, not by column number, so they survive setDataSet() and clear(). Ticks
 * are row numbers of the present rows, so whatever replaces the rows drops them. No method here
 * reorders rows: sorting belongs to a proxy that reads SortRole, and row numbers always mean rows
 * of the data set.
 */
#include "grid/datasetmodel.h"

#include <QColor>

#include <algorithm>

#include <limits>

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void DataSetModel::setDataSet(const DataSet &data)
{
    // The reset pair brackets the change so that views and a proxy drop their indexes and row
    // counts. Rows swapped outside it would leave them pointing at cells that no longer exist.
    beginResetModel();
    m_data = data;
    m_checked.clear();
    endResetModel();
}

void DataSetModel::clear()
{
    beginResetModel();
    m_data = DataSet();
    m_checked.clear();
    endResetModel();
}

void DataSetModel::setCheckable(bool on)
{
    // Done as a reset, so views ask again for flags and ticks. Existing ticks go even when the
    // switch keeps its value.
    beginResetModel();
    m_checkable = on;
    m_checked.clear();
    endResetModel();
}

void DataSetModel::setChecked(int row, bool on)
{
    // A row outside the data set, or a call while check boxes are off, is ignored without a
    // signal.
    if (!m_checkable || row < 0 || row >= m_data.rowCount())
        return;
    // A row already ticked keeps its place: ticking 4, 1, 4 gives 4, 1. Unticking 4 and ticking it
    // again moves it to the end: 1, 4.
    if (on && !m_checked.contains(row))
        m_checked.append(row);   // kept in the order of the ticks
    else if (!on)
        m_checked.removeAll(row);
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void DataSetModel::setAllChecked(bool on)
{
    // Without rows the last row would be -1, and dataChanged would get an invalid index.
    if (!m_checkable || m_data.rowCount() == 0)
        return;
    // Starting from an empty list makes the tick order 0, 1, 2 and so on, whatever was ticked
    // before.
    m_checked.clear();
    if (on)
        for (int r = 0; r < m_data.rowCount(); ++r)
            m_checked.append(r);
    emit dataChanged(index(0, 0), index(m_data.rowCount() - 1, 0), {Qt::CheckStateRole});
}

QList<int> DataSetModel::checkedRows() const
{
    // Sorts a copy, because m_checked itself must keep the order of the ticks.
    QList<int> rows(m_checked.begin(), m_checked.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A tick in the first column is the only thing a view can write; false tells it that the cell
    // was not changed.
    if (role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void DataSetModel::setColumnPattern(const QString &field, const QString &pattern)
{
    m_patterns.insert(field.toUpper(), pattern);
    // The last cell exists only when there are both rows and columns.
    if (m_data.columnCount() > 0 && m_data.rowCount() > 0)
        emit dataChanged(index(0, 0), index(m_data.rowCount() - 1, m_data.columnCount() - 1), {Qt::DisplayRole});
}

void DataSetModel::setTitle(int column, const QString &title)
{
    // Stored under the field's name, so the title follows the field when a later data set has its
    // columns in another order.
    m_titles.insert(m_data.field(column).name.toUpper(), title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DataSetModel::title(int column) const
{
    const QString field = m_data.field(column).name;
    return m_titles.value(field.toUpper(), field);
}

QString DataSetModel::patternOf(int column) const
{
    // The field's own format wins over the pattern set for the column, and that one over the
    // default.
    const Field &f = m_data.field(column);
    if (!f.displayFormat.isEmpty())
        return f.displayFormat;
    return m_patterns.value(f.name.toUpper(), m_defaultPattern);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : m_data.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_data.columnCount();
}

QString DataSetModel::displayText(int row, int column) const
{
    const QVariant &v = m_data.value(row, column);
    // NULL is settled before lookups and types, so a NULL boolean shows nothing rather than "否".
    if (!v.isValid())
        return QString();
    // (painted for every cell: only a grid with a lookup looks the field up)
    for (auto lookup = m_lookups.cbegin(); lookup != m_lookups.cend(); ++lookup)
        if (lookup.key().compare(m_data.field(column).name, Qt::CaseInsensitive) == 0) {
            // An empty name counts as no entry: the value then goes on to the formatting of its
            // type.
            if (const QString name = lookup->value(v.toString()); !name.isEmpty())
                return name;
            break;
        }
    switch (m_data.field(column).type) {
    case FieldType::Decimal: {
        const QString pattern = patternOf(column);
        if (pattern == OwnPrecision)
            return v.value<Decimal>().toString();
        return v.value<Decimal>().format(pattern);
    }
    case FieldType::Boolean: {
        const auto words = m_words.constFind(m_data.field(column).name.toUpper());
        if (words != m_words.constEnd())
            return v.toBool() ? words->first : words->second;
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Timestamp:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Blob:
        return QStringLiteral("(二进制数据)");
    default:
        return v.toString();
    }
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_data.rowCount() || index.column() >= m_data.columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return m_checked.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        if (m_rowColour) {
            const QColor c = m_rowColour(m_data, index.row());
            if (c.isValid())
                return c;
        }
        // A row is greyed only when the field exists and holds false. A NULL there keeps the usual
        // colour.
        if (!m_inUseField.isEmpty() && m_data.hasField(m_inUseField) && !m_data.isNull(index.row(), m_inUseField)
            && !m_data.boolean(index.row(), m_inUseField))
            return m_notInUseColour;
        return QVariant();
    case SortRole: {
        // Amounts, whole numbers and booleans get a numeric key instead of their shown text: as
        // text "10.00" would come before "9.00".
        const QVariant &v = m_data.value(index.row(), index.column());
        const FieldType type = m_data.field(index.column()).type;
        if (!v.isValid()) {
            // NULL sorts before every value of its column
            switch (type) {
            case FieldType::Decimal:
            case FieldType::Integer:
            case FieldType::BigInt:
                return std::numeric_limits<qint64>::min();
            case FieldType::Double:
                return -std::numeric_limits<double>::infinity();
            case FieldType::Date:
                return QDate(1, 1, 1);
            case FieldType::Timestamp:
                return QDateTime(QDate(1, 1, 1), QTime(0, 0));
            case FieldType::Boolean:
                // Below the keys of false (0) and true (1).
                return -1;
            default:
                return QString();
            }
        }
        if (type == FieldType::Decimal)
            return v.value<Decimal>().raw();   // exact order of amounts
        if (type == FieldType::Integer || type == FieldType::BigInt)
            return v.toLongLong();
        if (type == FieldType::Boolean)
            return v.toBool() ? 1 : 0;
        return v;
    }
    case Qt::TextAlignmentRole: {
        const FieldType t = m_data.field(index.column()).type;
        const bool number = t == FieldType::Decimal || t == FieldType::Integer || t == FieldType::BigInt || t == FieldType::Double;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header falls to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_data.columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    // The name as the data set spells it, whatever caption the column has, so code can find a
    // column by its field.
    if (role == FieldNameRole)
        return m_data.field(section).name;
    return QVariant();
}
