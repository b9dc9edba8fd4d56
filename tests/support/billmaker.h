#pragma once

// Bills of any kind made the way the bill windows make them (saved, then audited through the
// posting), for the tests that need real movements behind a report.

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace TestSupport {

// A line: goods, quantity and price; for a stock-taking the counted quantity in `qty` and
// the book quantity in `price`.
struct MadeLine
{
    QString code;
    QString qty;
    QString price;
    QString name = QString();   // empty: "商品" + code
};

struct MadeBill
{
    QString kind;                 // "XS", "DB", "PD", ...
    QDate date;
    QString warehouse;            // a transfer's source
    QList<MadeLine> lines;
    QString other = QString();    // a transfer's target
    bool audit = true;
    QString partnerCode = QStringLiteral("K1");
    QString partnerName = QStringLiteral("华联超市");
    QString department = QStringLiteral("7");
    QString handler = QStringLiteral("张三");
};

inline Decimal dec(const QString &text)
{
    return *Decimal::parse(text);
}

// The bill as its entry window fills it in, not yet saved.
inline BillRecord makeRecord(const MadeBill &m)
{
    const BillKind &k = *BillKinds::byCode(m.kind);
    BillRecord b;
    b.date = m.date;
    b.handler = m.handler;
    if (k.isTrade() || k.partner == BillPartner::Unit) {
        b.partnerCode = m.partnerCode;
        b.partnerName = m.partnerName;
    }
    b.warehouse = m.warehouse;
    b.outWarehouse = m.warehouse;
    b.inWarehouse = m.other;
    b.departmentId = m.department;
    b.person = QStringLiteral("李四");
    int sh = 0;
    for (const MadeLine &s : m.lines) {
        BillLine l;
        l.sh = ++sh;
        l.code = s.code;
        l.name = s.name.isEmpty() ? QStringLiteral("商品") + s.code : s.name;
        if (k.effect == StockEffect::Count) {
            l.bookQty = dec(s.price);
            l.countedQty = dec(s.qty);
            l.qty = l.countedQty - l.bookQty;
        } else {
            l.qty = dec(s.qty);
            l.price = l.discountedPrice = dec(s.price);
            l.discount = Decimal::fromInt(1);
            l.amount = (l.qty * l.price).roundedToEven(4);
            l.costPrice = (l.price * dec(QStringLiteral("0.6"))).roundedToEven(4);   // what the entry window fills in
        }
        b.total = b.total + l.amount;
        b.totalQty = b.totalQty + l.qty;
        b.lines.append(l);
    }
    b.due = b.total;
    return b;
}

// Saves the bill (and audits it when asked); its code, or empty when the save or the audit
// failed.
inline QString makeBill(Connection &db, const MadeBill &m)
{
    const BillKind &k = *BillKinds::byCode(m.kind);
    BillRecord b = makeRecord(m);
    if (!BillRecords::saveNew(db, k, b, Actor::administrator(QStringLiteral("x")), QDateTime::currentDateTime()).done())
        return QString();
    if (m.audit && !PostStock(db, k, b.code, PostAction::Audit, Actor::administrator(QStringLiteral("x"))).done())
        return QString();
    return b.code;
}

} // namespace TestSupport
