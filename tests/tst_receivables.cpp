#include "support/modalscript.h"
#include "support/testsupport.h"

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "reports/getcount.h"
#include "reports/homefigures.h"
#include "shell/pageregistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace

// Receivables and payables per partner over the report frame: what counts (audited bills of
// the period, returns taken off), the partner filter, the totals of the whole result under a
// paged grid, printing.
class TestReceivables : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    // A bill of one line of `amount`, with `received`, audited unless told otherwise.
    void bill(const char *kind, const QString &code, const QString &name, const char *amount, const char *received, QDate date,
              bool audited = true)
    {
        BillRecord b;
        b.date = date;
        b.handler = QStringLiteral("张三");
        b.partnerCode = code;
        b.partnerName = name;
        b.warehouse = QStringLiteral("主仓");
        BillLine l;
        l.sh = 1;
        l.code = QStringLiteral("S1");
        l.qty = d("1");
        l.price = l.discountedPrice = l.amount = d(amount);
        b.lines = {l};
        b.total = b.due = d(amount);
        b.received = d(received);
        const BillKind &k = *BillKinds::byCode(QString::fromLatin1(kind));
        QVERIFY(BillRecords::saveNew(db(), k, b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
        if (audited)
            QVERIFY(PostStock(db(), k, b.code, PostAction::Audit, Actor::administrator("x")).done());
    }

    std::unique_ptr<TfrmGetCount> open(const ReceivablesReport &report)
    {
        auto w = std::make_unique<TfrmGetCount>(*m_set.dm, report);
        w->beginBox()->setDate(QDate(2026, 12, 1));
        w->endBox()->setDate(QDate(2026, 12, 31));
        w->RefreshRecord();
        return w;
    }

    // The rows on screen as "code name bill discount due received outstanding".
    static QStringList rows(const TfrmGetCount &w)
    {
        QStringList out;
        const DataSet &data = w.query().data();
        for (int r = 0; r < data.rowCount(); ++r) {
            QStringList cells;
            for (const QString &c : ReceivablesReport::columns())
                cells << (r < 0 ? QString() : (c.startsWith(QLatin1String("CUS")) ? data.text(r, c).trimmed() : data.decimal(r, c).toString()));
            out << cells.join(u' ');
        }
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.MoneySet = QStringLiteral("0.00");
        m_set.state.iPageSize = 50;
        const QDate dec(2026, 12, 10);
        bill("XS", "K1", QStringLiteral("华联超市"), "100", "30", dec);
        bill("XT", "K1", QStringLiteral("华联超市"), "20", "20", dec.addDays(1));
        bill("XS", "K1", QStringLiteral("华联超市"), "50", "0", dec, false);            // not audited
        bill("XS", "K1", QStringLiteral("华联超市"), "70", "0", QDate(2026, 11, 30));  // before the period
        bill("XS", "K2", QStringLiteral("O'Brien 商行"), "10", "4", QDate(2026, 12, 31));
        bill("JH", "G1", QStringLiteral("宏达五金"), "300", "100", dec);
        bill("TH", "G1", QStringLiteral("宏达五金"), "60", "60", dec);
    }

    // Delivery 100 received 30 and return 20 refunded 20: 80 due, 10 received, 70 outstanding;
    // unaudited bills and bills outside the period are not counted; the suppliers likewise.
    void auditedBillsOfThePeriodAddUpPerPartner()
    {
        std::unique_ptr<TfrmGetCount> w = open(ReceivablesReport::customers());
        QCOMPARE(w->objectName(), QStringLiteral("frmYsGetCount"));
        QCOMPARE(rows(*w), QStringList({QStringLiteral("K1 华联超市 80 0 80 10 70"), QStringLiteral("K2 O'Brien 商行 10 0 10 4 6")}));
        QCOMPARE(w->grid()->columnTitle(w->grid()->columnOf("NOGETMONEY")), QStringLiteral("未收总金额"));
        std::unique_ptr<TfrmGetCount> s = open(ReceivablesReport::suppliers());
        QCOMPARE(rows(*s), QStringList{QStringLiteral("G1 宏达五金 240 0 240 40 200")});
        QCOMPARE(s->grid()->columnTitle(s->grid()->columnOf("YSMONEY")), QStringLiteral("应付总金额"));
    }

    // A return not yet refunded is taken off what the customer owes: delivery 100 with 30
    // received, return 20 with nothing paid back: 50 outstanding, in the report and on the home
    // page alike (the suppliers' side as well).
    void aReturnNotRefundedIsTakenOff()
    {
        const QDate day(2026, 12, 12);
        bill("XS", "K3", QStringLiteral("物美"), "100", "30", day);
        bill("XT", "K3", QStringLiteral("物美"), "20", "0", day);
        std::unique_ptr<TfrmGetCount> w = open(ReceivablesReport::customers());
        QVERIFY2(rows(*w).contains(QStringLiteral("K3 物美 80 0 80 30 50")), qPrintable(rows(*w).join(u'|')));
        // every customer's: K1 70 (and 70 before the period), K2 6, K3 50
        QCOMPARE(HomeFigures::outstanding(db(), true), d("196"));
        QCOMPARE(HomeFigures::outstanding(db(), false), d("200"));
    }

    // The tick box enables the partner list; a name with a quote filters exactly that partner;
    // ticked with no name, every partner counts.
    void thePartnerFilterTakesAnyName()
    {
        std::unique_ptr<TfrmGetCount> w = open(ReceivablesReport::customers());
        QVERIFY(!w->partnerList()->isEnabled());
        w->partnerBox()->setChecked(true);
        QVERIFY(w->partnerList()->isEnabled());
        w->RefreshRecord();
        QCOMPARE(rows(*w).size(), 2);
        w->partnerList()->pick = [] { return QStringLiteral("O'Brien 商行"); };
        w->partnerList()->showPopup();
        QCOMPARE(w->partnerList()->currentText(), QStringLiteral("O'Brien 商行"));
        w->button("btnCount")->click();
        QCOMPARE(rows(*w), QStringList{QStringLiteral("K2 O'Brien 商行 10 0 10 4 6")});
        w->partnerBox()->setChecked(false);
        w->RefreshRecord();
        QCOMPARE(rows(*w).size(), 2);
    }

    // One row a page: the footer still sums the whole result; printing gets every row; an
    // empty result prints nothing and says so.
    void totalsAndPrintingCoverEveryPage()
    {
        m_set.state.iPageSize = 1;
        std::unique_ptr<TfrmGetCount> w = open(ReceivablesReport::customers());
        QCOMPARE(w->query().data().rowCount(), 1);
        QCOMPARE(w->grid()->footerText(w->grid()->columnOf("NOGETMONEY")), QStringLiteral("76.00"));
        QCOMPARE(w->grid()->footerText(w->grid()->columnOf("BILLMONEY")), QStringLiteral("90.00"));
        w->nextPage();
        QCOMPARE(rows(*w), QStringList{QStringLiteral("K2 O'Brien 商行 10 0 10 4 6")});
        QCOMPARE(w->grid()->footerText(w->grid()->columnOf("NOGETMONEY")), QStringLiteral("76.00"));
        int printed = -1;
        w->print = [&](const DataSet &all) { printed = all.rowCount(); };
        w->PrintRecord();
        QCOMPARE(printed, 2);

        w->beginBox()->setDate(QDate(2020, 1, 1));
        w->endBox()->setDate(QDate(2020, 1, 31));
        w->RefreshRecord();
        QCOMPARE(w->query().data().rowCount(), 0);
        QCOMPARE(w->grid()->footerText(w->grid()->columnOf("NOGETMONEY")), QStringLiteral("0.00"));
        printed = -1;
        QCOMPARE(ModalScript::answering([&] { w->PrintRecord(); }), QStringList{QStringLiteral("没有数据可打印。")});
        QCOMPARE(printed, -1);
    }

    void theMenuOpensBoth()
    {
        for (const char *menu : {"mmYs", "mmYf"}) {
            const auto factory = PageRegistry::factoryFor(QString::fromLatin1(menu));
            QVERIFY2(factory, menu);
            std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
            QVERIFY(qobject_cast<TfrmGetCount *>(page.get()));
        }
    }
};

QS_TEST_GUI_MAIN(TestReceivables)
#include "tst_receivables.moc"
