/*
 * Runs one entry window for every trade kind from a description: the constructor builds header,
 * menu and grid out of m_form, and later code looks fields up by column name rather than by
 * member. Edits to goods, prices or discounts end in computeLines, while showTotals writes the
 * sums into the header and updateDue derives the amount due from them. Saving gathers the widgets
 * into a TradeBill through billOfForm; loading goes the other way through loadInto and showBill.
 * m_partnerCode and m_partnerName hold the partner apart from the shown text, and m_editedCode
 * holds the number of the stored bill that an edit writes to.
 */
#include "bills/tradebill.h"

#include "bills/billgrid.h"
#include "bills/warehousebox.h"
#include "bills/selectbill.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/pickerdialogs.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>

namespace {
const QString Warn = QStringLiteral("系统警告");

// The columns of a line an earlier bill's picker names by caption.
const QList<QPair<const char *, const char *>> EarlierGoodsColumns = {
    {"SPCODE", "商品编码"}, {"SPNAME", "商品名称"}, {"SPKG", "规格型号"}, {"SPDW", "计量单位"},
    {"SPSN", "条形码"},     {"SPPINPAI", "品牌"},   {"SPCOLOR", "颜色"}};
} // namespace

TfrmTradeBill::TfrmTradeBill(Tdm &dm, const BillKind &kind, QWidget *parent)
    : TfrmBaseBillForm(dm, kind, parent), m_form(*TradeForms::of(kind))
{
    // The header comes first because the loop below looks up the widgets made here by their object
    // names.
    buildHeader(m_form.header);
    for (const HeaderField &f : m_form.header) {
        QLineEdit *e = field(QString::fromLatin1(f.object));
        // textEdited fires for typing only, so the setText calls of ClearBill and showBill do not
        // start a calculation halfway through filling the form.
        if (f.editor == FieldEditor::Money)
            connect(e, &QLineEdit::textEdited, this, [this] { updateDue(); });
        else if (f.editor == FieldEditor::OneKeyDiscount)
            connect(e, &QLineEdit::textEdited, this, &TfrmTradeBill::applyOneKeyDiscount);
    }
    for (const EarlierSource &source : m_form.earlier)
        moreMenu()->addAction(QString::fromUtf8(source.menu), this,
                              [this, code = QString::fromLatin1(source.kindCode)] { fillFromEarlierBill(code); });

    // The default pickers read m_partnerCode and m_kind when they are called, not now, so a price
    // lookup sees the partner chosen at that moment.
    pickPartner = [this] { return TfrmSelectCustom::pick(m_dm, this); };
    pickEarlierLines = [this](const QString &kindCode) { return TfrmSelectDBill::pick(m_dm, kindCode, this); };
    pickPrice = [this](const QString &goodsCode) { return TfrmQueryPrice::pick(m_dm, m_kind.codeText(), goodsCode, m_partnerCode, this); };
    buildGrid(m_form.grid);
    // Comes last because it writes to the header fields and the grid. Inside a constructor the
    // call reaches this class's ClearBill, not an override further down.
    ClearBill();
}

// Compares the column names by content, and skips header fields that have no column. updateDue
// copes with a null result; setPartner and showTotals do not test for it, so a kind's header must
// list CUSNAME, CUSADDR, CUSPHONE, CUSMAN, BILLQTY and BILLMONEY.
QLineEdit *TfrmTradeBill::fieldOf(const char *column) const
{
    for (const HeaderField &f : m_form.header)
        if (f.column && qstrcmp(f.column, column) == 0)
            return field(QString::fromLatin1(f.object));
    return nullptr;
}

void TfrmTradeBill::setPartner(const QString &code, const QString &name, const QString &address, const QString &phone,
                               const QString &contact)
{
    m_partnerCode = code.trimmed();
    m_partnerName = name.trimmed();
    // The joined text is for display only: code "K01" and name "North" show as "K01)North".
    // billOfForm takes both from the members, so the text never has to be split. Without a code
    // the field stays empty, even if a name was given.
    fieldOf("CUSNAME")->setText(m_partnerCode.isEmpty() ? QString() : m_partnerCode + u')' + m_partnerName);
    fieldOf("CUSADDR")->setText(address.trimmed());
    fieldOf("CUSPHONE")->setText(phone.trimmed());
    fieldOf("CUSMAN")->setText(contact.trimmed());
}

void TfrmTradeBill::choosePartner()
{
    const DataSet chosen = pickPartner();
    // An empty result means nothing was picked; the present partner stays.
    if (chosen.isEmpty())
        return;
    setPartner(chosen.text(0, QStringLiteral("CUSCODE")), chosen.text(0, QStringLiteral("CUSNAME")), chosen.text(0, QStringLiteral("CUSADDR")),
               chosen.text(0, QStringLiteral("CUSPHONE")), chosen.text(0, QStringLiteral("CUSMAN")));
}

void TfrmTradeBill::fillKindColumns(int row, const DataSet &goods, int g)
{
    const GlobalState &s = m_dm.state();
    // The stock price SPPRICE is used only if the kind names a switch and the matching global
    // setting is 1. A kind with OutPriceInCost while iOutPriceInCos is 0 takes the column named by
    // goodsPrice instead.
    const bool stockPrice = (m_form.priceSwitch == StockPriceSwitch::OutPriceInCost && s.iOutPriceInCos == 1)
                            || (m_form.priceSwitch == StockPriceSwitch::InPriceInCost && s.iInPriceInCos == 1);
    const Decimal price = goods.decimal(g, stockPrice ? QStringLiteral("SPPRICE") : QString::fromLatin1(m_form.goodsPrice));
    fillCells(row, m_form.goodsFills, goods, g, price);
}

void TfrmTradeBill::showTotals(const LineCalc::Totals &totals)
{
    fieldOf("BILLQTY")->setText(cellText(CellFormat::Count, totals.qty));
    fieldOf("BILLMONEY")->setText(cellText(CellFormat::Money, totals.amount));
    // Must follow the BILLMONEY line, because updateDue reads the total back from that field's
    // text.
    updateDue();
}

// Works from the field texts, so it serves a typed discount and new totals alike. A total of 500
// with a discount of 20 gives 480; a kind without YHMONEY counts the discount as zero, and one
// without YSMONEY shows nothing.
void TfrmTradeBill::updateDue()
{
    QLineEdit *due = fieldOf("YSMONEY");
    QLineEdit *discount = fieldOf("YHMONEY");
    if (due)
        due->setText(cellText(CellFormat::Money, LineCalc::number(fieldOf("BILLMONEY")->text())
                                                     - (discount ? LineCalc::number(discount->text()) : Decimal())));
}

void TfrmTradeBill::applyOneKeyDiscount(const QString &text)
{
    // Rows without goods keep their discount cell, so blank rows stay blank. The lines are
    // computed once, after all discounts are in place.
    for (int r = 0; r < BillGrid::Lines; ++r)
        if (!strGrid()->text(r, QStringLiteral("SPCODE")).trimmed().isEmpty())
            strGrid()->setText(r, QStringLiteral("JK"), text);
    computeLines();
}

// Stops at the first check that fails. Even when the user fills the gap in the picker offered
// here, the result is false, so the save has to be started again.
bool TfrmTradeBill::CheckBill()
{
    if (edtEmp()->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择经手人。"), Warn);
        const QString name = pickEmployee();
        if (!name.isEmpty())
            edtEmp()->setText(name);
        return false;
    }
    if (m_partnerCode.isEmpty()) {
        ShowInfo(QString::fromUtf8(m_form.partnerMissing), Warn);
        choosePartner();
        return false;
    }
    if (cbbStock()->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择仓库"), Warn);
        FillCkInfo();
        cbbStock()->showPopup();
        return false;
    }
    // Blank money fields become a visible "0" before billOfForm reads them, so an untouched
    // discount counts as none.
    for (const HeaderField &f : m_form.header)
        if (f.editor == FieldEditor::Money && field(QString::fromLatin1(f.object))->text().trimmed().isEmpty())
            field(QString::fromLatin1(f.object))->setText(QStringLiteral("0"));
    if (!linesComplete()) {
        ShowInfo(QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息"), Warn);
        return false;
    }
    // Both the kind and the global setting must ask for the stock question; otherwise the lines
    // are not compared with the stock.
    if (m_form.asksStock && m_dm.state().iStockTip == 1) {
        DbServices services(m_dm);
        for (int r = 0; r < BillGrid::Lines; ++r) {
            const QString code = strGrid()->text(r, QStringLiteral("SPCODE")).trimmed();
            const QString qty = strGrid()->text(r, QStringLiteral("SPQTY"));
            if (code.isEmpty() || qty.trimmed().isEmpty())
                continue;
            // A true result from CheckStock leads to the question. Yes moves on to the next line,
            // so several questions can follow each other; the first No gives up the save.
            if (services.CheckStock(code, cbbStock()->currentText().trimmed(), LineCalc::number(qty))
                && !AskYesNo(QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？").arg(code), QStringLiteral("系统询问")))
                return false;
        }
    }
    return true;
}

TradeBill TfrmTradeBill::billOfForm() const
{
    TradeBill b;
    b.code = edtCode()->text().trimmed();
    b.ownCode = edtMyCode()->text();
    b.date = dDate()->date();
    // Partner and warehouse are left out here: the partner field shows code and name joined, and
    // the warehouse sits in the combo box. Both are set separately below.
    for (const HeaderField &f : m_form.header)
        if (f.column && f.editor != FieldEditor::Partner && f.editor != FieldEditor::Warehouse)
            TradeBills::setHeaderValue(b, QString::fromLatin1(f.column), field(QString::fromLatin1(f.object))->text());
    b.partnerCode = m_partnerCode;
    b.partnerName = m_partnerName;
    b.warehouse = cbbStock()->currentText();
    // Has to stay after the header loop, the only step here that can fill total and billDiscount.
    // With 500 and 20 the bill carries 480, whatever the due field shows.
    b.due = b.total - b.billDiscount;   // the amount due is always the total less the discount
    const BillGrid *g = strGrid();
    const bool discounted = m_form.hasColumn(QStringLiteral("JKPRICE"));
    // A row counts as a line only with both a goods code and an amount, so gaps between rows are
    // dropped and the bill's lines close up.
    for (int r = 0; r < BillGrid::Lines; ++r) {
        if (g->text(r, QStringLiteral("SPCODE")).trimmed().isEmpty() || g->text(r, QStringLiteral("SPMONEY")).trimmed().isEmpty())
            continue;
        TradeLine l;
        for (const QString &column : g->columnNames())
            TradeBills::setLineValue(l, column, g->text(r, column));
        if (!discounted)
            l.discountedPrice = l.price;   // a plain line: no discount
        b.lines.append(l);
    }
    return b;
}

bool TfrmTradeBill::SaveAddBill()
{
    TradeBill b = billOfForm();
    const BillWriteResult r = TradeBills::saveNew(m_dm.connection(), kind(), b, m_dm.state().sUserName, QDateTime::currentDateTime());
    if (!r.done()) {
        ShowOutcome(r);
        return false;
    }
    // The bill's number goes back into the form and into m_editedCode, so a later SaveEditBill
    // writes to this same bill.
    edtCode()->setText(b.code);
    m_editedCode = b.code;
    return true;
}

bool TfrmTradeBill::SaveEditBill()
{
    TradeBill b = billOfForm();
    // The number remembered at loading or at the first save replaces the field's text, so a
    // changed number field cannot turn the edit towards another bill.
    b.code = m_editedCode;
    const BillWriteResult r = TradeBills::saveEdit(m_dm.connection(), kind(), b, m_dm.state().sUserName, QDateTime::currentDateTime());
    if (!r.done()) {
        ShowOutcome(r);
        return false;
    }
    return true;
}

bool TfrmTradeBill::ClearBill()
{
    dDate()->setDate(QDate::currentDate());
    edtCode()->clear();
    edtMyCode()->clear();
    setPartner(QString(), QString());
    for (const HeaderField &f : m_form.header) {
        QLineEdit *e = field(QString::fromLatin1(f.object));
        // Text-like fields become empty, while money and computed fields show a formatted zero, so
        // that later reads find a number. BILLQTY is a count and gets the count format.
        if (f.editor == FieldEditor::Text || f.editor == FieldEditor::Dictionary || f.editor == FieldEditor::Note)
            e->clear();
        else if (f.editor == FieldEditor::Money || f.editor == FieldEditor::Computed)
            e->setText(cellText(qstrcmp(f.column, "BILLQTY") == 0 ? CellFormat::Count : CellFormat::Money, Decimal()));
    }
    edtEmp()->setText(m_dm.state().DefaultEmp);
    // The list is read before the default is searched in it. If DefaultCK is not found, findText
    // gives -1 and no warehouse is selected.
    cbbStock()->refill();
    cbbStock()->setCurrentIndex(cbbStock()->findText(m_dm.state().DefaultCK));
    strGrid()->clearLines();
    m_editedCode.clear();
    clearState();
    return true;
}

// Without withNumber the bill serves as a pattern for a new one: both numbers stay blank and the
// date is today, but partner, amounts and lines are taken over.
void TfrmTradeBill::showBill(const TradeBill &b, bool withNumber)
{
    edtCode()->setText(withNumber ? b.code : QString());
    edtMyCode()->setText(withNumber ? b.ownCode : QString());
    dDate()->setDate(withNumber ? b.date : QDate::currentDate());
    for (const HeaderField &f : m_form.header) {
        if (!f.column || f.editor == FieldEditor::Partner || f.editor == FieldEditor::Warehouse)
            continue;
        const QVariant v = TradeBills::headerValue(b, QString::fromLatin1(f.column));
        // The type of the value decides how it is shown: decimals go through cellText, everything
        // else is shown as plain text.
        const bool amount = v.metaType() == QMetaType::fromType<Decimal>();
        field(QString::fromLatin1(f.object))
            ->setText(amount ? cellText(qstrcmp(f.column, "BILLQTY") == 0 ? CellFormat::Count : CellFormat::Money, v.value<Decimal>())
                             : v.toString());
    }
    setPartner(b.partnerCode, b.partnerName, b.address, b.phone, b.contact);
    cbbStock()->choose(b.warehouse);
    BillGrid *g = strGrid();
    g->clearLines();
    int last = 0;
    for (int r = 0; r < b.lines.size() && r < BillGrid::Lines; ++r) {
        const TradeLine &l = b.lines.at(r);
        for (const QString &column : g->columnNames()) {
            const QVariant v = TradeBills::lineValue(l, column);
            g->setText(r, column, v.metaType() == QMetaType::fromType<Decimal>() ? cellText(formatOf(column), v.value<Decimal>()) : v.toString());
        }
        last = l.sh;
    }
    // The rows after the bill's lines continue its numbering: if the last line has sh 3, the next
    // rows get 4, 5 and so on. A bill without lines starts at 1.
    for (int r = int(b.lines.size()); r < BillGrid::Lines; ++r)
        g->setText(r, QStringLiteral("SH"), QString::number(++last));
}

// Reads the bill completely before touching the form, so a DbError from the load leaves the shown
// data as it was. `loaded` is filled only on success.
bool TfrmTradeBill::loadInto(const QString &billCode, bool withNumber, TradeBill *loaded)
{
    try {
        const TradeBill b = TradeBills::load(m_dm.connection(), kind(), billCode);
        showBill(b, withNumber);
        if (loaded)
            *loaded = b;
        return true;
    } catch (const DbError &e) {
        ShowError(e.message(), QStringLiteral("错误提示"));
        return false;
    }
}

void TfrmTradeBill::EditRecord(const QString &billCode)
{
    TfrmBaseBillForm::EditRecord(billCode);
    // m_editedCode is set only after a successful load, so a failed one does not make the
    // requested number the target of a save.
    if (loadInto(billCode, true))
        m_editedCode = edtCode()->text();
}

void TfrmTradeBill::ViewRecord(const QString &billCode)
{
    TfrmBaseBillForm::ViewRecord(billCode);
    // The copy of the loaded bill is needed for its audited flag, which showBill does not put into
    // a field.
    TradeBill b;
    if (loadInto(billCode, true, &b))
        setAudited(b.audited);
}

void TfrmTradeBill::CopyRecord(const QString &billCode)
{
    // A copy starts as a new record, not as an edit. Clearing m_editedCode afterwards cuts the tie
    // to any stored bill.
    TfrmBaseBillForm::AddRecord();
    loadInto(billCode, false);
    m_editedCode.clear();
}

void TfrmTradeBill::fillFromEarlierBill(const QString &kindCode)
{
    const EarlierSource *source = nullptr;
    for (const EarlierSource &s : m_form.earlier)
        if (kindCode == QLatin1String(s.kindCode))
            source = &s;
    // A kind code that m_form does not list is ignored before any picker opens.
    if (!source)
        return;
    const DataSet lines = pickEarlierLines(kindCode);
    // The grid is emptied only once lines were chosen, so cancelling the picker keeps what was
    // entered.
    if (lines.isEmpty())
        return;
    strGrid()->clearLines();
    for (int r = 0; r < lines.rowCount() && r < BillGrid::Lines; ++r) {
        for (const auto &[column, caption] : EarlierGoodsColumns)
            strGrid()->setText(r, QString::fromLatin1(column), lines.text(r, QString::fromUtf8(caption)).trimmed());
        // The goods columns above are common to all sources; the remaining cells follow the fills
        // of this source.
        fillCells(r, source->fills, lines, r);
    }
    computeLines();
}

void TfrmTradeBill::lookupPrice()
{
    // The partner is checked first because the default pickPrice searches by partner as well as by
    // goods.
    if (m_partnerCode.isEmpty()) {
        ShowInfo(QString::fromUtf8(m_form.priceLookupMissing), QStringLiteral("友情提示"));
        return;
    }
    const int row = strGrid()->currentRow();
    // A negative row means no current cell; it is treated like a row without goods.
    const QString goods = row < 0 ? QString() : strGrid()->text(row, QStringLiteral("SPCODE")).trimmed();
    if (goods.isEmpty()) {
        ShowInfo(QStringLiteral("请选择该行的商品信息。"), QStringLiteral("友情提示"));
        return;
    }
    const QString price = pickPrice(goods);
    // An empty text means no price was chosen, and the line keeps its own.
    if (price.isEmpty())
        return;
    strGrid()->setText(row, QStringLiteral("SPPRICE"), price);
    computeLines();
}
