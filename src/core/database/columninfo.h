#pragma once

#include <QList>
#include <QString>

class Connection;

// The most characters a text column of the open database holds (its declared length); 0 when
// the column is not a text column or is not there. Throws DbError.
int ColumnLength(Connection &db, const QString &table, const QString &column);
// Throws DbError with TooLongText when one of the texts is longer than its column of `table`
// (pairs of column and value); the field is named by its caption in the field-caption table
// (SYSFIELDINFO), else by the fallback given, else by the column.
struct ColumnText
{
    QString column;
    QString value;
    QString caption = {};   // used when the caption table has none
};
void RequireTextsFit(Connection &db, const QString &table, const QList<ColumnText> &texts);

// The refusal of a text longer than its column, naming the field as the user sees it:
// "公司名称最多 1000 个字符，请缩短后再保存。"
QString TooLongText(const QString &caption, int most);
