/*
 * Builds the warehouse edit dialog and the list that opens it. The dialog copies a stored record
 * into its boxes in LoadData(), tests them in CheckData() and gathers them again in record() for
 * AddData() or EditData(). Renaming goes its own way: the name box is locked once a record is
 * loaded, so renameClicked() calls Warehouses::rename() directly and closes the dialog. The
 * default warehouse is held by name in the session state, which is why saving, renaming and
 * deleting each have a step that deals with it.
 */
#include "masterdata/warehouselist.h"

#include "common/dialoghelpers.h"

#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/pickerdialogs.h"
#include "masterdata/warehouses.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// These words are compared as well as shown: record() takes a warehouse as in use only if the
// box's text equals Enabled, LoadData() selects by the same text, and the list definition passes
// the pair on. Use the constants wherever the words are needed.
const QString Enabled = QStringLiteral("启用");
const QString Disabled = QStringLiteral("停用");
const QString Warning = QStringLiteral("系统警告");
} // namespace

TfrmEditCkInfo::TfrmEditCkInfo(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_address(new QLineEdit(this)), m_keeper(new QLineEdit(this)),
      m_pickKeeper(new QPushButton(QStringLiteral("..."), this)), m_phone(new QLineEdit(this)), m_note(new QLineEdit(this)),
      m_status(new QComboBox(this)), m_default(new QCheckBox(QStringLiteral("设为默认仓库"), this)),
      m_rename(new QPushButton(QStringLiteral("修改名称"), this))
{
    setObjectName(QStringLiteral("frmEditCkInfo"));
    setWindowTitle(QStringLiteral("仓库设置"));
    m_keeper->setObjectName(QStringLiteral("edtCkMan"));
    m_status->addItems({Enabled, Disabled});   // a list: typing is ignored
    // Hidden until LoadData() has a stored warehouse to rename; a new one has no old name.
    m_rename->hide();
    m_pickKeeper->setFixedWidth(28);

    // the labels are the list's column captions where it has them
    const auto caption = [this](const QString &field, const QString &fallback) {
        return m_services.GetFieldInfoOnlyOne(fallback, {QStringLiteral("ZLCKINFO"), field, {}});
    };
    codeLabel()->setText(caption(QStringLiteral("CKNAME"), QStringLiteral("仓库名称")));
    OpenPickerByKey(m_keeper, m_pickKeeper);
    auto *keeperRow = new QHBoxLayout;
    keeperRow->addWidget(m_keeper, 1);
    keeperRow->addWidget(m_pickKeeper);
    auto *form = new QFormLayout;
    form->addRow(caption(QStringLiteral("ADDR"), QStringLiteral("所在位置")), m_address);
    form->addRow(caption(QStringLiteral("CKMAN"), QStringLiteral("仓管员")), keeperRow);
    form->addRow(caption(QStringLiteral("CKPHONE"), QStringLiteral("联系电话")), m_phone);
    form->addRow(caption(QStringLiteral("CKNOTE"), QStringLiteral("备注说明")), m_note);
    form->addRow(caption(QStringLiteral("CKSTATE"), QStringLiteral("使用状态")), m_status);
    auto *row = new QHBoxLayout;
    row->addWidget(m_default);
    row->addStretch(1);
    row->addWidget(m_rename);
    form->addRow(row);
    fieldsLayout()->addLayout(form);
    setMinimumWidth(380);

    askNewName = [this](bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("名称修改"), QStringLiteral("请输入一个新的名称"), QLineEdit::Normal,
                                     QString(), ok);
    };
    // Takes only the employee's name, not a key. The picker returns no row or one, so row 0 is
    // enough after the empty test.
    pickKeeper = [this] {
        const DataSet chosen = TfrmSelectEmp::pick(m_dm, this);
        return chosen.isEmpty() ? QString() : chosen.text(0, QStringLiteral("EMPNAME"));
    };
    // Goes through the pickKeeper member at each click, so a function assigned after construction
    // is the one used. An unset function is skipped, because calling it would throw. A cancelled
    // choice comes back empty and leaves the typed keeper as it is.
    connect(m_pickKeeper, &QPushButton::clicked, this, [this] {
        if (!pickKeeper)
            return;
        const QString chosen = pickKeeper().trimmed();
        if (!chosen.isEmpty())
            m_keeper->setText(chosen);
    });
    connect(m_rename, &QPushButton::clicked, this, &TfrmEditCkInfo::renameClicked);
}

WarehouseRecord TfrmEditCkInfo::record() const
{
    // Filled by position, so the order here must match the members of WarehouseRecord. The texts
    // are passed on as typed; the trimming in CheckData() serves only its own tests.
    return {edtCode()->text(), m_address->text(), m_keeper->text(), m_phone->text(), m_note->text(),
            m_status->currentText() == Enabled};
}

bool TfrmEditCkInfo::CheckData()
{
    const QString name = edtCode()->text().trimmed();
    if (!noneBlank({{name.isEmpty(), QStringLiteral("仓库名称不能为空。"), edtCode()},
                    {m_keeper->text().trimmed().isEmpty(), QStringLiteral("仓管员不能为空。"), m_keeper},
                    {m_status->currentText().isEmpty(), QStringLiteral("请选择使用状态。"), nullptr, m_status}}))
        return false;
    // Only when adding: an edited warehouse is already stored under this name and would be found
    // as its own duplicate.
    if (FOpt == TOpType::otAdd && Warehouses::exists(m_dm.connection(), name)) {
        ShowInfo(QStringLiteral("已存在该仓库名称，请重新输入一个。"), Warning);
        edtCode()->selectAll();
        edtCode()->setFocus();
        return false;
    }
    return true;
}

bool TfrmEditCkInfo::AddData()
{
    // The time is taken inside the lambda, when the write runs, and storeOrWarn's result becomes
    // the answer to the frame.
    return storeOrWarn([this] { Warehouses::add(m_dm.connection(), record(), m_state.sUserName, QDateTime::currentDateTime()); });
}

bool TfrmEditCkInfo::EditData()
{
    // Catches the database error here to give a clash of keys its own words; other database errors
    // are shown with their own text. The message is lowered first because the phrase searched for
    // is in lower case. False reports that nothing was saved.
    try {
        Warehouses::update(m_dm.connection(), record(), m_state.sUserName, QDateTime::currentDateTime());
        return true;
    } catch (const DbError &e) {
        ShowInfo(e.message().toLower().contains(QLatin1String("violation of primary or unique key"))
                     ? QStringLiteral("系统已存在相同仓库，请重新输入。")
                     : QStringLiteral("错误信息：") + e.message(),
                 Warning);
        return false;
    }
}

// Acts only on a ticked box: saving with the box unticked leaves the present default alone.
void TfrmEditCkInfo::afterSaved(TOpType)
{
    // only a stored warehouse becomes the default
    if (m_default->isChecked())
        Warehouses::makeDefault(m_state, edtCode()->text());
    // Cleared after use, so that another save from the same dialog does not make the next
    // warehouse the default without a new tick.
    m_default->setChecked(false);
}

// Fills the boxes from the stored record. The name is locked because it identifies the warehouse;
// in edit mode the rename button is the way to change it, and in other modes that button stays
// hidden.
void TfrmEditCkInfo::LoadData(const QString &name)
{
    const WarehouseRecord r = Warehouses::load(m_dm.connection(), name);
    edtCode()->setText(r.name);
    edtCode()->setEnabled(false);
    m_address->setText(r.address);
    m_keeper->setText(r.keeper);
    m_phone->setText(r.phone);
    m_note->setText(r.note);
    m_status->setCurrentText(r.inUse ? Enabled : Disabled);
    // The default is recognised by comparing names, trimmed on both sides so that padding blanks
    // do not matter.
    m_default->setChecked(m_state.DefaultCK.trimmed() == r.name.trimmed());
    m_rename->setVisible(FOpt == TOpType::otEdit);
}

void TfrmEditCkInfo::renameClicked()
{
    bool ok = false;
    // ok starts as false, so a replacement for askNewName that never sets it counts as cancelled.
    // A name of blanks only is trimmed to nothing and also ends here.
    const QString to = askNewName(&ok).trimmed();
    if (!ok || to.isEmpty())
        return;
    const QString from = edtCode()->text();
    // The tick decides, not the session state, so a box the user has just ticked counts too.
    const bool wasDefault = m_default->isChecked();
    const Outcome o = Warehouses::rename(m_dm.connection(), m_state, from, to);
    // On failure the old name stays in the box and the dialog stays open.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The box takes the new name before the dialog closes, so code reading it afterwards finds the
    // warehouse under its current name. The default must follow for the same reason: it is a name,
    // and the old one no longer exists.
    edtCode()->setText(to);
    if (wasDefault)
        Warehouses::makeDefault(m_state, to);
    ShowOutcome(o);
    accept();
}

// ---------------------------------------------------------------------------------------------

TfrmZlCkInfo::TfrmZlCkInfo(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(dm, dm.q(QStringLiteral("fdZlCkInfo")), QStringLiteral("mmCkInfo"),
                                     QStringLiteral("仓库设置"), parent)
{
    setObjectName(QStringLiteral("frmZlCkInfo"));
}

ListDefinition TfrmZlCkInfo::definition() const
{
    // Members not named here keep their defaults. The two words for the state are those of the
    // edit dialog, so list and dialog agree.
    return {.list = &MasterLists::Warehouses,
            .noRecord = QStringLiteral("当前没有仓库信息。"),
            .deleteQuestion = QStringLiteral("是否真的要删除该仓库资料。"),
            .inUseWords = {Enabled, Disabled}};
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCkInfo::createEditDialog()
{
    // The returned pointer owns the dialog although it also has a Qt parent. Destroying it first
    // removes it from the parent, so it is not deleted twice, but it must go before this list
    // does.
    return std::make_unique<TfrmEditCkInfo>(m_dm, this);
}

TfrmBaseBaseInfoManager::DeleteGuard TfrmZlCkInfo::deleteGuard() const
{
    // Passes the check itself, not its result: nothing is looked up here, and the text goes with
    // it as the refusal.
    return {&Warehouses::inUse, QStringLiteral("该仓库已使用，不有删除")};
}

void TfrmZlCkInfo::afterDelete(const QString &name)
{
    // The session state can still name the deleted warehouse as the default, so it is told the
    // name that is gone.
    Warehouses::forgetDeleted(m_dm.state(), name);
}
