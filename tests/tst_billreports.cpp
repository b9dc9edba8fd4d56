#include "support/modalscript.h"
#include "support/testsupport.h"

#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "common/messagebox.h"
#include "reports/billreports.h"
#include "reports/filterpanel.h"
#include "shell/pageregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

struct Line
{
    const char *code;
    const char *qty;
    const char *price;
};

} // namespace

// The bill detail and bill count reports, each one window over its description: what rows
// they find for a period, their filters (bound, a class or department read as a number),
// the audit choice, the groupings, footer totals, and "查看".
class TestBillReports : public QObject
{
    Q_OBJECT

private:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }

    QString bill(const char *kind, const char *partnerCode, const QString &partner, QDate date, const QList<Line> &lines, bool audited = true,
                 const QString &type = QString(), const QString &department = QString())
    {
        BillRecord b;
        b.date = date;
        b.handler = QStringLiteral("张三");
        b.partnerCode = QString::fromLatin1(partnerCode);
        b.partnerName = partner;
        b.warehouse = QStringLiteral("主仓");
        b.inOutType = type;
        b.departmentId = department;
        b.person = QStringLiteral("李四");
        int sh = 0;
        for (const Line &s : lines) {
            BillLine l;
            l.sh = ++sh;
            l.code = QString::fromLatin1(s.code);
            l.name = QStringLiteral("商品") + l.code;
            l.qty = d(s.qty);
            l.price = l.discountedPrice = d(s.price);
            l.amount = l.qty * l.price;
            b.lines << l;
            b.total = b.total + l.amount;
        }
        b.due = b.total;
        const BillKind &k = *BillKinds::byCode(QString::fromLatin1(kind));
        if (!BillRecords::saveNew(db(), k, b, Actor::administrator("x"), QDateTime::currentDateTime()).done())
            return QString();
        if (audited)
            PostStock(db(), k, b.code, PostAction::Audit, Actor::administrator("x"));
        return b.code;
    }

    template <typename Window, typename Report>
    std::unique_ptr<Window> open(const Report &report)
    {
        auto w = std::make_unique<Window>(*m_set.dm, report);
        w->beginBox()->setDate(QDate(2026, 12, 1));
        w->endBox()->setDate(QDate(2026, 12, 31));
        w->RefreshRecord();
        return w;
    }

    // The loaded rows' values of `columns`, a row a line.
    static QStringList rows(const TfrmBaseQueryLeftManager &w, const QStringList &columns)
    {
        QStringList out;
        const DataSet &data = w.query().data();
        for (int r = 0; r < data.rowCount(); ++r) {
            QStringList cells;
            for (const QString &c : columns) {
                const QVariant v = data.value(r, c);
                cells << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString().trimmed());
            }
            out << cells.join(u' ');
        }
        return out;
    }

private slots:
    // A report that cannot open says "初始化失败。" and the database's words; a later run
    // that fails says the report's own text.
    void aReportThatCannotOpenSaysSo()
    {
        db().execute("ALTER TABLE BUSBILL_2 ALTER COLUMN SPQTY TO SPQTY_GONE");   // the report sums the quantity
        const BillDetailReport &report = *BillDetailReport::byMenu(QStringLiteral("mmSXCHDetail"));
        std::unique_ptr<TfrmBillDetail> w;
        const QStringList opening = ModalScript::answering([&] { w = std::make_unique<TfrmBillDetail>(*m_set.dm, report); });
        QCOMPARE(opening.size(), 1);
        QVERIFY2(opening[0].startsWith(QStringLiteral("初始化失败。")) && opening[0].size() > 6, qPrintable(opening[0]));
        const QStringList again = ModalScript::answering([&] { w->RefreshRecord(); });
        QCOMPARE(again.size(), 1);
        QVERIFY2(again[0].startsWith(QString::fromUtf8(report.errorText)), qPrintable(again[0]));

        // the count reports and the movement summary warn ("系统警告"); the detail reports do not
        const auto captionOf = [](const std::function<void()> &open) {
            QString caption;
            ModalScript script({[&caption](QWidget *w) {
                auto *box = qobject_cast<MessageBox *>(w);
                QVERIFY(box);
                caption = box->captionText();
                box->yesButton()->click();
            }});
            open();
            return caption;
        };
        QCOMPARE(captionOf([&] { TfrmBillCount count(*m_set.dm, *BillCountReport::byMenu(QStringLiteral("mmCKCount"))); }),
                 QStringLiteral("系统警告"));
        QCOMPARE(captionOf([&] { TfrmPeriodReport summary(*m_set.dm, *PeriodReport::byMenu(QStringLiteral("mmJXCSUM"))); }),
                 QStringLiteral("系统警告"));
        QCOMPARE(captionOf([&] { w->RefreshRecord(); }), QStringLiteral("错误提示"));
    }

    void init()
    {
        QVERIFY(m_set.open());
        TestSupport::clerkSettings(m_set.state);
        db().execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
        db().execute("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (12, 0, '五金')");
        db().execute("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (13, 12, '螺丝')");
        db().execute("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '装配车间')");
        for (const char *sql : {"INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('A', '商品A', 12)",
                                "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('B', '商品B', 13)",
                                "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID) VALUES ('C', '商品C', 12)"})
            db().execute(sql);
    }

    // The delivery report: audited lines of the period, both end dates included; the audit
    // choice; a partner name with a quote; the class filter matches that class only; a class
    // that is no number runs nothing; goods no longer in the goods table drop out; the totals.
    void theDeliveryDetailFindsItsLines()
    {
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 1), {{"A", "2", "10"}, {"B", "1", "5"}});
        bill("XS", "K2", QStringLiteral("O'Brien 商行"), QDate(2026, 12, 31), {{"C", "3", "4"}});
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 15), {{"A", "7", "1"}}, false);
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2027, 1, 1), {{"A", "9", "1"}});
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 2), {{"GONE", "1", "1"}});
        const BillDetailReport &report = *BillDetailReport::byMenu(QStringLiteral("mmSXCHDetail"));
        auto w = open<TfrmBillDetail>(report);
        QCOMPARE(w->objectName(), QStringLiteral("frmSXCHDetail"));
        const QStringList columns = {"CUSNAME", "SPCODE", "SPQTY"};
        QCOMPARE(rows(*w, columns), QStringList({QStringLiteral("华联超市 A 2"), QStringLiteral("华联超市 B 1"), QStringLiteral("O'Brien 商行 C 3")}));
        QCOMPARE(w->totals().value("SPQTY"), d("6"));
        QCOMPARE(w->grid()->footerText(w->grid()->columnOf("SPMONEY")), QStringLiteral("37.00"));

        ReportFilterPanel *f = w->filters();
        f->setValue(f->indexOf(QStringLiteral("客户名称")), QStringLiteral("O'Brien 商行"));
        w->RefreshRecord();
        QCOMPARE(rows(*w, columns), QStringList{QStringLiteral("O'Brien 商行 C 3")});
        f->box(f->indexOf(QStringLiteral("客户名称")))->setChecked(false);
        f->setValue(f->indexOf(QStringLiteral("商品类别")), QStringLiteral("12)"));
        w->RefreshRecord();
        QCOMPARE(rows(*w, columns), QStringList({QStringLiteral("华联超市 A 2"), QStringLiteral("O'Brien 商行 C 3")}));   // not class 13
        f->setValue(f->indexOf(QStringLiteral("商品类别")), QStringLiteral("12 OR 1=1)"));
        const QStringList refused = ModalScript::answering([&] { w->RefreshRecord(); });
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].startsWith(QStringLiteral("生成销售送货单明细报表出错：")), qPrintable(refused[0]));
        QCOMPARE(rows(*w, columns).size(), 2);   // the rows before stay, nothing ran
        f->box(f->indexOf(QStringLiteral("商品类别")))->setChecked(false);

        // the audit choice runs at once
        QList<QRadioButton *> choices = f->findChildren<QRadioButton *>();
        choices[1]->click();
        QCOMPARE(rows(*w, columns), QStringList{QStringLiteral("华联超市 A 7")});
        choices[2]->click();
        QCOMPARE(rows(*w, columns).size(), 4);

        // "查看" opens the current row's bill
        QString shown;
        w->showBill = [&](const QString &code) { shown = code; };
        w->ViewRecord();
        QCOMPARE(shown, w->query().data().text(0, "BILLCODE").trimmed());
        w->beginBox()->setDate(QDate(2020, 1, 1));
        w->endBox()->setDate(QDate(2020, 1, 2));
        w->RefreshRecord();
        QCOMPARE(ModalScript::answering([&] { w->ViewRecord(); }), QStringList{QStringLiteral("当前没有送货单明细报表。")});
    }

    // The count reports show quantities with the quantity pattern and money with the money
    // pattern (here one place and two).
    void countReportsShowTheirPatterns()
    {
        m_set.state.CountSet = QStringLiteral("0.0");
        m_set.state.MoneySet = QStringLiteral("0.00");
        bill("JH", "G1", QStringLiteral("宏达"), QDate(2026, 12, 3), {{"A", "10", "2"}});
        auto w = open<TfrmBillCount>(*BillCountReport::byMenu(QStringLiteral("mmCKCount")));
        const DataGrid *g = w->grid();
        const auto shown = [&](const char *column) {
            return g->model()->index(0, g->columnOf(QString::fromUtf8(column))).data().toString();
        };
        QCOMPARE(shown("采购收货数量"), QStringLiteral("10.0"));
        QCOMPARE(shown("采购收货金额"), QStringLiteral("20.00"));
        QCOMPARE(shown("采购退货数量"), QStringLiteral("0.0"));
        QCOMPARE(shown("采购退货金额"), QStringLiteral("0.00"));
    }

    // A text filter finds its text anywhere in the field: "破损" finds a line noted
    // "包装破损退回", and nothing else.
    void aTextFilterFindsTheTextAnywhere()
    {
        const QString noted = bill("RK", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 3), {{"A", "2", "10"}}, true, QStringLiteral("赠品"));
        bill("RK", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 4), {{"B", "1", "5"}}, true, QStringLiteral("赠品"));
        db().execute("UPDATE RKBILL_2 SET SPNOTE = '包装破损退回' WHERE BILLCODE = :c", {{"c", noted}});
        const BillDetailReport &report = *BillDetailReport::byMenu(QStringLiteral("mmSPRKDetail"));
        QStringList values(report.filters.size(), QString());
        for (int i = 0; i < report.filters.size(); ++i)
            if (QString::fromUtf8(report.filters[i].caption) == QStringLiteral("商品备注"))
                values[i] = QStringLiteral("破损");
        ReportStatement s;
        QString error;
        QVERIFY2(report.statement(QDate(2026, 12, 1), QDate(2026, 12, 31), values, AuditChoice::All, s, &error), qPrintable(error));
        const DataSet found = db().query(s.sql, s.params);
        QCOMPARE(found.rowCount(), 1);
        QCOMPARE(found.text(0, "BILLCODE").trimmed(), noted);
    }

    // "查看" from a report opens a bill only for an operator who may open its kind's list: the
    // report's right alone shows the rights' message and no bill.
    void viewingABillFromAReportNeedsItsKindsListRight()
    {
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 1), {{"A", "2", "10"}});
        db().execute("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', '店员', 1)");
        db().execute("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                     "SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                     "CASE WHEN MODULEENNAME = 'mmSXCHDetail' THEN 1 ELSE 0 END FROM ZLFUNMODULE");
        m_set.state.sUserCode = QStringLiteral("E1");
        m_set.state.sUserName = QStringLiteral("店员");
        auto w = open<TfrmBillDetail>(*BillDetailReport::byMenu(QStringLiteral("mmSXCHDetail")));
        w->beginBox()->setDate(QDate(2026, 12, 1));
        w->endBox()->setDate(QDate(2026, 12, 31));
        w->RefreshRecord();
        QCOMPARE(w->query().data().rowCount(), 1);
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));
        QCOMPARE(ModalScript::answering([&] { w->ViewRecord(); }),
                 QStringList{QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。")});
        // with the delivery list's right the bill opens
        db().execute("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND MODULEENNAME = 'mmSXCH'");
        QString opened;
        ModalScript bill({[&](QWidget *window) {
            opened = window->metaObject()->className();
            window->close();
        }});
        w->ViewRecord();
        QVERIFY(bill.finished());
        QCOMPARE(opened, QStringLiteral("TfrmKindBill"));
    }

    // The requisition report joins the department: a bill without a known department drops
    // out; the department filter takes the number before ")".
    void requisitionDetailsNeedTheirDepartment()
    {
        bill("LR", "", QString(), QDate(2026, 12, 5), {{"A", "1", "1"}}, true, QString(), QStringLiteral("7"));
        bill("LR", "", QString(), QDate(2026, 12, 6), {{"B", "2", "1"}}, true, QString(), QStringLiteral("99"));
        auto w = open<TfrmBillDetail>(*BillDetailReport::byMenu(QStringLiteral("mmLRCHDetail")));
        QCOMPARE(rows(*w, {"SPCODE", "CLASSNAME"}), QStringList{QStringLiteral("A 装配车间")});
        ReportFilterPanel *f = w->filters();
        f->setValue(f->indexOf(QStringLiteral("部门")), QStringLiteral("8)别的部门"));
        w->RefreshRecord();
        QCOMPARE(rows(*w, {"SPCODE"}), QStringList());
    }

    // Purchases against returns by supplier, by handler and by goods: a goods item without
    // returns shows 0 there; two suppliers of one name stay apart; in the other in/out report an
    // outgoing type (出库类型) restricts only the outgoing side.
    void countReportsSetTheKindsSideBySide()
    {
        bill("JH", "G1", QStringLiteral("宏达"), QDate(2026, 12, 3), {{"A", "10", "2"}, {"B", "5", "1"}});
        bill("JH", "G2", QStringLiteral("宏达"), QDate(2026, 12, 4), {{"A", "1", "2"}});
        bill("TH", "G1", QStringLiteral("宏达"), QDate(2026, 12, 5), {{"A", "3", "2"}});
        const BillCountReport &purchases = *BillCountReport::byMenu(QStringLiteral("mmCKCount"));
        auto w = open<TfrmBillCount>(purchases);
        const QStringList byPartner = {"供应商编码", "商品编码", "采购收货数量", "采购收货金额", "采购退货数量", "采购退货金额"};
        QCOMPARE(rows(*w, byPartner), QStringList({"G1 A 10 20 3 6", "G1 B 5 5 0 0", "G2 A 1 2 0 0"}));
        QCOMPARE(w->totals().value(QStringLiteral("采购收货数量")), d("16"));
        // the report's own words: its filters, and 货品名称 beside the supplier
        QStringList boxes;
        for (int i = 0; i < purchases.filters.size(); ++i)
            boxes << w->filters()->box(i)->text();
        QCOMPARE(boxes, (QStringList{"供 应 商", "经  手 人", "货品编码", "货品名称", "条形码", "货品规格", "品牌名称", "颜色名称", "商品类别", "仓库名称"}));
        QVERIFY(w->query().data().hasField(QStringLiteral("货品名称")));
        w->groupingBox()->setCurrentIndex(2);   // by goods, at the next run
        QCOMPARE(rows(*w, byPartner).size(), 3);
        w->RefreshRecord();
        QCOMPARE(rows(*w, {"商品编码", "采购收货数量", "采购退货数量"}), QStringList({"A 11 3", "B 5 0"}));
        ReportFilterPanel *f = w->filters();
        f->setValue(f->indexOf(QStringLiteral("供 应 商")), QStringLiteral("宏达"));
        w->groupingBox()->setCurrentIndex(0);
        w->RefreshRecord();
        QCOMPARE(rows(*w, {"供应商编码", "商品编码"}), QStringList({"G1 A", "G1 B", "G2 A"}));

        bill("CK", "K1", QStringLiteral("甲"), QDate(2026, 12, 6), {{"A", "1", "1"}}, true, QStringLiteral("报损"));
        bill("CK", "K1", QStringLiteral("甲"), QDate(2026, 12, 6), {{"A", "2", "1"}}, true, QStringLiteral("赠送"));
        bill("RK", "K1", QStringLiteral("甲"), QDate(2026, 12, 7), {{"A", "4", "1"}}, true, QStringLiteral("盘盈"));
        auto other = open<TfrmBillCount>(*BillCountReport::byMenu(QStringLiteral("mmOtherCount")));
        const QStringList measures = {"商品编码", "出库数量", "入库数量"};
        QCOMPARE(rows(*other, measures), QStringList{"A 3 4"});
        ReportFilterPanel *of = other->filters();
        of->setValue(of->indexOf(QStringLiteral("出库类型")), QStringLiteral("报损"));
        other->RefreshRecord();
        QCOMPARE(rows(*other, measures), QStringList{"A 1 4"});
    }

    // Deliveries per customer and per handler: three bills of one customer in one row, a code
    // with two stored names in two rows, an empty handler in one row, returns not taken off,
    // the audit choice, the filter; printing gets every row.
    void salesAreTotalledPerCustomerAndHandler()
    {
        bill("XS", "K1", QStringLiteral("华联"), QDate(2026, 12, 1), {{"A", "1", "10"}});
        bill("XS", "K1", QStringLiteral("华联"), QDate(2026, 12, 2), {{"A", "2", "10"}});
        bill("XS", "K1", QStringLiteral("华联"), QDate(2026, 12, 3), {{"A", "3", "10"}});
        bill("XS", "K1", QStringLiteral("华联超市"), QDate(2026, 12, 4), {{"A", "1", "5"}});
        bill("XS", "K2", QStringLiteral("物美"), QDate(2026, 12, 5), {{"A", "1", "7"}}, false);
        bill("XT", "K1", QStringLiteral("华联"), QDate(2026, 12, 6), {{"A", "1", "10"}});
        auto w = open<TfrmPeriodReport>(*PeriodReport::byMenu(QStringLiteral("mmkhSum")));
        QCOMPARE(rows(*w, {"CUSCODE", "CUSNAME", "BILLMONEY"}), QStringList({"K1 华联 60", "K1 华联超市 5"}));
        QCOMPARE(w->totals().value("BILLMONEY"), d("65"));
        QList<QRadioButton *> choices = w->filters()->findChildren<QRadioButton *>();
        choices[2]->click();
        QCOMPARE(rows(*w, {"CUSCODE", "BILLMONEY"}).size(), 3);
        w->filters()->setValue(0, QStringLiteral("物美"));
        w->RefreshRecord();
        QCOMPARE(rows(*w, {"CUSCODE", "BILLMONEY"}), QStringList{"K2 7"});
        int printed = -1;
        w->print = [&](const DataSet &all) { printed = all.rowCount(); };
        w->PrintRecord();
        QCOMPARE(printed, 1);

        db().execute("UPDATE BUSBILL SET BILLMAN = '' WHERE CUSNAME = '华联超市'");
        auto h = open<TfrmPeriodReport>(*PeriodReport::byMenu(QStringLiteral("mmEmpSum")));
        QCOMPARE(rows(*h, {"BILLMAN", "BILLMONEY"}), QStringList({" 5", "张三 60"}));
        // per handler the quantity comes last; per customer second
        const auto titles = [](const TfrmPeriodReport &r) {
            QStringList out;
            for (int c = 0; c < r.grid()->columnCount(); ++c)
                if (!r.grid()->isColumnHidden(c))
                    out << r.grid()->columnTitle(c);
            return out;
        };
        QCOMPARE(titles(*h), (QStringList{"经手人", "单据总金额", "优惠总金额", "应收总金额", "已收总金额", "送货总数量"}));
        QCOMPARE(titles(*w).mid(2, 2), (QStringList{"单据总金额", "送货总数量"}));
    }

    // Profit per line from the cost recorded on it (3 at 6.5 against 30: 10.5), per delivery
    // after its discount (lines 100 less 10 against costs 60: 30, while its lines show 40);
    // unaudited deliveries in neither; a line whose goods are gone only in the bill report.
    void profitComesFromTheRecordedCost()
    {
        auto delivery = [&](const QList<std::tuple<const char *, const char *, const char *, const char *>> &lines, const char *discount,
                            bool audit) {
            BillRecord b;
            b.date = QDate(2026, 12, 10);
            b.handler = QStringLiteral("张三");
            b.partnerCode = QStringLiteral("K1");
            b.partnerName = QStringLiteral("华联");
            b.warehouse = QStringLiteral("主仓");
            int sh = 0;
            for (const auto &[code, qty, amount, cost] : lines) {
                BillLine l;
                l.sh = ++sh;
                l.code = QString::fromLatin1(code);
                l.qty = d(qty);
                l.amount = d(amount);
                l.price = l.discountedPrice = l.amount / l.qty;
                l.costPrice = d(cost);
                b.lines << l;
                b.total = b.total + l.amount;
            }
            b.billDiscount = d(discount);
            b.due = b.total - b.billDiscount;
            QVERIFY(BillRecords::saveNew(db(), *BillKinds::byCode("XS"), b, Actor::administrator("x"), QDateTime::currentDateTime()).done());
            if (audit)
                QVERIFY(PostStock(db(), *BillKinds::byCode("XS"), b.code, PostAction::Audit, Actor::administrator("x")).done());
        };
        delivery({{"A", "3", "30", "6.5"}}, "0", true);
        delivery({{"B", "4", "60", "10"}, {"GONE", "2", "40", "10"}}, "10", true);
        delivery({{"A", "1", "99", "1"}}, "0", false);
        auto lines = open<TfrmPeriodReport>(*PeriodReport::byMenu(QStringLiteral("mmSpLR")));
        QCOMPARE(rows(*lines, {"SPCODE", "SPINMONEY", "MYMONEY"}), QStringList({"A 19.5 10.5", "B 40 20"}));
        QVERIFY(lines->findChildren<QRadioButton *>().isEmpty());   // audited bills only, no choice
        auto bills = open<TfrmPeriodReport>(*PeriodReport::byMenu(QStringLiteral("mmBillLR")));
        QCOMPARE(rows(*bills, {"YSMONEY", "SPINMONEY", "MYMONEY"}), QStringList({"30 19.5 10.5", "90 60 30"}));
        QCOMPARE(bills->totals().value("MYMONEY"), d("40.5"));
    }

    // Every detail and count report opens from its menu item.
    void everyReportIsRegistered()
    {
        for (const BillDetailReport &r : BillDetailReport::all()) {
            const auto factory = PageRegistry::factoryFor(r.menu());
            QVERIFY2(factory, qPrintable(r.menu()));
            std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
            QCOMPARE(page->objectName(), r.objectName());
        }
        for (const PeriodReport &r : PeriodReport::all()) {
            const auto factory = PageRegistry::factoryFor(QString::fromLatin1(r.menu));
            QVERIFY2(factory, r.menu);
            std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
            QCOMPARE(page->objectName(), QString::fromLatin1(r.objectName));
        }
        for (const BillCountReport &r : BillCountReport::all()) {
            const auto factory = PageRegistry::factoryFor(QString::fromLatin1(r.menu));
            QVERIFY2(factory, r.menu);
            std::unique_ptr<FunctionPage> page(factory(*m_set.dm));
            QCOMPARE(page->objectName(), r.objectName());
        }
    }
};

QS_TEST_GUI_MAIN(TestBillReports)
#include "tst_billreports.moc"
