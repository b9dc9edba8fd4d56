/*
 * Checks texts against the declared column lengths in Firebird's system tables before a save, so
 * that a text that is too long is refused with a message naming the field.
 */
#include "database/columninfo.h"

#include "database/connection.h"
#include "database/dberror.h"

int ColumnLength(Connection &db, const QString &table, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r "
                                    "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                    "WHERE r.RDB$RELATION_NAME = UPPER(:t) AND r.RDB$FIELD_NAME = UPPER(:c)"),
                     {{"t", table}, {"c", column}})
        .toInt();
}

void RequireTextsFit(Connection &db, const QString &table, const QList<ColumnText> &texts)
{
    for (const ColumnText &t : texts) {
        const int most = ColumnLength(db, table, t.column);
        // A length of 0 means there is no limit to check, so the text passes. A text of exactly
        // the limit passes too: with 10 allowed, 10 goes through and 11 throws.
        if (most <= 0 || t.value.size() <= most)
            continue;
        QString caption = db.scalar(QStringLiteral("SELECT FIRST 1 SHOWNAME FROM SYSFIELDINFO WHERE UPPER(FTABLENAME) = UPPER(:t) "
                                                   "AND UPPER(FFIELDNAME) = UPPER(:c) ORDER BY FLAG NULLS FIRST"),
                                    {{"t", table}, {"c", t.column}})
                              .toString()
                              .trimmed();
        // The caption is looked up only once a text has failed.
        if (caption.isEmpty())
            caption = t.caption.isEmpty() ? t.column : t.caption;
        throw DbError(TooLongText(caption, most));
    }
}

QString TooLongText(const QString &caption, int most)
{
    return QStringLiteral("%1最多 %2 个字符，请缩短后再保存。").arg(caption).arg(most);
}
