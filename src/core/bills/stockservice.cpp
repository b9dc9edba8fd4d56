/*
 * Corrects stored stock outside posting: it overwrites the cost of chosen stock rows, works their
 * quantities out again from the audited bills, or deletes a row. Each changing operation first
 * asks for the operator's right, then in one transaction locks the stock rows, gathers the new
 * values and writes them with a check on the number of rows hit. Text keys of the form
 * warehouse|code link the rows found to the sums computed.
 */
#include "bills/stockservice.h"

#include "bills/stockmovements.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "database/sqltext.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <exception>

namespace StockService {

namespace {

constexpr int CodesPerStatement = 300;   // Firebird takes at most 1,500 members in an IN list

// Carries a refusal out of the transaction's action so that it rolls back; returning the Outcome
// instead would end the action normally and commit.
struct Refused : std::exception
{
    explicit Refused(Outcome o) : outcome(std::move(o)) {}
    Outcome outcome;
};

// Compares by UTF-8 bytes, as posting does. QString's own order goes by UTF-16 units and puts a
// four-byte character before U+E000 to U+FFFF, where the bytes put it after; locking in a
// different order could deadlock with a posting.
bool utf8Less(const QString &a, const QString &b)
{
    return a.toUtf8() < b.toUtf8();
}

// The keys by warehouse, both in the order the postings lock them, duplicates removed.
QMap<QByteArray, QPair<QString, QStringList>> inLockOrder(const QList<Key> &keys)
{
    // The byte array key makes the map run in UTF-8 order. A loop over the map sees only the
    // values, so the trimmed name is kept in the pair too.
    QMap<QByteArray, QPair<QString, QStringList>> out;
    for (const Key &k : keys) {
        auto &entry = out[k.warehouse.trimmed().toUtf8()];
        entry.first = k.warehouse.trimmed();
        entry.second << k.code.trimmed();
    }
    for (auto &entry : out) {
        std::sort(entry.second.begin(), entry.second.end(), utf8Less);
        entry.second.erase(std::unique(entry.second.begin(), entry.second.end()), entry.second.end());
    }
    return out;
}

// Locks the stock rows of `keys` (WITH LOCK, in the postings' order); the rows found.
QSet<QString> lockRows(Connection &db, const QList<Key> &keys)
{
    // A key without a stock row is simply absent from this set. The locks last until the
    // transaction ends, so this has to run inside one.
    QSet<QString> found;
    for (const auto &entry : inLockOrder(keys)) {
        const QString &warehouse = entry.first;   // a name a lambda can capture
        SqlText::forSlices(
            entry.second, CodesPerStatement,
            [&](const QString &marks, const Params &p) {
                const DataSet rows = db.query(
                    QStringLiteral("SELECT SPCODE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE IN (%1) ORDER BY SPCODE WITH LOCK").arg(marks), p);
                for (int r = 0; r < rows.rowCount(); ++r)
                    found.insert(warehouse + u'|' + rows.text(r, QStringLiteral("SPCODE")).trimmed());
            },
            Params::positional({warehouse}));
    }
    return found;
}

// Compares the total of rows hit with the number of parameter sets. Three keys of which one has no
// stock row give 2 against 3, and the throw undoes the other two. An empty list succeeds without a
// statement.
void writeChecked(Connection &db, const QString &sql, const QList<Params> &rows)
{
    if (rows.isEmpty())
        return;
    if (db.executeArray(sql, rows) != rows.size())
        throw Refused(Outcome::failed(QStringLiteral("修改库存失败：库存记录已被其他用户删除，请刷新后重试。")));
}

// After a conflict the action may run again from its start, so it has to build its lists inside
// itself and assign results, not add to them. The handler for Refused stands before the one for
// std::exception, its base, which would otherwise replace the refusal's message.
template <typename Action>
Outcome inTransaction(Connection &db, const QString &failedText, Action &&action)
{
    try {
        return RunInTransaction(db, std::forward<Action>(action), RetryOptions{5, true});
    } catch (const Refused &r) {
        return r.outcome;
    } catch (const DbError &e) {
        return Outcome::failed(failedText + e.message());
    } catch (const std::exception &) {
        return Outcome::failed(failedText + QStringLiteral("数量或金额超出范围。"));
    }
}

// The signed quantity the audited bills of every kind move per warehouse and goods, for
// `codes` in `warehouse`: one statement per header table and warehouse column.
void addMovements(Connection &db, const QString &warehouse, const QString &marks, const Params &codes, QHash<QString, Decimal> &sums)
{
    for (const StockMovements::Pass &pass : StockMovements::passes()) {
        // The warehouse's mark comes before those of the codes because the parameters are bound by
        // position in that order.
        QString where = QStringLiteral("b.ISSH = TRUE AND b.%1 = ? AND l.SPCODE IN (%2)").arg(pass.warehouseColumn, marks);
        if (const QString kinds = pass.kindCondition(QStringLiteral("b")); !kinds.isEmpty())
            where += QStringLiteral(" AND ") + kinds;
        const DataSet rows = db.query(QStringLiteral("SELECT l.SPCODE, SUM(%1) AS Q FROM %2 b JOIN %3 l ON l.BILLCODE = b.BILLCODE WHERE %4 "
                                                     "GROUP BY l.SPCODE")
                                          .arg(pass.signedQuantity(QStringLiteral("b"), QStringLiteral("l")), pass.header, pass.lines, where),
                                      codes);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString key = warehouse + u'|' + rows.text(r, QStringLiteral("SPCODE")).trimmed();
            // The passes add up per key: 10 in from one pass and a transfer out of 3 from another
            // leave 7.
            sums[key] = sums.value(key) + rows.decimal(r, QStringLiteral("Q"));
        }
    }
}

} // namespace

Outcome setCost(Connection &db, const Actor &by, const QList<Key> &keys, Decimal price)
{
    if (const Outcome may = OperatorRights::require(db, by, QStringLiteral("mmViewStock")); !may)
        return may;
    return inTransaction(db, QStringLiteral("修改成本失败。"), [&] {
        // The rows found are not looked at here, since a missing one makes the count in
        // writeChecked fall short. Once all are locked, the updates can go in the caller's order.
        lockRows(db, keys);
        QList<Params> rows;
        for (const Key &k : keys)
            rows << Params{{"p", QVariant::fromValue(price)}, {"w", k.warehouse.trimmed()}, {"c", k.code.trimmed()}};
        writeChecked(db, QStringLiteral("UPDATE STOCKINFO SET SPPRICE = :p WHERE CKNAME = :w AND SPCODE = :c"), rows);
        return Outcome::done();
    });
}

Outcome setCostToPreset(Connection &db, const Actor &by, const QList<Key> &keys)
{
    if (const Outcome may = OperatorRights::require(db, by, QStringLiteral("mmViewStock")); !may)
        return may;
    return inTransaction(db, QStringLiteral("修改成本失败。"), [&] {
        lockRows(db, keys);
        QList<Params> rows;
        for (const Key &k : keys)
            rows << Params{{"w", k.warehouse.trimmed()}, {"c", k.code.trimmed()}};
        writeChecked(db, QStringLiteral("UPDATE STOCKINFO a SET a.SPPRICE = (SELECT b.SPINPRICE FROM ZLSPINFO b WHERE a.SPCODE = b.SPCODE) "
                                        "WHERE a.CKNAME = :w AND a.SPCODE = :c"),
                     rows);
        return Outcome::done();
    });
}

Outcome setCostToLastPurchase(Connection &db, const Actor &by, const QList<Key> &keys, int *changed)
{
    if (const Outcome may = OperatorRights::require(db, by, QStringLiteral("mmViewStock")); !may)
        return may;
    return inTransaction(db, QStringLiteral("修改成本失败。"), [&] {
        lockRows(db, keys);
        QList<Params> rows;
        for (const Key &k : keys) {
            // The newest audited JH bill of this warehouse decides, by INPUTDATE and, for equal
            // dates, by the higher BILLCODE.
            const DataSet last = db.query(QStringLiteral("SELECT FIRST 1 b.JKPRICE FROM BUSBILL a, BUSBILL_2 b WHERE a.BILLTYPE = 'JH' "
                                                         "AND a.BILLCODE = b.BILLCODE AND a.ISSH = TRUE AND a.CKNAME = :w AND b.SPCODE = :c "
                                                         "ORDER BY a.INPUTDATE DESC, a.BILLCODE DESC"),
                                          {{"w", k.warehouse.trimmed()}, {"c", k.code.trimmed()}});
            // A key without such a purchase keeps its cost and is not counted: of three different
            // keys with one never bought, two are changed.
            if (!last.isEmpty())
                rows << Params{{"p", QVariant::fromValue(last.decimal(0, QStringLiteral("JKPRICE")))}, {"w", k.warehouse.trimmed()},
                               {"c", k.code.trimmed()}};
        }
        writeChecked(db, QStringLiteral("UPDATE STOCKINFO SET SPPRICE = :p WHERE CKNAME = :w AND SPCODE = :c"), rows);
        if (changed)
            *changed = int(rows.size());
        return Outcome::done();
    });
}

Outcome recompute(Connection &db, const Actor &by, const QList<Key> &keys, int *changed)
{
    if (const Outcome may = OperatorRights::require(db, by, QStringLiteral("mmViewStock")); !may)
        return may;
    return inTransaction(db, QStringLiteral("计算库存失败。"), [&] {
        // Locked before the sums are read, so that a posting cannot change these stock rows
        // between the sum and the write.
        const QSet<QString> present = lockRows(db, keys);
        QHash<QString, Decimal> sums;
        for (const auto &entry : inLockOrder(keys)) {
            const QString &warehouse = entry.first;
            SqlText::forSlices(entry.second, CodesPerStatement,
                               [&](const QString &marks, const Params &p) { addMovements(db, warehouse, marks, p, sums); },
                               Params::positional({warehouse}));
        }
        QList<Params> rows;
        // Goods with movements but no stock row are not inserted, and a row without audited
        // movements has no sum and keeps its quantity. The key is split at its first bar, so a
        // code may contain bars: A|B|C gives warehouse A and code B|C.
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            if (present.contains(it.key()))
                rows << Params{{"q", QVariant::fromValue(it.value())}, {"w", it.key().section(u'|', 0, 0)}, {"c", it.key().section(u'|', 1)}};
        writeChecked(db, QStringLiteral("UPDATE STOCKINFO SET SPQTY = :q WHERE CKNAME = :w AND SPCODE = :c"), rows);
        if (changed)
            *changed = int(rows.size());
        return Outcome::done();
    });
}

// No kind condition is applied, so in a shared table a bill of whatever BILLTYPE counts, and a
// transfer counts through either of its warehouses.
bool namedByBill(Connection &db, const Key &key)
{
    const Params p{{"w", key.warehouse.trimmed()}, {"c", key.code.trimmed()}};
    // any bill of a table whose lines go to or from the warehouse, audited or not
    for (const StockMovements::Pass &pass : StockMovements::passes())
        if (!db.query(QStringLiteral("SELECT FIRST 1 a.%1 FROM %2 a, %3 b WHERE a.BILLCODE = b.BILLCODE AND a.%1 = :w AND b.SPCODE = :c")
                          .arg(pass.warehouseColumn, pass.header, pass.lines),
                      p)
                 .isEmpty())
            return true;
    return false;
}

Outcome removeRow(Connection &db, const Actor &by, const Key &key)
{
    if (const Outcome may = OperatorRights::require(db, by, QStringLiteral("mmViewStock")); !may)
        return may;
    return inTransaction(db, QStringLiteral("删除库存记录失败。"), [&] {
        // Locking first tells a row already gone from one still in use, and holds the row while
        // the bills are searched.
        if (lockRows(db, {key}).isEmpty())
            throw Refused(Outcome::refused(QStringLiteral("此库存记录已不存在，请点击刷新按钮查看最新库存状况。")));
        if (namedByBill(db, key))
            throw Refused(Outcome::refused(QStringLiteral("已有单据在引用了此件商品，不能删除。")));
        const Params p{{"w", key.warehouse.trimmed()}, {"c", key.code.trimmed()}};
        writeChecked(db, QStringLiteral("DELETE FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c"), {p});
        return Outcome::done(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
    });
}

} // namespace StockService
