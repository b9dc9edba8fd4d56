#pragma once

// Internal to the data layer: one prepared statement with its input and output messages.

#include "database/dataset.h"
#include "database/fbapi.h"
#include "database/params.h"
#include "database/sqltext.h"

#include <QStringEncoder>

#include <vector>

namespace Fb {

class Statement
{
public:
    Statement(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
              const SqlText::Translated &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Fills the input message from the values; blobs are written in the transaction.
    void bind(Firebird::ITransaction *transaction, const Params &params);
    // Runs a statement without a cursor; returns the rows affected. A statement that returns
    // one row of values (EXECUTE PROCEDURE, INSERT ... RETURNING) keeps it for fetchAll().
    qint64 execute(Firebird::ITransaction *transaction);
    // Runs the statement and reads every row.
    DataSet fetchAll(Firebird::ITransaction *transaction);

    bool hasCursor() const { return m_hasCursor; }

private:
    struct Slot
    {
        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charSet = 0;
        int subType = 0;
        bool operator==(const Slot &) const = default;
    };
    struct Column
    {
        unsigned type, length, offset, nullOffset, charSet;
        int scale, subType;
    };

    qint64 run(Firebird::ITransaction *transaction, bool countRows);
    void describe(const SqlText::Translated &sql);
    void describeOutput();
    void releaseAll() noexcept;
    QList<Field> outputFields() const;
    QVariant readColumn(Firebird::ITransaction *transaction, const Column &c) const;
    void readRow(Firebird::ITransaction *transaction, DataSet &data) const;

    Firebird::IAttachment *m_attachment;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_inDescribed = nullptr;
    Firebird::IMessageMetadata *m_in = nullptr;   // built for the current value types
    Firebird::IMessageMetadata *m_out = nullptr;
    QStringList m_slotNames;
    std::vector<Slot> m_slots;
    std::vector<Slot> m_described;
    std::vector<unsigned> m_inOffsets, m_inNullOffsets;
    std::vector<unsigned char> m_inBuffer;
    // kept between rows of an array so that binding a row allocates nothing
    std::vector<const QVariant *> m_values;
    std::vector<int> m_paramIndex;
    std::vector<Slot> m_rowTypes;
    std::vector<QByteArray> m_texts;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<Column> m_columns;
    std::vector<unsigned char> m_outBuffer;
    bool m_hasCursor = false;
    bool m_hasSingletonRow = false;
    bool m_insertsOneRow = false;
    bool m_isProcedure = false;
};

} // namespace Fb
