#pragma once

#include <QString>

class Connection;

// The most characters a text column of the open database holds (its declared length); 0 when
// the column is not a text column or is not there. Throws DbError.
int ColumnLength(Connection &db, const QString &table, const QString &column);
// The refusal of a text longer than its column, naming the field as the user sees it:
// "公司名称最多 1000 个字符，请缩短后再保存。"
QString TooLongText(const QString &caption, int most);
