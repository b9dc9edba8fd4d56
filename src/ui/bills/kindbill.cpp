/*
 * Runs the entry window for any bill kind from its BillForm description: the constructor builds
 * header, menu and grid from it, and the other methods walk the same header list to clear, show,
 * check and collect the fields. CheckBill() validates what is on screen, billOfForm() turns it
 * into a BillRecord, and the save methods hand that to BillRecords; loading goes the other way
 * through loadInto() and showBill(). Partner and department live in members, and their fields
 * merely display them. m_editedCode holds the number of the stored bill being changed, which
 * SaveEditBill() relies on.
 */
#include "bills/kindbill.h"

#include "bills/billgrid.h"
#include "bills/countimport.h"
#include "bills/warehousebox.h"
#include "bills/selectbill.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/classselect.h"
#include "masterdata/pickerdialogs.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
const QString Warn = QStringLiteral("系统警告");

// The columns of a line an earlier bill's picker names by caption.
const QList<QPair<const char *, const char *>> EarlierGoodsColumns = {
    {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "计量单位"},
    {"SPSN", "条形码"},     {"SPPINPAI", "品牌"},   {"SPCOLOR", "颜色"}};
} // namespace

// The order matters: the header must exist before its fields are looked up and connected, the grid
// before its price column is set, and ClearBill() comes last because it touches both. m_form is a
// reference, so the description has to outlive the window.
TfrmKindBill::TfrmKindBill(Tdm &dm, const BillKind &kind, QWidget *parent)
    : TfrmBaseBillForm(dm, kind, parent), m_form(*BillForms::of(kind))
{
    if (m_form.captionNoun)
        setCaptionNoun(QString::fromUtf8(m_form.captionNoun));
    buildHeader(m_form.header);
    for (const HeaderField &f : m_form.header) {
        QLineEdit *e = field(QString::fromLatin1(f.object));
        // textEdited fires for the user's typing but not for setText(), so loading or clearing a
        // bill does not set off a recalculation or spread a discount over the lines.
        if (f.editor == FieldEditor::Money)
            connect(e, &QLineEdit::textEdited, this, [this] { updateDue(); });
        else if (f.editor == FieldEditor::OneKeyDiscount)
            connect(e, &QLineEdit::textEdited, this, &TfrmKindBill::applyOneKeyDiscount);
    }
    for (const EarlierSource &source : m_form.earlier)
        moreMenu()->addAction(QString::fromUtf8(source.menu), this,
                              [this, code = QString::fromLatin1(source.kindCode)] { fillFromEarlierBill(code); });

    if (m_form.countsFromTerminal)
        moreMenu()->addAction(QStringLiteral("从盘点机中导入"), this, &TfrmKindBill::importCounts);
    // Tells "closed without generating" (no value) from a generated list. The rows are copied out
    // before the dialog on the stack is destroyed.
    pickCounts = [this]() -> std::optional<QList<CountFile::Row>> {
        TfrmExportInPD dialog(this);
        dialog.exec();
        return dialog.generated() ? std::optional(dialog.rows()) : std::nullopt;
    };
    pickPartner = [this] { return TfrmSelectCustom::pick(m_dm, this); };
    pickDepartment = [this] {
        TfrmClassSelect picker(m_dm.connection(), this);
        picker.ShowMe(QStringLiteral("ZLEMPLOYEECLASS"));
        return picker.GetClass();
    };
    pickEarlierLines = [this](const QString &kindCode) { return TfrmSelectDBill::pick(m_dm, kindCode, this); };
    // The partner code is read when the picker is called, not when it is set up here, so the
    // lookup uses the partner chosen by then.
    pickPrice = [this](const QString &goodsCode) { return TfrmQueryPrice::pick(m_dm, m_kind.codeText(), goodsCode, m_partnerCode, this); };
    buildGrid(m_form.grid);
    if (!m_form.priceLookupMissing)
        strGrid()->setPriceColumn(-1);   // no recent prices for this kind
    ClearBill();
}

// Finds the first header field bound to the column. Null is a normal answer, as kinds differ in
// their columns, so callers either test it or rely on a related column being present.
QLineEdit *TfrmKindBill::fieldOf(const char *column) const
{
    for (const HeaderField &f : m_form.header)
        if (f.column && qstrcmp(f.column, column) == 0)
            return field(QString::fromLatin1(f.object));
    return nullptr;
}

void TfrmKindBill::setPartner(const QString &code, const QString &name, const QString &address, const QString &phone,
                               const QString &contact)
{
    // Stored before the check for a partner field, so the code and name are kept even when the
    // kind has nowhere to show them.
    m_partnerCode = code.trimmed();
    m_partnerName = name.trimmed();
    if (!fieldOf("CUSNAME"))
        return;   // a kind without a partner
    // Display text only: code "K01" and name "Smith" show as "K01)Smith". Nothing here splits it
    // again, which is why a ")" inside a code does no harm.
    fieldOf("CUSNAME")->setText(m_partnerCode.isEmpty() && m_partnerName.isEmpty() ? QString() : m_partnerCode + u')' + m_partnerName);
    // A header that lists CUSNAME must also list CUSADDR, CUSPHONE and CUSMAN, because these three
    // are used without a null test.
    fieldOf("CUSADDR")->setText(address.trimmed());
    fieldOf("CUSPHONE")->setText(phone.trimmed());
    fieldOf("CUSMAN")->setText(contact.trimmed());
}

void TfrmKindBill::setDepartment(const QString &id, const QString &name)
{
    m_deptId = id.trimmed();
    m_deptName = name.trimmed();
    if (QLineEdit *e = fieldOf("DEPTID"))
        e->setText(m_deptId.isEmpty() ? QString() : m_deptId + u')' + m_deptName);
}

void TfrmKindBill::chooseDepartment()
{
    // the tree answers "id)name"; an id is a number, so the first ")" ends it
    const QString chosen = pickDepartment();
    const int cut = chosen.indexOf(u')');
    // For "12)Sales" the cut is at 2, giving id "12" and name "Sales". An empty answer gives -1
    // and a missing id gives 0; both leave the department as it is.
    if (cut > 0)
        setDepartment(chosen.left(cut), chosen.mid(cut + 1));
}

// Gathers the warehouse lists the header describes. With two of them each must have a choice, and
// the message uses the caption of the empty one so the clerk knows which is meant; with fewer the
// base class's check is enough.
bool TfrmKindBill::requireWarehouse()
{
    QList<QPair<WarehouseBox *, QString>> lists;
    for (const HeaderField &f : m_form.header)
        if (f.editor == FieldEditor::Warehouse || f.editor == FieldEditor::OtherWarehouse)
            lists.append({f.editor == FieldEditor::Warehouse ? cbbStock() : otherStock(), QString::fromUtf8(f.caption).trimmed()});
    if (lists.size() < 2)
        return TfrmBaseBillForm::requireWarehouse();
    for (const auto &[box, caption] : lists)
        if (box->chosen().isEmpty()) {
            ShowInfo(QStringLiteral("请选择%1。").arg(caption), QStringLiteral("友情提示"));
            box->refill();
            box->showPopup();
            return false;
        }
    return true;
}

// Warehouse lists are compared by object name first, since they answer with chosen() and not with
// a line edit's text. An unknown name yields an empty string, which CheckBill() treats as not
// filled in.
QString TfrmKindBill::checkedText(const QString &object) const
{
    if (object == cbbStock()->objectName())
        return cbbStock()->chosen();
    if (otherStock() && object == otherStock()->objectName())
        return otherStock()->chosen();
    const QLineEdit *e = field(object);
    return e ? e->text().trimmed() : QString();
}

void TfrmKindBill::openPicker(const QString &object)
{
    // otherStock() is null for kinds with one warehouse, hence the test on each box.
    for (WarehouseBox *box : {cbbStock(), otherStock()})
        if (box && box->objectName() == object) {
            box->refill();
            box->showPopup();
            return;
        }
    // a field with a picker has its "..." button: "edtDept" has "btnDept"
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btn") + object.mid(3)))
        b->click();
}

void TfrmKindBill::choosePartner()
{
    const DataSet chosen = pickPartner();
    // A cancelled picker returns no rows, and the present partner stays.
    if (chosen.isEmpty())
        return;
    setPartner(chosen.text(0, QStringLiteral("CUSCODE")), chosen.text(0, QStringLiteral("CUSNAME")), chosen.text(0, QStringLiteral("CUSADDR")),
               chosen.text(0, QStringLiteral("CUSPHONE")), chosen.text(0, QStringLiteral("CUSMAN")));
}

void TfrmKindBill::fillKindColumns(int row, const DataSet &goods, int g)
{
    const GlobalState &s = m_dm.state();
    // The stock's own price is used when two things agree: the kind names a price switch, and the
    // matching global setting is 1. An outgoing kind with OutPriceInCost and iOutPriceInCos at 0
    // still takes the column named by m_form.goodsPrice.
    const bool stockPrice = (m_form.priceSwitch == StockPriceSwitch::OutPriceInCost && s.iOutPriceInCos == 1)
                            || (m_form.priceSwitch == StockPriceSwitch::InPriceInCost && s.iInPriceInCos == 1);
    const Decimal price = goods.decimal(g, stockPrice ? QStringLiteral("SPPRICE") : QString::fromLatin1(m_form.goodsPrice));
    fillCells(row, m_form.goodsFills, goods, g, price);
}

void TfrmKindBill::showTotals(const LineCalc::Totals &totals)
{
    if (!fieldOf("BILLQTY"))
        return;   // a stock-taking has no totals
    fieldOf("BILLQTY")->setText(cellText(CellFormat::Count, totals.qty));
    fieldOf("BILLMONEY")->setText(cellText(CellFormat::Money, totals.amount));
    // Has to follow the two lines above, as updateDue() reads the amount back from the BILLMONEY
    // field.
    updateDue();
}

// Amount due is the total shown less the discount shown: 500 and 20 give 480. Without a YHMONEY
// field the due equals the total, and without YSMONEY nothing happens. A kind with YSMONEY must
// have BILLMONEY too.
void TfrmKindBill::updateDue()
{
    QLineEdit *due = fieldOf("YSMONEY");
    QLineEdit *discount = fieldOf("YHMONEY");
    if (due)
        due->setText(cellText(CellFormat::Money, LineCalc::number(fieldOf("BILLMONEY")->text())
                                                     - (discount ? LineCalc::number(discount->text()) : Decimal())));
}

void TfrmKindBill::applyOneKeyDiscount(const QString &text)
{
    // Lines without goods are passed over, so that empty rows do not end up holding a discount.
    // The amounts are recomputed once, after the last line.
    for (int r = 0; r < BillGrid::Lines; ++r)
        if (!strGrid()->text(r, QStringLiteral("SPCODE")).trimmed().isEmpty())
            strGrid()->setText(r, QStringLiteral("JK"), text);
    computeLines();
}

// Checks run from the cheapest to the most intrusive: handler, required fields, header rules, line
// completeness, rules for the whole bill, then the stock question. The first failure explains
// itself and returns false. The rules need a complete record, so the order of the steps should be
// kept.
bool TfrmKindBill::CheckBill()
{
    if (edtEmp()->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择经手人。"), Warn);
        // Picking an employee fills the field but the check still ends in false, so the clerk has
        // to start the save again.
        const QString name = pickEmployee();
        if (!name.isEmpty())
            edtEmp()->setText(name);
        return false;
    }
    for (const FieldCheck &c : m_form.checks) {
        const QString object = QString::fromLatin1(c.object);
        if (checkedText(object).isEmpty()) {
            ShowInfo(QString::fromUtf8(c.message), Warn);
            openPicker(object);
            return false;
        }
    }
    // Blank money fields become "0" before billOfForm() reads them below, so the record never gets
    // an empty text as an amount.
    for (const HeaderField &f : m_form.header)
        if (f.editor == FieldEditor::Money && field(QString::fromLatin1(f.object))->text().trimmed().isEmpty())
            field(QString::fromLatin1(f.object))->setText(QStringLiteral("0"));
    // Asked before the lines are looked at, so a problem in the header is reported ahead of an
    // incomplete line.
    if (const QString why = BillRecords::headerRefusal(kind(), billOfForm()); !why.isEmpty()) {
        ShowInfo(why, Warn);
        if (otherStock())
            openPicker(cbbStock()->objectName());
        return false;
    }
    if (!linesComplete()) {
        // the first incomplete line is named and its cell waits for the clerk
        const QPoint at = strGrid()->firstIncompleteCell();
        ShowInfo(at.y() < 0 ? QString::fromUtf8(m_form.linesIncomplete)
                            : QStringLiteral("第 %1 行：").arg(at.y() + 1) + QString::fromUtf8(m_form.linesIncomplete),
                 Warn);
        if (at.y() >= 0) {
            strGrid()->setFocus();
            strGrid()->setCurrentCell(at.y(), at.x());
        }
        return false;
    }
    // The second, wider question takes the lines into account, so it waits until they are known to
    // be complete.
    if (const QString why = BillRecords::refusal(kind(), billOfForm()); !why.isEmpty()) {
        ShowInfo(why, Warn);
        if (otherStock())
            openPicker(cbbStock()->objectName());
        return false;
    }
    // Placed last so the clerk is asked only about a bill that passes everything else. It applies
    // when the kind asks for stock and the setting is 1; each line with goods and a quantity that
    // CheckStock() reports is put to the clerk, and a single "no" stops the save.
    if (m_form.asksStock && m_dm.state().iStockTip == 1) {
        DbServices services(m_dm);
        for (int r = 0; r < BillGrid::Lines; ++r) {
            const QString code = strGrid()->text(r, QStringLiteral("SPCODE")).trimmed();
            const QString qty = strGrid()->text(r, QStringLiteral("SPQTY"));
            if (code.isEmpty() || qty.trimmed().isEmpty())
                continue;
            if (services.CheckStock(code, cbbStock()->currentText().trimmed(), LineCalc::number(qty))
                && !AskYesNo(QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？").arg(code), QStringLiteral("系统询问")))
                return false;
        }
    }
    return true;
}

BillRecord TfrmKindBill::billOfForm() const
{
    BillRecord b;
    b.code = edtCode()->text().trimmed();
    b.ownCode = edtMyCode()->text();
    b.date = dDate()->date();
    for (const HeaderField &f : m_form.header) {
        // Their fields show "code)name", which is not a value to store; the separate parts are
        // taken from the members after the loop.
        if (!f.column || f.editor == FieldEditor::Partner || f.editor == FieldEditor::Department)
            continue;
        const QString column = QString::fromLatin1(f.column);
        if (f.editor == FieldEditor::Warehouse)
            BillRecords::setHeaderValue(b, column, cbbStock()->currentText());
        else if (f.editor == FieldEditor::OtherWarehouse)
            BillRecords::setHeaderValue(b, column, otherStock()->currentText());
        else
            BillRecords::setHeaderValue(b, column, field(QString::fromLatin1(f.object))->text());
    }
    b.partnerCode = m_partnerCode;
    b.partnerName = m_partnerName;
    b.departmentId = m_deptId;
    b.departmentName = m_deptName;
    // Stands after the loop because the total and the discount reach the record there.
    if (kind().isTrade())
        b.due = b.total - b.billDiscount;   // the amount due is always the total less the discount
    const BillGrid *g = strGrid();
    const bool discounted = m_form.hasColumn(QStringLiteral("JKPRICE"));
    // a line is stored once its last computed cell is filled: the amount, or a count's difference
    const QString last = m_form.hasColumn(QStringLiteral("SPMONEY")) ? QStringLiteral("SPMONEY") : QStringLiteral("SPQTY");
    // Skipped rows leave no gap in the record: if rows 1 and 3 are filled, they become the first
    // and second entries of b.lines.
    for (int r = 0; r < BillGrid::Lines; ++r) {
        if (g->text(r, QStringLiteral("SPCODE")).trimmed().isEmpty() || g->text(r, last).trimmed().isEmpty())
            continue;
        BillLine l;
        for (const QString &column : g->columnNames())
            BillRecords::setLineValue(l, column, g->text(r, column));
        // Without a JKPRICE column nothing on the grid supplies a discounted price, so the plain
        // price stands in for it.
        if (!discounted)
            l.discountedPrice = l.price;   // a plain line: no discount
        b.lines.append(l);
    }
    return b;
}

bool TfrmKindBill::SaveAddBill()
{
    BillRecord b = billOfForm();
    const BillWriteResult r = BillRecords::saveNew(m_dm.connection(), kind(), b, m_dm.state().actor(), QDateTime::currentDateTime());
    if (!r.done()) {
        ShowOutcome(r);
        return false;
    }
    // The number is taken from the record after saveNew() and not from the window. Keeping it in
    // m_editedCode lets a later SaveEditBill() address the bill just stored.
    edtCode()->setText(b.code);
    m_editedCode = b.code;
    return true;
}

bool TfrmKindBill::SaveEditBill()
{
    BillRecord b = billOfForm();
    // The bill is addressed by the number remembered when it was loaded or first saved, whatever
    // the number field shows.
    b.code = m_editedCode;
    const BillWriteResult r = BillRecords::saveEdit(m_dm.connection(), kind(), b, m_dm.state().actor(), QDateTime::currentDateTime());
    if (!r.done()) {
        ShowOutcome(r);
        return false;
    }
    return true;
}

// Puts the window back to an empty bill of today. The constructor relies on it for the starting
// state, so header and grid must already be built.
bool TfrmKindBill::ClearBill()
{
    dDate()->setDate(QDate::currentDate());
    edtCode()->clear();
    edtMyCode()->clear();
    setPartner(QString(), QString());
    setDepartment(QString(), QString());
    for (const HeaderField &f : m_form.header) {
        QLineEdit *e = field(QString::fromLatin1(f.object));
        if (f.editor == FieldEditor::Text || f.editor == FieldEditor::Dictionary || f.editor == FieldEditor::Note
            || f.editor == FieldEditor::Person)
            e->clear();
        else if (f.editor == FieldEditor::Money || f.editor == FieldEditor::Computed)
            e->setText(cellText(qstrcmp(f.column, "BILLQTY") == 0 ? CellFormat::Count : CellFormat::Money, Decimal()));
    }
    // Comes after the loop, which blanks the Person fields and could otherwise wipe the default
    // handler.
    edtEmp()->setText(m_dm.state().DefaultEmp);
    cbbStock()->refill();
    // The list is refilled first because findText() searches its present entries. A default that
    // is not among them gives -1, the same "nothing chosen" as a kind without a default.
    cbbStock()->setCurrentIndex(m_form.defaultWarehouse ? cbbStock()->findText(m_dm.state().DefaultCK) : -1);
    if (otherStock()) {
        otherStock()->refill();
        otherStock()->setCurrentIndex(-1);
    }
    strGrid()->clearLines();
    m_editedCode.clear();
    clearState();
    return true;
}

// Shows a record in the window. Without the number it serves copying: number and own number stay
// blank and the date is today's, while the rest is taken over.
void TfrmKindBill::showBill(const BillRecord &b, bool withNumber)
{
    edtCode()->setText(withNumber ? b.code : QString());
    edtMyCode()->setText(withNumber ? b.ownCode : QString());
    dDate()->setDate(withNumber ? b.date : QDate::currentDate());
    for (const HeaderField &f : m_form.header) {
        if (!f.column || f.editor == FieldEditor::Partner || f.editor == FieldEditor::Department)
            continue;
        const QVariant v = BillRecords::headerValue(b, QString::fromLatin1(f.column));
        if (f.editor == FieldEditor::Warehouse || f.editor == FieldEditor::OtherWarehouse) {
            (f.editor == FieldEditor::Warehouse ? cbbStock() : otherStock())->choose(v.toString().trimmed());
            continue;
        }
        // The type of the value decides the display: a Decimal goes through cellText(), anything
        // else appears as plain text.
        const bool amount = v.metaType() == QMetaType::fromType<Decimal>();
        field(QString::fromLatin1(f.object))
            ->setText(amount ? cellText(qstrcmp(f.column, "BILLQTY") == 0 ? CellFormat::Count : CellFormat::Money, v.value<Decimal>())
                             : v.toString());
    }
    setPartner(b.partnerCode, b.partnerName, b.address, b.phone, b.contact);
    setDepartment(b.departmentId, b.departmentName);
    BillGrid *g = strGrid();
    g->clearLines();
    int last = 0;
    // Bounded by the grid as well as by the record; lines beyond the last grid row are not shown.
    for (int r = 0; r < b.lines.size() && r < BillGrid::Lines; ++r) {
        const BillLine &l = b.lines.at(r);
        for (const QString &column : g->columnNames()) {
            const QVariant v = BillRecords::lineValue(l, column);
            g->setText(r, column, v.metaType() == QMetaType::fromType<Decimal>() ? cellText(formatOf(column), v.value<Decimal>()) : v.toString());
        }
        last = l.sh;
    }
    // Numbers the free rows onward from the last line shown: if that line has number 3, the next
    // rows get 4, 5 and so on. A bill without lines starts at 1.
    for (int r = int(b.lines.size()); r < BillGrid::Lines; ++r)
        g->setText(r, QStringLiteral("SH"), QString::number(++last));
}

// Reads the bill before anything on screen changes, so a failed load leaves the window as it was.
// *loaded is written on success alone; callers must look at the result before using it.
bool TfrmKindBill::loadInto(const QString &billCode, bool withNumber, BillRecord *loaded)
{
    try {
        const BillRecord b = BillRecords::load(m_dm.connection(), kind(), billCode);
        showBill(b, withNumber);
        if (loaded)
            *loaded = b;
        return true;
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
        return false;
    }
}

void TfrmKindBill::EditRecord(const QString &billCode)
{
    TfrmBaseBillForm::EditRecord(billCode);
    // The number is remembered after a successful load, so a failed one does not make this bill
    // the target of SaveEditBill().
    if (loadInto(billCode, true))
        m_editedCode = edtCode()->text();
}

void TfrmKindBill::ViewRecord(const QString &billCode)
{
    TfrmBaseBillForm::ViewRecord(billCode);
    BillRecord b;
    // The record is fetched as well because the audited flag is not among the things showBill()
    // puts on screen.
    if (loadInto(billCode, true, &b))
        setAudited(b.audited);
}

void TfrmKindBill::CopyRecord(const QString &billCode)
{
    // Starts as a new bill and not as an edit, then fills in the source's content without its
    // number. Clearing m_editedCode makes sure no stored bill is tied to the copy.
    TfrmBaseBillForm::AddRecord();
    loadInto(billCode, false);
    m_editedCode.clear();
}

void TfrmKindBill::fillFromEarlierBill(const QString &kindCode)
{
    const EarlierSource *source = nullptr;
    for (const EarlierSource &s : m_form.earlier)
        if (kindCode == QLatin1String(s.kindCode))
            source = &s;
    if (!source)
        return;
    const DataSet lines = pickEarlierLines(kindCode);
    // A cancelled picker ends here, before the grid is cleared, so the present lines survive.
    if (lines.isEmpty())
        return;
    // the customer, the handler and the warehouse the bill has not got yet are the earlier bill's
    const BillKind *earlierKind = BillKinds::byCode(kindCode);
    // The first picked row names the earlier bill for the whole selection. Without that field the
    // header is left alone and just the lines are taken.
    const QString earlierCode = lines.hasField(QStringLiteral("BILLCODE")) ? lines.text(0, QStringLiteral("BILLCODE")).trimmed() : QString();
    if (earlierKind && !earlierCode.isEmpty()) {
        try {
            const BillRecord earlier = BillRecords::load(m_dm.connection(), *earlierKind, earlierCode);
            // Each of the three is filled in only where the window has none, so choices the clerk
            // already made are not overwritten.
            if (m_partnerCode.isEmpty() && !earlier.partnerCode.trimmed().isEmpty())
                setPartner(earlier.partnerCode, earlier.partnerName, earlier.address, earlier.phone, earlier.contact);
            if (QLineEdit *handler = fieldOf("BILLMAN"); handler && handler->text().trimmed().isEmpty())
                handler->setText(earlier.handler.trimmed());
            if (cbbStock()->currentText().trimmed().isEmpty() && !earlier.warehouse.trimmed().isEmpty())
                cbbStock()->choose(earlier.warehouse.trimmed());
        } catch (const DbError &e) {
            // Not fatal: the picked lines are already in hand, so they are still filled in below.
            ShowError(QStringLiteral("读取原单据失败：") + e.message(), QStringLiteral("错误提示"));
        }
    }
    strGrid()->clearLines();
    for (int r = 0; r < lines.rowCount() && r < BillGrid::Lines; ++r) {
        // The picker's data set names its fields by caption, so each grid column is looked up
        // through its Chinese heading. The columns particular to this source follow from
        // source->fills.
        for (const auto &[column, caption] : EarlierGoodsColumns)
            strGrid()->setText(r, QString::fromLatin1(column), lines.text(r, QString::fromUtf8(caption)).trimmed());
        fillCells(r, source->fills, lines, r);
    }
    computeLines();
}

void TfrmKindBill::lookupPrice()
{
    // One text does two jobs: being null it means the kind has no price lookup, otherwise it is
    // the message shown when no partner is chosen.
    if (!m_form.priceLookupMissing)
        return;
    if (m_partnerCode.isEmpty()) {
        ShowInfo(QString::fromUtf8(m_form.priceLookupMissing), QStringLiteral("友情提示"));
        return;
    }
    const int row = strGrid()->currentRow();
    // currentRow() is -1 when no cell is current; that ends in the same message as a row without
    // goods.
    const QString goods = row < 0 ? QString() : strGrid()->text(row, QStringLiteral("SPCODE")).trimmed();
    if (goods.isEmpty()) {
        ShowInfo(QStringLiteral("请选择该行的商品信息。"), QStringLiteral("友情提示"));
        return;
    }
    const QString price = pickPrice(goods);
    // An empty answer means no price was picked, and the line keeps its own.
    if (price.isEmpty())
        return;
    strGrid()->setText(row, QStringLiteral("SPPRICE"), price);
    computeLines();
}
