/*
 * Stores sample bills, opens each in its window and saves a picture, then does the same for the
 * stock and receivables reports. The receipt is stored and audited first, while the transfer and
 * the count are stored without being audited. The helpers for taking a picture and for opening an
 * account set are shared with other screen code through the header.
 */
#include "stockscreens.h"

#include "bills/billrecords.h"
#include "bills/kindbill.h"
#include "bills/posting.h"
#include "reports/getcount.h"
#include "reports/viewstock.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "session/accountsetcatalogue.h"
#include "shell/accountsetdialog.h"

#include <QDate>
#include <QDateEdit>
#include <QTest>
#include <QWidget>

namespace {

Decimal d(const QString &text)
{
    // Text that does not parse becomes a default Decimal instead of an error.
    return Decimal::parse(text).value_or(Decimal());
}

// A bill of `kind` with a line per (goods, quantity, price), stored; its number.
QString store(Connection &db, const char *kind, BillRecord b, const QList<std::tuple<QString, const char *, const char *>> &lines)
{
    const BillKind &k = *BillKinds::byCode(QString::fromLatin1(kind));
    int sh = 0;
    for (const auto &[code, qty, price] : lines) {
        BillLine l;
        l.sh = ++sh;
        l.code = code;
        const DataSet g = db.query(QStringLiteral("SELECT * FROM ZLSPINFO WHERE SPCODE = :c"), {{"c", code}});
        l.name = g.text(0, QStringLiteral("SPNAME"));
        l.specification = g.text(0, QStringLiteral("SPKG"));
        l.unit = g.text(0, QStringLiteral("SPDW"));
        l.barcode = g.text(0, QStringLiteral("SPSN"));
        // For a counting kind the third value of the tuple is the book quantity, not a price, and
        // qty holds the difference: counted 46 against book 48 gives -2. Price and amount are left
        // unset.
        if (k.effect == StockEffect::Count) {
            l.bookQty = d(QString::fromLatin1(price));
            l.countedQty = d(QString::fromLatin1(qty));
            l.qty = l.countedQty - l.bookQty;
        } else {
            l.qty = d(QString::fromLatin1(qty));
            l.price = l.discountedPrice = d(QString::fromLatin1(price));
            l.amount = (l.qty * l.price).roundedToEven(2);
            l.costPrice = l.price;
        }
        b.total = b.total + l.amount;
        b.totalQty = b.totalQty + l.qty;
        b.lines.append(l);
    }
    b.due = b.total;
    BillRecords::saveNew(db, k, b, Actor::administrator(QStringLiteral("管理员")), QDateTime::currentDateTime());
    return b.code;
}

} // namespace

bool saveShot(QWidget &w, const QString &path)
{
    w.show();
    // The wait keeps the event loop running, so layout and painting can happen before the grab.
    QTest::qWait(200);
    const bool ok = w.grab().save(path);
    w.hide();
    return ok;
}

bool openChosen(AccountSetDialog &accountSets, Tdm &dm)
{
    accountSets.choose();
    // If no catalogue is handed over, the catalogue connection of dm stays as it was. Otherwise it
    // has to be replaced before create runs.
    if (auto catalogue = accountSets.takeCatalogue())
        dm.setCatalogueConnection(catalogue->takeConnection());
    return dm.create().ok();
}

bool stockScreens(Tdm &dm, const QString &out)
{
    Connection &db = dm.connection();
    // The second warehouse is added first because the shared head names it as the receiving one.
    db.execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('东仓', TRUE)"));
    bool ok = true;
    BillRecord head;
    head.date = QDate::currentDate();
    head.handler = QStringLiteral("张三");
    head.warehouse = head.outWarehouse = QStringLiteral("主仓");
    head.inWarehouse = QStringLiteral("东仓");

    BillRecord receipt = head;
    receipt.partnerCode = QStringLiteral("G0001");
    receipt.partnerName = QStringLiteral("宏达日用品批发");
    receipt.address = QStringLiteral("义乌市商贸城 3 区");
    receipt.invoiceNo = QStringLiteral("FP20261201");
    // The lines come to 744 + 648 + 516 = 1908, so 1000 received leaves the bill partly paid.
    receipt.received = Decimal::fromInt(1000);
    const QString jh = store(db, "JH", receipt, {{"S00001", "48", "15.5"}, {"S00002", "36", "18"}, {"S00003", "24", "21.5"}});
    PostStock(db, *BillKinds::byCode(QStringLiteral("JH")), jh, PostAction::Audit, Actor::administrator(QStringLiteral("管理员")));
    TfrmKindBill purchase(dm, *BillKinds::byCode(QStringLiteral("JH")));
    purchase.ViewRecord(jh);
    purchase.resize(1200, 700);
    // The &= does not short-circuit, so one failed picture is remembered but the later ones are
    // still taken.
    ok &= saveShot(purchase, out + QStringLiteral("/purchase-receipt.png"));

    const QString db1 = store(db, "DB", head, {{"S00001", "12", "15.5"}, {"S00002", "6", "18"}});
    TfrmKindBill transfer(dm, *BillKinds::byCode(QStringLiteral("DB")));
    transfer.EditRecord(db1);
    transfer.resize(1200, 700);
    ok &= saveShot(transfer, out + QStringLiteral("/transfer.png"));

    // The book quantities 48, 36 and 24 repeat those of the receipt, giving differences of -2, 0
    // and 1.5: one shortage, one match and one surplus.
    const QString pd = store(db, "PD", head, {{"S00001", "46", "48"}, {"S00002", "36", "36"}, {"S00003", "25.5", "24"}});
    TfrmKindBill counting(dm, *BillKinds::byCode(QStringLiteral("PD")));
    counting.EditRecord(pd);
    counting.resize(1200, 700);
    ok &= saveShot(counting, out + QStringLiteral("/stock-taking.png"));

    TfrmViewStock stock(dm);
    stock.resize(1300, 600);
    ok &= saveShot(stock, out + QStringLiteral("/stock-report.png"));

    TfrmGetCount receivables(dm, ReceivablesReport::customers());
    receivables.RefreshRecord();
    receivables.resize(1300, 600);
    ok &= saveShot(receivables, out + QStringLiteral("/receivables.png"));
    return ok;
}
