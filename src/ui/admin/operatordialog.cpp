/*
 * Edits one operator in a form and hands the result to Operators. An empty m_code means add mode,
 * and that choice decides the title, whether a record is loaded, where the code comes from and
 * whether save() calls add or edit. The name box is read-only and is filled from the loaded record
 * or the employee picker. Password keys pass through eventFilter() before the boxes see them.
 * save() gathers the fields into a Record and closes the dialog only on success.
 */
#include "admin/operatordialog.h"

#include "admin/operatorsecurity.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "masterdata/pickerdialogs.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The code is trimmed before isAdd() is first asked, so a code of blanks alone also means add
// mode.
TfrmEditOper::TfrmEditOper(Tdm &dm, const QString &code, QWidget *parent) : QDialog(parent), m_dm(dm), m_code(code.trimmed())
{
    setWindowTitle(isAdd() ? QStringLiteral("新增操作员") : QStringLiteral("修改操作员"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setReadOnly(true);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_repeat = new QLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("edtRepeat"));
    for (QLineEdit *e : {m_password, m_repeat}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(OperatorSecurity::MaxPasswordLength);
        e->installEventFilter(this);
    }
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("cbState"));
    m_state->addItems({QStringLiteral("使用"), QStringLiteral("停用")});
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("edtNote"));
    m_note->setMaxLength(255);
    m_question = new QComboBox(this);
    m_question->setObjectName(QStringLiteral("cbQuestion"));
    m_question->setEditable(true);
    m_question->addItems(OperatorSecurity::presetQuestions());
    // addItems() on an empty box selects the first entry; without this reset, a preset question
    // the user never chose would be saved.
    m_question->setCurrentIndex(-1);
    m_answer = new QLineEdit(this);
    m_answer->setObjectName(QStringLiteral("edtAnswer"));

    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(QStringLiteral("btnPickEmp"));
    pick->setFixedWidth(30);
    // chooseEmployee() calls this member when the button is clicked, so a replacement set after
    // construction takes effect.
    pickEmployee = [this] { return TfrmSelectEmp::pick(m_dm, this); };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("选择操作员"), PickerRow(m_name, [this] { chooseEmployee(); }, pick));
    form->addRow(QStringLiteral("输入密码 "), m_password);
    form->addRow(QStringLiteral("再次输入密码"), m_repeat);
    form->addRow(QStringLiteral("使用状态 "), m_state);
    form->addRow(QStringLiteral("用户描述 "), m_note);
    form->addRow(QStringLiteral("提示问题 "), m_question);
    form->addRow(QStringLiteral("问题答案"), m_answer);
    auto *note = new QLabel(QStringLiteral("提示：提示问题、问题答案用于找回密码"), this);
    note->setStyleSheet(QStringLiteral("color: #B00000"));
    form->addRow(note);
    auto *saveButton = Named<QPushButton>(this, QStringLiteral("保存(&S)"), "btnSave");
    auto *closeButton = Named<QPushButton>(this, QStringLiteral("退出(&E)"), "btnClose");
    connect(saveButton, &QPushButton::clicked, this, &TfrmEditOper::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({saveButton, closeButton}));

    if (!isAdd()) {
        try {
            const Operators::Record r = Operators::load(dm.connection(), m_code);
            m_name->setText(r.name);
            // The box is not editable, so a stored state that matches neither entry leaves the
            // first one, "使用", selected.
            m_state->setCurrentText(r.state);
            m_note->setText(r.note);
            // the password boxes stay empty: an empty box keeps the stored password
        } catch (const DbError &e) {
            ShowError(e.message());
        }
    }
    resize(380, 300);
    WindowBase::install(this);
}

bool TfrmEditOper::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_password || watched == m_repeat) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        bool bad = false;
        // One key event may carry several characters, and a single refused one rejects them all.
        // Unprintable characters, such as those of Backspace or Enter, are let through, and keys
        // without text skip the loop, so editing and moving about still work.
        for (const QChar c : text)
            bad = bad || (c.isPrint() && !Operators::passwordCharAllowed(c));
        if (bad) {
            ShowInfo(Operators::badPasswordCharMessage(), QStringLiteral("系统警告"));
            // Returning true consumes the event, so the character never reaches the box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEditOper::chooseEmployee()
{
    const DataSet chosen = pickEmployee();
    // An empty result means no employee was picked; the name and code chosen before stay as they
    // are.
    if (chosen.isEmpty())
        return;
    // In edit mode only the displayed name follows the picked employee; the record keeps the code
    // the dialog was opened with.
    if (isAdd())
        m_chosenCode = chosen.text(0, QStringLiteral("EMPCODE")).trimmed();
    m_name->setText(chosen.text(0, QStringLiteral("EMPNAME")).trimmed());
}

void TfrmEditOper::save()
{
    Operators::Record r;
    // In add mode this is the code of the last picked employee, and it is empty if none was
    // picked.
    r.code = isAdd() ? m_chosenCode : m_code;
    r.name = m_name->text();
    // Both password texts are passed on unaltered and are not compared here. In edit mode an empty
    // one stands for keeping the stored password.
    r.password = m_password->text();
    r.repeated = m_repeat->text();
    r.state = m_state->currentText();
    r.note = m_note->text();
    r.question = m_question->currentText();
    r.answer = m_answer->text();
    const Outcome o = isAdd() ? Operators::add(m_dm.connection(), m_dm.state().sUserCode, r) : Operators::edit(m_dm.connection(), m_dm.state().sUserCode, r);
    // After a failure the dialog stays open with the input intact, so the user can correct it and
    // save again.
    if (ShowOutcome(o))
        accept();
}
