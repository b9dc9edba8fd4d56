/*
 * The customer and supplier list with its edit dialog. The list supplies texts, search fields, the
 * class tree and the delete test, while the base frame runs paging and the add, edit and delete
 * cycle through createEditDialog(). In the dialog, LoadData() fills the controls from a
 * PartnerRecord, CheckData() tests them, and AddData() or EditData() turns them back into a record
 * for the Partners service. Text boxes are found by column name, so loading and saving are loops
 * over one hash.
 */
#include "masterdata/customerlist.h"

#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/classselect.h"
#include "masterdata/partners.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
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

namespace {
const QString Warning = QStringLiteral("系统警告");
// Both words are more than captions: record() and CheckData() compare the state box's text with
// them, so the items of the box must be these same strings.
const QString Enabled = QStringLiteral("启用");
const QString Disabled = QStringLiteral("停用");
const QString Table = MasterLists::Partners.tableName();
const QString Classes = QStringLiteral("ZlCustomClass");

// The dialog's text fields after the class, with their built-in captions.
const struct
{
    // The column is also the key into m_texts, so it must be one of Partners::textColumns().
    // CUSNAME and CUSNOTE are missing here because the constructor gives them rows of their own.
    const char *column;
    const char *caption;
} kTextFields[] = {{"CUSMAN", "联系人"}, {"CUSPHONE", "电话"},     {"CUSADDR", "联系地址"}, {"CUSFAX", "传真"},
                   {"CUSEMAIL", "电子邮箱"}, {"CUSURL", "企业网址"}, {"CUSBANK", "开户行"},   {"CUSACCNO", "帐号"},
                   {"CUSTAXNO", "税号"}};
} // namespace

TfrmEditCustom::TfrmEditCustom(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_inUse(new QComboBox(this)), m_class(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmEditCustom"));
    setWindowTitle(QStringLiteral("往来单位资料"));
    setAutoCode({QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"), &GlobalState::AutoCusCode,
                 QStringLiteral("自动编码"), QStringLiteral("AutoCusCode")});
    // LoadData() locks the code box, so an existing code is changed through this button and not by
    // an ordinary save.
    m_recode = addRecodeButton(Partners::references(), Partners::own(),
                               QStringLiteral("编码修改成功，刷新客户供应商资料窗口将会看到已修改的编码。"));
    // The boxes must exist before the lines below look them up: value() returns null for a column
    // that is not in the hash.
    for (const QString &column : Partners::textColumns())
        m_texts.insert(column, new QLineEdit(this));
    m_texts.value(QStringLiteral("CUSNAME"))->setObjectName(QStringLiteral("edtName"));
    m_pinyin = pinyinFor(m_texts.value(QStringLiteral("CUSNAME")));
    m_inUse->addItems({Enabled, Disabled});
    m_class->setObjectName(QStringLiteral("edtClass"));

    // Asks for the caption of a field of this table, handing over the built-in text as the
    // fallback.
    const auto caption = [this](const QString &field, const QString &fallback) {
        return m_services.GetFieldInfoOnlyOne(fallback, {Table, field, {}});
    };
    codeLabel()->setText(caption(QStringLiteral("CUSCODE"), QStringLiteral("编码")));
    auto *form = new QFormLayout;
    form->addRow(caption(QStringLiteral("CUSNAME"), QStringLiteral("名称")), m_texts.value(QStringLiteral("CUSNAME")));
    form->addRow(caption(QStringLiteral("CUSSTATE"), QStringLiteral("使用状态 ")), m_inUse);
    form->addRow(QStringLiteral("所属类别"), classRow(m_class, Classes));
    for (const auto &f : kTextFields)
        form->addRow(caption(QString::fromLatin1(f.column), QString::fromUtf8(f.caption)), m_texts.value(QString::fromLatin1(f.column)));
    form->addRow(caption(QStringLiteral("IMCODE"), QStringLiteral("拼音")), m_pinyin);
    form->addRow(caption(QStringLiteral("CUSNOTE"), QStringLiteral("备注说明")), m_texts.value(QStringLiteral("CUSNOTE")));
    fieldsLayout()->addLayout(form);
    setMinimumWidth(440);

}

PartnerRecord TfrmEditCustom::record(const QString &code) const
{
    PartnerRecord r;
    r.code = code;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        r.texts.insert(it.key(), it.value()->text());
    // The class box holds "id)name"; the part before the first bracket is the id, so "12)五金类"
    // gives 12. Text that does not start with a number gives 0.
    r.classId = m_class->text().section(u')', 0, 0).toInt();
    r.inUse = m_inUse->currentText() == Enabled;
    r.pinyin = m_pinyin->text();
    return r;
}

bool TfrmEditCustom::CheckData()
{
    QLineEdit *name = m_texts.value(QStringLiteral("CUSNAME"));
    // Automatic coding counts only while adding; then the code may stay blank here, because
    // AddData() takes it from codeForSave().
    const bool autoCode = autoCodeBox()->isChecked() && FOpt == TOpType::otAdd;
    // Each entry pairs a blank test with its message and the control concerned. A combo box goes
    // in the fourth place, which is why the third is null there.
    if (!noneBlank({{!autoCode && edtCode()->text().trimmed().isEmpty(), QStringLiteral("编码不能为空。"), edtCode()},
                    {name->text().trimmed().isEmpty(), QStringLiteral("名称不能为空。"), name},
                    {m_inUse->currentText().isEmpty(), QStringLiteral("使用状态不能为空。"), nullptr, m_inUse},
                    {m_class->text().trimmed().isEmpty(), QStringLiteral("所属分类不能为空。"), m_class}}))
        return false;
    // Only a code typed for a new partner can collide: while editing the box is locked.
    if (FOpt == TOpType::otAdd && !autoCode && Partners::exists(m_dm.connection(), edtCode()->text())) {
        ShowInfo(QStringLiteral("系统已存在相同的编码，请重新录入。"), Warning);
        edtCode()->selectAll();
        return false;
    }
    // Asked last, so the user confirms only once all other checks have passed. It also comes up
    // when a partner that was already disabled is saved again.
    if (m_inUse->currentText() == Disabled
        && !AskYesNo(QStringLiteral("是否要停用该信息？停用后在业务单据中将不能使用本信息，继续吗？")))
        return false;
    return true;
}

bool TfrmEditCustom::AddData()
{
    // codeForSave() is called inside the lambda, so the code is worked out only when the store
    // itself runs.
    return storeOrWarn(
        [this] { Partners::add(m_dm.connection(), record(codeForSave()), m_state.actor(), QDateTime::currentDateTime()); });
}

bool TfrmEditCustom::EditData()
{
    return storeOrWarn([this] {
        Partners::update(m_dm.connection(), record(edtCode()->text()), m_state.actor(), QDateTime::currentDateTime());
    });
}

void TfrmEditCustom::LoadData(const QString &code)
{
    const PartnerRecord r = Partners::load(m_dm.connection(), code);
    edtCode()->setText(r.code);
    // The code is the key that EditData() passes to the update, so it must stay as loaded.
    edtCode()->setEnabled(false);
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(r.texts.value(it.key()));
    // Gives the box the "id)name" form that record() takes apart again when saving.
    m_class->setText(m_services.GetZlClassCodeAndName(Classes, r.classId));
    m_inUse->setCurrentText(r.inUse ? Enabled : Disabled);
    // Set after the name, so the stored pinyin is what remains even if filling the name box wrote
    // to this one.
    m_pinyin->setText(r.pinyin);
    m_texts.value(QStringLiteral("CUSNAME"))->setFocus();
}

// ---------------------------------------------------------------------------------------------

TfrmZlCustom::TfrmZlCustom(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoLeftManager(dm, dm.q(QStringLiteral("fdZlCustom")), QStringLiteral("mmCustom"),
                                  QStringLiteral("客户供应商资料管理"), parent)
{
    setObjectName(QStringLiteral("frmZlCustom"));
    // Called here and not left to the base constructor: during that one, a virtual call would
    // still reach the base's empty FillQueryFields().
    refillFields();
    // Must come before classTree() is used, since the tree pointer is null until a class table is
    // set.
    setClassTable(Classes);
    classTree()->setToolTip(QStringLiteral("右键可进行类别的操作：新增、修改等"));
    moreMenu()->addAction(QStringLiteral("生成拼音简码"), this, &TfrmZlCustom::generatePinyin);
    offerImport(ImportKind::Partners);
}

ListDefinition TfrmZlCustom::definition() const
{
    // inUseOnly keeps its default, so disabled partners are listed too, and the in-use column
    // shows the default words.
    return {.list = &MasterLists::Partners,
            .noRecord = QStringLiteral("当前没有记录。"),
            .deleteQuestion = QStringLiteral("是否真的要删除当前选中的信息。"),
            .noRecordToEdit = QStringLiteral("当前没有客户资料记录。")};
}

void TfrmZlCustom::FillQueryFields(QList<TFieldObj> &fields)
{
    DbServices services(m_dm);
    const auto captioned = [&](const char *field, const char *fallback) {
        return TFieldObj{QString::fromLatin1(field),
                         services.GetFieldInfoOnlyOne(QString::fromUtf8(fallback), {Table, QString::fromLatin1(field), {}})};
    };
    // Replaces whatever the list held. IMCODE has a fixed caption; the others go through the same
    // caption lookup as the dialog, though a fallback may differ, such as "联系电话" here and "电话"
    // there for CUSPHONE.
    fields = {captioned("CUSCODE", "编码"),   captioned("CUSNAME", "名称"),   captioned("CUSMAN", "联系人"),
              captioned("CUSADDR", "联系地址"), captioned("CUSPHONE", "联系电话"), captioned("CUSEMAIL", "电子邮箱"),
              captioned("CUSURL", "网址"),    captioned("CUSFAX", "传真"),    captioned("CUSBANK", "开户行"),
              captioned("CUSACCNO", "帐号"),  captioned("CUSTAXNO", "税号"),  {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
              captioned("CUSNOTE", "备注说明")};
}

void TfrmZlCustom::generatePinyin()
{
    // Only the rows loaded in the list are handled: the base pairs each key with its CUSNAME, and
    // the lambda stores the codes. The grid is not fetched again here, hence the hint to refresh
    // in the message.
    generatePinyinCodes(QStringLiteral("CUSNAME"), QStringLiteral("当前没有往来单位记录。"),
                        QStringLiteral("生成拼音简码成功。刷新后可看到效果"),
                        [this](const auto &rows) { References::writePinyin(m_dm.connection(), Partners::own(), rows); });
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCustom::createEditDialog()
{
    // The caller owns the dialog although it has a Qt parent: deleting it first takes it off the
    // parent, so it is not deleted twice.
    return std::make_unique<TfrmEditCustom>(m_dm, this);
}

TfrmBaseBaseInfoManager::DeleteGuard TfrmZlCustom::deleteGuard() const
{
    // The test needs only a connection and a code and keeps nothing of this list, so it can be
    // repeated inside the deleting transaction.
    return {&Partners::inUse, QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。")};
}
