/*
 * Empties a chosen set of tables in one transaction. The fixed list in tables() is what the rest
 * hangs on: a requested name is matched against it, its spelling goes into the DELETE statement,
 * and its descriptions supply the captions of the question. clear() does not ask the question
 * itself, so a caller shows question() first. Inside clear() the right is checked first, then the
 * names, then the rows are deleted, so a refusal comes before anything has changed.
 */
#include "admin/dataclearing.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "admin/operatorrights.h"
#include "session/globals.h"
#include "session/tdm.h"

namespace DataClearing {

const QList<Table> &tables()
{
    // Each description has to begin with a two-character verb, because caption() cuts exactly that
    // much off.
    static const QList<Table> list = {
        {"ZLTYPE", "清空基础类型表"},
        {"ZLCKINFO", "清空仓库设置信息表"},
        {"ZlEmployeeClass", "清空职员类别表"},
        {"ZlEmployee", "清空职员信息表"},
        {"ZlCustomClass", "清空往来单位类别表"},
        {"ZlCustom", "清空往来单位信息表"},
        {"ZlSpClass", "清空商品类别表"},
        {"ZlSpInfo", "清空商品资料表"},
        {"BUSBILL", "清空业务单据主表"},
        {"BUSBILL_2", "清空业务单据明细"},
        {"RKBILL", "清空其它出入库主表"},
        {"RKBILL_2", "清空其它出入库明细"},
        {"LRBILL", "清空仓库业务单主表"},
        {"LRBILL_2", "清空仓库业务单明细"},
        {"PDBILL", "清空仓库盘点主表"},
        {"PDBILL_2", "清空仓库盘点明细"},
        {"DBBILL", "清空仓库调货主表"},
        {"DBBILL_2", "清空仓库调货明细"},
        {"STOCKINFO", "清空库存表"},
    };
    return list;
}

QString caption(const Table &table)
{
    // Decoded before cutting, so that mid(2) drops two characters and not two bytes: "清空库存表"
    // becomes "库存表".
    return QString::fromUtf8(table.description).mid(2);
}

QStringList businessTables()
{
    // Kept by hand beside tables(): a name added here alone would be refused by clear().
    return {QStringLiteral("BUSBILL"), QStringLiteral("BUSBILL_2"), QStringLiteral("RKBILL"), QStringLiteral("RKBILL_2"),
            QStringLiteral("LRBILL"),  QStringLiteral("LRBILL_2"),  QStringLiteral("PDBILL"), QStringLiteral("PDBILL_2"),
            QStringLiteral("DBBILL"),  QStringLiteral("DBBILL_2"),  QStringLiteral("STOCKINFO")};
}

namespace {

// The name as the list spells it, or empty for a table the list does not offer.
QString offered(const QString &name)
{
    // Letter case is ignored but blanks are not: "stockinfo" gives "STOCKINFO", while " STOCKINFO"
    // gives an empty string.
    for (const Table &t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.name);
    return QString();
}

} // namespace

QString question(const QStringList &ticked)
{
    QStringList described;
    // Walking the list instead of `ticked` gives list order and names a table ticked twice once; a
    // name not offered is silently left out here, though clear() refuses it.
    for (const Table &t : tables())
        if (ticked.contains(QString::fromLatin1(t.name), Qt::CaseInsensitive))
            described << QStringLiteral("%1（%2）").arg(QLatin1String(t.name), caption(t));
    return QStringLiteral("是否真的要执行此操作，数据将不能再恢复，继续吗？\n将清空：") + described.join(QStringLiteral("、"));
}

Outcome clear(Tdm &dm, const QStringList &ticked, QList<State> *states)
{
    QStringList names;
    // Reads `names` at the moment of the call: the first call, with no name accepted yet, empties
    // the caller's list, and the later ones write one state per accepted name. `states` may be
    // null.
    const auto mark = [&](State state) {
        if (states)
            *states = QList<State>(names.size(), state);
    };
    mark(State::Untouched);
    if (const Outcome may = OperatorRights::require(dm.connection(), dm.state().sUserCode, QStringLiteral("mmClean")); !may)
        return may;
    // One unknown name refuses the whole request. A name ticked twice stays in twice, which keeps
    // the states in step with `ticked`; its second DELETE just finds no rows.
    for (const QString &t : ticked) {
        const QString name = offered(t);
        if (name.isEmpty())
            return Outcome::refused(QStringLiteral("不能清空这个表：") + t);
        names << name;
    }
    if (names.isEmpty())
        return Outcome::refused(QStringLiteral("至少要选中一个项目。"));
    Connection &db = dm.connection();
    try {
        // a row another workstation holds fails the whole clearing after one more try: the
        // user sees it instead of waiting for many lock timeouts
        RetryOptions once;
        once.attempts = 2;
        RunInTransaction(db, [&] {
            // SQL cannot bind a table name as a parameter, so it has to be joined into the text.
            for (const QString &name : names)
                db.execute(QStringLiteral("DELETE FROM ") + name);   // a name of the list above, never typed
        }, once);
    } catch (const DbError &e) {
        mark(State::Failed);
        return Outcome::failed(QStringLiteral("清除失败，没有清除任何数据：") + e.message());
    }
    mark(State::Cleared);
    dm.WriteLog(QStringLiteral("执行了数据初始化清除操作"));
    // Has to follow the deletes: before them the rows the defaults point at would still exist.
    dm.dropMissingDefaults();
    return Outcome::done(QStringLiteral("数据清除完成。"));
}

} // namespace DataClearing
