/*
 * Fills the database with six months of audited deliveries, then saves pictures of two period
 * reports and of the first page of a PDF. The data must be written first, because both reports are
 * refreshed from the same Tdm afterwards. The PDF step runs through the print callback of the
 * sales report, and its result is joined with those of the two screenshots.
 */
#include "stockscreens.h"

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "printing/billreportdialog.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "reports/billreports.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// A delivery of `qty` of each goods at its list price on `date`, audited.
void sell(Connection &db, const QDate &date, const QString &customer, const QStringList &goods, int qty)
{
    const BillKind &k = *BillKinds::byCode(QStringLiteral("XS"));
    BillRecord b;
    b.date = date;
    b.handler = QStringLiteral("张三");
    b.partnerCode = QStringLiteral("K0001");
    b.partnerName = customer;
    b.warehouse = QStringLiteral("主仓");
    int sh = 0;
    for (const QString &code : goods) {
        const DataSet g = db.query(QStringLiteral("SELECT * FROM ZLSPINFO WHERE SPCODE = :c"), {{"c", code}});
        BillLine l;
        l.sh = ++sh;
        l.code = code;
        l.name = g.text(0, QStringLiteral("SPNAME"));
        l.specification = g.text(0, QStringLiteral("SPKG"));
        l.unit = g.text(0, QStringLiteral("SPDW"));
        l.qty = Decimal::fromInt(qty);
        // A zero list price is replaced by 20, so the line still gets an amount.
        l.price = l.discountedPrice = g.decimal(0, QStringLiteral("SPOUTPRICE")).isZero() ? Decimal::fromInt(20) : g.decimal(0, QStringLiteral("SPOUTPRICE"));
        // Each line is rounded to two decimals before it is summed, so the total equals the sum of
        // the line amounts.
        l.amount = (l.qty * l.price).roundedToEven(2);
        b.total = b.total + l.amount;
        b.totalQty = b.totalQty + l.qty;
        b.lines.append(l);
    }
    b.due = b.total;
    BillRecords::saveNew(db, k, b, Actor::administrator(QStringLiteral("管理员")), QDateTime::currentDateTime());
    // b.code is not set in this function, so it can be read only after saveNew.
    PostStock(db, k, b.code, PostAction::Audit, Actor::administrator(QStringLiteral("管理员")));
}

} // namespace

bool reportScreens(Tdm &dm, const QString &out)
{
    Connection &db = dm.connection();
    const QDate today = QDate::currentDate();
    const QStringList customers = {QStringLiteral("华联超市（文一店）"), QStringLiteral("好又多便利"), QStringLiteral("城东食堂")};
    const QStringList goods = {QStringLiteral("S00001"), QStringLiteral("S00002"), QStringLiteral("S00003")};
    // Each month gets deliveries on the 4th, 11th and 18th, one per customer. For m = 5, i = 0 the
    // third customer gets three goods, 2 + 15 % 7 = 3 pieces of each.
    for (int m = 5; m >= 0; --m)
        for (int i = 0; i < 3; ++i)
            sell(db, QDate(today.year(), today.month(), 1).addMonths(-m).addDays(3 + 7 * i), customers[(m + i) % 3], goods.mid(0, 1 + (m + i) % 3),
                 2 + (m * 3 + i * 5) % 7);
    bool ok = true;

    TfrmPeriodReport summary(dm, *PeriodReport::byMenu(QStringLiteral("mmJXCSUM")));
    // Starting in January of last year keeps the oldest delivery in range when five months back
    // crosses the new year.
    summary.beginBox()->setDate(QDate(today.year(), 1, 1).addYears(-1));
    summary.RefreshRecord();
    summary.resize(1300, 600);
    ok &= saveShot(summary, out + QStringLiteral("/movement-summary.png"));

    TfrmPeriodReport months(dm, *PeriodReport::byMenu(QStringLiteral("mmMonthSaleByBill")));
    months.beginBox()->setDate(QDate(today.year(), today.month(), 1).addMonths(-5));
    months.RefreshRecord();
    months.resize(1300, 600);
    ok &= saveShot(months, out + QStringLiteral("/sales-by-month.png"));

    // the same report printed through its template into a PDF file, its first page as a picture
    bool printed = false;
    months.print = [&](const DataSet &rows) {
        TfrmBillReport dialog(dm);
        dialog.FBeginDate = months.beginBox()->date();
        dialog.FEndDate = months.endBox()->date();
        if (!dialog.prepare(TBillType::btMonthSale, DataSet(), rows))
            return;
        PreparedReport report;
        // The preview closes itself: the zero timer fires once its event loop runs, so nobody has
        // to click. The report is copied out first, because it is needed after the dialog has
        // gone.
        dialog.engine().previewOpened = [&report](ReportPreviewDialog &preview) {
            report = preview.report();
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        dialog.previewClicked();
        const QString pdf = QDir::temp().filePath(QStringLiteral("sales-by-month.pdf"));
        // If writing the PDF fails, pdftoppm is not started. With -singlefile it renders only the
        // first page and adds .png to the given name without a page number.
        printed = ReportPainter::writePdf(report, pdf, nullptr) &&
                  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"),
                                                                 QStringLiteral("-png"), pdf, out + QStringLiteral("/report-pdf")}) == 0;
    };
    months.PrintRecord();
    // printed stays false if the callback never ran or returned early at prepare.
    return ok && printed;
}
