/*
 * Reads the small expression language of print templates and computes its values. expandText hands
 * each bracketed part of a text to evaluate, which gets a syntax tree from parsed and walks it
 * with eval; results travel as ReportValue and become text in toDisplay. Trees are cached by
 * expression text, while data, variables and page numbers are read afresh on each walk. The
 * evaluator only refers to its ReportData, which must outlive it, and the detail row, line and
 * page have to be set before evaluating anything that depends on them.
 */
#include "printing/reportexpr.h"

#include "printing/reportfunctions.h"
#include "database/dataset.h"

#include <QList>

#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// Values

ReportValue ReportValue::fromVariant(const QVariant &cell)
{
    ReportValue v;
    // An empty cell stays Null and prints as nothing, where a 0 would be printed.
    if (!cell.isValid() || cell.isNull())
        return v;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromNumber(Decimal::fromInt(cell.toLongLong()));
    case QMetaType::Double:
        // Going through four fixed places drops binary noise: 0.30000000000000004 becomes 0.3000.
        return fromNumber(Decimal::parse(QString::number(cell.toDouble(), 'f', 4)).value_or(Decimal()));
    case QMetaType::Bool:
        return fromBool(cell.toBool());
    case QMetaType::QDate:
        v.kind = Date;
        v.dateTime = QDateTime(cell.toDate(), QTime(0, 0));
        return v;
    case QMetaType::QDateTime:
        v.kind = DateTime;
        v.dateTime = cell.toDateTime();
        return v;
    case QMetaType::QTime:
        return fromText(cell.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QByteArray:
        return fromText(QString::fromUtf8(cell.toByteArray()));
    default:
        break;
    }
    if (cell.typeId() == qMetaTypeId<Decimal>())
        return fromNumber(cell.value<Decimal>());
    return fromText(cell.toString());
}

Decimal ReportValue::toNumber() const
{
    switch (kind) {
    case Number: return number;
    case Text: return Decimal::parse(text.trimmed()).value_or(Decimal());
    case Bool: return Decimal::fromInt(boolean ? 1 : 0);
    default: return Decimal();
    }
}

namespace {

QString groupThousands(const QString &fixed)
{
    QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
    const QString frac = fixed.contains(QLatin1Char('.')) ? QLatin1Char('.') + fixed.section(QLatin1Char('.'), 1) : QString();
    // The sign is set aside first; left in place, -123456 would come out as -,123,456.
    const bool negative = intPart.startsWith(QLatin1Char('-'));
    if (negative)
        intPart.remove(0, 1);
    for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
        intPart.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + intPart + frac;
}

// "0.00", "#,##0.00", "0", "0.##" (places after the point: "0" always shown, "#" only when not
// zero); dates take Qt's patterns, with Delphi's "yyyy-mm-dd" accepted.
QString formatNumber(Decimal d, const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString places = dot < 0 ? QString() : format.mid(dot + 1);
    // For "0.0#" at least one and at most two places are shown. Both limits are capped at
    // Decimal::Places.
    const int minPlaces = std::min<int>(int(places.count(QLatin1Char('0'))), Decimal::Places);
    const int maxPlaces = std::min<int>(minPlaces + int(places.count(QLatin1Char('#'))), Decimal::Places);
    QString fixed = d.roundedHalfUp(maxPlaces).toFixed(maxPlaces);
    if (maxPlaces > minPlaces) {
        // With "0.##" the value 5.5 starts as 5.50, keep is 2 and one zero goes, leaving 5.5; 5.00
        // shrinks to "5." and then loses the point as well.
        int keep = int(fixed.size()) - (maxPlaces - minPlaces);
        while (fixed.size() > keep && fixed.endsWith(QLatin1Char('0')))
            fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.')))
            fixed.chop(1);
    }
    return format.contains(QLatin1Char(',')) ? groupThousands(fixed) : fixed;
}

QString qtDatePattern(QString format)
{
    // Delphi writes minutes as "nn" and months as "mm"; Qt writes months as "MM".
    if (!format.contains(QLatin1String("MM")) && format.contains(QLatin1String("mm"))
        && (format.contains(QLatin1Char('y')) || format.contains(QLatin1Char('d'))))
        format.replace(QLatin1String("mm"), QLatin1String("MM"));
    // Has to come after the month step: turned into mm first, the nn of "yyyy-mm-dd hh:nn" would
    // be taken for months as well.
    format.replace(QLatin1String("nn"), QLatin1String("mm"));
    return format;
}

// Tells date patterns from number formats, so that toDisplay can ignore a format that does not fit
// the kind of the value.
bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1Char('y')) || format.contains(QLatin1Char('d'))
        || format.contains(QLatin1Char('H')) || format.contains(QLatin1Char('h'));
}

} // namespace

QString ReportValue::toDisplay(const QString &format) const
{
    switch (kind) {
    case Null:
        return QString();
    case Number:
        if (!format.isEmpty() && !isDateFormat(format))
            return formatNumber(number, format);
        return number.toString();
    case Text:
        return text;
    case Bool:
        return boolean ? QStringLiteral("是") : QStringLiteral("否");
    case Date:
        return dateTime.date().toString(format.isEmpty() || !isDateFormat(format) ? QStringLiteral("yyyy-MM-dd")
                                                                                  : qtDatePattern(format));
    case DateTime:
        return dateTime.toString(format.isEmpty() || !isDateFormat(format) ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                           : qtDatePattern(format));
    }
    return QString();
}

bool ReportValue::isTrue() const
{
    switch (kind) {
    case Bool: return boolean;
    case Number: return !number.isZero();
    case Text: return !text.isEmpty();
    case Date:
    case DateTime: return dateTime.isValid();
    case Null: return false;
    }
    return false;
}

QString ReportData::quoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------------------------
// Parsing

struct ReportEvaluator::Node
{
    enum Type { Const, Field, Name, Call, Negate, Binary };
    // Const is the default, so the parser sets only the value for numbers and texts.
    Type type = Const;
    ReportValue value;     // Const
    QString source;        // Field: "主表" or "从表"
    QString name;          // Field column, Name, Call function (upper-cased), Binary operator
    // One operand for Negate, left and right for Binary, the arguments in order for Call.
    QList<std::shared_ptr<Node>> args;
};

namespace {

using Node = ReportEvaluator::Node;
using NodePtr = std::shared_ptr<Node>;

struct Token
{
    // String is a literal in single quotes; Quoted is a name in double quotes, which may hold
    // characters an identifier cannot.
    enum Type { End, Number, String, Quoted, Ident, Op };
    Type type = End;
    QString text;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Recursive descent with one token of look-ahead in m_tok. Each level calls the next tighter one:
// comparison, additive, multiplicative, unary, primary. A level starts with m_tok on its first
// token and leaves it on the first token after its part. Errors are thrown and caught in
// ReportEvaluator::parsed.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { next(); }

    NodePtr parse()
    {
        NodePtr n = comparison();
        // Refuses leftovers such as "1 2", or the second comparison in "a < b < c", which needs
        // parentheses.
        if (m_tok.type != Token::End)
            throw std::runtime_error("unexpected text");
        return n;
    }

private:
    void next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        if (c.isDigit()) {
            int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_tok = {Token::Number, m_text.mid(start, m_pos - start)};
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    throw std::runtime_error("unterminated text");
                if (m_text[m_pos] == quote) {
                    // A doubled quote stands for one quote character, so 'it''s' yields it's. This
                    // undoes the doubling of ReportData::quoted.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                        s += quote;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text[m_pos++];
            }
            m_tok = {quote == QLatin1Char('\'') ? Token::String : Token::Quoted, s};
        } else if (isIdentStart(c)) {
            int start = m_pos;
            while (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
                ++m_pos;
            m_tok = {Token::Ident, m_text.mid(start, m_pos - start)};
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            // Two-character operators come first; otherwise <= would be read as < followed by =.
            const QString two = m_text.mid(m_pos, 2);
            if (twoChar.contains(two)) {
                m_tok = {Token::Op, two};
                m_pos += 2;
            } else if (QStringLiteral("+-*/(),.=<>").contains(c)) {
                m_tok = {Token::Op, QString(c)};
                ++m_pos;
            } else {
                throw std::runtime_error("unexpected character");
            }
        }
    }

    bool isOp(const char *op) const { return m_tok.type == Token::Op && m_tok.text == QLatin1String(op); }
    void expect(const char *op)
    {
        if (!isOp(op))
            throw std::runtime_error("syntax error");
        next();
    }

    NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->type = Node::Binary;
        n->name = op;
        n->args = {a, b};
        return n;
    }

    NodePtr comparison()
    {
        NodePtr left = additive();
        for (const char *op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (isOp(op)) {
                next();
                return binary(QString::fromLatin1(op), left, additive());
            }
        }
        return left;
    }

    // Folding into left groups the operators from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5.
    NodePtr additive()
    {
        NodePtr left = multiplicative();
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            next();
            left = binary(op, left, multiplicative());
        }
        return left;
    }

    NodePtr multiplicative()
    {
        NodePtr left = unary();
        while (isOp("*") || isOp("/")) {
            const QString op = m_tok.text;
            next();
            left = binary(op, left, unary());
        }
        return left;
    }

    NodePtr unary()
    {
        if (isOp("-")) {
            next();
            auto n = std::make_shared<Node>();
            n->type = Node::Negate;
            // Calling itself allows --3. The sign binds tighter than * and /, so -2 * 3 is (-2) *
            // 3.
            n->args = {unary()};
            return n;
        }
        return primary();
    }

    NodePtr primary()
    {
        auto n = std::make_shared<Node>();
        if (m_tok.type == Token::Number) {
            const auto d = Decimal::parse(m_tok.text);
            if (!d)
                throw std::runtime_error("bad number");
            n->value = ReportValue::fromNumber(*d);
            next();
            return n;
        }
        if (m_tok.type == Token::String) {
            n->value = ReportValue::fromText(m_tok.text);
            next();
            return n;
        }
        if (isOp("(")) {
            next();
            NodePtr inner = comparison();
            expect(")");
            return inner;
        }
        // A name before a point is a field source, before a parenthesis a function, and otherwise
        // a variable or built-in. Function and variable names are upper-cased so that case does
        // not matter; source and column names are kept as written.
        if (m_tok.type == Token::Ident || m_tok.type == Token::Quoted) {
            const QString ident = m_tok.text;
            next();
            if (isOp(".")) {
                next();
                if (m_tok.type != Token::Ident && m_tok.type != Token::Quoted)
                    throw std::runtime_error("field name expected");
                n->type = Node::Field;
                n->source = ident;
                n->name = m_tok.text;
                next();
                return n;
            }
            if (isOp("(")) {
                next();
                n->type = Node::Call;
                n->name = ident.toUpper();
                if (!isOp(")")) {
                    n->args << comparison();
                    while (isOp(",")) {
                        next();
                        n->args << comparison();
                    }
                }
                expect(")");
                return n;
            }
            n->type = Node::Name;
            n->name = ident.toUpper();
            return n;
        }
        throw std::runtime_error("syntax error");
    }

    // Only a reference: the text must live as long as the parser.
    const QString &m_text;
    int m_pos = 0;
    Token m_tok;
};

// The sign of the result gives the order. If either side is a number, both are compared as
// numbers, so '12' equals 12. Two dates compare by time. Anything else compares as displayed text,
// which makes Null equal to '' and lets a Date match a text in the form yyyy-MM-dd.
int compareValues(const ReportValue &a, const ReportValue &b)
{
    if (a.kind == ReportValue::Number || b.kind == ReportValue::Number) {
        const Decimal x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((a.kind == ReportValue::Date || a.kind == ReportValue::DateTime)
        && (b.kind == ReportValue::Date || b.kind == ReportValue::DateTime))
        return a.dateTime < b.dateTime ? -1 : (a.dateTime > b.dateTime ? 1 : 0);
    return QString::compare(a.toDisplay(), b.toDisplay());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Evaluation

ReportEvaluator::ReportEvaluator(const ReportData &data) : m_data(data) {}
ReportEvaluator::~ReportEvaluator() = default;

// The raw pointer stays valid because entries are never removed and the map holds shared pointers,
// so later insertions do not move a Node. A failed parse is not stored, so its message is given
// again on the next call.
const ReportEvaluator::Node *ReportEvaluator::parsed(const QString &expression, QString *error)
{
    auto it = m_cache.constFind(expression);
    if (it != m_cache.constEnd())
        return it->get();
    try {
        Parser parser(expression);
        NodePtr node = parser.parse();
        m_cache.insert(expression, node);
        return node.get();
    } catch (const std::exception &) {
        if (error)
            *error = QStringLiteral("表达式错误：%1").arg(expression);
        return nullptr;
    }
}

// A syntax error gives an empty text, a failure during the walk gives Null. *error is written only
// when something went wrong and is not cleared on success, so the caller must pass it in empty to
// test it afterwards.
ReportValue ReportEvaluator::evaluate(const QString &expression, QString *error)
{
    const Node *node = parsed(expression.trimmed(), error);
    if (!node)
        return ReportValue::fromText(QString());
    // eval and field can record a problem here without throwing, so the rest of the expression is
    // still computed. Clearing it keeps an older message from being reported for this expression.
    m_lastError.clear();
    ReportValue v;
    try {
        v = eval(*node, 0);
    } catch (const std::exception &) {
        m_lastError = QStringLiteral("表达式无法计算：%1").arg(expression);
        v = ReportValue();
    }
    if (error && !m_lastError.isEmpty())
        *error = m_lastError;
    return v;
}

// Copies plain text and replaces each outermost bracketed part by its value, with the same format
// for all of them. For "a[1+2]b" i is 1 and j is 5, and the three characters between them are
// evaluated.
QString ReportEvaluator::expandText(const QString &text, const QString &format, QString *error)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            out += c;
            ++i;
            continue;
        }
        // Find the closing bracket, skipping brackets inside quotes.
        int j = i + 1;
        QChar quote;
        int depth = 1;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            // A doubled quote closes and reopens the quoted part at once, which leaves the state
            // right.
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {   // no closing bracket: the rest is plain text
            out += text.mid(i);
            break;
        }
        out += evaluate(text.mid(i + 1, j - i - 1), error).toDisplay(format);
        i = j + 1;
    }
    return out;
}

ReportValue ReportEvaluator::field(const QString &source, const QString &name)
{
    const bool master = source == u"主表";
    const bool detail = source == u"从表";
    if (!master && !detail) {
        m_lastError = QStringLiteral("未知的数据源：%1").arg(source);
        return ReportValue();
    }
    const DataSet *set = master ? m_data.master : m_data.detail;
    int row = master ? m_data.masterRow : m_detailRow;
    // A missing data set or a row outside it gives Null without an error; this is how the padding
    // row -1 prints blank. An unknown source or column name does set the error.
    if (!set || row < 0 || row >= set->rowCount())
        return ReportValue();
    const int column = set->indexOf(name);
    if (column < 0) {
        m_lastError = QStringLiteral("数据源 %1 没有字段 %2").arg(source, name);
        return ReportValue();
    }
    return ReportValue::fromVariant(set->value(row, column));
}

ReportValue ReportEvaluator::eval(const Node &node, int depth)
{
    // Stops variables that refer to themselves or to each other, since depth runs on through their
    // expressions. Operators use levels as well: a chain such as 1+1+1 leans left, so 32 plus
    // signs pass and 33 throw.
    if (depth > 32)
        throw std::runtime_error("too deep");
    switch (node.type) {
    case Node::Const:
        return node.value;
    case Node::Field:
        return field(node.source, node.name);
    case Node::Negate: {
        const ReportValue v = eval(*node.args[0], depth + 1);
        // Null stays Null so that a minus before an empty cell prints nothing.
        return v.kind == ReportValue::Null ? v : ReportValue::fromNumber(-v.toNumber());
    }
    case Node::Binary: {
        const ReportValue a = eval(*node.args[0], depth + 1);
        const ReportValue b = eval(*node.args[1], depth + 1);
        const QString &op = node.name;
        if (op == QLatin1String("+")) {
            // One text operand turns + into joining: '3' + '4' is 34, while '3' * '4' is 12. Null
            // joins as nothing and adds as 0.
            if (a.kind == ReportValue::Text || b.kind == ReportValue::Text)
                return ReportValue::fromText(a.toDisplay() + b.toDisplay());
            return ReportValue::fromNumber(a.toNumber() + b.toNumber());
        }
        if (op == QLatin1String("-")) return ReportValue::fromNumber(a.toNumber() - b.toNumber());
        if (op == QLatin1String("*")) return ReportValue::fromNumber(a.toNumber() * b.toNumber());
        if (op == QLatin1String("/")) {
            if (b.toNumber().isZero())
                return ReportValue();   // nothing to show rather than a failed print
            return ReportValue::fromNumber(a.toNumber() / b.toNumber());
        }
        const int c = compareValues(a, b);
        if (op == QLatin1String("=")) return ReportValue::fromBool(c == 0);
        if (op == QLatin1String("<>")) return ReportValue::fromBool(c != 0);
        if (op == QLatin1String("<")) return ReportValue::fromBool(c < 0);
        if (op == QLatin1String(">")) return ReportValue::fromBool(c > 0);
        if (op == QLatin1String("<=")) return ReportValue::fromBool(c <= 0);
        return ReportValue::fromBool(c >= 0);
    }
    case Node::Name: {
        const QString &n = node.name;
        // Built-ins are tested first, so a variable of the same name is not reached.
        if (n == QLatin1String("PAGE")) return ReportValue::fromNumber(Decimal::fromInt(m_page));
        if (n == QLatin1String("TOTALPAGES")) return ReportValue::fromNumber(Decimal::fromInt(m_totalPages));
        if (n == QLatin1String("LINE")) return ReportValue::fromNumber(Decimal::fromInt(m_line));
        if (n == QLatin1String("DATE")) {
            ReportValue v;
            v.kind = ReportValue::Date;
            v.dateTime = QDateTime(QDate::currentDate(), QTime(0, 0));
            return v;
        }
        if (n == QLatin1String("TIME")) return ReportValue::fromText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        auto it = m_data.variables.constFind(n);
        if (it == m_data.variables.constEnd()) {
            m_lastError = QStringLiteral("未知的变量：%1").arg(n);
            return ReportValue();
        }
        QString error;
        // The variable's expression is walked at each use, so one that holds a detail field or
        // LINE follows the current row. A syntax error names the variable's expression, not the
        // one that used it.
        const Node *inner = parsed(it->trimmed(), &error);
        if (!inner) {
            m_lastError = error;
            return ReportValue();
        }
        return eval(*inner, depth + 1);
    }
    case Node::Call: {
        const QString &f = node.name;
        // Arguments are evaluated only when asked for: IIF computes just the chosen branch, and
        // SUM computes its argument once per row. Surplus arguments are ignored; asking for a
        // missing one throws, which evaluate turns into a message.
        const auto arg = [&](int i) {
            if (i >= node.args.size())
                throw std::runtime_error("missing argument");
            return eval(*node.args[i], depth + 1);
        };
        if (f == QLatin1String("SUM") || f == QLatin1String("COUNT")) {
            const int rows = m_data.detail ? m_data.detail->rowCount() : 0;
            if (f == QLatin1String("COUNT"))
                return ReportValue::fromNumber(Decimal::fromInt(rows));
            // SUM points the field lookup at each detail row in turn, then puts the row back so
            // that 从表.A / SUM(从表.A) can still read the current row afterwards. Cells of 10,
            // nothing and 20.5 give 30.5; no rows give 0.
            const int savedRow = m_detailRow;
            Decimal total;
            for (int r = 0; r < rows; ++r) {
                m_detailRow = r;
                total += arg(0).toNumber();
            }
            m_detailRow = savedRow;
            return ReportValue::fromNumber(total);
        }
        if (f == QLatin1String("SMALLTOBIG"))
            return ReportValue::fromText(ReportFunctions::SmallToBig(arg(0).toNumber()));
        if (f == QLatin1String("GETDEPOTNAME")) {
            const ReportValue id = arg(0);
            // Without an id or a lookup function the name is empty; calling an empty std::function
            // would throw.
            if (id.kind == ReportValue::Null || !m_data.depotName)
                return ReportValue::fromText(QString());
            return ReportValue::fromText(m_data.depotName(id.toNumber().toInt()));
        }
        // The format comes first, the value second. Both format functions work alike: the kind of
        // the value decides whether the pattern applies, and a text value passes through
        // unchanged.
        if (f == QLatin1String("FORMATFLOAT"))
            return ReportValue::fromText(arg(1).toDisplay(arg(0).toDisplay()));
        if (f == QLatin1String("FORMATDATETIME"))
            return ReportValue::fromText(arg(1).toDisplay(arg(0).toDisplay()));
        if (f == QLatin1String("IIF"))
            return arg(0).isTrue() ? arg(1) : arg(2);
        if (f == QLatin1String("TRIM"))
            return ReportValue::fromText(arg(0).toDisplay().trimmed());
        // The parser accepts any function name, so an unknown one is noticed only when the call is
        // computed.
        m_lastError = QStringLiteral("未知的函数：%1").arg(f);
        return ReportValue();
    }
    }
    return ReportValue();
}
