#include "masterdata/listsearch.h"

#include "text/texthelpers.h"
#include "database/sqltext.h"

#include <QRegularExpression>

namespace ListSearch {

Result condition(const QString &field, const QString &caption, const QString &rawKey, bool exact)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$.]*$"));
    const QString key = rawKey.trimmed();
    if (key.isEmpty())
        return {};
    if (!identifier.match(field).hasMatch())
        return {QString(), QStringLiteral("查询字段不正确。")};
    if (caption.contains(QStringLiteral("日期"))) {
        if (!IsValidDate(key))
            return {QString(), QStringLiteral("日期非法，请重新输入。格式如：2011-01-01")};
        return {QStringLiteral(" WHERE ") + field + QStringLiteral(" BETWEEN ") + SqlText::quoted(key) + QStringLiteral(" AND ")
                    + SqlText::quoted(key),
                {}};
    }
    if (exact)
        return {QStringLiteral(" WHERE ") + field + QStringLiteral(" = ") + SqlText::quoted(key), {}};
    return {QStringLiteral(" WHERE ") + field + QStringLiteral(" LIKE ") + SqlText::quoted(u'%' + key + u'%'), {}};
}

} // namespace ListSearch
