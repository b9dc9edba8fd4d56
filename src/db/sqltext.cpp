/*
 * Rewrites and splits SQL text with small hand-written scanners instead of a full parser.
 * translate(), isSingleRowInsert() and splitScript() follow the same rules: quoted text and
 * comments are passed over as whole units, so a colon, keyword or semicolon inside them has no
 * effect, and an unclosed one runs to the end of the text. A change to these rules belongs in all
 * three. quoted() writes literals that the scanners read as one unit, and withRows() appends a row
 * range to a finished statement.
 */
#include "sqltext.h"

namespace SqlText {

namespace {

bool isNameStart(QChar c)
{
    // Digits are left out so that a colon before a number, as in "[1:3]", is not taken for a
    // parameter.
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

Translated translate(QStringView sql)
{
    Translated out;
    QString text;
    text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // literal or quoted identifier; a doubled quote stays inside
            QChar quote = c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == quote) {
                    // A doubled quote does not close the text, so both are passed over: in 'it''s'
                    // the scan goes on to the last quote.
                    if (j + 1 < n && sql[j + 1] == quote) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            qsizetype end = (j < n) ? j + 1 : n;
            text += sql.mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            // The newline stays for the next round, which copies it as ordinary text; without it
            // the comment would swallow the following line.
            qsizetype end = (j < 0) ? n : j;
            text += sql.mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(u"*/", i + 2);
            qsizetype end = (j < 0) ? n : j + 2;
            text += sql.mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            // names gets one entry for each "?" written, in order, and a repeated name is listed
            // again: "a=:x or b=:x" becomes "a=? or b=?" with names x and x.
            out.names.append(sql.mid(i + 1, j - i - 1).toString());
            text += u'?';
            i = j;
        } else if (c == u'?') {
            // The empty name stands for a marker that was already positional and keeps names in
            // step with the markers.
            out.names.append(QString());
            text += c;
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    out.sql = text.toUtf8();
    return out;
}

Translated verbatim(QStringView sql)
{
    Translated out;
    // Without a scan, colons and question marks stay as they are and names remains empty.
    out.sql = sql.toUtf8();
    return out;
}

bool isSingleRowInsert(QStringView sql)
{
    // Collects the words outside quotes and comments: "insert into T(A) values('select')" gives
    // INSERT, INTO, T, A and VALUES, and so counts as a single-row insert.
    QStringList words;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            // A doubled quote moves j by two, and a single one ends the loop. Without a closing
            // quote i becomes n + 1, which still ends the outer loop.
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += (sql[j] == c) ? 2 : 1;
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            i = (j < 0) ? n : j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(u"*/", i + 2);
            i = (j < 0) ? n : j + 2;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            words.append(sql.mid(i, j - i).toString().toUpper());
            i = j;
        } else {
            ++i;
        }
    }
    // A SELECT anywhere among the words gives false, even in a subquery inside the values.
    return words.size() >= 2 && words[0] == QLatin1String("INSERT") && words[1] == QLatin1String("INTO")
           && words.contains(QLatin1String("VALUES")) && !words.contains(QLatin1String("SELECT"));
}

QString quoted(QStringView value)
{
    QString s;
    s.reserve(value.size() + 2);
    s += u'\'';
    // Each single quote is doubled, so O'Brien becomes 'O''Brien'. The outer quotes are part of
    // the result, and callers must not add their own.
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
    // A negative limit means no upper bound. With nothing to skip either, the statement goes back
    // untouched, closing semicolon included.
    if (skip <= 0 && limit < 0)
        return sql;
    QString s = sql.trimmed();
    // The clause has to stand inside the statement, so closing semicolons come off first.
    while (s.endsWith(u';'))
        s.chop(1);
    if (skip < 0)
        skip = 0;
    // a newline first, so that a trailing "--" comment cannot swallow the clause
    if (limit < 0)
        return s + QStringLiteral("\nROWS %1 TO 9223372036854775807").arg(skip + 1);
    // The end lies before the start, so the statement stays valid but returns no rows, whatever
    // the skip.
    if (limit == 0)
        return s + QStringLiteral("\nROWS 1 TO 0");
    // ROWS counts from 1 and includes both ends: skip 20 with limit 10 gives "ROWS 21 TO 30".
    return s + QStringLiteral("\nROWS %1 TO %2").arg(skip + 1).arg(skip + limit);
}

QStringList splitScript(QStringView script)
{
    QStringList statements;
    QString current;
    bool hasCode = false;   // the piece holds more than blanks and comments
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Closes the current piece. In "A;;B" the empty middle piece is dropped, and so is a piece
    // that holds only comments.
    auto finish = [&] {
        if (hasCode)
            statements.append(current.trimmed());
        current.clear();
        hasCode = false;
    };
    while (i < n) {
        QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            qsizetype end = (j < n) ? j + 1 : n;
            current += script.mid(i, end - i);
            hasCode = true;
            i = end;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype j = script.indexOf(u'\n', i);
            qsizetype end = (j < 0) ? n : j;
            // Comments are copied without setting hasCode, so one in front of a statement stays
            // with it but does not become a statement alone.
            current += script.mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype j = script.indexOf(u"*/", i + 2);
            qsizetype end = (j < 0) ? n : j + 2;
            current += script.mid(i, end - i);
            i = end;
        } else if (c == u';') {
            // The semicolon itself is not copied. Each one outside quotes and comments ends a
            // piece, so a script must not hold statements with inner semicolons, such as procedure
            // bodies.
            finish();
            ++i;
        } else {
            if (!c.isSpace())
                hasCode = true;
            current += c;
            ++i;
        }
    }
    // The last statement may lack a semicolon, so what remains is closed here.
    finish();
    return statements;
}

} // namespace SqlText
