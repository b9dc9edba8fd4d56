/*
 * Turns a search key into WHERE text, returned as the detail of the outcome. An empty key ends
 * first, then the field name is checked, then the form of the condition is chosen.
 */
#include "masterdata/listsearch.h"

#include "text/texthelpers.h"
#include "database/sqltext.h"

#include <QRegularExpression>

namespace ListSearch {

Outcome condition(const QString &field, const QString &caption, const QString &rawKey, bool exact)
{
    // The field enters the SQL unquoted, so it must be a plain name: "a.SPNAME" passes, "SPNAME =
    // 1" is refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$.]*$"));
    const QString key = rawKey.trimmed();
    if (key.isEmpty())
        return Outcome::done();
    if (!identifier.match(field).hasMatch())
        return Outcome::refused(QStringLiteral("查询字段不正确。"));
    QString where;
    // The caption decides, ahead of `exact`, so a date column is never searched with LIKE.
    if (caption.contains(QStringLiteral("日期"))) {
        if (!IsValidDate(key))
            return Outcome::refused(QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"));
        where = QStringLiteral(" WHERE ") + field + QStringLiteral(" BETWEEN ") + SqlText::quoted(key) + QStringLiteral(" AND ")
                + SqlText::quoted(key);
    } else if (exact) {
        where = QStringLiteral(" WHERE ") + field + QStringLiteral(" = ") + SqlText::quoted(key);
    } else {
        where = QStringLiteral(" WHERE ") + field + QStringLiteral(" LIKE ") + SqlText::quoted(u'%' + key + u'%');
    }
    return Outcome::done().withDetail(where);
}

} // namespace ListSearch
