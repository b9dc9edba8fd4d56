/*
 * Fills, checks and stores the form for one goods item, and drives the goods list that opens this
 * form. The form keeps most input boxes in a hash keyed by database column, and layout, checking,
 * loading and saving reach them through those keys. CheckData() settles the input, then AddData()
 * or EditData() turns the boxes into a GoodsRecord through record(). In the list, the batch
 * actions ask their questions, then meet in runOnPage(), which writes one column for the ticked
 * rows or the loaded page and fetches the page again. Both windows take display patterns and
 * settings from the shared session state.
 */
#include "masterdata/goodslist.h"

#include "common/dialoghelpers.h"
#include "printing/barcodelabels.h"

#include "common/messagebox.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "masterdata/classselect.h"
#include "masterdata/goods.h"
#include "masterdata/groupdialog.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/inifile.h"
#include "text/pinyin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
const QString Warning = QStringLiteral("系统警告");
const QString Enabled = QStringLiteral("启用");
const QString Disabled = QStringLiteral("停用");
const QString Table = MasterLists::Goods.tableName();
const QString Classes = QStringLiteral("ZlSpClass");
const QStringList PriceColumns{QStringLiteral("SPINPRICE"), QStringLiteral("SPOUTPRICE")};
const QStringList LimitColumns{QStringLiteral("SPHI"), QStringLiteral("SPLOW")};

// The dialog's boxes after the class and state, with their captions and the dictionary type
// their button picks from (0: none).
const struct
{
    // Serves as the key in m_boxes and as the field name for the caption lookup, so it has to
    // match the strings used in record() and LoadData().
    const char *column;
    const char *caption;
    int dictionary;
} kBoxes[] = {{"SPDW", "计量单位", 6},   {"SPKG", "商品规格", 3},   {"SPPINPAI", "品牌名称", 2}, {"SPCOLOR", "商品颜色", 1},
              {"SPSN", "条形码", 0},     {"SPINPRICE", "成本单价", 0}, {"SPOUTPRICE", "送货单价", 0}, {"SPHI", "库存上限", 0},
              {"SPLOW", "库存下限", 0}};

// Text that Decimal::parse() does not accept counts as zero without a message, so a caller cannot
// tell it from an entered zero.
Decimal numberIn(const QLineEdit *box)
{
    return Decimal::parse(box->text()).value_or(Decimal());
}
} // namespace

// Builds the boxes first and the rows afterwards, because captions, validators and picker buttons
// all look the boxes up in m_boxes.
TfrmEditSp::TfrmEditSp(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_inUse(new QComboBox(this)), m_class(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmEditSp"));
    setWindowTitle(QStringLiteral("商品资料"));
    setAutoCode({QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S"), &GlobalState::AutoSpCode,
                 QStringLiteral("自动编码"), QStringLiteral("AutoSpCode")});
    m_recode = addRecodeButton(Goods::references(), Goods::own(),
                               QStringLiteral("编码修改成功，刷新商品资料窗口将会看到已修改的编码。"));
    // These two stay out of kBoxes because their rows stand apart: the name comes first and the
    // note last, with the class, the state and the kBoxes rows between them.
    for (const char *column : {"SPNAME", "SPNOTE"})
        m_boxes.insert(QString::fromLatin1(column), new QLineEdit(this));
    for (const auto &b : kBoxes)
        m_boxes.insert(QString::fromLatin1(b.column), new QLineEdit(this));
    m_boxes.value(QStringLiteral("SPNAME"))->setObjectName(QStringLiteral("edtName"));
    // the number fields take digits and a point only
    for (const QString &column : PriceColumns + LimitColumns)
        m_boxes.value(column)->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), m_boxes.value(column)));
    // record() and CheckData() compare the chosen text with these same constants, so the entries
    // must stay identical to them. A new item starts as enabled.
    m_inUse->addItems({Disabled, Enabled});
    m_inUse->setCurrentText(Enabled);
    m_class->setObjectName(QStringLiteral("edtClass"));
    m_pinyin = pinyinFor(m_boxes.value(QStringLiteral("SPNAME")));

    // Looks up the caption kept for a column of the goods table and hands over the built-in text
    // as the fallback.
    const auto caption = [this](const QString &field, const QString &fallback) {
        return m_services.GetFieldInfoOnlyOne(fallback, {Table, field, {}});
    };
    const auto withButton = [](QWidget *field, const std::function<void()> &pick) { return PickerRow(field, pick); };
    codeLabel()->setText(caption(QStringLiteral("SPCODE"), QStringLiteral("商品编码")));
    auto *form = new QFormLayout;
    form->addRow(caption(QStringLiteral("SPNAME"), QStringLiteral("商品名称")), m_boxes.value(QStringLiteral("SPNAME")));
    form->addRow(QStringLiteral("所属类别"), classRow(m_class, Classes));
    form->addRow(caption(QStringLiteral("SPSTATE"), QStringLiteral("使用状态 ")), m_inUse);
    for (const auto &b : kBoxes) {
        QLineEdit *edit = m_boxes.value(QString::fromLatin1(b.column));
        const QString label = caption(QString::fromLatin1(b.column), QString::fromUtf8(b.caption));
        // Type 0 gives a plain row, as for SPSN. Another type, such as 6 for SPDW, adds a button
        // that opens the dictionary of that type.
        if (b.dictionary == 0) {
            form->addRow(label, edit);
            continue;
        }
        const int type = b.dictionary;
        form->addRow(label, withButton(edit, [this, edit, type] {
                         // chooseEntry is read when the button is clicked, not while the row is
                         // built. It can therefore be assigned at the end of this constructor or
                         // replaced later.
                         const QString chosen = chooseEntry(type);
                         // An empty answer means the picker was cancelled, and the text already in
                         // the box stays.
                         if (!chosen.isEmpty())
                             edit->setText(chosen);
                     }));
    }
    form->addRow(caption(QStringLiteral("IMCODE"), QStringLiteral("拼音简码")), m_pinyin);
    form->addRow(caption(QStringLiteral("SPNOTE"), QStringLiteral("备注")), m_boxes.value(QStringLiteral("SPNOTE")));
    fieldsLayout()->addLayout(form);
    setMinimumWidth(440);

    // The result of ShowME() is not needed: it empties FClassName before the dialog opens, and
    // only a completed choice fills it, so closing the picker yields an empty string.
    chooseEntry = [this](int type) {
        TfrmGroup picker(m_dm, this);
        picker.ShowME(type);
        return picker.FClassName;
    };
}

// Derived from the same pattern that LoadData() formats prices with, so a change of PriceSet
// affects both the display and the decimals handed to Goods::add() and Goods::update().
int TfrmEditSp::priceDecimals() const
{
    return Decimal::decimalsOfPattern(m_state.PriceSet);
}

// Counterpart of priceDecimals() for the stock limits, which follow the count pattern.
int TfrmEditSp::countDecimals() const
{
    return Decimal::decimalsOfPattern(m_state.CountSet);
}

// Collects the form into one record. The code is a parameter because the two savers get it
// differently: AddData() from codeForSave(), EditData() from the locked code box. Texts are taken
// as typed, without trimming.
GoodsRecord TfrmEditSp::record(const QString &code) const
{
    GoodsRecord r;
    r.code = code;
    r.name = box(QStringLiteral("SPNAME"))->text();
    r.specification = box(QStringLiteral("SPKG"))->text();
    r.unit = box(QStringLiteral("SPDW"))->text();
    r.brand = box(QStringLiteral("SPPINPAI"))->text();
    r.colour = box(QStringLiteral("SPCOLOR"))->text();
    r.barcode = box(QStringLiteral("SPSN"))->text();
    r.note = box(QStringLiteral("SPNOTE"))->text();
    r.pinyin = m_pinyin->text();
    // The class box holds the id, a closing bracket and the name. From "12)Tools" the part before
    // the bracket is "12", which gives 12. Text with no number there gives 0, since toInt()
    // returns 0 on failure.
    r.classId = m_class->text().section(u')', 0, 0).toInt();
    r.costPrice = numberIn(box(QStringLiteral("SPINPRICE")));
    r.salePrice = numberIn(box(QStringLiteral("SPOUTPRICE")));
    r.upperLimit = numberIn(box(QStringLiteral("SPHI")));
    r.lowerLimit = numberIn(box(QStringLiteral("SPLOW")));
    r.inUse = m_inUse->currentText() == Enabled;
    return r;
}

// Works from cheap checks to questions: required fields, blank numbers, duplicates, barcode
// doubts, and last the confirmation for a disabled item. The first failure or refused question
// returns false. Blank numbers already filled in stay filled, even when a later step refuses.
bool TfrmEditSp::CheckData()
{
    QLineEdit *name = box(QStringLiteral("SPNAME"));
    // Only a new item can have its code made automatically. In that case the code box may be blank
    // and is also left out of the duplicate check below.
    const bool autoCode = autoCodeBox()->isChecked() && FOpt == TOpType::otAdd;
    if (!noneBlank({{!autoCode && edtCode()->text().trimmed().isEmpty(), QStringLiteral("商品编码不能为空。"), edtCode()},
                    {name->text().trimmed().isEmpty(), QStringLiteral("商品名称不能为空。"), name},
                    {m_class->text().trimmed().isEmpty(), QStringLiteral("该商品所属类别不能为空。")},
                    {m_inUse->currentText().isEmpty(), QStringLiteral("使用状态不能为空。"), nullptr, m_inUse}}))
        return false;
    // blank numbers are zero in their display format
    for (const QString &column : PriceColumns + LimitColumns)
        if (box(column)->text().trimmed().isEmpty())
            box(column)->setText(Decimal().format(PriceColumns.contains(column) ? m_state.PriceSet : m_state.CountSet));
    Connection &db = m_dm.connection();
    // Duplicates are looked for only when adding. Name and specification are each tested only
    // while their setting is 1, and a blank specification is not tested.
    if (FOpt == TOpType::otAdd) {
        // Building the array runs every lookup that its conditions let through, before any message
        // appears. The loop then reports just the first duplicate in this order: code, name,
        // specification.
        const struct
        {
            bool taken;
            const char *message;
        } unique[] = {
            {!autoCode && Goods::exists(db, edtCode()->text()),
             "注：商品编号具有唯一性，不能重复。系统已存在了相同的商品资料编码，请重新录入。"},
            {m_state.SameSpName == 1 && Goods::nameTaken(db, name->text()), "已存在相同商品名称， 不能录入。"},
            {m_state.SameSpKg == 1 && !box(QStringLiteral("SPKG"))->text().trimmed().isEmpty()
                 && Goods::specificationTaken(db, box(QStringLiteral("SPKG"))->text()),
             "已存在相同商品规格， 不能录入。"},
        };
        for (const auto &u : unique)
            if (u.taken) {
                ShowInfo(QString::fromUtf8(u.message), Warning);
                edtCode()->selectAll();
                return false;
            }
    }
    // a barcode to look at again: the user may keep it
    const QString barcode = box(QStringLiteral("SPSN"))->text().trimmed();
    // The list starts with the check digit's text even if that is empty; the removeAll() below
    // drops empty entries, so an empty list means there is nothing to ask.
    QStringList doubts{Goods::checkDigitWarning(barcode)};
    // An edit also passes the item's own code, so that the item is not taken for another owner of
    // its barcode. A new item has no stored code to pass.
    if (const QString owner = Goods::barcodeOwner(db, barcode, FOpt == TOpType::otAdd ? QString() : edtCode()->text()); !owner.isEmpty())
        doubts << QStringLiteral("条形码“%1”已用于商品 %2").arg(barcode, owner);
    doubts.removeAll(QString());
    // Both doubts go into a single question, so the user answers once. On a refusal the focus
    // returns to the barcode.
    if (!doubts.isEmpty() && !AskYesNo(doubts.join(QStringLiteral("；\n")) + QStringLiteral("。\n是否仍然保存？"))) {
        box(QStringLiteral("SPSN"))->setFocus();
        return false;
    }
    // Depends only on the state now chosen, so saving an item that was disabled before asks again.
    if (m_inUse->currentText() == Disabled
        && !AskYesNo(QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？")))
        return false;
    return true;
}

// codeForSave() is called inside the lambda, so the code is settled at the moment of storing and
// not when the checks run.
bool TfrmEditSp::AddData()
{
    return storeOrWarn([this] {
        Goods::add(m_dm.connection(), record(codeForSave()), m_state.actor(), QDateTime::currentDateTime(), priceDecimals(),
                   countDecimals());
    });
}

// The code names the stored item to update. LoadData() put it into the box and disabled the box,
// so it still is the loaded one.
bool TfrmEditSp::EditData()
{
    return storeOrWarn([this] {
        Goods::update(m_dm.connection(), record(edtCode()->text()), m_state.actor(), QDateTime::currentDateTime(),
                      priceDecimals(), countDecimals());
    });
}

// Reads the record before touching a box, so an exception from Goods::load() leaves the form as it
// was and goes on to the caller.
void TfrmEditSp::LoadData(const QString &code)
{
    const GoodsRecord r = Goods::load(m_dm.connection(), code);
    edtCode()->setText(r.code);
    // EditData() finds the item by this text, so it must not be edited by hand. Changing a code is
    // the job of the recode button.
    edtCode()->setEnabled(false);
    const QList<QPair<QString, QString>> texts{{QStringLiteral("SPNAME"), r.name},   {QStringLiteral("SPKG"), r.specification},
                                               {QStringLiteral("SPDW"), r.unit},     {QStringLiteral("SPPINPAI"), r.brand},
                                               {QStringLiteral("SPCOLOR"), r.colour}, {QStringLiteral("SPSN"), r.barcode},
                                               {QStringLiteral("SPNOTE"), r.note}};
    for (const auto &[column, text] : texts)
        box(column)->setText(text);
    // Numbers get the same patterns that CheckData() uses for blank ones, so loaded and defaulted
    // values look alike.
    box(QStringLiteral("SPINPRICE"))->setText(r.costPrice.format(m_state.PriceSet));
    box(QStringLiteral("SPOUTPRICE"))->setText(r.salePrice.format(m_state.PriceSet));
    box(QStringLiteral("SPHI"))->setText(r.upperLimit.format(m_state.CountSet));
    box(QStringLiteral("SPLOW"))->setText(r.lowerLimit.format(m_state.CountSet));
    // Turns the stored id back into the text form that record() takes apart, so the number has to
    // stand before the first closing bracket.
    m_class->setText(m_services.GetZlClassCodeAndName(Classes, r.classId));
    m_inUse->setCurrentText(r.inUse ? Enabled : Disabled);
    // Comes after the name has been set, so the stored code is what ends up in the box, even if
    // the change of name put something else there.
    m_pinyin->setText(r.pinyin);
    box(QStringLiteral("SPNAME"))->setFocus();
}

// ---------------------------------------------------------------------------------------------

TfrmZlSp::TfrmZlSp(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoLeftManager(dm, dm.q(QStringLiteral("fdSpInfo")), QStringLiteral("mmSpInfo"),
                                  QStringLiteral("商品资料管理"), parent),
      m_hideDisabled(new QCheckBox(QStringLiteral("不显示已停用商品"), this))
{
    setObjectName(QStringLiteral("frmZlSp"));
    offerImport(ImportKind::Goods);
    m_hideDisabled->setObjectName(QStringLiteral("cbxSpState"));
    // Set before the signal is connected below; besides, setChecked() does not emit clicked().
    // Opening the window therefore neither writes the setting nor triggers a refresh.
    m_hideDisabled->setChecked(dm.state().SpState == 1);
    auto *labels = new QPushButton(QStringLiteral("打印标签条码"), this);
    labels->setObjectName(QStringLiteral("btnPrintBarCode"));
    searchRow()->addWidget(labels);
    connect(labels, &QPushButton::clicked, this, [this] {
        TfrmPrintBarCode dialog(m_dm, this);
        dialog.exec();
    });
    offerTicks(searchRow(), QStringLiteral("多项选择后可以点击工具条的【更多】按钮执行批量操作菜单或批量删除"));
    searchRow()->addWidget(m_hideDisabled);
    // The choice goes to the session state for windows opened later and to the settings file for
    // the next start. The refresh comes last and works with the new state of the box, which
    // definition() reads.
    connect(m_hideDisabled, &QCheckBox::clicked, this, [this](bool on) {
        m_dm.state().SpState = on ? 1 : 0;
        IniWrite(m_dm.state().settingsPath(), QStringLiteral("SysSet"), QStringLiteral("SpState"),
                 on ? QStringLiteral("1") : QStringLiteral("0"));
        refresh(QString());
    });
    const GlobalState &g = dm.state();
    for (const QString &column : PriceColumns)
        grid()->dataModel()->setColumnPattern(column, g.PriceSet);
    for (const QString &column : LimitColumns)
        grid()->dataModel()->setColumnPattern(column, g.CountSet);
    // Virtual calls made while a base constructor runs do not reach this class, so whatever
    // depends on its FillQueryFields() has to be started from here.
    refillFields();
    setClassTable(Classes);
    moreMenu()->addAction(QStringLiteral("生成拼音简码"), this, &TfrmZlSp::generatePinyin);
    QMenu *batch = moreMenu()->addMenu(QStringLiteral("批量操作"));
    batch->addAction(QStringLiteral("批量停用当前表格中的商品"), this, [this] { setStateOfPage(false); });
    batch->addAction(QStringLiteral("批量启用当前表格中的商品"), this, [this] { setStateOfPage(true); });
    batch->addAction(QStringLiteral("批量设置当前表格商品的上限"), this, [this] { setLimitOfPage(true); });
    batch->addAction(QStringLiteral("批量设置当前表格商品的下限"), this, [this] { setLimitOfPage(false); });
    batch->addAction(QStringLiteral("批量设置当前表格商品的分类"), this, &TfrmZlSp::setClassOfPage);

    // The text is returned unparsed; setLimitOfPage() judges it. Cancelling is reported through
    // ok, so an empty text that was confirmed remains distinguishable.
    askNumber = [this](const QString &prompt, bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("请输入一个数值"), prompt, QLineEdit::Normal, QString(), ok);
    };
    chooseClass = [this] {
        TfrmClassSelect select(m_dm.connection(), this);
        select.ShowMe(Classes);
        return select.GetClass();
    };
}

// Built anew on each call, so inUseOnly follows the current state of the check box.
ListDefinition TfrmZlSp::definition() const
{
    return {.list = &MasterLists::Goods,
            .inUseOnly = m_hideDisabled->isChecked(),
            .noRecord = QStringLiteral("当前没有商品记录。"),
            .deleteQuestion = QStringLiteral("是否真的要删除当前选中的商品资料。")};
}

// Replaces the whole list. Captions come from the field settings with the built-in text as
// fallback, except the one for IMCODE, which is fixed.
void TfrmZlSp::FillQueryFields(QList<TFieldObj> &fields)
{
    DbServices services(m_dm);
    const auto captioned = [&](const char *field, const char *fallback) {
        return TFieldObj{QString::fromLatin1(field),
                         services.GetFieldInfoOnlyOne(QString::fromUtf8(fallback), {Table, QString::fromLatin1(field), {}})};
    };
    fields = {captioned("SPCODE", "商品编码"), captioned("SPNAME", "商品名称"), captioned("SPKG", "规格型号"),
              captioned("SPDW", "单位"),       captioned("SPPINPAI", "品牌名称"), captioned("SPCOLOR", "颜色"),
              captioned("SPSN", "条形码"),     captioned("SPNOTE", "备注说明"),  {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")}};
}

// Without tick mode the base class deletes the current row, with deleteGuard() supplying its
// check. With tick mode the ticked codes are deleted here in one call.
void TfrmZlSp::DelRecord()
{
    if (!ticking()) {
        TfrmBaseBaseInfoLeftManager::DelRecord();
        return;
    }
    if (pageIsEmpty())
        return;
    const QStringList codes = tickedKeys();
    if (codes.isEmpty()) {
        ShowInfo(QStringLiteral("请选择需要删除的商品。"), Warning);
        return;
    }
    if (!AskYesNoDefaultNo(QStringLiteral("是否真的要删除当前选中的商品资料。")))
        return;
    try {
        // A false result is reported as goods already used in documents, and the page is not
        // fetched again.
        if (!Goods::removeAllUnlessInUse(m_dm.connection(), codes)) {
            ShowInfo(QStringLiteral("所选商品已经在单据中录入使用，不能删除"));
            return;
        }
        fetchPage();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + e.message());
    }
}

// Tells the user as well as testing, so callers simply return when it is true.
bool TfrmZlSp::pageIsEmpty()
{
    if (!loadedRows(QStringLiteral("SPNAME")).isEmpty())
        return false;
    ShowInfo(QStringLiteral("当前没有商品记录。"), Warning);
    return true;
}

// Writes one value into one column and fetches the page again, so the grid shows what was stored.
// With tick mode on, only ticked rows are touched and the messages are its own; otherwise the
// loaded rows are used and the caller's done text is shown.
void TfrmZlSp::runOnPage(const QString &column, const QVariant &value, const QString &done)
{
    if (ticking()) {   // the ticked rows, in one transaction
        const QStringList codes = tickedKeys();
        if (codes.isEmpty()) {
            ShowInfo(QStringLiteral("请选择需要操作的商品。"), Warning);
            return;
        }
        // Asked here because setStateOfPage() and setClassOfPage() leave out their own question in
        // tick mode.
        if (!AskYesNo(QStringLiteral("是否真的要操作当前选中的商品资料。")))
            return;
        try {
            Goods::setForChosen(m_dm.connection(), codes, column, value);
            fetchPage();
            ShowInfo(QStringLiteral("修改成功"));
        } catch (const DbError &e) {
            ShowError(QStringLiteral("修改失败。错误信息：") + e.message());
        }
        return;
    }
    // Only rows already loaded supply codes, so goods on other pages keep their values.
    QStringList codes;
    for (const auto &row : loadedRows(QStringLiteral("SPNAME")))
        codes << row.first;
    try {
        Goods::setForAll(m_dm.connection(), codes, column, value);
        fetchPage();
        ShowInfo(done);
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("错误:") + e.message());
    }
    // Reached after success and failure alike: the highlight goes to the first row, if there is
    // one.
    if (grid()->model()->rowCount() > 0)
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
}

// The page question is skipped in tick mode, where runOnPage() asks about the ticked rows instead.
void TfrmZlSp::setStateOfPage(bool inUse)
{
    if (pageIsEmpty()
        || (!ticking() && !AskYesNo(QStringLiteral("是否执行批量操作，执行后将对当前表格中的数据进行设置。"))))
        return;
    runOnPage(QStringLiteral("SPSTATE"), inUse, QStringLiteral("已设置成"));
}

void TfrmZlSp::setLimitOfPage(bool upper)
{
    if (pageIsEmpty() || !AskYesNo(QStringLiteral("是否执行批量操作，执行后将对当前表格中的数据进行设置。")))
        return;
    // Starts as false, so an askNumber replacement that never sets it counts as cancelled.
    bool ok = false;
    const QString text = askNumber(upper ? QStringLiteral("请输入一个库存上限数值：") : QStringLiteral("请输入一个库存下限数值："), &ok);
    if (!ok)
        return;
    // The test below counts the characters after the first point: "12.5" has one and passes,
    // "1.23456" has five and is refused, and "12" has none.
    const std::optional<Decimal> number = Decimal::parse(text);
    // a number of at most four decimals
    if (!number || text.trimmed().section(u'.', 1).size() > Decimal::Places) {
        ShowError(QStringLiteral("请输入一个合法的数值。"));
        return;
    }
    runOnPage(upper ? QStringLiteral("SPHI") : QStringLiteral("SPLOW"), QVariant::fromValue(*number), QStringLiteral("已设置成功"));
}

void TfrmZlSp::setClassOfPage()
{
    if (pageIsEmpty())
        return;
    // The class is picked before the question, so a cancelled picker ends the action without
    // asking anything more.
    const QString chosen = chooseClass();
    if (chosen.isEmpty() || (!ticking() && !AskYesNo(QStringLiteral("是否对当前表格中的商品批量设置分类？"))))
        return;
    // Cuts the id out of the chosen text the same way record() does: "12)Tools" gives 12.
    runOnPage(QStringLiteral("CLASSID"), chosen.section(u')', 0, 0).toInt(), QStringLiteral("已设置成功"));
}

// The base class gets the name column and the messages; this class supplies only the storing step,
// which writes the codes for goods and fetches the page so they show.
void TfrmZlSp::generatePinyin()
{
    generatePinyinCodes(QStringLiteral("SPNAME"), QStringLiteral("当前没有商品记录。"), QStringLiteral("生成拼音简码成功"),
                        [this](const auto &rows) {
                            References::writePinyin(m_dm.connection(), Goods::own(), rows);
                            fetchPage();
                        });
}

// Makes a fresh form on each call. The unique_ptr gives it to the caller, while the list window is
// its Qt parent.
std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlSp::createEditDialog()
{
    return std::make_unique<TfrmEditSp>(m_dm, this);
}

// Pairs the test for goods in use with the text for a refusal; the text points to disabling the
// item instead.
TfrmBaseBaseInfoManager::DeleteGuard TfrmZlSp::deleteGuard() const
{
    return {&Goods::inUse, QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。")};
}
