/*
 * Edits one sales delivery bill of kind XS, from a blank, copied or stored bill to a saved,
 * audited or printed one. The widgets hold the working state: showBill writes a TradeBill into
 * them, and billOfForm reads their text back for both save methods. Customer code and name live in
 * members, as does m_editedCode, which names the stored bill that an edit writes to. Line changes
 * made here end in computeLines, and showTotals passes new sums on to updateDue. Auditing and
 * printing go by the bill number alone, so they work on the stored bill and not on what the form
 * shows.
 */
#include "bills/sxchbill.h"

#include "bills/billgrid.h"
#include "bills/posting.h"
#include "common/messagebox.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "masterdata/groupdialog.h"
#include "masterdata/pickerdialogs.h"
#include "printing/billreportdialog.h"
#include "bills/selectbill.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
// Columns 0 to 7 are written as plain numbers: line number, code, name, specification, unit,
// barcode, brand, colour. The caption list in InitGrid and the cell list in showBill are filled by
// position, so a moved column must move in both.
constexpr int ColQty = 8, ColPrice = 9, ColDiscount = 10, ColDiscounted = 11, ColAmount = 12, ColNote = 13, ColCost = 14;
}

// The boxes must exist before InitGrid and ClearBill run at the end, because ClearBill finds them
// by object name through field(). The dialogs are reached through the pick functions, which are
// set here and called later.
TfrmSXCHBill::TfrmSXCHBill(Tdm &dm, QWidget *parent) : TfrmBaseBillForm(dm, *BillKinds::byCode(QStringLiteral("XS")), parent)
{
    // The object name is the key by which field() finds the box later. The form owns the box as
    // its parent; m_fields only lists it.
    auto text = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        m_fields << e;
        return e;
    };
    // The pattern limits the characters and also accepts an empty box. CheckBill turns an empty
    // freight, discount or received amount into 0 before a save.
    static const QRegularExpression moneyKeys(QStringLiteral("[-0-9.]*"));
    auto moneyBox = [&](const char *name) {
        QLineEdit *e = text(name);
        e->setValidator(new QRegularExpressionValidator(moneyKeys, e));
        return e;
    };
    auto readOnly = [&](const char *name) {
        QLineEdit *e = text(name);
        e->setReadOnly(true);
        return e;
    };
    QLineEdit *customer = readOnly("edtCustom");
    customer->setProperty("keepsEnter", true);
    // The filter sees the key presses of this box before the box does, so that Enter can open the
    // customer picker.
    customer->installEventFilter(this);
    QLineEdit *address = text("edtAddr");
    QLineEdit *phone = text("edtPhone");
    QLineEdit *contact = text("edtMan");
    QLineEdit *delivery = readOnly("edtShType");
    QLineEdit *settlement = readOnly("edtMoneyType");
    QLineEdit *vehicle = readOnly("edtCarNo");
    QLineEdit *order = text("edtDBillCode");
    QLineEdit *invoice = text("edtFPCode");
    QLineEdit *freight = moneyBox("edtWLMoney");
    QLineEdit *total = readOnly("edtSumMoney");
    QLineEdit *totalQty = readOnly("edtSumQty");
    QLineEdit *discount = moneyBox("edtYhMoney");
    QLineEdit *due = readOnly("edtYsMoney");
    QLineEdit *received = moneyBox("edtGetedMoney");
    QFont bold = received->font();
    bold.setBold(true);
    received->setFont(bold);
    // billOfForm does not read this box. The rate reaches the stored bill only through the
    // discounts it writes into the lines; 0.8 stands for 80 percent of the price.
    QLineEdit *oneKey = moneyBox("edtJK");
    oneKey->setPlaceholderText(QStringLiteral("（如：0.8即整单商品打8折）"));

    // Returns the click handler for a dictionary button. Box and type are captured by value
    // because the handler runs long after the constructor has returned. An empty FClassName leaves
    // the old text in the box.
    auto dictionary = [this](QLineEdit *box, int type) {
        return [this, box, type] {
            TfrmGroup picker(m_dm, this);
            picker.ShowME(type);
            if (!picker.FClassName.isEmpty())
                box->setText(picker.FClassName);
        };
    };
    addField(QStringLiteral("客户名称"), withButton(customer, "btnCustom", [this] { chooseCustomer(); }), true, 2, QStringLiteral("CUSNAME"));
    addField(QStringLiteral("联系地址"), address, false, 2, QStringLiteral("CUSADDR"));
    addField(QStringLiteral("联系电话"), phone, false, 1, QStringLiteral("CUSPHONE"));
    addField(QStringLiteral("联  系  人"), contact, false, 1, QStringLiteral("CUSMAN"));
    addField(QStringLiteral("经  手  人"), withButton(edtEmp(), "btnEmp", [this] {
                 const QString name = pickEmployee();
                 if (!name.isEmpty())
                     edtEmp()->setText(name);
             }),
             true, 1, QStringLiteral("BILLMAN"));
    addField(QStringLiteral("发货仓库"), cbbStock(), true, 1, QStringLiteral("CKNAME"));
    addField(QStringLiteral("送货方式"), withButton(delivery, "btnShType", dictionary(delivery, 8)), false, 1, QStringLiteral("SHTYPE"));
    addField(QStringLiteral("结算方式"), withButton(settlement, "btnMoneyType", dictionary(settlement, 7)), false, 1, QStringLiteral("MONEYTYPE"));
    addField(QStringLiteral("送货车号"), withButton(vehicle, "btnCarNo", dictionary(vehicle, 9)), false, 1, QStringLiteral("CARNO"));
    addField(QStringLiteral("订单号码"), order, false, 1, QStringLiteral("DBILLCODE"));
    addField(QStringLiteral("发票号码"), invoice, false, 1, QStringLiteral("FPCODE"));
    addField(QStringLiteral("运输费用"), freight, false, 1, QStringLiteral("WLMONEY"));
    addField(QStringLiteral("摘要说明"), edtNote(), false, 2, QStringLiteral("BILLNOTE"));
    addField(QStringLiteral("一键打折"), oneKey);
    addField(QStringLiteral("合计数量"), totalQty, false, 1, QStringLiteral("BILLQTY"));
    addField(QStringLiteral("合计金额"), total, false, 1, QStringLiteral("BILLMONEY"));
    addField(QStringLiteral("优惠金额"), discount, false, 1, QStringLiteral("YHMONEY"));
    addField(QStringLiteral("应收金额"), due, false, 1, QStringLiteral("YSMONEY"));
    addField(QStringLiteral("收款金额"), received);

    // textEdited fires for typing only, not for setText, so the amounts that showBill and
    // ClearBill write do not start a recalculation here.
    connect(discount, &QLineEdit::textEdited, this, [this] { updateDue(); });
    connect(oneKey, &QLineEdit::textEdited, this, &TfrmSXCHBill::applyOneKeyDiscount);

    pickCustomer = [this] { return TfrmSelectCustom::pick(m_dm, this); };
    pickEarlierLines = [this](const QString &billType) { return TfrmSelectDBill::pick(m_dm, billType, this); };
    // The customer code is read when the function is called, so the lookup uses the customer
    // chosen at that moment.
    pickPrice = [this](const QString &goodsCode) { return TfrmQueryPrice::pick(m_dm, kind().codeText(), goodsCode, m_customerCode, this); };
    moreMenu()->addAction(QStringLiteral("从采购进货单中选择"), this, [this] { fillFromEarlierBill(QStringLiteral("JH")); });
    moreMenu()->addAction(QStringLiteral("从其它入库单中选择"), this, [this] { fillFromEarlierBill(QStringLiteral("RK")); });
    InitGrid();
    ClearBill();
}

// A linear search with an exact, case-sensitive match; nullptr when no box has the name. Callers
// in this form use the result directly, so a renamed box must be renamed in each lookup too.
QLineEdit *TfrmSXCHBill::field(const QString &objectName) const
{
    for (QLineEdit *e : m_fields)
        if (e->objectName() == objectName)
            return e;
    return nullptr;
}

// The sums are read back from the boxes by updateDue and billOfForm, so the figure saved is the
// one formatted here with MoneySet places.
QString TfrmSXCHBill::money(Decimal d) const
{
    return d.format(m_dm.state().MoneySet);
}

void TfrmSXCHBill::InitGrid()
{
    DbServices services(m_dm);
    auto caption = [&](const char *field, const QString &fallback) {
        return services.GetFieldInfoOnlyOne(fallback, CaptionFilter{QStringLiteral("ZLSPINFO"), QString::fromLatin1(field), std::nullopt});
    };
    // Columns 2 to 7 are left out, so name, specification and the other goods details are not
    // typed by hand. The amount can be edited, but the Enter order below passes over it.
    strGrid()->setEditableColumns({1, ColQty, ColPrice, ColDiscount, ColDiscounted, ColAmount, ColNote});
    strGrid()->setNumberColumns({ColQty, ColPrice, ColDiscount, ColDiscounted, ColAmount});
    strGrid()->setEnterOrder({ColQty, ColPrice, ColDiscount, ColDiscounted, ColNote});
    strGrid()->setColumns({QStringLiteral("序号"), caption("SPCODE", QStringLiteral("商品编码")), caption("SPNAME", QStringLiteral("商品名称")),
                           caption("SPKG", QStringLiteral("规格型号")), caption("SPDW", QStringLiteral("单位")),
                           caption("SPSN", QStringLiteral("条形码")), caption("SPPINPAI", QStringLiteral("品牌")),
                           caption("SPCOLOR", QStringLiteral("颜色")), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("折扣"),
                           QStringLiteral("折后价"), QStringLiteral("金额"), QStringLiteral("备注"), QString()});
    // Hidden, yet still in use: the cost price of each line travels in this cell from the goods or
    // the stored bill to billOfForm.
    strGrid()->setColumnHidden(ColCost, true);
    strGrid()->setPriceColumn(ColPrice);
    strGrid()->setColumnWidth(0, 44);
    strGrid()->setColumnWidth(2, 150);
    for (int c = 3; c <= 7; ++c)
        strGrid()->setColumnWidth(c, 80);
    for (int c = ColQty; c <= ColAmount; ++c)
        strGrid()->setColumnWidth(c, 72);
}

// The box shows code and name joined, so code C01 and name Li appear as "C01)Li", while the
// members keep the parts for saving. With an empty code the box stays blank. Address, phone and
// contact are overwritten as well, which lets ClearBill blank all five with two empty strings.
void TfrmSXCHBill::setCustomer(const QString &code, const QString &name, const QString &address, const QString &phone,
                               const QString &contact)
{
    m_customerCode = code.trimmed();
    m_customerName = name.trimmed();
    field(QStringLiteral("edtCustom"))->setText(m_customerCode.isEmpty() ? QString() : m_customerCode + u')' + m_customerName);
    field(QStringLiteral("edtAddr"))->setText(address.trimmed());
    field(QStringLiteral("edtPhone"))->setText(phone.trimmed());
    field(QStringLiteral("edtMan"))->setText(contact.trimmed());
}

void TfrmSXCHBill::chooseCustomer()
{
    const DataSet chosen = pickCustomer();
    // An empty result means that nothing was chosen; the present customer and any address typed by
    // hand then stay as they are.
    if (chosen.isEmpty())
        return;
    setCustomer(chosen.text(0, QStringLiteral("CUSCODE")), chosen.text(0, QStringLiteral("CUSNAME")), chosen.text(0, QStringLiteral("CUSADDR")),
                chosen.text(0, QStringLiteral("CUSPHONE")), chosen.text(0, QStringLiteral("CUSMAN")));
}

// Gives a row its starting values for the goods record g: quantity 1, discount 1 (no reduction)
// and the note of the goods. The amount is not written here. SPPRICE goes into the hidden cost
// cell with toString, not with PriceSet, so display settings do not shorten it.
void TfrmSXCHBill::fillKindColumns(int row, const DataSet &goods, int g)
{
    const GlobalState &s = m_dm.state();
    const Decimal stockPrice = goods.decimal(g, QStringLiteral("SPPRICE"));
    const Decimal outPrice = goods.decimal(g, QStringLiteral("SPOUTPRICE"));
    strGrid()->setText(row, ColQty, QStringLiteral("1"));
    strGrid()->setText(row, ColPrice, (s.iOutPriceInCos == 1 ? stockPrice : outPrice).format(s.PriceSet));
    strGrid()->setText(row, ColDiscount, QStringLiteral("1"));
    strGrid()->setText(row, ColDiscounted, outPrice.format(s.PriceSet));
    strGrid()->setText(row, ColNote, goods.text(g, QStringLiteral("SPNOTE")));
    strGrid()->setText(row, ColCost, stockPrice.toString());   // the cost keeps its four places
}

// The total must be in its box before updateDue runs, because updateDue takes it from there.
void TfrmSXCHBill::showTotals(const LineCalc::Totals &totals)
{
    field(QStringLiteral("edtSumQty"))->setText(totals.qty.format(m_dm.state().CountSet));
    field(QStringLiteral("edtSumMoney"))->setText(money(totals.amount));
    updateDue();
}

// Amount due is the total less the discount on the whole bill: 500 with a discount of 20 gives
// 480. Freight and the received amount do not enter into it.
void TfrmSXCHBill::updateDue()
{
    const Decimal total = LineCalc::number(field(QStringLiteral("edtSumMoney"))->text());
    const Decimal discount = LineCalc::number(field(QStringLiteral("edtYhMoney"))->text());
    field(QStringLiteral("edtYsMoney"))->setText(money(total - discount));
}

// Runs at each keystroke, so typing 0.85 puts 0, then 0., 0.8 and 0.85 into the lines, each time
// followed by a recalculation. Rows without a goods code are left alone, and a discount set
// earlier on a single line is overwritten.
void TfrmSXCHBill::applyOneKeyDiscount(const QString &text)
{
    for (int r = 0; r < BillGrid::Lines; ++r)
        if (!strGrid()->text(r, 1).trimmed().isEmpty())
            strGrid()->setText(r, ColDiscount, text);
    computeLines();
}

// Checks handler, customer, warehouse, lines and stock in that order and stops at the first
// failure. A missing handler, customer or warehouse opens the matching choice at once but still
// returns false, so the user has to start the save again after choosing.
bool TfrmSXCHBill::CheckBill()
{
    const QString warn = QStringLiteral("系统警告");
    if (edtEmp()->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择经手人。"), warn);
        const QString name = pickEmployee();
        if (!name.isEmpty())
            edtEmp()->setText(name);
        return false;
    }
    if (m_customerCode.isEmpty()) {
        ShowInfo(QStringLiteral("请选择客户。"), warn);
        chooseCustomer();
        return false;
    }
    if (cbbStock()->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择仓库"), warn);
        FillCkInfo();
        cbbStock()->showPopup();
        return false;
    }
    // Blank amounts count as zero and are not an error; the 0 is written into the box so that the
    // user sees what will be stored.
    for (const char *name : {"edtWLMoney", "edtYhMoney", "edtGetedMoney"})
        if (field(QString::fromLatin1(name))->text().trimmed().isEmpty())
            field(QString::fromLatin1(name))->setText(QStringLiteral("0"));
    // A row counts as a line once it has a goods code. The test is for text and not for value: a
    // quantity of 0 passes, an empty price does not. Since the amount must be present too,
    // billOfForm leaves out no line that passed here. A bill without any line is refused with the
    // same message.
    int lines = 0;
    bool complete = true;
    for (int r = 0; r < BillGrid::Lines && complete; ++r) {
        if (strGrid()->text(r, 1).trimmed().isEmpty())
            continue;
        ++lines;
        for (int c : {2, ColQty, ColPrice, ColDiscount, ColDiscounted, ColAmount})
            if (strGrid()->text(r, c).trimmed().isEmpty())
                complete = false;
    }
    if (!complete || lines == 0) {
        ShowInfo(QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息"), warn);
        return false;
    }
    // Comes last because it may put a question to the user for each line, which would be wasted on
    // a bill that fails the other checks. Answering no to one question stops the save; with
    // iStockTip other than 1 stock is not looked at.
    if (m_dm.state().iStockTip == 1) {
        DbServices services(m_dm);
        for (int r = 0; r < BillGrid::Lines; ++r) {
            const QString code = strGrid()->text(r, 1).trimmed();
            if (code.isEmpty() || strGrid()->text(r, ColQty).trimmed().isEmpty())
                continue;
            if (services.CheckStock(code, cbbStock()->currentText().trimmed(), LineCalc::number(strGrid()->text(r, ColQty)))
                && !AskYesNo(QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？").arg(code), QStringLiteral("系统询问")))
                return false;
        }
    }
    return true;
}

// Turns the text of the form into a bill. Partner code and name come from the members, because the
// customer box holds them joined. The sums are taken as shown and are not added up again from the
// lines.
TradeBill TfrmSXCHBill::billOfForm() const
{
    TradeBill b;
    b.code = edtCode()->text().trimmed();
    b.ownCode = edtMyCode()->text();
    b.date = dDate()->date();
    b.handler = edtEmp()->text();
    b.partnerCode = m_customerCode;
    b.partnerName = m_customerName;
    b.address = field(QStringLiteral("edtAddr"))->text();
    b.phone = field(QStringLiteral("edtPhone"))->text();
    b.contact = field(QStringLiteral("edtMan"))->text();
    b.warehouse = cbbStock()->currentText();
    b.orderNo = field(QStringLiteral("edtDBillCode"))->text();
    b.invoiceNo = field(QStringLiteral("edtFPCode"))->text();
    b.settlement = field(QStringLiteral("edtMoneyType"))->text();
    b.delivery = field(QStringLiteral("edtShType"))->text();
    b.vehicle = field(QStringLiteral("edtCarNo"))->text();
    b.note = edtNote()->text();
    b.freight = LineCalc::number(field(QStringLiteral("edtWLMoney"))->text());
    b.total = LineCalc::number(field(QStringLiteral("edtSumMoney"))->text());
    b.totalQty = LineCalc::number(field(QStringLiteral("edtSumQty"))->text());
    b.billDiscount = LineCalc::number(field(QStringLiteral("edtYhMoney"))->text());
    b.due = LineCalc::number(field(QStringLiteral("edtYsMoney"))->text());
    b.received = LineCalc::number(field(QStringLiteral("edtGetedMoney"))->text());
    for (int r = 0; r < BillGrid::Lines; ++r) {
        const BillGrid *g = strGrid();
        // Rows without goods or without an amount are skipped, so gaps in the grid are allowed.
        if (g->text(r, 1).trimmed().isEmpty() || g->text(r, ColAmount).trimmed().isEmpty())
            continue;
        TradeLine l;
        // The number shown in the row is kept, not the position in the list: goods in rows
        // numbered 1 and 3 are stored as 1 and 3. showBill writes these numbers back when the bill
        // is opened again.
        l.sh = g->text(r, 0).toInt();
        l.code = g->text(r, 1);
        l.name = g->text(r, 2);
        l.specification = g->text(r, 3);
        l.unit = g->text(r, 4);
        l.barcode = g->text(r, 5);
        l.brand = g->text(r, 6);
        l.colour = g->text(r, 7);
        l.qty = LineCalc::number(g->text(r, ColQty));
        l.price = LineCalc::number(g->text(r, ColPrice));
        l.discount = LineCalc::number(g->text(r, ColDiscount));
        l.discountedPrice = LineCalc::number(g->text(r, ColDiscounted));
        l.amount = LineCalc::number(g->text(r, ColAmount));
        l.note = g->text(r, ColNote);
        l.costPrice = LineCalc::number(g->text(r, ColCost));
        b.lines.append(l);
    }
    return b;
}

// Stores the form as a new bill. Only a Failed status with a message other than the plain "保存失败"
// opens a box here; any other unfinished result just returns false.
bool TfrmSXCHBill::SaveAddBill()
{
    TradeBill b = billOfForm();
    const BillWriteResult r = TradeBills::saveNew(m_dm.connection(), kind(), b, m_dm.state().sUserName, QDateTime::currentDateTime());
    if (!r.done()) {
        if (r.status == BillWriteResult::Status::Failed && r.message != QStringLiteral("保存失败"))
            ShowInfo(r.message, r.title);
        return false;
    }
    // The number is taken from b after the save and not from the old text of the box. AuditBill
    // and PrintBill read it from the box, SaveEditBill from m_editedCode, so both have to be set.
    edtCode()->setText(b.code);
    m_editedCode = b.code;
    return true;
}

bool TfrmSXCHBill::SaveEditBill()
{
    TradeBill b = billOfForm();
    // The bill is written under the number it was opened or first saved with, whatever the number
    // box shows by now.
    b.code = m_editedCode;
    const BillWriteResult r = TradeBills::saveEdit(m_dm.connection(), kind(), b, m_dm.state().sUserName, QDateTime::currentDateTime());
    if (!r.done()) {
        if (r.message != QStringLiteral("保存失败"))
            ShowInfo(r.message, r.title);
        return false;
    }
    return true;
}

// Posts the stored bill under the number in the box. The message is shown for success and failure
// alike; done() alone decides whether the form then counts as audited.
bool TfrmSXCHBill::AuditBill()
{
    const PostResult r = PostStock(m_dm.connection(), kind(), edtCode()->text().trimmed(), PostAction::Audit, m_dm.state().sUserName);
    if (r.isError)
        ShowError(r.message, r.title);
    else
        ShowInfo(r.message, r.title);
    if (!r.done())
        return false;
    // An audited bill must not be audited or saved again from this form, so both buttons go off
    // before the base class finishes the step.
    button(QStringLiteral("btnSH"))->setEnabled(false);
    button(QStringLiteral("btnSave"))->setEnabled(false);
    return TfrmBaseBillForm::AuditBill();
}

// The report receives only the number, so the bill has to be in BUSBILL first. An empty number is
// refused without asking the database.
void TfrmSXCHBill::PrintBill()
{
    const QString code = edtCode()->text().trimmed();
    if (code.isEmpty()
        || m_dm.connection().query(QStringLiteral("SELECT BILLCODE FROM BUSBILL WHERE BILLCODE = :c"), {{"c", code}}).isEmpty()) {
        ShowError(QStringLiteral("单据不存在，原因：没保存或已被删除。"), QStringLiteral("错误提示"));
        return;
    }
    TfrmBillReport report(m_dm, this);
    report.ShowReport(TBillType::btSXCH, code);
}

// Returns the form to a blank bill with today's date, the default handler and the default
// warehouse. It also forgets m_editedCode, so that no later save can reach the bill shown before.
bool TfrmSXCHBill::ClearBill()
{
    dDate()->setDate(QDate::currentDate());
    edtCode()->clear();
    edtMyCode()->clear();
    setCustomer(QString(), QString());
    for (const char *name : {"edtDBillCode", "edtFPCode", "edtMoneyType", "edtShType", "edtCarNo"})
        field(QString::fromLatin1(name))->clear();
    edtNote()->clear();
    edtEmp()->setText(m_dm.state().DefaultEmp);
    FillCkInfo();
    // findText gives -1 when the default warehouse is not in the list. Nothing is selected then,
    // and CheckBill asks for a warehouse before saving.
    cbbStock()->setCurrentIndex(cbbStock()->findText(m_dm.state().DefaultCK));
    for (const char *name : {"edtWLMoney", "edtSumMoney", "edtYhMoney", "edtYsMoney", "edtGetedMoney"})
        field(QString::fromLatin1(name))->setText(money(Decimal()));
    field(QStringLiteral("edtSumQty"))->setText(Decimal().format(m_dm.state().CountSet));
    strGrid()->clearLines();
    m_editedCode.clear();
    return TfrmBaseBillForm::ClearBill();
}

// Shows a bill as it was stored: sums, amount due and line amounts are written directly and
// computeLines is not called, so opening a bill does not change its figures. With withNumber false
// both numbers stay blank and the date is today's, as a copy needs.
void TfrmSXCHBill::showBill(const TradeBill &b, bool withNumber)
{
    const GlobalState &s = m_dm.state();
    edtCode()->setText(withNumber ? b.code : QString());
    edtMyCode()->setText(withNumber ? b.ownCode : QString());
    dDate()->setDate(withNumber ? b.date : QDate::currentDate());
    edtEmp()->setText(b.handler);
    setCustomer(b.partnerCode, b.partnerName, b.address, b.phone, b.contact);
    FillCkInfo();
    int at = cbbStock()->findText(b.warehouse);
    // A bill may name a warehouse that the list does not offer. It is added to the list, so that
    // saving the bill again keeps its warehouse instead of losing it.
    if (at < 0) {
        cbbStock()->addItem(b.warehouse);
        at = cbbStock()->count() - 1;
    }
    cbbStock()->setCurrentIndex(at);
    field(QStringLiteral("edtDBillCode"))->setText(b.orderNo);
    field(QStringLiteral("edtFPCode"))->setText(b.invoiceNo);
    field(QStringLiteral("edtMoneyType"))->setText(b.settlement);
    field(QStringLiteral("edtShType"))->setText(b.delivery);
    field(QStringLiteral("edtCarNo"))->setText(b.vehicle);
    edtNote()->setText(b.note);
    field(QStringLiteral("edtWLMoney"))->setText(money(b.freight));
    field(QStringLiteral("edtSumMoney"))->setText(money(b.total));
    field(QStringLiteral("edtYhMoney"))->setText(money(b.billDiscount));
    field(QStringLiteral("edtYsMoney"))->setText(money(b.due));
    field(QStringLiteral("edtGetedMoney"))->setText(money(b.received));
    field(QStringLiteral("edtSumQty"))->setText(b.totalQty.format(s.CountSet));
    strGrid()->clearLines();
    int last = 0;
    for (int r = 0; r < b.lines.size() && r < BillGrid::Lines; ++r) {
        const TradeLine &l = b.lines.at(r);
        // Fifteen cells in the order of grid columns 0 to 14; the loop below writes them by index.
        // The cost is again not cut to PriceSet places, since billOfForm reads it back from the
        // cell.
        const QStringList cells = {QString::number(l.sh), l.code, l.name, l.specification, l.unit, l.barcode, l.brand, l.colour,
                                   l.qty.format(s.CountSet), l.price.format(s.PriceSet), LineCalc::discountText(l.discount),
                                   l.discountedPrice.format(s.PriceSet), l.amount.format(s.MoneySet), l.note, l.costPrice.toString()};
        for (int c = 0; c < cells.size(); ++c)
            strGrid()->setText(r, c, cells.at(c));
        last = l.sh;
    }
    // The free rows go on counting from the number of the last line: two lines numbered 1 and 3
    // are followed by 4, 5 and so on. Without lines the count starts at 1.
    for (int r = int(b.lines.size()); r < BillGrid::Lines; ++r)
        strGrid()->setText(r, 0, QString::number(++last));
}

void TfrmSXCHBill::AddRecord()
{
    TfrmBaseBillForm::AddRecord();
    setWindowTitle(QStringLiteral("新建销售送货单"));
    ClearBill();
}

void TfrmSXCHBill::EditRecord(const QString &billCode)
{
    TfrmBaseBillForm::EditRecord(billCode);
    setWindowTitle(QStringLiteral("编辑销售送货单"));
    try {
        const TradeBill b = TradeBills::load(m_dm.connection(), kind(), billCode);
        showBill(b, true);
        // Set only after a successful load, and taken from the bill itself; SaveEditBill writes to
        // this number.
        m_editedCode = b.code;
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmSXCHBill::ViewRecord(const QString &billCode)
{
    TfrmBaseBillForm::ViewRecord(billCode);
    setWindowTitle(QStringLiteral("查看销售送货单"));
    try {
        const TradeBill b = TradeBills::load(m_dm.connection(), kind(), billCode);
        showBill(b, true);
        // Only viewing passes the audit state of the bill on to the form. m_editedCode is not set
        // here, as it belongs to editing and saving.
        setAudited(b.audited);
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

// Calls AddRecord of the base class, so the form is in the same mode as for a new bill but is
// filled from the stored one. Customer, lines and amounts, the received money included, are taken
// over.
void TfrmSXCHBill::CopyRecord(const QString &billCode)
{
    TfrmBaseBillForm::AddRecord();
    setWindowTitle(QStringLiteral("新建销售送货单"));
    try {
        showBill(TradeBills::load(m_dm.connection(), kind(), billCode), false);
        // A copy has no stored bill of its own until SaveAddBill gives it a number.
        m_editedCode.clear();
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmSXCHBill::showEvent(QShowEvent *event)
{
    TfrmBaseBillForm::showEvent(event);
    QList<RightsItem> items;
    // The name of the right and the object name of the button are separate keys and differ in case
    // for auditing: btnSh is the right, btnSH the button.
    for (const auto &[right, control] : {std::pair{"btnAdd", "btnAdd"}, std::pair{"btnSh", "btnSH"}, std::pair{"btnPrint", "btnPrint"}}) {
        QPushButton *b = button(QString::fromLatin1(control));
        // A granted right does nothing, a missing one switches the button off. This way the rights
        // never enable a button that the state of the bill has disabled.
        items.append(RightsItem{QString::fromLatin1(right), [b](bool on) {
                                    if (!on)
                                        b->setEnabled(false);
                                }});
    }
    DbServices(m_dm).ModuleIfTrue(kind().module(), items);
}

// Return and the keypad's Enter are separate keys, so both are tested. Returning true consumes the
// key press, which then reaches neither the box nor the dialog; other events go to the base class.
bool TfrmSXCHBill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field(QStringLiteral("edtCustom")) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseCustomer();   // Enter in the customer field opens the picker
            return true;
        }
    }
    return TfrmBaseBillForm::eventFilter(watched, event);
}

void TfrmSXCHBill::fillFromEarlierBill(const QString &billType)
{
    const DataSet lines = pickEarlierLines(billType);
    // Checked before clearLines, so that cancelling the picker keeps the lines already entered.
    if (lines.isEmpty())
        return;
    const GlobalState &s = m_dm.state();
    strGrid()->clearLines();
    // Purchase receipts (JH) bring their own discount, discounted price and SPINPRICE as cost.
    // Lines of the other kind get discount 1, with the plain price as discounted price and as
    // cost: a line at 12.50 has 12.50 in all three price columns.
    const bool fromReceipt = billType == QLatin1String("JH");
    for (int r = 0; r < lines.rowCount() && r < BillGrid::Lines; ++r) {
        int column = 1;
        // The picked lines are addressed by their Chinese captions. The order of this list is the
        // order of grid columns 1 to 7, so "计量单位" goes into column 4.
        for (const char *caption : {"商品编码", "商品名称", "规格型号", "计量单位", "条形码", "品牌", "颜色"})
            strGrid()->setText(r, column++, lines.text(r, QString::fromUtf8(caption)).trimmed());
        const Decimal price = lines.decimal(r, QStringLiteral("单价"));
        strGrid()->setText(r, ColQty, lines.decimal(r, QStringLiteral("数量")).format(s.CountSet));
        strGrid()->setText(r, ColPrice, price.format(s.PriceSet));
        strGrid()->setText(r, ColDiscount, fromReceipt ? LineCalc::discountText(lines.decimal(r, QStringLiteral("折扣"))) : QStringLiteral("1"));
        strGrid()->setText(r, ColDiscounted, (fromReceipt ? lines.decimal(r, QStringLiteral("折后价")) : price).format(s.PriceSet));
        strGrid()->setText(r, ColAmount, lines.decimal(r, QStringLiteral("金额")).format(s.MoneySet));
        strGrid()->setText(r, ColNote, lines.text(r, QStringLiteral("备注")));
        strGrid()->setText(r, ColCost, (fromReceipt ? lines.decimal(r, QStringLiteral("SPINPRICE")) : price).toString());
    }
    // Called once after the last row, so the totals are worked out for the complete grid.
    computeLines();
}

// Needs a customer and a current row with goods, because the prices offered are those of one goods
// item with one partner. An empty answer leaves the row unchanged; a chosen price goes into the
// price column, and computeLines works out what depends on it.
void TfrmSXCHBill::lookupPrice()
{
    if (m_customerCode.isEmpty()) {
        ShowInfo(QStringLiteral("请选择客户。"), QStringLiteral("友情提示"));
        return;
    }
    const int row = strGrid()->currentRow();
    const QString goods = row < 0 ? QString() : strGrid()->text(row, 1).trimmed();
    if (goods.isEmpty()) {
        ShowInfo(QStringLiteral("请选择该行的商品信息。"), QStringLiteral("友情提示"));
        return;
    }
    const QString price = pickPrice(goods);
    if (price.isEmpty())
        return;
    strGrid()->setText(row, ColPrice, price);
    computeLines();
}
