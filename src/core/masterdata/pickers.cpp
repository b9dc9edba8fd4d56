/*
 * Composes the picker queries as SQL text plus bound parameters; nothing is run here. load picks a
 * base SELECT and its searchable columns by kind, then appends the class and keyword conditions to
 * the WHERE clause each base already has. byBarcode is the separate exact lookup for goods.
 */
#include "masterdata/pickers.h"

#include "bills/billkinds.h"

#include <QStringList>

namespace Pickers {

namespace {
// LIKE with "\" escaping: what the user typed is matched as typed.
QString likePattern(const QString &keyword)
{
    QString k = keyword.trimmed();
    // The backslash must be doubled first, or the ones added for % and _ would be doubled too.
    // Typing 50%_a gives the pattern %50\%\_a%.
    k.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + k + u'%';
}

// The ids are placed in the SQL text unbound, so each part must parse as an integer. "3, 7,9"
// passes; "3,,9" fails on its empty part.
bool plainIdList(const QString &ids)
{
    for (const QString &id : ids.split(u',')) {
        bool ok = false;
        id.trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

Statement load(Kind kind, const QString &classIds, const QString &keyword, const QString &warehouse)
{
    Statement s;
    QString prefix;   // the table alias of the master columns
    QStringList searched;
    switch (kind) {
    case Kind::Goods:
        // the stock quantity is the first column the picker shows
        s.sql = QStringLiteral("SELECT COALESCE(b.SPQTY, 0) AS SPQTY, a.*, COALESCE(b.SPPRICE, 0) AS SPPRICE, "
                               "COALESCE(b.CKNAME, '') AS CKNAME FROM ZLSPINFO a LEFT JOIN STOCKINFO b "
                               "ON a.SPCODE = b.SPCODE AND b.CKNAME = :ck WHERE a.SPSTATE = TRUE");
        s.params.set(QStringLiteral("ck"), warehouse);
        prefix = QStringLiteral("a.");
        // codes and pinyin codes in any letter case; the other fields as stored
        searched = {QStringLiteral("UPPER(a.SPCODE)"), QStringLiteral("a.SPNAME"), QStringLiteral("a.SPKG"), QStringLiteral("a.SPSN"),
                    QStringLiteral("UPPER(a.IMCODE)"), QStringLiteral("a.SPNOTE"), QStringLiteral("a.SPPINPAI"),
                    QStringLiteral("a.SPCOLOR")};
        break;
    case Kind::Partners:
        s.sql = QStringLiteral("SELECT * FROM ZLCUSTOM WHERE CUSSTATE = TRUE");
        searched = {QStringLiteral("UPPER(CUSCODE)"), QStringLiteral("CUSNAME"), QStringLiteral("CUSMAN"), QStringLiteral("CUSPHONE"),
                    QStringLiteral("CUSADDR"), QStringLiteral("UPPER(IMCODE)")};
        break;
    case Kind::Employees:
        s.sql = QStringLiteral("SELECT * FROM ZLEMPLOYEE WHERE EMPSTATE = TRUE");
        searched = {QStringLiteral("UPPER(EMPCODE)"), QStringLiteral("EMPNAME"), QStringLiteral("EMPPHONE"), QStringLiteral("EMPADDR"),
                    QStringLiteral("UPPER(IMCODE)")};
        break;
    }
    if (!classIds.trimmed().isEmpty() && plainIdList(classIds))
        s.sql += QStringLiteral(" AND %1CLASSID IN (%2)").arg(prefix, classIds);
    if (!keyword.trimmed().isEmpty()) {
        QStringList tests;
        // The UPPER( wrapper on a column doubles as the sign that the pattern must be raised as
        // well. All tests share the one parameter :k.
        for (const QString &column : searched)
            tests << (column.startsWith(QLatin1String("UPPER(")) ? column + QStringLiteral(" LIKE UPPER(:k) ESCAPE '\\'")
                                                                 : column + QStringLiteral(" LIKE :k ESCAPE '\\'"));
        // AND binds tighter than OR, so without the parentheses a keyword hit would get past the
        // in-use and class conditions.
        s.sql += QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + u')';
        s.params.set(QStringLiteral("k"), likePattern(keyword));
    }
    s.sql += kind == Kind::Goods ? QStringLiteral(" ORDER BY a.SPCODE") : QString();
    return s;
}

Statement byBarcode(const QString &barcode, const QString &warehouse)
{
    Statement s;
    // Selects the same columns as the goods query in load; change the two together so that callers
    // can read either result alike.
    s.sql = QStringLiteral("SELECT COALESCE(b.SPQTY, 0) AS SPQTY, a.*, COALESCE(b.SPPRICE, 0) AS SPPRICE, "
                           "COALESCE(b.CKNAME, '') AS CKNAME FROM ZLSPINFO a LEFT JOIN STOCKINFO b "
                           "ON a.SPCODE = b.SPCODE AND b.CKNAME = :ck WHERE a.SPSTATE = TRUE AND a.SPSN = :sn ORDER BY a.SPCODE");
    s.params.set(QStringLiteral("ck"), warehouse);
    s.params.set(QStringLiteral("sn"), barcode.trimmed());
    return s;
}

QString priceColumnFor(const QString &billType)
{
    const BillKind *kind = BillKinds::byCode(billType);
    // An unknown bill type has no kind and gives an empty name.
    return kind ? QString::fromLatin1(kind->pickerPrice) : QString();
}

} // namespace Pickers
