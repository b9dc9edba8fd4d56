#include "database/columninfo.h"

#include "database/connection.h"

int ColumnLength(Connection &db, const QString &table, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r "
                                    "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                    "WHERE r.RDB$RELATION_NAME = UPPER(:t) AND r.RDB$FIELD_NAME = UPPER(:c)"),
                     {{"t", table}, {"c", column}})
        .toInt();
}

QString TooLongText(const QString &caption, int most)
{
    return QStringLiteral("%1最多 %2 个字符，请缩短后再保存。").arg(caption).arg(most);
}
