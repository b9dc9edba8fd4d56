/*
 * Builds the SQL of a bill list with its bound values, and turns the entries of the year and month
 * lists into first and last days. A list is read through listStatement, which takes the SELECT of
 * the bill kind and puts the condition made by where in place of its own. The values travel beside
 * the text in Params, in the order of the "?" marks. The period functions touch no database and
 * keep no state; the caller passes in today and the current begin.
 */
#include "bills/billsearch.h"

namespace BillSearch {

namespace {
// Puts a backslash before each LIKE wildcard and before the backslash itself, so "5%_a" becomes
// "5\%\_a" and matches only as typed. The ESCAPE clause in where must name the same character.
QString likeLiteral(const QString &value)
{
    QString out;
    for (QChar c : value) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}
} // namespace

Condition where(const BillKind &kind, const TSearchObj &s, Settlement settlement, const QStringList &fields)
{
    Condition c;
    QStringList parts;
    // Markers are positional: each part that holds a "?" adds its value at the same step, so a
    // part moved without its params.add would bind values to the wrong columns.
    if (kind.hasKindColumn()) {
        parts << QStringLiteral("BILLTYPE = ?");
        c.params.add(kind.codeText());
    }
    parts << QStringLiteral("DDATE BETWEEN ? AND ?");
    c.params.add(s.FBeginDate);
    c.params.add(s.FEndDate);
    const QString value = s.FFieldValue.trimmed();
    bool known = false;
    // A column name cannot be bound and goes into the SQL text, so it must match an entry of
    // `fields`. An unknown name or a blank value drops this condition, and the search runs on the
    // others.
    for (const QString &f : fields)
        known = known || f.compare(s.FFieldName, Qt::CaseInsensitive) == 0;
    if (known && !value.isEmpty()) {
        if (s.FLike) {
            parts << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(s.FFieldName.toUpper());
            c.params.add(u'%' + likeLiteral(value) + u'%');
        } else {
            parts << QStringLiteral("%1 = ?").arg(s.FFieldName.toUpper());
            c.params.add(value);
        }
    }
    if (s.FBs == TBillState::bsComfir)
        parts << QStringLiteral("ISSH = TRUE");
    else if (s.FBs == TBillState::bsCancel)
        parts << QStringLiteral("ISSH = FALSE");
    if (kind.settles && settlement == Settlement::Settled)
        parts << QStringLiteral("ISOVER = TRUE");
    else if (kind.settles && settlement == Settlement::Unsettled)
        parts << QStringLiteral("ISOVER = FALSE");
    c.where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return c;
}

ListStatement listStatement(const BillKind &kind, const TSearchObj &search, Settlement settlement, const QStringList &fields)
{
    const Condition c = where(kind, search, settlement, fields);
    QString base = QString::fromLatin1(kind.listSql);
    // The cut drops everything from the first " WHERE " on, an ORDER BY behind it included, which
    // is why the order is added again below.
    const int at = int(base.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive));
    if (at >= 0)
        base.truncate(at);   // the kind's own condition is part of `where`
    return {base + c.where + QStringLiteral(" ORDER BY BILLCODE DESC"), c.params};
}

Period currentMonth(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    // Going through the first of the next month finds the last day for every length: 2024-02-01,
    // 2024-03-01, 2024-02-29.
    return {first, first.addMonths(1).addDays(-1)};
}

Period yearItem(const QString &item, const QDate &today, const QDate &begin)
{
    // "今年" has no branch: it keeps this start value, as does any unknown text. "上一年" counts from
    // `begin`, so choosing it again steps back another year: 2022, 2021, 2020.
    int year = today.year();
    if (item == QStringLiteral("去年"))
        year -= 1;
    else if (item == QStringLiteral("前年"))
        year -= 2;
    else if (item == QStringLiteral("上一年"))
        year = begin.year() - 1;
    else if (item == QStringLiteral("下一年"))
        year = begin.year() + 1;
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

Period monthItem(const QString &item, const QDate &begin)
{
    const int year = begin.year();
    if (item == QStringLiteral("全年"))
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    if (item == QStringLiteral("上半年"))
        return {QDate(year, 1, 1), QDate(year, 6, 30)};
    if (item == QStringLiteral("下半年"))
        return {QDate(year, 7, 1), QDate(year, 12, 31)};
    // "3月份" leaves 3; text that is no number gives 0 and ends as the single day `begin`.
    const int month = QString(item).remove(QStringLiteral("月份")).toInt();
    if (month < 1 || month > 12)
        return {begin, begin};
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QStringList yearItems()
{
    return {QStringLiteral("上一年"), QStringLiteral("下一年"), QStringLiteral("前年"), QStringLiteral("去年"), QStringLiteral("今年")};
}

QStringList monthItems()
{
    // These texts are also what monthItem compares and parses, so a changed label must be changed
    // there too.
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << QStringLiteral("%1月份").arg(m);
    items << QStringLiteral("全年") << QStringLiteral("上半年") << QStringLiteral("下半年");
    return items;
}

} // namespace BillSearch
