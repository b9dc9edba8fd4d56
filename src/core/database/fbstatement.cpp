/*
 * Prepares one SQL statement, packs parameter values into its input message, runs it and unpacks
 * the output message into a DataSet. The constructor reads the input slots and output columns from
 * the engine; bind() then chooses a wire type per value and fills the input buffer, which
 * execute() or fetchAll() sends. A statement with parameters therefore needs bind() before it is
 * run. Layouts, buffers and name positions stay in the object, so binding many rows of the same
 * shape reuses them. Blob values travel apart from the messages, which carry only their ids, so
 * the transaction passed in must be active for both binding and reading.
 */
#include "database/fbstatement.h"

#include "database/fbblob.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

using namespace Firebird;

namespace Fb {

namespace {

constexpr unsigned CharSetNone = 0;
constexpr unsigned CharSetOctets = 1;
constexpr unsigned CharSetUnicodeFss = 3;
constexpr unsigned CharSetUtf8 = 4;
constexpr qint64 JulianDayOfIscZero = 2400001;   // ISC_DATE 0 is 1858-11-17
// Two bytes of length prefix and 32765 bytes of text make 32767, the most a VARCHAR may take.
constexpr unsigned VarcharLimit = 32765;

bool isText(unsigned type)
{
    return type == SQL_VARYING || type == SQL_TEXT;
}

// ISC_DATE counts days from its own zero: 2000-01-01 is Julian day 2451545 and is stored as 51544.
ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - JulianDayOfIscZero);
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + JulianDayOfIscZero);
}

// ISC_TIME counts ten-thousandths of a second, so 00:00:01.500 is 1500 ms and is stored as 15000.
ISC_TIME encodeTime(const QTime &t)
{
    return ISC_TIME(qint64(t.msecsSinceStartOfDay()) * 10);
}

// QTime holds milliseconds only, so the last digit is dropped: 15007 reads back as 1500 ms.
QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

int bytesPerChar(unsigned charSet)
{
    // The low byte of the id is the character set and the bits above it are the collation, so the
    // mask makes every collation of UTF-8 count as 4.
    switch (charSet & 0xFF) {
    case CharSetUnicodeFss:
        return 3;
    case CharSetUtf8:
        return 4;
    default:
        return 1;
    }
}

// memcpy lets a value sit at any offset without alignment or aliasing trouble. Nothing checks the
// bounds: the offset must come from the metadata that sized the buffer, and T must have exactly
// the width of the slot's wire type.
template <typename T>
void put(std::vector<unsigned char> &buffer, unsigned offset, const T &value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

template <typename T>
T get(const std::vector<unsigned char> &buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer.data() + offset, sizeof(T));
    return value;
}

// Only an invalid QVariant or a nullptr counts as SQL NULL. A null QString is still a valid
// variant, so it is stored as empty text.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

} // namespace

// The attachment is borrowed, not released here, and must outlive the statement because blobs are
// read and written through it. The 3 is the SQL dialect; the metadata is fetched with the prepare
// so that describe() need not ask for it separately.
Statement::Statement(IAttachment *attachment, ITransaction *transaction, const SqlText::Translated &sql)
    : m_attachment(attachment), m_slotNames(sql.names)
{
    Status st;
    m_statement = attachment->prepare(&st, transaction, unsigned(sql.sql.size()), sql.sql.constData(),
                                      3, IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    try {
        describe(sql);
    } catch (...) {
        releaseAll();   // a constructor that throws runs no destructor: the handle must go now
        throw;
    }
}

void Statement::describe(const SqlText::Translated &sql)
{
    Status st;
    m_hasCursor = (m_statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    st.check();
    // Asking the engine for the row count costs a request (a round trip to a server); an
    // INSERT ... VALUES that succeeded has added exactly one row.
    const unsigned type = m_statement->getType(&st);
    m_insertsOneRow = type == isc_info_sql_stmt_insert && SqlText::isSingleRowInsert(QString::fromUtf8(sql.sql));
    m_isProcedure = type == isc_info_sql_stmt_exec_procedure;
    st.check();
    m_inDescribed = m_statement->getInputMetadata(&st);
    st.check();
    unsigned count = m_inDescribed->getCount(&st);
    // bind() looks up m_slotNames by slot number, so the list must match the slots one for one. An
    // empty list is allowed and means that all values are taken by position.
    if (!m_slotNames.isEmpty() && int(count) != m_slotNames.size())
        throw DbError(QStringLiteral("语句的参数个数与参数名不符"));
    // m_described keeps the slots as the engine reported them. It stays unchanged while m_slots
    // follows the types of the values being bound.
    for (unsigned i = 0; i < count; ++i) {
        Slot s;
        s.type = m_inDescribed->getType(&st, i);
        s.length = m_inDescribed->getLength(&st, i);
        s.scale = m_inDescribed->getScale(&st, i);
        s.charSet = m_inDescribed->getCharSet(&st, i);
        s.subType = m_inDescribed->getSubType(&st, i);
        st.check();
        m_described.push_back(s);
    }
    describeOutput();
}

Statement::~Statement()
{
    releaseAll();
}

// Also runs for a half-built statement, hence the test of each pointer. A successful free() drops
// the object itself, so release() is needed only when it fails. The pointers are cleared at the
// end so that a second call does nothing.
void Statement::releaseAll() noexcept
{
    if (m_in)
        m_in->release();
    if (m_inDescribed)
        m_inDescribed->release();
    if (m_out)
        m_out->release();
    if (m_statement) {
        Status st;
        m_statement->free(&st);
        if (st.failed())
            m_statement->release();   // the link is gone; drop the object only
    }
    m_in = nullptr;
    m_inDescribed = nullptr;
    m_out = nullptr;
    m_statement = nullptr;
}

// Records where each column lies in the output message and sizes the single buffer that every
// fetched row overwrites. A statement that returns nothing leaves m_columns empty, which is how
// run() knows not to expect a row.
void Statement::describeOutput()
{
    Status st;
    m_out = m_statement->getOutputMetadata(&st);
    st.check();
    unsigned count = m_out->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.type = m_out->getType(&st, i);
        c.length = m_out->getLength(&st, i);
        c.offset = m_out->getOffset(&st, i);
        c.nullOffset = m_out->getNullOffset(&st, i);
        c.charSet = m_out->getCharSet(&st, i);
        c.scale = m_out->getScale(&st, i);
        c.subType = m_out->getSubType(&st, i);
        st.check();
        m_columns.push_back(c);
    }
    m_outBuffer.assign(m_out->getMessageLength(&st), 0);
    st.check();
}

QList<Field> Statement::outputFields() const
{
    Status st;
    QList<Field> fields;
    for (unsigned i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        Field f;
        const char *alias = m_out->getAlias(&st, i);
        // The alias is what the query calls the column; the underlying field name serves only when
        // there is no alias.
        f.name = QString::fromUtf8(alias && *alias ? alias : m_out->getField(&st, i));
        f.nullable = m_out->isNullable(&st, i);
        f.size = int(c.length);
        switch (c.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            // The OCTETS character set marks raw bytes, which readColumn() returns as a
            // QByteArray.
            f.type = (c.charSet & 0xFF) == CharSetOctets ? FieldType::Blob : FieldType::Text;
            // The engine gives the length in bytes and the field wants characters: a UTF-8
            // VARCHAR(10) reports 40, and 40 / 4 is 10.
            f.size = int(c.length) / bytesPerChar(c.charSet);
            break;
        case SQL_SHORT:
        case SQL_LONG:
            // NUMERIC columns arrive as scaled integers, so a negative scale is what separates a
            // decimal from a plain integer.
            f.type = c.scale < 0 ? FieldType::Decimal : FieldType::Integer;
            break;
        case SQL_INT64:
            f.type = c.scale < 0 ? FieldType::Decimal : FieldType::BigInt;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            f.type = FieldType::Double;
            break;
        case SQL_BOOLEAN:
            f.type = FieldType::Boolean;
            break;
        case SQL_TYPE_DATE:
            f.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            f.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            f.type = FieldType::Timestamp;
            break;
        case SQL_BLOB:
            f.type = c.subType == 1 ? FieldType::Text : FieldType::Blob;
            f.size = 0;
            break;
        default:
            f.type = FieldType::Text;
            break;
        }
        fields.append(f);
    }
    st.check();
    return fields;
}


// Works in passes: find the value of each slot, choose its wire type, rebuild the message layout
// if the types changed, then write the values. m_values points into params, so those pointers are
// good only during this call.
void Statement::bind(ITransaction *transaction, const Params &params)
{
    const size_t count = m_described.size();
    if (count == 0)
        return;

    // Resolve each slot's value. Rows of an array usually repeat the names in the same order,
    // so the position found for the previous row is tried first.
    m_values.resize(count);
    // Only newly added entries become -1; positions found by an earlier call survive and are tried
    // first.
    m_paramIndex.resize(count, -1);
    // Counts unnamed slots only, so named slots in between do not use up positional values.
    int positional = 0;
    for (size_t i = 0; i < count; ++i) {
        const QString name = m_slotNames.isEmpty() ? QString() : m_slotNames.at(int(i));
        if (name.isEmpty()) {
            const QVariant *v = params.positionalAt(positional++);
            if (!v)
                throw DbError(QStringLiteral("第 %1 个参数没有值").arg(i + 1));
            m_values[i] = v;
            continue;
        }
        const int k = m_paramIndex[i];
        // The remembered position may be stale, because this params can be shorter or ordered
        // differently. It is therefore checked again by range and name, with the cheap length test
        // ahead of the comparison.
        if (k >= 0 && k < params.size() && params.at(k).first.size() == name.size()
            && params.at(k).first.compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = &params.at(k).second;
            continue;
        }
        int found = -1;
        // If a name occurs twice, this search takes the first one.
        for (int j = 0; j < params.size(); ++j)
            if (params.at(j).first.compare(name, Qt::CaseInsensitive) == 0) {
                found = j;
                break;
            }
        if (found < 0)
            throw DbError(QStringLiteral("参数 %1 没有值").arg(name));
        m_paramIndex[i] = found;
        m_values[i] = &params.at(found).second;
    }

    // Choose a message type per slot from the value; the server converts it to the column's.
    std::vector<Slot> &types = m_rowTypes;
    types.resize(count);
    m_texts.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const QVariant &v = *m_values[i];
        const Slot &d = m_described[i];
        Slot s = d;
        if (isNullValue(v)) {
            // A null has no type of its own, so the slot keeps the engine's description. A column
            // that switches between null and a value can therefore change the layout and cause a
            // rebuild.
            types[i] = d;
            continue;
        }
        const QMetaType mt = v.metaType();
        if (d.type == SQL_BLOB) {
            // Only the bytes are prepared here, and the slot stays a blob. The blob itself is
            // written in the last pass, once all types and lengths have been accepted.
            m_texts[i] = (mt == QMetaType::fromType<QByteArray>()) ? v.toByteArray() : v.toString().toUtf8();
        } else if (mt == QMetaType::fromType<Decimal>()) {
            // Sends the raw ten-thousandths with a scale of -4: 12.5 goes as 125000. The last pass
            // recognises a Decimal by this scale.
            s = {SQL_INT64, 8, -Decimal::Places, 0, 0};
        } else if (mt == QMetaType::fromType<bool>()) {
            s = {SQL_BOOLEAN, 1, 0, 0, 0};
        } else if (mt == QMetaType::fromType<int>() || mt == QMetaType::fromType<qint64>()
                   || mt == QMetaType::fromType<uint>() || mt == QMetaType::fromType<short>()
                   || mt == QMetaType::fromType<long>()) {
            s = {SQL_INT64, 8, 0, 0, 0};
        } else if (mt == QMetaType::fromType<double>() || mt == QMetaType::fromType<float>()) {
            s = {SQL_DOUBLE, 8, 0, 0, 0};
        } else if (mt == QMetaType::fromType<QDate>()) {
            s = {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, 0, 0};
        } else if (mt == QMetaType::fromType<QTime>()) {
            s = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0, 0};
        } else if (mt == QMetaType::fromType<QDateTime>()) {
            s = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0, 0};
        } else {
            const bool bytes = mt == QMetaType::fromType<QByteArray>();
            QByteArray &text = m_texts[i];
            if (bytes) {
                text = v.toByteArray();
            } else if (mt == QMetaType::fromType<QString>()) {
                // encode into the buffer kept from the previous row: no allocation per value
                const QString &str = *static_cast<const QString *>(v.constData());
                // requiredSpace() is an upper bound, so the buffer is cut back afterwards to the
                // bytes really written.
                text.resize(m_encoder.requiredSpace(str.size()));
                char *end = m_encoder.appendToBuffer(text.data(), str);
                text.truncate(end - text.constData());
            } else {
                text = v.toString().toUtf8();
            }
            const qsizetype need64 = text.size();
            // A text longer than its column, or than a message can carry, is refused here: the
            // length field of a message slot has 16 bits, and a wrapped length would store a
            // cut value (or misread the whole row) without any error.
            const unsigned most = isText(d.type) && d.length > 0 ? qMin(unsigned(d.length), VarcharLimit) : VarcharLimit;
            if (need64 > qsizetype(most)) {
                const QString slot = m_slotNames.isEmpty() || m_slotNames.at(int(i)).isEmpty()
                                         ? QStringLiteral("第 %1 个参数").arg(i + 1)
                                         : m_slotNames.at(int(i));
                throw DbError(QStringLiteral("文本过长：%1 有 %2 字节，最多可存 %3 字节。").arg(slot).arg(need64).arg(most));
            }
            unsigned need = unsigned(need64);
            // A text column's own character set is used unless it is NONE. Otherwise a QByteArray
            // is labelled as raw bytes and any other value as Unicode text.
            unsigned charSet = isText(d.type) && (d.charSet & 0xFF) != CharSetNone ? d.charSet
                               : bytes                                              ? CharSetOctets
                                                                                    : CharSetUnicodeFss;
            // keep the length stable across rows so that the message layout is reused
            unsigned length = isText(d.type) ? d.length : 0;
            // Reached when the target gives no usable text length, such as text sent to a number
            // column. Rounding up to 256 lets similar lengths share a layout: 10 bytes reserve 256
            // and 300 reserve 512. 32765 would round to 32768 and is capped.
            if (need > length)
                length = qMin(VarcharLimit, (need + 255) / 256 * 256);
            s = {SQL_VARYING, length, 0, charSet, 0};
        }
        types[i] = s;
    }

    Status st;
    // Comparing all slots lets rows of the same shape skip the builder and keep their offsets and
    // buffer.
    if (!m_in || types != m_slots) {
        IMetadataBuilder *builder = m_inDescribed->getBuilder(&st);
        st.check();
        for (unsigned i = 0; i < count; ++i) {
            const Slot &s = types[i];
            builder->setType(&st, i, s.type);
            builder->setSubType(&st, i, s.subType);
            builder->setLength(&st, i, s.length);
            builder->setScale(&st, i, s.scale);
            builder->setCharSet(&st, i, s.charSet);
        }
        if (st.failed()) {
            DbError e = st.error();
            builder->release();
            throw e;
        }
        IMessageMetadata *built = builder->getMetadata(&st);
        // The builder is released before the check, so a failure to build the metadata does not
        // leak it. The old layout is dropped only once the new one exists.
        builder->release();
        st.check();
        if (m_in)
            m_in->release();
        m_in = built;
        m_slots = types;
        // Offsets depend on the types and lengths of all slots, so they are read again for each
        // new layout, and the buffer is resized to match.
        m_inOffsets.resize(count);
        m_inNullOffsets.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            m_inOffsets[i] = m_in->getOffset(&st, i);
            m_inNullOffsets[i] = m_in->getNullOffset(&st, i);
        }
        m_inBuffer.assign(m_in->getMessageLength(&st), 0);
        st.check();
    }

    for (size_t i = 0; i < count; ++i) {
        const QVariant &v = *m_values[i];
        const Slot &s = m_slots[i];
        const unsigned off = m_inOffsets[i];
        if (isNullValue(v)) {
            // The flag alone makes the slot null; the data bytes keep whatever the previous row
            // left there.
            put<short>(m_inBuffer, m_inNullOffsets[i], -1);
            continue;
        }
        // Must be written each time, because the buffer is reused and the previous row may have
        // set this slot to null.
        put<short>(m_inBuffer, m_inNullOffsets[i], 0);
        switch (s.type) {
        case SQL_BLOB:
            // Creates the blob in the transaction now and stores only its id, so the statement
            // must run in that same transaction.
            put<ISC_QUAD>(m_inBuffer, off, writeBlob(m_attachment, transaction, m_texts[i]));
            break;
        case SQL_VARYING: {
            const QByteArray &t = m_texts[i];
            // A VARYING slot is a two-byte length followed by the bytes. The length check in the
            // type pass is what keeps this copy inside the slot.
            put<unsigned short>(m_inBuffer, off, static_cast<unsigned short>(t.size()));
            std::memcpy(m_inBuffer.data() + off + 2, t.constData(), size_t(t.size()));
            break;
        }
        case SQL_INT64:
            if (s.scale == -Decimal::Places)
                put<qint64>(m_inBuffer, off, v.value<Decimal>().raw());
            else
                put<qint64>(m_inBuffer, off, v.toLongLong());
            break;
        case SQL_DOUBLE:
            put<double>(m_inBuffer, off, v.toDouble());
            break;
        case SQL_BOOLEAN:
            put<FB_BOOLEAN>(m_inBuffer, off, v.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_TYPE_DATE:
            put<ISC_DATE>(m_inBuffer, off, encodeDate(v.toDate()));
            break;
        case SQL_TYPE_TIME:
            put<ISC_TIME>(m_inBuffer, off, encodeTime(v.toTime()));
            break;
        case SQL_TIMESTAMP: {
            // The date and time are taken as the QDateTime shows them; no time zone is converted
            // or stored.
            QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            put<ISC_TIMESTAMP>(m_inBuffer, off, ts);
            break;
        }
        default:
            // The type pass gives non-null values only the types handled above, so a wire type
            // added there needs a case here too.
            throw DbError(QStringLiteral("参数类型不受支持"));
        }
    }
}

qint64 Statement::execute(ITransaction *transaction)
{
    return run(transaction, true);
}

// Shared by execute() and fetchAll(). With countRows false the engine is not asked for the
// affected rows, and the result is then no measure of what changed.
qint64 Statement::run(ITransaction *transaction, bool countRows)
{
    Status st;
    // Without parameters bind() builds no layout, so the engine's own description is passed with
    // no buffer.
    IMessageMetadata *in = m_in ? m_in : m_inDescribed;
    void *inBuffer = m_inBuffer.empty() ? nullptr : m_inBuffer.data();
    if (m_hasCursor) {
        // a SELECT run as a command: open and close it, nothing is changed
        IResultSet *rs = m_statement->openCursor(&st, transaction, in, inBuffer, m_out, 0);
        st.check();
        rs->close(&st);
        if (st.failed()) {
            rs->release();
            st.check();
        }
        return 0;
    }
    const bool returnsRow = !m_columns.empty();
    m_statement->execute(&st, transaction, in, inBuffer, returnsRow ? m_out : nullptr,
                         returnsRow ? m_outBuffer.data() : nullptr);
    st.check();
    // Tells fetchAll() that m_outBuffer now holds one row to decode.
    m_hasSingletonRow = returnsRow;
    if (m_insertsOneRow)
        return 1;
    if (m_isProcedure || !countRows)
        return 0;   // a procedure or block reports its own counts in its row
    qint64 affected = qint64(m_statement->getAffectedRecords(&st));
    st.check();
    return affected;
}

// Decodes one column from the current contents of m_outBuffer; SQL NULL becomes an invalid
// QVariant. The variant type chosen here has to agree with the FieldType that outputFields()
// reports for the column.
QVariant Statement::readColumn(ITransaction *transaction, const Column &c) const
{
    if (get<short>(m_outBuffer, c.nullOffset) != 0)
        return QVariant();
    const unsigned off = c.offset;
    switch (c.type) {
    case SQL_VARYING: {
        unsigned short n = get<unsigned short>(m_outBuffer, off);
        const char *p = reinterpret_cast<const char *>(m_outBuffer.data() + off + 2);
        if ((c.charSet & 0xFF) == CharSetOctets)
            return QByteArray(p, n);
        return QString::fromUtf8(p, n);
    }
    case SQL_TEXT: {
        const char *p = reinterpret_cast<const char *>(m_outBuffer.data() + off);
        if ((c.charSet & 0xFF) == CharSetOctets)
            return QByteArray(p, int(c.length));
        int n = int(c.length);
        // The padding cannot be told from spaces that belong to the value, so trailing spaces are
        // always removed. Raw bytes above keep their full length.
        while (n > 0 && p[n - 1] == ' ')
            --n;   // CHAR columns come padded
        return QString::fromUtf8(p, n);
    }
    case SQL_SHORT: {
        short v = get<short>(m_outBuffer, off);
        // With scale -2 a stored 1250 becomes 12.5; with more than four places the value is
        // rounded to four, ties to even.
        return c.scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, c.scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        qint32 v = get<qint32>(m_outBuffer, off);
        return c.scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, c.scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        qint64 v = get<qint64>(m_outBuffer, off);
        return c.scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, c.scale)) : QVariant(v);
    }
    case SQL_FLOAT:
        return double(get<float>(m_outBuffer, off));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return get<double>(m_outBuffer, off);
    case SQL_BOOLEAN:
        return get<FB_BOOLEAN>(m_outBuffer, off) != FB_FALSE;
    case SQL_TYPE_DATE:
        return decodeDate(get<ISC_DATE>(m_outBuffer, off));
    case SQL_TYPE_TIME:
        return decodeTime(get<ISC_TIME>(m_outBuffer, off));
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts = get<ISC_TIMESTAMP>(m_outBuffer, off);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        // The row holds only the blob id. The content is fetched here, with further calls to the
        // engine for each blob in each row.
        QByteArray bytes = readBlob(m_attachment, transaction, get<ISC_QUAD>(m_outBuffer, off));
        if (c.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        return QVariant();
    }
}

// Values are appended in the order of m_columns, the same order in which outputFields() lists the
// fields.
void Statement::readRow(ITransaction *transaction, DataSet &data) const
{
    QList<QVariant> row;
    row.reserve(qsizetype(m_columns.size()));
    for (const Column &c : m_columns)
        row.append(readColumn(transaction, c));
    data.appendRow(std::move(row));
}

// Runs the statement itself, so it replaces execute() and does not follow it: calling both would
// carry out the statement twice.
DataSet Statement::fetchAll(ITransaction *transaction)
{
    DataSet data(outputFields());
    Status st;
    IMessageMetadata *in = m_in ? m_in : m_inDescribed;
    void *inBuffer = m_inBuffer.empty() ? nullptr : m_inBuffer.data();
    if (!m_hasCursor) {
        run(transaction, false);   // the row is the answer: no count asked of the server
        if (m_hasSingletonRow)
            readRow(transaction, data);
        return data;
    }
    // Passing m_out fixes the row layout to the offsets recorded by describeOutput().
    IResultSet *rs = m_statement->openCursor(&st, transaction, in, inBuffer, m_out, 0);
    st.check();
    // Reading a row can throw, for example while fetching a blob, and the result set must be
    // released on that path too.
    try {
        for (;;) {
            int result = rs->fetchNext(&st, m_outBuffer.data());
            if (result != IStatus::RESULT_OK)
                break;
            readRow(transaction, data);
        }
        // The end of the rows and a failed fetch both leave the loop; only the status tells them
        // apart, so a broken fetch is not returned as a short result.
        st.check();
    } catch (...) {
        rs->release();
        throw;
    }
    rs->close(&st);
    // A successful close() has already freed the result set; after a failure it is released here
    // before check() throws.
    if (st.failed()) {
        rs->release();
        st.check();
    }
    return data;
}

} // namespace Fb
