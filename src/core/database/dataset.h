#pragma once

#include "database/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

enum class FieldType {
    Text,
    Integer,     // 16 or 32 bit
    BigInt,      // 64 bit
    Decimal,     // exact, four places
    Double,      // FLOAT and DOUBLE PRECISION columns; never money
    Boolean,
    Date,
    Time,
    Timestamp,
    Blob,        // binary blob (text blobs arrive as Text)
};

struct Field
{
    QString name;           // column name or alias as the statement returns it
    FieldType type = FieldType::Text;
    int size = 0;           // characters for text columns, bytes otherwise
    bool nullable = true;
    QString displayFormat;  // "0.00"-style pattern for numbers, set by the services
};

// Rows fetched by a query, held in memory.
//
// A cell is a QVariant: invalid (QVariant()) for NULL, otherwise QString, int, qint64, Decimal,
// double, bool, QDate, QTime, QDateTime or QByteArray after the field's type. Column names are
// looked up case-insensitively, as SQL spells them.
class DataSet
{
public:
    DataSet() = default;
    explicit DataSet(QList<Field> fields);

    const QList<Field> &fields() const { return m_fields; }
    int columnCount() const { return int(m_fields.size()); }
    const Field &field(int column) const { return m_fields.at(column); }
    Field &field(int column) { return m_fields[column]; }
    int indexOf(const QString &name) const;   // -1 when absent
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    const QVariant &value(int row, int column) const { return m_rows.at(row).at(column); }
    const QVariant &value(int row, const QString &name) const;
    bool isNull(int row, const QString &name) const { return !value(row, name).isValid(); }
    // Typed reads; NULL gives the empty text, 0, false or an invalid date.
    QString text(int row, const QString &name) const;
    Decimal decimal(int row, const QString &name) const;
    qint64 integer(int row, const QString &name) const;
    bool boolean(int row, const QString &name) const;
    QDate date(int row, const QString &name) const;

    void setValue(int row, int column, const QVariant &value) { m_rows[row][column] = value; }
    void setValue(int row, const QString &name, const QVariant &value);
    // Appends a row of NULLs and returns its index.
    int appendRow();
    void appendRow(QList<QVariant> cells);
    void removeRow(int row) { m_rows.removeAt(row); }
    void clearRows() { m_rows.clear(); }
    void reserve(int rows) { m_rows.reserve(rows); }

    // Adds a column filled with NULL (for values computed when rows are read).
    int addField(const Field &field);
    // Takes the last `count` columns out of the fields and every row.
    void removeLastFields(int count);

private:
    int requireIndex(const QString &name) const;

    QList<Field> m_fields;
    QHash<QString, int> m_index;   // upper-cased name -> column
    QList<QList<QVariant>> m_rows;
};
