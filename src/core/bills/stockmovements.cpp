/*
 * Turns the kinds table and posting's sides into pieces of SQL that tell how audited bills move
 * stock. Each kind first becomes one or two signed sides; these are then grouped into passes by
 * header table and warehouse column, and a pass writes the condition, signed quantity and key for
 * a query over its table. Both lists are built on first use and kept until the program ends.
 */
#include "bills/stockmovements.h"

#include "bills/posting.h"

namespace StockMovements {

namespace {

QList<Side> deriveSides()
{
    QList<Side> out;
    for (const BillKind &kind : BillKinds::all()) {
        const QString caption = QString::fromUtf8(kind.movementCaption ? kind.movementCaption : kind.title);
        // Asking for the audit gives the signs of a bill's effect once audited; the un-audit would
        // turn each of them round.
        const QList<Posting::Side> posted = Posting::sidesOf(kind, PostAction::Audit);
        const bool twoSides = posted.size() > 1;
        for (const Posting::Side &p : posted) {
            Side s;
            s.kind = &kind;
            s.warehouseColumn = p.warehouseColumn;
            s.sign = p.rule.direction;
            s.key = kind.codeText();
            s.summaryName = QString::fromLatin1(kind.letters);
            s.summaryCaption = caption;
            if (twoSides) {
                s.key += s.sign > 0 ? u'+' : u'-';
                s.summaryName += s.sign > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
                s.summaryCaption += s.sign > 0 ? QStringLiteral("入库") : QStringLiteral("出库");
            }
            s.money = kind.effect != StockEffect::Count;
            out << s;
        }
    }
    return out;
}

QList<Pass> derivePasses()
{
    QList<Pass> out;
    for (const Side &s : sides()) {
        // A transfer's two sides share a header but not the warehouse column, so they land in
        // separate passes.
        auto it = std::find_if(out.begin(), out.end(), [&](const Pass &p) {
            return p.header == s.kind->header() && p.warehouseColumn == s.warehouseColumn;
        });
        if (it == out.end()) {
            Pass p;
            p.header = s.kind->header();
            p.lines = s.kind->lines();
            p.warehouseColumn = s.warehouseColumn;
            p.kindColumn = s.kind->hasKindColumn();
            out << p;
            // Appending may move the list's storage, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->sides << s;
    }
    return out;
}

} // namespace

const QList<Side> &sides()
{
    static const QList<Side> all = deriveSides();
    return all;
}

// A key that matches no side adds nothing, while one given twice lists its side twice, and a sum
// over the result would then count it double.
QList<Side> inOrder(const QStringList &keys)
{
    QList<Side> out;
    for (const QString &key : keys)
        for (const Side &s : sides())
            if (s.key == key)
                out << s;
    for (const Side &s : sides())
        if (!keys.contains(s.key))
            out << s;
    return out;
}

const QList<Pass> &passes()
{
    static const QList<Pass> all = derivePasses();
    return all;
}

QString Pass::kindCondition(const QString &alias) const
{
    if (!kindColumn)
        return {};
    QStringList codes;
    for (const Side &s : sides)
        codes << QStringLiteral("'%1'").arg(s.kind->codeText());
    return QStringLiteral("%1.BILLTYPE IN (%2)").arg(alias, codes.join(QStringLiteral(", ")));
}

QString Pass::signedQuantity(const QString &alias, const QString &lineAlias) const
{
    const QString qty = lineAlias + QStringLiteral(".SPQTY");
    const auto signedQty = [&](int sign) { return sign > 0 ? qty : QStringLiteral("0 - ") + qty; };
    // A table of one kind has a single side for this warehouse column, so the first one is enough.
    if (!kindColumn)
        return signedQty(sides.first().sign);
    QString cases;
    for (const Side &s : sides)
        cases += QStringLiteral(" WHEN '%1' THEN %2").arg(s.kind->codeText(), signedQty(s.sign));
    return QStringLiteral("CASE %1.BILLTYPE%2 ELSE 0 END").arg(alias, cases);
}

QString Pass::sideKey(const QString &alias) const
{
    if (!kindColumn)
        return QStringLiteral("CAST('%1' AS VARCHAR(3))").arg(sides.first().key);
    return QStringLiteral("CAST(%1.BILLTYPE AS VARCHAR(3))").arg(alias);   // a kind of a shared table has one side
}

} // namespace StockMovements
