/*
 * Maps the numbered kinds of small dictionaries to their captions and menu items through one
 * constant table, and reads and edits their rows in ZLTYPE. The lookups scan the table without
 * touching the database; the remaining functions each run a single statement on the caller's
 * connection, with names trimmed before they are stored.
 */
#include "masterdata/dictionaries.h"

#include "database/connection.h"

namespace Dictionaries {

namespace {

struct Kind
{
    int type;
    const char *caption;
    const char *menu;
};

// Numbers 4 and 5 have no row here, so captionOf(4) is empty. No kind may be numbered 0, because
// typeOfMenu returns 0 for an unknown menu name.
const Kind kinds[] = {{1, "商品颜色管理", "mmColor"},    {2, "商品品牌管理", "mmPinPai"}, {3, "规格型号管理", "mmSpKG"},
                      {6, "计量单位管理", "mmDW"},       {7, "结算方式管理", "mmMoneyType"},
                      {8, "送货方式管理", "mmShType"},   {9, "送货车号管理", "mmCarNO"},
                      {10, "入库类型管理", "mmInType"},  {11, "出库类型管理", "mmOutType"}};

} // namespace

QString captionOf(int type)
{
    for (const Kind &k : kinds)
        if (k.type == type)
            return QString::fromUtf8(k.caption);
    return QString();
}

QString menuNameOf(int type)
{
    for (const Kind &k : kinds)
        if (k.type == type)
            return QString::fromLatin1(k.menu);
    return QString();
}

int typeOfMenu(const QString &menuName)
{
    for (const Kind &k : kinds)
        if (menuName.compare(QLatin1String(k.menu), Qt::CaseInsensitive) == 0)
            return k.type;
    return 0;
}

DataSet entries(Connection &db, int type)
{
    return db.query(QStringLiteral("SELECT ID, TYPE, TYPENAME FROM ZLTYPE WHERE TYPE = :t ORDER BY ID"), {{"t", type}});
}

int add(Connection &db, int type, const QString &name)
{
    const DataSet row = db.query(QStringLiteral("INSERT INTO ZLTYPE (TYPENAME, TYPE) VALUES (:n, :t) RETURNING ID"),
                                 {{"n", name.trimmed()}, {"t", type}});
    // The ID comes from the RETURNING row of the insert itself; 0 stands for no row returned.
    return row.isEmpty() ? 0 : int(row.integer(0, QStringLiteral("ID")));
}

void rename(Connection &db, int id, const QString &name)
{
    db.execute(QStringLiteral("UPDATE ZLTYPE SET TYPENAME = :n WHERE ID = :id"), {{"n", name.trimmed()}, {"id", id}});
}

void remove(Connection &db, int id)
{
    db.execute(QStringLiteral("DELETE FROM ZLTYPE WHERE ID = :id"), {{"id", id}});
}

} // namespace Dictionaries
