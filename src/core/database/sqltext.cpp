/*
 * Rewrites, classifies and splits SQL text without parsing its grammar. scan() cuts a text into
 * quoted, comment and code pieces and hands each to a callback, which returns the position where
 * the walk goes on; translate(), numberedParameters(), isSingleRowInsert() and splitScript() are
 * such callbacks with their own result. The remaining functions build text or parameter lists
 * directly, and nothing is kept between calls.
 */
#include "database/sqltext.h"

namespace SqlText {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

enum class Piece { Code, Quoted, Comment };

// Walks a statement in pieces: quoted text ('...' with '' inside, "..."), comments (-- to the
// end of the line, /* */), and single characters of code. Every reader of SQL text in the
// program goes through here, so that none of them mistakes a quote or comment for code.
template <typename F>
void scan(QStringView sql, F &&onPiece)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // The position comes from the callback, so a callback must return more than its begin, or the
    // walk would never end.
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        Piece kind = Piece::Code;
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote stays inside the literal: in 'O''Brien' the walk steps over
                    // both middle quotes and ends at the last one.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quote that is never closed takes the rest of the text, so nothing after it counts
            // as code.
            end = (j < n) ? j + 1 : n;
            kind = Piece::Quoted;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            // The line break stays outside the comment and comes next as a code piece of its own.
            end = (j < 0) ? n : j;
            kind = Piece::Comment;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype j = sql.indexOf(u"*/", i + 2);
            end = (j < 0) ? n : j + 2;
            kind = Piece::Comment;
        }
        // a code piece may consume more than its one character (a whole parameter name)
        i = onPiece(kind, i, end);
    }
}

} // namespace

Translated translate(QStringView sql)
{
    Translated out;
    QString text;
    text.reserve(sql.size());
    scan(sql, [&](Piece kind, qsizetype begin, qsizetype end) {
        const QChar c = sql[begin];
        // A colon counts only before a letter or underscore; ":1" stays as it is. "a = :p1 AND b =
        // ?" becomes "a = ? AND b = ?" with the names "p1" and "".
        if (kind == Piece::Code && c == u':' && begin + 1 < sql.size() && isNameStart(sql[begin + 1])) {
            qsizetype j = begin + 1;
            while (j < sql.size() && isNamePart(sql[j]))
                ++j;
            out.names.append(sql.mid(begin + 1, j - begin - 1).toString());
            text += u'?';
            return j;
        }
        // The empty name keeps the list in step with the question marks, one entry for each.
        if (kind == Piece::Code && c == u'?')
            out.names.append(QString());
        text += sql.mid(begin, end - begin);
        return end;
    });
    out.sql = text.toUtf8();
    return out;
}

// With prefix "p" and first 3, "VALUES (?, '?', ?)" becomes "VALUES (:p3, '?', :p4)".
QString numberedParameters(QStringView sql, QStringView prefix, int first)
{
    QString text;
    text.reserve(sql.size() + 16);
    int next = first;
    scan(sql, [&](Piece kind, qsizetype begin, qsizetype end) {
        if (kind == Piece::Code && sql[begin] == u'?') {
            text += u':';
            text += prefix;
            text += QString::number(next++);
            return begin + 1;
        }
        text += sql.mid(begin, end - begin);
        return end;
    });
    return text;
}

Translated verbatim(QStringView sql)
{
    Translated out;
    out.sql = sql.toUtf8();
    return out;
}

bool isSingleRowInsert(QStringView sql)
{
    QStringList words;
    scan(sql, [&](Piece kind, qsizetype begin, qsizetype end) {
        // Quoted names never reach the list, so a column called "SELECT" in double quotes does not
        // spoil the test below.
        if (kind != Piece::Code || !isNameStart(sql[begin]))
            return end;
        // Takes the whole word, so that SELECTED is not mistaken for SELECT.
        qsizetype j = begin;
        while (j < sql.size() && isNamePart(sql[j]))
            ++j;
        words.append(sql.mid(begin, j - begin).toString().toUpper());
        return j;
    });
    return words.size() >= 2 && words[0] == QLatin1String("INSERT") && words[1] == QLatin1String("INTO")
           && words.contains(QLatin1String("VALUES")) && !words.contains(QLatin1String("SELECT"));
}

void forSlices(const QStringList &values, int perStatement,
               const std::function<void(const QString &placeholders, const Params &params)> &run, const Params &leading)
{
    // perStatement must be above zero for the loop to advance. 1201 values at 500 give slices of
    // 500, 500 and 201; an empty list runs nothing.
    for (qsizetype from = 0; from < values.size(); from += perStatement) {
        const QStringList slice = values.mid(from, perStatement);
        Params params = leading;
        for (const QString &v : slice)
            params.add(v);
        run(QStringList(slice.size(), QStringLiteral("?")).join(u','), params);
    }
}

QString quoted(QStringView value)
{
    QString s;
    s.reserve(value.size() + 2);
    s += u'\'';
    for (QChar c : value) {
        if (c == u'\'')
            s += u'\'';
        s += c;
    }
    s += u'\'';
    return s;
}

QString withRows(const QString &sql, qint64 skip, qint64 limit)
{
    if (skip <= 0 && limit < 0)
        return sql;
    QString s = sql.trimmed();
    // A semicolon left here would end the statement before the ROWS clause.
    while (s.endsWith(u';'))
        s.chop(1);
    if (skip < 0)
        skip = 0;
    // a newline first, so that a trailing "--" comment cannot swallow the clause
    if (limit < 0)
        return s + QStringLiteral("\nROWS %1 TO 9223372036854775807").arg(skip + 1);
    if (limit == 0)
        return s + QStringLiteral("\nROWS 1 TO 0");
    // ROWS counts from 1 and includes both ends: skip 20 with limit 10 gives ROWS 21 TO 30.
    return s + QStringLiteral("\nROWS %1 TO %2").arg(skip + 1).arg(skip + limit);
}

QStringList splitScript(QStringView script)
{
    QStringList statements;
    QString current;
    bool hasCode = false;   // the piece holds more than blanks and comments
    auto finish = [&] {
        if (hasCode)
            statements.append(current.trimmed());
        current.clear();
        hasCode = false;
    };
    scan(script, [&](Piece kind, qsizetype begin, qsizetype end) {
        const QChar c = script[begin];
        // Each semicolon in code ends a statement, one between BEGIN and END too, because scan()
        // knows no blocks.
        if (kind == Piece::Code && c == u';') {
            finish();
            return end;
        }
        if (kind == Piece::Quoted || (kind == Piece::Code && !c.isSpace()))
            hasCode = true;
        current += script.mid(begin, end - begin);
        return end;
    });
    // The last statement needs no semicolon after it.
    finish();
    return statements;
}

} // namespace SqlText
