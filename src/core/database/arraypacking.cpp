/*
 * Packs many parameter rows of one INSERT, UPDATE or DELETE into EXECUTE BLOCK statements. plan()
 * scans the rows once to find one SQL type per parameter slot and works out how many rows fit in a
 * block. The caller then takes blockSql() for a row count and values() for the same rows; the two
 * must agree in order and count. An empty plan means the rows have to be executed one by one.
 */
#include "database/arraypacking.h"

#include "database/decimal.h"
#include "database/sqltext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ArrayPacking {

namespace {

// Engine limits (Firebird 3): 64 KB of statement text and of one message; kept well below.
constexpr int TextBudget = 60000;
constexpr int MessageBudget = 60000;
constexpr int MostRowsPerBlock = 120;   // each statement takes a context; a request holds 256
constexpr int LongestText = 8000;   // characters of a declared VARCHAR (UNICODE_FSS, 3 bytes each)

// Null means that no typed value has been seen yet, so it can give way to another kind; two
// different other kinds in one slot cannot be reconciled.
enum class Kind { Null, Text, Number, Integer, Double, Boolean, Date, Time, Stamp, Unsupported };

// Only exact types match, with no conversion. An empty QString is still Text, and an unsigned
// 64-bit integer ends as Unsupported, since its upper half would not fit BIGINT.
Kind kindOf(const QVariant &v)
{
    if (!v.isValid() || v.metaType() == QMetaType::fromType<std::nullptr_t>())
        return Kind::Null;
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<QString>())
        return Kind::Text;
    if (t == QMetaType::fromType<Decimal>())
        return Kind::Number;
    if (t == QMetaType::fromType<bool>())
        return Kind::Boolean;
    if (t == QMetaType::fromType<int>() || t == QMetaType::fromType<qint64>() || t == QMetaType::fromType<uint>()
        || t == QMetaType::fromType<short>() || t == QMetaType::fromType<long>())
        return Kind::Integer;
    if (t == QMetaType::fromType<double>() || t == QMetaType::fromType<float>())
        return Kind::Double;
    if (t == QMetaType::fromType<QDate>())
        return Kind::Date;
    if (t == QMetaType::fromType<QTime>())
        return Kind::Time;
    if (t == QMetaType::fromType<QDateTime>())
        return Kind::Stamp;
    return Kind::Unsupported;   // blobs and anything else go row by row
}

// An unnamed slot takes the next positional value and advances the counter, so a row must be
// walked in slot order with the counter starting at 0. A named slot leaves the counter alone, and
// a name used twice finds the same value.
const QVariant *valueOf(const Params &row, const QString &name, int &positional)
{
    if (name.isEmpty())
        return row.positionalAt(positional++);
    return row.find(name);
}

// A plain text test that errs towards refusing: the word RETURNING anywhere, even inside a
// literal, rules the statement out. A block returns only its row count, so returned columns would
// be lost.
bool isPlainWrite(const QString &sql)
{
    const QString upper = sql.trimmed().toUpper();
    const bool write = upper.startsWith(QLatin1String("INSERT")) || upper.startsWith(QLatin1String("UPDATE"))
                       || upper.startsWith(QLatin1String("DELETE"));
    return write && !upper.contains(QLatin1String("RETURNING"));
}

} // namespace

std::optional<Plan> plan(const QString &translatedSql, const QStringList &names, const QList<Params> &rows)
{
    if (names.isEmpty() || rows.size() < 2 || !isPlainWrite(translatedSql))
        return std::nullopt;
    const int slotCount = int(names.size());
    std::vector<Kind> kinds(size_t(slotCount), Kind::Null);
    // Starts at 1 because VARCHAR(0) is not valid; a slot with only nulls or empty texts becomes
    // VARCHAR(1).
    std::vector<int> lengths(size_t(slotCount), 1);
    for (const Params &row : rows) {
        int positional = 0;
        for (int i = 0; i < slotCount; ++i) {
            const QVariant *v = valueOf(row, names.at(i), positional);
            if (!v)
                return std::nullopt;   // the per-row path reports the missing value
            const Kind k = kindOf(*v);
            if (k == Kind::Unsupported)
                return std::nullopt;
            // A null fits whatever type the other rows give the slot.
            if (k == Kind::Null)
                continue;
            if (kinds[size_t(i)] != Kind::Null && kinds[size_t(i)] != k)
                return std::nullopt;
            kinds[size_t(i)] = k;
            if (k == Kind::Text) {
                // The cast is valid only because the kind is Text. The size counts UTF-16 units,
                // so a character outside the basic plane counts as two and the declared length
                // errs on the long side.
                const int n = int(static_cast<const QString *>(v->constData())->size());
                if (n > LongestText)
                    return std::nullopt;
                lengths[size_t(i)] = std::max(lengths[size_t(i)], n);
            }
        }
    }
    Plan p;
    p.statement = translatedSql;
    p.names = names;
    int message = 0;
    for (int i = 0; i < slotCount; ++i) {
        switch (kinds[size_t(i)]) {
        case Kind::Null:
        case Kind::Text:
            p.declarations << QStringLiteral("VARCHAR(%1)").arg(lengths[size_t(i)]);
            message += lengths[size_t(i)] * 3 + 2 + 4;
            break;
        case Kind::Number:
            p.declarations << QStringLiteral("NUMERIC(18,4)");
            message += 8 + 4;
            break;
        case Kind::Integer:
            p.declarations << QStringLiteral("BIGINT");
            message += 8 + 4;
            break;
        case Kind::Double:
            p.declarations << QStringLiteral("DOUBLE PRECISION");
            message += 8 + 4;
            break;
        case Kind::Boolean:
            p.declarations << QStringLiteral("BOOLEAN");
            message += 1 + 4;
            break;
        case Kind::Date:
            p.declarations << QStringLiteral("DATE");
            message += 4 + 4;
            break;
        case Kind::Time:
            p.declarations << QStringLiteral("TIME");
            message += 4 + 4;
            break;
        case Kind::Stamp:
            p.declarations << QStringLiteral("TIMESTAMP");
            message += 8 + 4;
            break;
        case Kind::Unsupported:
            return std::nullopt;
        }
    }
    // the text of one row: its declarations and its statement
    const int declared = int(p.declarations.join(QStringLiteral(" = ?, ")).toUtf8().size()) + slotCount * 12;
    // Numbering from 99999 makes the parameter names as long as a block will normally need, so the
    // estimate stays above the real text.
    const int perRow = declared + int(SqlText::numberedParameters(translatedSql, u"a", 99999).toUtf8().size()) +
                       int(slotCount * 2) + 32;
    // The tightest limit wins. One text slot of 1000 characters takes 3006 bytes, which allows 19
    // rows; one of 8000 takes 24006 and allows 2. With two such slots only one row fits, and
    // packing is given up.
    p.rowsPerBlock = std::min({MostRowsPerBlock, TextBudget / std::max(1, perRow), MessageBudget / std::max(1, message)});
    if (p.rowsPerBlock < 2)
        return std::nullopt;
    return p;
}

QString Plan::blockSql(int rows) const
{
    const int slotCount = int(declarations.size());
    QString text = QStringLiteral("EXECUTE BLOCK (");
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < slotCount; ++i) {
            if (r > 0 || i > 0)
                text += QStringLiteral(", ");
            // Numbers run through the block: with 3 slots, row 2 declares a6, a7 and a8, and its
            // statement below is numbered from the same base of 6.
            text += QStringLiteral("a%1 %2 = ?").arg(r * slotCount + i).arg(declarations.at(i));
        }
    text += QStringLiteral(") RETURNS (N BIGINT) AS BEGIN N = 0; ");
    for (int r = 0; r < rows; ++r) {
        text += SqlText::numberedParameters(statement, u"a", r * slotCount);
        // ROW_COUNT refers to the latest statement, so it is added up directly after each one.
        // SUSPEND then returns the sum as a single row.
        text += QStringLiteral("; N = N + ROW_COUNT; ");
    }
    text += QStringLiteral("SUSPEND; END");
    return text;
}

// The range must lie within the rows, and they should be the rows given to plan(), whose types and
// text lengths were measured on them.
Params Plan::values(const QList<Params> &rows, int from, int count) const
{
    Params out;
    for (int r = from; r < from + count; ++r) {
        int positional = 0;
        for (const QString &name : names) {
            const QVariant *v = valueOf(rows.at(r), name, positional);
            out.add(v ? *v : QVariant());
        }
    }
    return out;
}

} // namespace ArrayPacking
