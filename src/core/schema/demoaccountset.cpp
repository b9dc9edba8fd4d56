/*
 * Fills an empty account set with an invented small shop: company details, class trees, master
 * records, then about two months of bills written day by day up to a given date. The tables at the
 * top hold the sample records, and many bills refer to them by position. Filler carries what
 * passes between the stages: class ids by path, barcodes by goods index, the random generator and
 * the payment switch. Bills are written in date order because later ones take prices and
 * quantities from the STOCKINFO rows at that moment. A refused bill or class is thrown as a
 * DbError, which fill turns into a failed outcome.
 */
#include "schema/demoaccountset.h"

#include "admin/operators.h"
#include "admin/systemsettings.h"
#include "bills/billrecords.h"
#include "bills/posting.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "masterdata/classtree.h"
#include "masterdata/employees.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "masterdata/warehouses.h"
#include "session/globals.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>

namespace DemoAccountSet {

namespace {

// Stands as the acting operator on the records and bills made here.
const QString Operator = QStringLiteral("管理员");

// One row of the goods table. The row's position serves as the goods index in Filler, so
// reordering rows changes which goods the fixed bills move, which supplier delivers them and which
// one is the gift box (the last row).
struct DemoGoods
{
    // The code is read as Latin-1 and must stay plain ASCII; the other texts are read as UTF-8.
    // classPath names the classes from the top down, separated by slashes.
    const char *code, *name, *specification, *unit, *brand, *classPath;
    // Kept as text so that it is parsed straight into a Decimal without passing through binary
    // floating point.
    const char *cost;
    int low, high;
};

// The shop: a small wholesaler of drinks, food and daily goods, who also packs gift boxes.
const DemoGoods GoodsList[] = {
    {"SP0001", "可口可乐", "330ml×24罐", "箱", "可口可乐", "饮料/碳酸饮料", "38.50", 20, 400},
    {"SP0002", "雪碧", "330ml×24罐", "箱", "可口可乐", "饮料/碳酸饮料", "37.80", 20, 400},
    {"SP0003", "百事可乐", "330ml×24罐", "箱", "百事", "饮料/碳酸饮料", "37.20", 10, 300},
    {"SP0004", "冰红茶", "500ml×15瓶", "箱", "康师傅", "饮料/茶饮果汁", "31.50", 20, 300},
    {"SP0005", "绿茶", "500ml×15瓶", "箱", "统一", "饮料/茶饮果汁", "30.80", 10, 300},
    {"SP0006", "橙汁", "450ml×15瓶", "箱", "美汁源", "饮料/茶饮果汁", "42.00", 10, 200},
    {"SP0007", "饮用天然水", "550ml×24瓶", "箱", "农夫山泉", "饮料/饮用水", "26.40", 30, 600},
    {"SP0008", "纯净水", "555ml×24瓶", "箱", "怡宝", "饮料/饮用水", "25.20", 30, 600},
    {"SP0009", "红烧牛肉面", "5连包", "提", "康师傅", "食品/方便食品", "11.50", 30, 500},
    {"SP0010", "老坛酸菜牛肉面", "5连包", "提", "统一", "食品/方便食品", "11.80", 30, 500},
    {"SP0011", "原味薯片", "70g", "袋", "乐事", "食品/休闲零食", "4.20", 50, 800},
    {"SP0012", "雪饼", "520g", "袋", "旺旺", "食品/休闲零食", "13.60", 20, 300},
    {"SP0013", "夹心饼干", "388g", "盒", "奥利奥", "食品/休闲零食", "12.90", 20, 300},
    {"SP0014", "调和油", "5L", "桶", "金龙鱼", "粮油调味", "62.00", 10, 150},
    {"SP0015", "东北大米", "10kg", "袋", "福临门", "粮油调味", "48.00", 10, 200},
    {"SP0016", "生抽酱油", "1.9L", "瓶", "海天", "粮油调味", "14.30", 20, 300},
    {"SP0017", "去屑洗发水", "400ml", "瓶", "海飞丝", "日用百货/洗护用品", "32.50", 10, 150},
    {"SP0018", "香皂", "125g", "块", "舒肤佳", "日用百货/洗护用品", "4.10", 30, 500},
    {"SP0019", "抽纸", "3层130抽×6包", "提", "维达", "日用百货/纸品", "13.20", 30, 400},
    {"SP0020", "卷纸", "4层×10卷", "提", "清风", "日用百货/纸品", "19.80", 30, 400},
    {"SP0021", "节日饮料礼盒", "6瓶装", "盒", "青枢", "礼盒", "36.00", 5, 100},
};

// One customer or supplier; which of the two it is shows only in its class path and its position
// in the table.
struct DemoPartner
{
    const char *code, *name, *contact, *phone, *address, *classPath;
};

// Positions 0 to 5 are customers and 6 to 9 suppliers. The bills rely on this split: deliveries
// pick an index below 6 and purchases add 0 to 3 to 6.
const DemoPartner DemoPartners[] = {
    {"K001", "华联超市东城店", "周敏", "0571-86021234", "东城区解放路 88 号", "客户/超市"},
    {"K002", "新世纪商场", "吴刚", "0571-86556677", "西湖区文三路 210 号", "客户/超市"},
    {"K003", "好又多便利店", "郑丽", "13805710021", "拱墅区湖墅南路 16 号", "客户/便利店"},
    {"K004", "阳光小卖部", "孙建国", "13967112345", "滨江区江南大道 5 号", "客户/便利店"},
    {"K005", "城南副食批发部", "钱文", "0571-87123456", "上城区南星路 301 号", "客户/批发商"},
    {"K006", "美宜佳人民路店", "冯雪", "13758123456", "萧山区人民路 42 号", "客户/便利店"},
    {"G001", "华东饮料经销有限公司", "陈志强", "0571-88990011", "余杭区仓前工业园 3 幢", "供应商"},
    {"G002", "恒通食品批发有限公司", "林海", "0571-88223344", "江干区九堡大道 1 号", "供应商"},
    {"G003", "洁美日化贸易公司", "黄芳", "0571-85667788", "下城区东新路 77 号", "供应商"},
    {"G004", "丰收粮油进出口公司", "何军", "0571-86778899", "西湖区留下镇 12 号", "供应商"},
};

// One employee; the department is a class path of a single level, so its name alone is the key in
// the department map.
struct DemoEmployee
{
    const char *code, *name, *sex, *phone, *department;
};

// Bills take their people by position: 0 and 1 sell, 2 keeps the main warehouse, 3 counts the
// shop's stock and 5 makes the gift boxes.
const DemoEmployee DemoEmployees[] = {
    {"E001", "张伟", "男性", "13900001111", "销售部"}, {"E002", "李娜", "女性", "13900002222", "销售部"},
    {"E003", "王强", "男性", "13900003333", "仓储部"}, {"E004", "刘洋", "男性", "13900004444", "仓储部"},
    {"E005", "陈静", "女性", "13900005555", "财务部"}, {"E006", "赵磊", "男性", "13900006666", "生产车间"},
};

// Each row holds name, address and keeper, in that order.
const char *const DemoWarehouses[][3] = {{"总仓库", "余杭区仓前工业园 3 幢 1 楼", "王强"},
                                      {"东区仓库", "江干区九堡大道 9 号", "刘洋"},
                                      {"门店仓库", "东城区解放路 90 号", "李娜"}};

// Dereferences the parse result unchecked, so it may be given only text that is a valid number,
// such as the literals in this file.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The bills of the demo, made one after the other through the bill services.
class Filler
{
public:
    // The seed is fixed, so the generator yields the same sequence on every run; an added or
    // removed draw shifts all the values after it.
    Filler(Connection &db, const QDate &today) : m_db(db), m_today(today), m_random(20261231) {}

    // Class ids by full path, such as 饮料/碳酸饮料, filled by makeClasses and read when the records are
    // made.
    QHash<QString, int> goodsClass, partnerClass, department;

    // Creates each class on the given paths once, parents before children. For 饮料/碳酸饮料 it adds 饮料
    // at the root and then the second class under it; a later path 饮料/茶饮果汁 finds 饮料 in ids and
    // adds only its last part. Repeated paths in the input therefore do no harm.
    void makeClasses(const QString &table, const QStringList &paths, QHash<QString, int> &ids)
    {
        ClassTree tree(m_db, table);
        for (const QString &path : paths) {
            QString sofar;
            for (const QString &part : path.split(u'/')) {
                const QString parentPath = sofar;
                sofar = sofar.isEmpty() ? part : sofar + u'/' + part;
                if (ids.contains(sofar))
                    continue;
                // addSub wants the parent's index in the tree, not its id, so the tree is read
                // again before each addition to include classes just added. Index 0 stands for the
                // root.
                tree.load();
                const int parent = parentPath.isEmpty() ? 0 : tree.indexOfId(ids.value(parentPath));
                const Outcome o = tree.addSub(parent, part);
                if (!o.ok())
                    throw DbError(o.message);
                // The outcome's detail carries the new class's id as text; children look it up
                // here as their parent.
                ids.insert(sofar, o.detail.toInt());
            }
        }
    }

    // A bill line of the goods item: the goods' own texts, as the goods picker fills them in.
    BillLine line(int goods, Decimal qty, Decimal price, Decimal discount = Decimal::fromInt(1))
    {
        const DemoGoods &g = GoodsList[goods];
        BillLine l;
        l.code = QString::fromLatin1(g.code);
        l.name = QString::fromUtf8(g.name);
        l.specification = QString::fromUtf8(g.specification);
        l.unit = QString::fromUtf8(g.unit);
        l.brand = QString::fromUtf8(g.brand);
        l.barcode = m_barcodes.value(goods);
        l.qty = qty;
        l.price = price;
        l.discount = discount;
        // The unit price is rounded before it is multiplied, so the amount agrees with the price
        // shown on the line. Price 48.1 at discount 0.95 gives 45.695, rounded half to even to
        // 45.70; ten of them amount to 457.00.
        l.discountedPrice = (price * discount).roundedToEven(2);
        l.amount = (qty * l.discountedPrice).roundedToEven(2);
        return l;
    }

    // Reads the price from the warehouse's stock row as it is now; goods without a row there fall
    // back to the cost in the goods table.
    Decimal stockPrice(const QString &warehouse, int goods)
    {
        const DataSet d = m_db.query(QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c"),
                                     {{"w", warehouse}, {"c", QString::fromLatin1(GoodsList[goods].code)}});
        return d.isEmpty() ? dec(GoodsList[goods].cost) : d.decimal(0, QStringLiteral("SPPRICE"));
    }

    // Goods without a stock row in the warehouse count as zero.
    Decimal stockQty(const QString &warehouse, int goods)
    {
        const DataSet d = m_db.query(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = :w AND SPCODE = :c"),
                                     {{"w", warehouse}, {"c", QString::fromLatin1(GoodsList[goods].code)}});
        return d.isEmpty() ? Decimal() : d.decimal(0, QStringLiteral("SPQTY"));
    }

    // Saves the bill and audits it unless told not to; throws on any refusal.
    void bill(const char *kindCode, BillRecord b, bool audit = true)
    {
        // The kind is dereferenced unchecked, so kindCode must be one that BillKinds knows.
        const BillKind &kind = *BillKinds::byCode(QString::fromLatin1(kindCode));
        int sh = 0;
        // Numbers the lines from 1 and adds up the totals. The record was passed by value, so the
        // caller's copy keeps its own totals; they must come in as zero, or they would be counted
        // on top.
        for (BillLine &l : b.lines) {
            l.sh = ++sh;
            b.total = b.total + l.amount;
            b.totalQty = b.totalQty + l.qty;
        }
        // Only trade bills get an amount due. An amount received that the caller has set is kept;
        // a zero one becomes the full due while m_paid is on and stays zero while it is off.
        if (kind.isTrade()) {
            b.due = b.total - b.billDiscount;
            if (b.received.isZero() && m_paid)
                b.received = b.due;
        }
        // A random time of the working day, from 09:00:00 to 16:59:59, since bounded leaves out
        // its upper limit.
        const QDateTime stamp(b.date, QTime(9, 0).addSecs(int(m_random.bounded(8 * 3600))));
        const BillWriteResult saved = BillRecords::saveNew(m_db, kind, b, Actor::administrator(Operator), stamp);
        if (!saved.done())
            throw DbError(QStringLiteral("%1：%2").arg(QString::fromUtf8(kind.title), saved.message));
        // The audit is a separate call after the save, so a refusal here leaves the bill saved but
        // unaudited, and the exception ends the filling.
        if (audit) {
            const PostResult posted = PostStock(m_db, kind, b.code, PostAction::Audit, Actor::administrator(Operator));
            if (!posted.done())
                throw DbError(QStringLiteral("%1 %2：%3").arg(QString::fromUtf8(kind.title), b.code, posted.message));
        }
        ++bills;
    }

    // Starts a bill with the fields that the kinds share; partner, department and lines are added
    // by the caller.
    BillRecord header(const QDate &date, const QString &handler, const QString &warehouse)
    {
        BillRecord b;
        b.date = date;
        b.handler = handler;
        b.warehouse = warehouse;
        return b;
    }

    // Copies the partner's details into the bill. The index must lie within DemoPartners, as it is
    // not checked.
    void partner(BillRecord &b, int index)
    {
        b.partnerCode = QString::fromLatin1(DemoPartners[index].code);
        b.partnerName = QString::fromUtf8(DemoPartners[index].name);
        b.contact = QString::fromUtf8(DemoPartners[index].contact);
        b.phone = QString::fromLatin1(DemoPartners[index].phone);
        b.address = QString::fromUtf8(DemoPartners[index].address);
    }

    // Gives 0 to below - 1. qty adds one to the span so that both ends can occur: qty(2, 15) is 2
    // + pick(14), thus 2 to 15.
    int pick(int below) { return int(m_random.bounded(below)); }
    Decimal qty(int low, int high) { return Decimal::fromInt(low + pick(high - low + 1)); }

    Connection &m_db;
    QDate m_today;
    QRandomGenerator m_random;
    // Barcodes by goods index, stored while the goods are added; line() reads them, so goods must
    // be made before bills.
    QHash<int, QString> m_barcodes;
    // Whether bill() treats a trade bill without an amount received as fully paid. Callers that
    // change it set it back to true after their bill, because the following ones rely on that.
    bool m_paid = true;
    int bills = 0;
};

// Builds a 13-digit barcode: 690, nine digits that grow by 7 with each index, and a check digit.
// Index 1 gives 690412300007 before the check digit.
QString barcodeOf(int index)
{
    const QString twelve = QStringLiteral("690%1").arg(412300000 + index * 7, 9, 10, QLatin1Char('0'));
    // Tries the number with 0 at the end: a returned value is the digit that belongs there, and no
    // value means that 0 was right.
    const std::optional<int> digit = Goods::wrongCheckDigit(twelve + u'0');
    return twelve + QString::number(digit.value_or(0));
}

// Taken from the warehouse table, so that bills and stock queries use exactly the names the
// warehouses were created with.
const QString Main = QString::fromUtf8(DemoWarehouses[0][0]);
const QString East = QString::fromUtf8(DemoWarehouses[1][0]);
const QString Shop = QString::fromUtf8(DemoWarehouses[2][0]);

} // namespace

QString name()
{
    return QStringLiteral("演示账套");
}

QString note()
{
    return QStringLiteral("示例数据：商品、往来单位、职员和单据都是虚构的，供熟悉和练习使用");
}

// Works in the order its data depends on: classes give the ids for the records, goods give the
// barcodes for the lines, and the opening stock comes before the daily bills. Writes are committed
// as they go, so a failure returns early and leaves what was written before it.
Outcome fill(Connection &db, const QDate &today, const std::function<void(int, int)> &progress)
{
    // The first day of the month two months back, so two whole months precede the current one. For
    // 15 March in a common year that is 1 January: 74 days, and with the four steps outside the
    // daily loop a total of 78.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-2);
    const int total = int(first.daysTo(today)) + 1 + 4;
    int done = 0;
    auto step = [&] {
        if (progress)
            progress(++done, total);
    };
    // Master records are stamped on the morning before the first bill, so no bill is older than
    // its goods or partner.
    const QDateTime now(first.addDays(-1), QTime(8, 30));
    Filler f(db, today);
    try {
        GlobalState state;
        state.sUserCode = Operators::Administrator;   // the books are made as the administrator makes them
        SystemSettings::Company company;
        company.name = QStringLiteral("青枢商贸演示公司（示例数据）");
        company.address = QStringLiteral("杭州市余杭区仓前工业园 3 幢");
        company.contact = QStringLiteral("陈静");
        company.phone = QStringLiteral("0571-88000000");
        company.note = note();
        if (const Outcome o = SystemSettings::saveCompany(db, state, company); !o.ok())
            return o;

        // master data, each record in a transaction of its own as its dialog writes it
        QStringList goodsPaths, partnerPaths;
        for (const DemoGoods &g : GoodsList)
            goodsPaths << QString::fromUtf8(g.classPath);
        for (const DemoPartner &p : DemoPartners)
            partnerPaths << QString::fromUtf8(p.classPath);
        f.makeClasses(QStringLiteral("ZLSPCLASS"), goodsPaths, f.goodsClass);
        f.makeClasses(QStringLiteral("ZLCUSTOMCLASS"), partnerPaths, f.partnerClass);
        QStringList departments;
        for (const DemoEmployee &e : DemoEmployees)
            departments << QString::fromUtf8(e.department);
        f.makeClasses(QStringLiteral("ZLEMPLOYEECLASS"), departments, f.department);
        step();
        for (int i = 0; i < int(std::size(GoodsList)); ++i) {
            const DemoGoods &g = GoodsList[i];
            GoodsRecord r;
            r.code = QString::fromLatin1(g.code);
            r.name = QString::fromUtf8(g.name);
            r.specification = QString::fromUtf8(g.specification);
            r.unit = QString::fromUtf8(g.unit);
            r.brand = QString::fromUtf8(g.brand);
            // Kept in the filler as well, so that bill lines carry the same barcode as the goods
            // record.
            r.barcode = f.m_barcodes[i] = barcodeOf(i);
            r.classId = f.goodsClass.value(QString::fromUtf8(g.classPath));
            r.costPrice = dec(g.cost);
            // A quarter above cost, rounded half to even to one decimal: 38.50 gives 48.125 and so
            // 48.1. Deliveries and the sales return use the same formula; change them together to
            // keep bills at the listed price.
            r.salePrice = (dec(g.cost) * dec("1.25")).roundedToEven(1);
            r.lowerLimit = Decimal::fromInt(g.low);
            r.upperLimit = Decimal::fromInt(g.high);
            RunInTransaction(db, [&] { Goods::add(db, r, Actor::administrator(Operator), now, 2, 0); });
        }
        for (const DemoPartner &p : DemoPartners) {
            PartnerRecord r;
            r.code = QString::fromLatin1(p.code);
            r.texts.insert(QStringLiteral("CUSNAME"), QString::fromUtf8(p.name));
            r.texts.insert(QStringLiteral("CUSMAN"), QString::fromUtf8(p.contact));
            r.texts.insert(QStringLiteral("CUSPHONE"), QString::fromLatin1(p.phone));
            r.texts.insert(QStringLiteral("CUSADDR"), QString::fromUtf8(p.address));
            r.classId = f.partnerClass.value(QString::fromUtf8(p.classPath));
            RunInTransaction(db, [&] { Partners::add(db, r, Actor::administrator(Operator), now); });
        }
        for (const DemoEmployee &e : DemoEmployees) {
            EmployeeRecord r;
            r.code = QString::fromLatin1(e.code);
            r.name = QString::fromUtf8(e.name);
            r.sex = QString::fromUtf8(e.sex);
            r.phone = QString::fromLatin1(e.phone);
            r.joined = QDate(today.year() - 2, 3, 1);
            r.classId = f.department.value(QString::fromUtf8(e.department));
            RunInTransaction(db, [&] { Employees::add(db, r, Actor::administrator(Operator), now); });
        }
        for (const auto &w : DemoWarehouses) {
            WarehouseRecord r;
            r.name = QString::fromUtf8(w[0]);
            r.address = QString::fromUtf8(w[1]);
            r.keeper = QString::fromUtf8(w[2]);
            RunInTransaction(db, [&] { Warehouses::add(db, r, Operator, now); });
        }
        step();

        const int goods = int(std::size(GoodsList));
        // With 21 goods this is 20, so loops that stop below it cover indexes 0 to 19.
        const int boxes = goods - 1;   // the gift box is made, not bought
        const QString seller[] = {QString::fromUtf8(DemoEmployees[0].name), QString::fromUtf8(DemoEmployees[1].name)};
        const QString keeper = QString::fromUtf8(DemoEmployees[2].name);
        const QString maker = QString::fromUtf8(DemoEmployees[5].name);
        // The bill holds the department's id as text. The name must match the employee table
        // exactly, as a missing key would give 0.
        const QString workshop = QString::number(f.department.value(QStringLiteral("生产车间")));
        const QString sales = QString::number(f.department.value(QStringLiteral("销售部")));

        // the opening stock: one receipt per supplier into the main warehouse
        for (int s = 0; s < 4; ++s) {
            // Goods are shared out by index modulo 4, so each bought item comes from exactly one
            // supplier: the first brings 0, 4, 8, 12 and 16. m_paid is still true, so these
            // receipts are paid in full.
            BillRecord b = f.header(first, keeper, Main);
            f.partner(b, 6 + s);
            for (int i = 0; i < boxes; ++i)
                if (i % 4 == s)
                    b.lines.append(f.line(i, f.qty(150, 300), dec(GoodsList[i].cost)));
            b.note = QStringLiteral("期初进货");
            f.bill("JH", b);
        }
        step();

        // Runs from the oldest day through today inclusive. Within a day the order of the blocks
        // also counts, since each reads the stock left by the ones before.
        for (QDate day = first; day <= today; day = day.addDays(1)) {
            const bool sunday = day.dayOfWeek() == 7;
            const bool last = day == today;
            // deliveries: most days a few, part of them not yet paid in full
            const int deliveries = sunday ? 0 : 1 + f.pick(3);
            for (int n = 0; n < deliveries; ++n) {
                // Index 4 is the wholesaler, who takes up to 40 of an item where the others take
                // up to 15.
                const int customer = f.pick(6);
                BillRecord b = f.header(day, seller[f.pick(2)], Main);
                f.partner(b, customer);
                const int lines = 2 + f.pick(4);
                QList<int> used;
                // Draws again on a repeat, so a bill lists each item once; at most 5 of the 21
                // goods are wanted, so the loop can finish.
                while (used.size() < lines) {
                    const int g = f.pick(goods);
                    if (used.contains(g))
                        continue;
                    used << g;
                    BillLine l = f.line(g, f.qty(2, customer == 4 ? 40 : 15), (dec(GoodsList[g].cost) * dec("1.25")).roundedToEven(1),
                                        f.pick(4) == 0 ? dec("0.95") : Decimal::fromInt(1));
                    // line() leaves the cost price unset; it is taken from stock before this bill
                    // is posted.
                    l.costPrice = f.stockPrice(b.warehouse, g);
                    b.lines.append(l);
                }
                // Of ten equal draws, 0 to 5 are paid in full, 6 to 8 by half and 9 not at all.
                // Half is rounded to a whole amount, half to even: 457.00 gives 228.50 and so 228.
                const int paid = f.pick(10);
                f.m_paid = paid < 6;
                if (paid >= 6 && paid < 9) {
                    Decimal sum;
                    for (const BillLine &l : b.lines)
                        sum = sum + l.amount;
                    b.received = (sum / Decimal::fromInt(2)).roundedToEven(0);
                }
                b.settlement = f.m_paid ? QStringLiteral("现金") : QStringLiteral("月结");
                // The audit is withheld only when today has at least two deliveries; a single one
                // is audited.
                f.bill("XS", b, !(last && n == deliveries - 1 && n > 0));   // today's last one waits for its audit
                f.m_paid = true;
            }
            // every Monday: purchases from two suppliers; every other Monday: a transfer to the shop
            if (day.dayOfWeek() == 1 && day != first) {
                for (int s = 0; s < 2; ++s) {
                    // The week number moves the pair on by one each week: week 10 takes suppliers
                    // 2 and 3, week 11 takes 3 and 0.
                    const int supplier = (day.weekNumber() + s) % 4;
                    BillRecord b = f.header(day, keeper, Main);
                    f.partner(b, 6 + supplier);
                    for (int i = 0; i < boxes; ++i)
                        if (i % 4 == supplier)
                            b.lines.append(f.line(i, f.qty(40, 120), (dec(GoodsList[i].cost) * dec(f.pick(2) ? "1.02" : "0.98")).roundedToEven(2)));
                    // Two purchases in three are paid in full; the others record nothing received,
                    // as no part payment is set here.
                    f.m_paid = f.pick(3) != 0;
                    // When today is a Monday, its purchases stay unaudited.
                    f.bill("JH", b, !last);
                    f.m_paid = true;
                }
                if (day.weekNumber() % 2 == 0) {
                    // A transfer names its two warehouses in fields of their own, so the common
                    // one is left empty.
                    BillRecord b = f.header(day, keeper, QString());
                    b.outWarehouse = Main;
                    b.inWarehouse = Shop;
                    for (int i = 0; i < 6; ++i) {
                        // Steps of 3 over 20 goods give six different items: week 10 moves 10, 13,
                        // 16, 19, 2 and 5.
                        const int g = (day.weekNumber() + i * 3) % boxes;
                        b.lines.append(f.line(g, f.qty(10, 30), f.stockPrice(Main, g)));
                    }
                    f.bill("DB", b);
                }
            }
            // Wednesdays: the workshop takes drinks for gift boxes and brings the boxes in
            if (day.dayOfWeek() == 3) {
                BillRecord out = f.header(day, maker, Main);
                out.departmentId = workshop;
                out.person = maker;
                for (int g : {0, 3, 6})
                    out.lines.append(f.line(g, Decimal::fromInt(10), f.stockPrice(Main, g)));
                // Posted before the boxes come in, so the materials have left stock first.
                f.bill("LR", out);
                BillRecord in = f.header(day, maker, Main);
                in.departmentId = workshop;
                in.person = maker;
                in.lines.append(f.line(goods - 1, Decimal::fromInt(40), dec(GoodsList[goods - 1].cost)));
                f.bill("SC", in);
            }
            // around the 10th: a sales return and a purchase return; the 15th: a requisition back,
            // free goods in and samples out; the 20th: an east warehouse delivery
            if (day.day() == 10) {
                BillRecord back = f.header(day, seller[0], Main);
                f.partner(back, 2);
                back.lines.append(f.line(10, Decimal::fromInt(5), (dec(GoodsList[10].cost) * dec("1.25")).roundedToEven(1)));
                // Set on the line after it is appended, because line() has no cost parameter. The
                // price charged is the sales price, 5.2 here (4.20 × 1.25 = 5.25, half to even),
                // while the cost is the present stock price.
                back.lines.last().costPrice = f.stockPrice(Main, 10);
                back.note = QStringLiteral("包装破损退回");
                f.bill("XT", back);
                BillRecord ret = f.header(day, keeper, Main);
                f.partner(ret, 7);
                ret.lines.append(f.line(11, Decimal::fromInt(6), dec(GoodsList[11].cost)));
                ret.note = QStringLiteral("临期退货");
                f.bill("TH", ret);
            }
            if (day.day() == 15) {
                BillRecord back = f.header(day, seller[1], Main);
                back.departmentId = sales;
                back.person = seller[1];
                back.lines.append(f.line(3, Decimal::fromInt(2), f.stockPrice(Main, 3)));
                back.note = QStringLiteral("促销活动剩余退回");
                f.bill("LT", back);
                BillRecord gift = f.header(day, keeper, East);
                f.partner(gift, 6);
                gift.inOutType = QStringLiteral("赠品入库");
                // a supplier's gift still has a value in stock: it is taken in at the goods' cost
                gift.lines.append(f.line(1, Decimal::fromInt(24), dec(GoodsList[1].cost)));
                gift.lines.append(f.line(4, Decimal::fromInt(12), dec(GoodsList[4].cost)));
                f.bill("RK", gift);
                BillRecord sample = f.header(day, seller[0], East);
                f.partner(sample, 1);
                sample.inOutType = QStringLiteral("样品出库");
                // Read after the gift bill above is posted, so the east warehouse's own price is
                // used if it has a row by then.
                sample.lines.append(f.line(1, Decimal::fromInt(2), f.stockPrice(East, 1)));
                f.bill("CK", sample);
            }
            // the month's last day: the shop's stock is counted
            if (day.addDays(1).month() != day.month() && day != today) {
                BillRecord count = f.header(day, QString::fromUtf8(DemoEmployees[3].name), Shop);
                // Counts every third item, and only those the shop has in stock.
                for (int g = 0; g < boxes; g += 3) {
                    const Decimal book = f.stockQty(Shop, g);
                    if (book.isZero())
                        continue;
                    // Quantity and price start at zero, which leaves the amount zero; the quantity
                    // is then set to the difference.
                    BillLine l = f.line(g, Decimal(), Decimal());
                    l.bookQty = book;
                    // Even indexes are counted one short, odd ones as booked: 25 booked gives 24
                    // and a difference of -1 for item 6, but 25 and 0 for item 9.
                    l.countedQty = g % 2 ? book : book - Decimal::fromInt(1);
                    l.qty = l.countedQty - l.bookQty;
                    count.lines.append(l);
                }
                count.note = QStringLiteral("月末盘点");
                if (!count.lines.isEmpty())
                    f.bill("PD", count);
            }
            step();
        }
        step();
    } catch (const DbError &e) {
        // Only database errors become an outcome; another kind of exception passes on to the
        // caller.
        return Outcome::failed(QStringLiteral("演示账套生成失败：") + e.message());
    }
    return Outcome::done(QStringLiteral("演示账套已生成：%1 张单据。").arg(f.bills));
}

// Opening is inside the try as well, so a file that cannot be opened gives a failed outcome
// instead of an exception. No progress is reported on this way.
Outcome fillFile(const QString &file, const QDate &today)
{
    try {
        Connection db;
        db.open(ConnectionParams::local(file));
        return fill(db, today);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("演示账套生成失败：") + e.message());
    }
}

} // namespace DemoAccountSet
