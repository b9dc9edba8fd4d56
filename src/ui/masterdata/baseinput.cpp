/*
 * Builds a record dialog's frame (code row, room for fields, buttons) and runs the cycle of
 * adding, editing or viewing one record. AddRecord(), EditRecord() and ViewRecord() prepare the
 * inputs and then run the dialog; FOpt holds the mode, by which save() picks AddData() or
 * EditData(). CheckData() and the writing run inside a transaction that save() opens and commits,
 * so they report failure by returning false or throwing DbError. Automatic codes follow the rule
 * given to setAutoCode(), which has to be set before prepareAdd(); their on/off switch lives in
 * the shared state, not in the dialog.
 */
#include "masterdata/baseinput.h"

#include "session/globals.h"
#include "settings/inifile.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "database/transaction.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "masterdata/classselect.h"
#include "text/pinyin.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseInput::TfrmBaseInput(QWidget *parent)
    : QDialog(parent), m_codeLabel(new QLabel(QStringLiteral("编码"), this)), m_code(new QLineEdit(this)),
      m_add(new QPushButton(QStringLiteral("新增(&A)"), this)), m_save(new QPushButton(QStringLiteral("保存(&S)"), this)),
      m_close(new QPushButton(QStringLiteral("关闭(&C)"), this)), m_fields(new QVBoxLayout)
{
    setModal(true);
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Kept as a member because the recode button and the automatic-code box are added to this row
    // later.
    m_codeRow = new QHBoxLayout;
    m_codeRow->addWidget(m_codeLabel);
    m_codeRow->addWidget(m_code, 1);
    auto *buttons = ButtonRow({m_add, m_save, m_close});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_codeRow);
    // Placed while still empty, so that inputs added later appear between the code and the
    // buttons.
    layout->addLayout(m_fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // opened, the code, the fields and the buttons take the tab order of the layout, whatever
    // order the fields were made in, and the focus is in the first input
    WindowBase::install(this);
}

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent)
    : TfrmBaseInput(parent), m_dm(dm), m_state(dm.state()), m_services(dm)
{
    // Held as a function so that it can be replaced. classRow() calls it at the moment of the
    // click, so a replacement made later still takes effect.
    chooseClass = [this](const QString &classTable) {
        TfrmClassSelect select(m_dm.connection(), this);
        select.ShowMe(classTable);
        return select.GetClass();
    };
    askNewCode = [this](bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码"), QLineEdit::Normal,
                                     QString(), ok);
    };
    btnAdd()->setEnabled(false);
    connect(btnSave(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::save);
    connect(btnAdd(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::startNewRecord);
}

bool TfrmBaseBaseInfoInput::noneBlank(const QList<Required> &fields)
{
    // Stops at the first blank field, so the order of the list is the order in which the user is
    // asked to fill things in.
    for (const Required &f : fields)
        if (f.blank) {
            ShowInfo(f.message, QStringLiteral("系统警告"));
            if (f.focus)
                f.focus->setFocus();
            if (f.dropDown)
                f.dropDown->showPopup();
            return false;
        }
    return true;
}

bool TfrmBaseBaseInfoInput::storeOrWarn(const std::function<void()> &write)
{
    // Turns a database error into a warning and false, which a caller can pass on as its own
    // result. It opens no transaction, and exceptions other than DbError go through.
    try {
        write();
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("提示：") + e.message(), QStringLiteral("系统警告"));
        return false;
    }
}

QHBoxLayout *TfrmBaseBaseInfoInput::classRow(QLineEdit *field, const QString &classTable)
{
    // The class comes from the picker only. Being read-only also makes focusFirstInput() pass over
    // the field. presetClass() fills the field of the latest call.
    field->setReadOnly(true);
    m_classField = field;
    return PickerRow(field, [this, field, classTable] {
        const QString chosen = chooseClass(classTable);
        // An empty choice leaves the earlier class in place.
        if (!chosen.isEmpty())
            field->setText(chosen);
    });
}

void TfrmBaseBaseInfoInput::presetClass(const QString &reference)
{
    // Only a blank field is filled, so a class already loaded or chosen is not overwritten.
    if (m_classField && m_classField->text().trimmed().isEmpty())
        m_classField->setText(reference);
}

void TfrmBaseBaseInfoInput::focusFirstInput()
{
    // the code when it is typed, else the first field that takes typing
    QWidget *first = edtCode()->isEnabled() && !edtCode()->isHidden() ? edtCode() : nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog. isHidden() is
    // asked instead of isVisible() because prepareAdd() calls this before the dialog is shown,
    // when no input is visible yet.
    for (QWidget *w = nextInFocusChain(); !first && w && w != this; w = w->nextInFocusChain()) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (edit && isAncestorOf(edit) && edit->isEnabled() && !edit->isReadOnly() && (edit->focusPolicy() & Qt::TabFocus)
            && !edit->isHidden())
            first = edit;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

QLineEdit *TfrmBaseBaseInfoInput::pinyinFor(QLineEdit *name)
{
    auto *pinyin = new QLineEdit(this);
    pinyin->setReadOnly(true);
    pinyin->setFocusPolicy(Qt::NoFocus);
    pinyin->setStyleSheet(QStringLiteral("background: #e8e8e8;"));
    // Follows every change of the name, whether typed or set by code, so the field needs no
    // filling of its own. Being the context object, the field ends the connection when it is
    // deleted.
    connect(name, &QLineEdit::textChanged, pinyin, [pinyin](const QString &text) { pinyin->setText(GetPinYinCode(text, 2, 255)); });
    return pinyin;
}

QPushButton *TfrmBaseBaseInfoInput::addRecodeButton(const QList<Reference> &places, const Reference &own, const QString &doneText)
{
    m_recode = new QPushButton(QStringLiteral("修改编码"), this);
    // Stays hidden until prepareEdit() shows it: a record being added has no stored code to
    // change.
    m_recode->hide();
    codeRow()->addWidget(m_recode);
    // Captured by value, because the caller's lists may be gone by the time of the click.
    connect(m_recode, &QPushButton::clicked, this, [this, places, own, doneText] { changeCode(places, own, doneText); });
    return m_recode;
}

void TfrmBaseBaseInfoInput::changeCode(const QList<Reference> &places, const Reference &own, const QString &doneText)
{
    bool ok = false;
    const QString to = askNewCode(&ok).trimmed();
    // Cancelling and a blank code both leave everything as it was.
    if (!ok || to.isEmpty())
        return;
    try {
        // The old code is read from the field, which still holds the stored one because
        // prepareEdit() has locked it. False means that the new code is taken, and the dialog
        // stays open for another attempt.
        if (!References::rename(m_dm.connection(), places, own, edtCode()->text(), to)) {
            ShowInfo(QStringLiteral("系统已存在该编码，请输入另一个。"), QStringLiteral("系统警告"));
            return;
        }
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("错误：") + e.message());
        return;
    }
    edtCode()->setText(to);
    ShowInfo(doneText);
    // The rename is complete by itself and does not go through save().
    accept();
}

void TfrmBaseBaseInfoInput::setAutoCode(const AutoCodeRule &rule)
{
    // Each call replaces the rule, but the box is made once and keeps its first caption. A rule
    // without a caption makes no box.
    m_autoCode = rule;
    if (rule.caption.isEmpty() || m_autoBox)
        return;
    m_autoBox = new QCheckBox(rule.caption, this);
    m_autoBox->setObjectName(QStringLiteral("cbxAutoCode"));
    // beside the code field
    codeRow()->addWidget(m_autoBox);
    // Connected to clicked, not toggled: setChecked() in prepareAdd() and fillAutoCode() then
    // changes the box without writing the user's setting.
    connect(m_autoBox, &QCheckBox::clicked, this, &TfrmBaseBaseInfoInput::autoCodeToggled);
}

void TfrmBaseBaseInfoInput::fillAutoCode()
{
    const QString code = m_services.GetAutoCode(m_autoCode.table, m_autoCode.column, m_autoCode.prefix);
    edtCode()->setText(code);
    // Unticking here leaves the stored switch on, so the next prepareAdd() tries for an automatic
    // code again.
    if (code.isEmpty() && m_autoBox) {   // no automatic code to be had: typed by hand
        m_autoBox->setChecked(false);
        edtCode()->setEnabled(true);
    }
}

void TfrmBaseBaseInfoInput::autoCodeToggled(bool on)
{
    // A pointer to a member of the shared state, so that each kind of record can have its own
    // switch; null means it has none.
    if (m_autoCode.enabled)
        m_state.*m_autoCode.enabled = on ? 1 : 0;
    // Written at the click, so the choice is kept even when the record is never saved.
    if (!m_autoCode.settingKey.isEmpty())
        IniWrite(m_state.settingsPath(), QStringLiteral("SysSet"), m_autoCode.settingKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    // Set before fillAutoCode(), which opens the field again when no code is to be had.
    edtCode()->setEnabled(!on);
    if (on)
        fillAutoCode();
    else
        edtCode()->clear();
}

QString TfrmBaseBaseInfoInput::codeForSave()
{
    // Another user may have taken the code on screen since the dialog opened. In edit mode, or
    // with the box unticked, the field's text is used as it stands.
    if (FOpt == TOpType::otAdd && m_autoBox && m_autoBox->isChecked()) {
        // taken now, inside the saving transaction, not when the dialog opened
        const QString fresh = m_services.GetAutoCode(m_autoCode.table, m_autoCode.column, m_autoCode.prefix);
        // Without a fresh code the one already shown is kept.
        if (!fresh.isEmpty())
            edtCode()->setText(fresh);
    }
    return edtCode()->text().trimmed();
}

void TfrmBaseBaseInfoInput::prepareAdd()
{
    FOpt = TOpType::otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    // Clearing comes first, because the lines below set the box and the code, which a later
    // clearing could wipe.
    ClearInputs(this);
    edtCode()->setEnabled(true);
    if (m_recode)
        m_recode->hide();
    if (m_autoBox) {
        m_autoBox->setEnabled(true);
        // The pointer is tested before it is followed, and only the value 1 counts as on.
        const bool on = m_autoCode.enabled && m_state.*m_autoCode.enabled == 1;
        m_autoBox->setChecked(on);
        edtCode()->setEnabled(!on);
        if (on)
            fillAutoCode();
    }
    focusFirstInput();
}

void TfrmBaseBaseInfoInput::prepareEdit(const QString &code)
{
    FOpt = TOpType::otEdit;
    // An existing record keeps its code, so the choice of an automatic one is closed.
    if (m_autoBox)
        m_autoBox->setEnabled(false);
    btnAdd()->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
    LoadData(code);
    if (m_recode) {   // a stored code is changed through the button only
        m_recode->show();
        // Locked after LoadData(), so the lock holds whatever loading does to the field.
        edtCode()->setEnabled(false);
    }
}

void TfrmBaseBaseInfoInput::prepareView(const QString &code)
{
    LoadData(code);
    // Comes after loading, when the inputs already hold the record.
    SetViewOnly(this);
    // In this mode save() refuses to write, even if it is reached.
    FOpt = TOpType::otView;
    setWindowTitle(QStringLiteral("查看记录"));
}

int TfrmBaseBaseInfoInput::AddRecord()
{
    prepareAdd();
    return exec();
}

int TfrmBaseBaseInfoInput::EditRecord(const QString &code)
{
    prepareEdit(code);
    return exec();
}

int TfrmBaseBaseInfoInput::ViewRecord(const QString &code)
{
    prepareView(code);
    return exec();
}

void TfrmBaseBaseInfoInput::startNewRecord()
{
    // Used by the New button and after each record added. Unlike prepareAdd() it does not set the
    // box from the stored switch, but goes by the tick it finds.
    FOpt = TOpType::otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(this);
    btnSave()->setEnabled(true);
    btnAdd()->setEnabled(false);
    // a fresh automatic code for the dialogs that use one
    if (m_autoCode.enabled && m_state.*m_autoCode.enabled == 1 && (!m_autoBox || m_autoBox->isChecked())) {
        const QString code = m_services.GetAutoCode(m_autoCode.table, m_autoCode.column, m_autoCode.prefix);
        if (!code.isEmpty())
            edtCode()->setText(code);
    }
    focusFirstInput();   // the next record is typed at once
}

void TfrmBaseBaseInfoInput::save()
{
    // Read once, so that the writing, the messages and the step after saving all speak of the same
    // mode even if a called function changes FOpt.
    const TOpType mode = FOpt;
    try {
        // the checks read what they compare with inside the transaction that writes
        Transaction tr(m_dm.connection());
        // Returning before commit() leaves nothing written. No message is shown here, so the check
        // has to tell the user what is wrong.
        if (!CheckData())
            return;
        if (mode == TOpType::otView) {
            ShowError(QStringLiteral("保存失败，不是新增或修改状态。"), QStringLiteral("错误提示"));
            return;
        }
        if (!(mode == TOpType::otAdd ? AddData() : EditData()))
            return;   // rolled back
        tr.commit();
    } catch (const DbError &e) {
        ShowError((mode == TOpType::otAdd ? QStringLiteral("保存失败，错误信息：") : QStringLiteral("修改失败，错误信息："))
                      + e.message(),
                  QStringLiteral("错误提示"));
        return;
    }
    // Runs only once the record is committed, so it can rely on the stored data. It stands outside
    // the try block and has to deal with its own database errors.
    afterSaved(mode);
    if (mode == TOpType::otAdd) {
        ShowInfo(QStringLiteral("保存成功，可继续录入下笔记录。"), QStringLiteral("友情提示"));
        // After adding, the dialog stays open with cleared inputs for the next record; after an
        // edit it closes.
        startNewRecord();
    } else {
        ShowInfo(QStringLiteral("保存成功，即将关闭该窗口。"), QStringLiteral("友情提示"));
        accept();
    }
}
