/*
 * The employee list and its edit dialog, built on the same frame as the other lists with a search
 * bar and class tree, where departments are the classes. The dialog moves data between its
 * controls and an EmployeeRecord. An employee's number may be changed in place, so the dialog
 * remembers the number it loaded and hands both to the update. The mark as default handler is not
 * part of the record: it goes to the global state, and only after a successful save.
 */
#include "masterdata/employeelist.h"

#include "common/messagebox.h"
#include "database/dberror.h"
#include "grid/datagrid.h"
#include "grid/datasetmodel.h"
#include "masterdata/classselect.h"
#include "masterdata/employees.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "text/pinyin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString Warning = QStringLiteral("系统警告");
// These words fill the state box and are compared with its text in record(), so box and test must
// share them.
const QString Employed = QStringLiteral("在职");
const QString Left = QStringLiteral("离职");
const QString Table = MasterLists::Employees.tableName();
const QString Departments = QStringLiteral("ZlEmployeeClass");
} // namespace

// pinyinFor(m_name) runs in the initialiser list. Members are initialised in the order the class
// declares them, so m_name has to be declared before m_pinyin.
TfrmEditEmployee::TfrmEditEmployee(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_name(new QLineEdit(this)), m_sex(new QComboBox(this)),
      m_employed(new QComboBox(this)), m_department(new QLineEdit(this)), m_joined(new QDateEdit(this)),
      m_phone(new QLineEdit(this)), m_address(new QLineEdit(this)), m_pinyin(pinyinFor(m_name)),
      m_note(new QPlainTextEdit(this)), m_default(new QCheckBox(QStringLiteral("设为单据的默认经手人"), this))
{
    setObjectName(QStringLiteral("frmEditEmployee"));
    setWindowTitle(QStringLiteral("员工资料"));
    setAutoCode({QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), QStringLiteral("E"), &GlobalState::AutoEmpCode,
                 QStringLiteral("工号自动编码"), QStringLiteral("AutoEmpCode")});
    m_name->setObjectName(QStringLiteral("edtName"));
    m_sex->addItems({QStringLiteral("男性"), QStringLiteral("女性")});   // lists: chosen, not typed
    m_employed->addItems({Employed, Left});
    m_department->setObjectName(QStringLiteral("edtClass"));
    m_joined->setCalendarPopup(true);
    m_joined->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_note->setFixedHeight(56);
    // Tab moves on to the next control instead of putting a tab character into the note.
    m_note->setTabChangesFocus(true);

    const auto caption = [this](const QString &field, const QString &fallback) {
        return m_services.GetFieldInfoOnlyOne(fallback, {Table, field, {}});
    };
    // Captions come from the lookup for this table's fields, with the built-in text as the
    // fallback.
    codeLabel()->setText(caption(QStringLiteral("EMPCODE"), QStringLiteral("职员工号")));
    auto *form = new QFormLayout;
    form->addRow(caption(QStringLiteral("EMPNAME"), QStringLiteral("职员姓名")), m_name);
    form->addRow(caption(QStringLiteral("EMPSEX"), QStringLiteral("职员性别 ")), m_sex);
    form->addRow(caption(QStringLiteral("EMPSTATE"), QStringLiteral("在职状态")), m_employed);
    form->addRow(QStringLiteral("所属部门"), classRow(m_department, Departments));
    form->addRow(caption(QStringLiteral("EMPINDATE"), QStringLiteral("入职日期")), m_joined);
    form->addRow(caption(QStringLiteral("EMPPHONE"), QStringLiteral("联系电话")), m_phone);
    form->addRow(caption(QStringLiteral("EMPADDR"), QStringLiteral("联系地址")), m_address);
    form->addRow(caption(QStringLiteral("IMCODE"), QStringLiteral("拼音简码")), m_pinyin);
    form->addRow(caption(QStringLiteral("EMPNOTE"), QStringLiteral("备注说明 ")), m_note);
    form->addRow(m_default);
    fieldsLayout()->addLayout(form);
    setMinimumWidth(420);

}

EmployeeRecord TfrmEditEmployee::record(const QString &code) const
{
    EmployeeRecord r;
    r.code = code;
    r.name = m_name->text();
    // The sex is kept as the text shown in the box, and LoadData() selects it again by that text,
    // so changing the words would leave older records without a match.
    r.sex = m_sex->currentText();
    r.phone = m_phone->text();
    r.address = m_address->text();
    r.note = m_note->toPlainText();
    r.pinyin = m_pinyin->text();
    r.joined = m_joined->date();
    r.employed = m_employed->currentText() == Employed;
    // Takes the id in front of the bracket: "3)" followed by a department name gives 3, and text
    // without a leading number gives 0.
    r.classId = m_department->text().section(u')', 0, 0).toInt();
    return r;
}

bool TfrmEditEmployee::CheckData()
{
    // A blank number is accepted only for a new employee with automatic coding on, as AddData()
    // then gets it from codeForSave().
    const bool autoCode = autoCodeBox()->isChecked() && FOpt == TOpType::otAdd;
    if (!noneBlank({{!autoCode && edtCode()->text().trimmed().isEmpty(), QStringLiteral("工号不能为空。"), edtCode()},
                    {m_name->text().trimmed().isEmpty(), QStringLiteral("姓名不能为空。"), m_name},
                    {m_sex->currentText().isEmpty(), QStringLiteral("请选择性别。"), nullptr, m_sex},
                    {m_department->text().trimmed().isEmpty(), QStringLiteral("请选择所属分类。"), m_department},
                    {m_employed->currentText().isEmpty(), QStringLiteral("请选择职员状态。"), nullptr, m_employed}}))
        return false;
    // Tests new, typed numbers only. A changed number that collides while editing is found by the
    // update itself, see EditData().
    if (FOpt == TOpType::otAdd && !autoCode && Employees::codeTaken(m_dm.connection(), edtCode()->text())) {
        ShowInfo(QStringLiteral("系统已存在相同的工号。"), Warning);
        edtCode()->selectAll();
        return false;
    }
    return true;
}

bool TfrmEditEmployee::AddData()
{
    return storeOrWarn(
        [this] { Employees::add(m_dm.connection(), record(codeForSave()), m_state.actor(), QDateTime::currentDateTime()); });
}

bool TfrmEditEmployee::EditData()
{
    // Not done through storeOrWarn() because the update has a third result besides success and a
    // database error: false means that the new number is already taken.
    try {
        if (Employees::update(m_dm.connection(), m_loadedCode, record(edtCode()->text()), m_state.actor(),
                              QDateTime::currentDateTime())) {
            // The record now goes by its new number. If E5 was loaded and saved as E8, the next
            // save from this dialog must look for E8; with E5 it would miss the record.
            m_loadedCode = edtCode()->text().trimmed();
            return true;
        }
        ShowInfo(QStringLiteral("系统已存在相同工号，请重新输入。"), Warning);
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("错误信息：") + e.message(), Warning);
    }
    return false;
}

void TfrmEditEmployee::afterSaved(TOpType)
{
    // only a stored employee becomes the default handler
    if (m_default->isChecked())
        Employees::makeDefaultHandler(m_state, m_name->text());
    // Cleared after each save, so that the next employee entered in the same dialog does not
    // become the default handler by accident.
    m_default->setChecked(false);
}

void TfrmEditEmployee::LoadData(const QString &code)
{
    const EmployeeRecord r = Employees::load(m_dm.connection(), code);
    // Kept apart from the edit box, whose text the user may change before saving.
    m_loadedCode = r.code;
    edtCode()->setText(r.code);
    edtCode()->setEnabled(true);   // the number can be changed in place
    m_name->setText(r.name);
    m_sex->setCurrentText(r.sex);
    m_employed->setCurrentText(r.employed ? Employed : Left);
    // Shown as "id)name", the form that record() reads the department id from.
    m_department->setText(m_services.GetZlClassCodeAndName(Departments, r.classId));
    m_joined->setDate(r.joined);
    m_phone->setText(r.phone);
    m_address->setText(r.address);
    // Follows the name, so the stored code stands even if filling the name box changed this one.
    m_pinyin->setText(r.pinyin);
    m_note->setPlainText(r.note);
    // The default handler is known by name and not by number, so the box is ticked when the
    // trimmed names are equal.
    m_default->setChecked(m_state.DefaultEmp.trimmed() == r.name.trimmed());
}

// ---------------------------------------------------------------------------------------------

TfrmZlEmployee::TfrmZlEmployee(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoLeftManager(dm, dm.q(QStringLiteral("fdZlEmployee")), QStringLiteral("mmEmp"),
                                  QStringLiteral("员工资料管理"), parent)
{
    setObjectName(QStringLiteral("frmZlEmployee"));
    // Needs the derived class in place: called from the base constructor, the virtual
    // FillQueryFields() would be the base's empty one.
    refillFields();
    setClassTable(Departments);
    moreMenu()->addAction(QStringLiteral("生成拼音简码"), this, &TfrmZlEmployee::generatePinyin);
    offerImport(ImportKind::Employees);
}

ListDefinition TfrmZlEmployee::definition() const
{
    // noRecordToEdit is left empty, so editing or viewing with nothing chosen shows the noRecord
    // text. The in-use column speaks of employment here instead of the default words.
    return {.list = &MasterLists::Employees,
            .noRecord = QStringLiteral("当前没有员工记录。"),
            .deleteQuestion = QStringLiteral("是否真的要删除该员工资料。"),
            .inUseWords = {QStringLiteral("在职"), QStringLiteral("离职")}};
}

void TfrmZlEmployee::FillQueryFields(QList<TFieldObj> &fields)
{
    DbServices services(m_dm);
    const auto captioned = [&](const QString &field, const QString &fallback) {
        return TFieldObj{field, services.GetFieldInfoOnlyOne(fallback, {Table, field, {}})};
    };
    // Assigns the whole list, dropping earlier entries. EMPSTATE and IMCODE have fixed captions
    // and skip the lookup.
    fields = {captioned(QStringLiteral("EMPCODE"), QStringLiteral("工号")),
              captioned(QStringLiteral("EMPNAME"), QStringLiteral("姓名")),
              captioned(QStringLiteral("EMPSEX"), QStringLiteral("性别")),
              captioned(QStringLiteral("EMPPHONE"), QStringLiteral("电话")),
              captioned(QStringLiteral("EMPADDR"), QStringLiteral("地址")),
              {QStringLiteral("EMPSTATE"), QStringLiteral("职员状态")},
              {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
              captioned(QStringLiteral("EMPNOTE"), QStringLiteral("备注"))};
}

void TfrmZlEmployee::generatePinyin()
{
    // Works on the loaded rows, not on the whole table. The base supplies the (key, name) pairs
    // and the messages' flow; the lambda only writes the codes, using the table description from
    // Employees::own().
    generatePinyinCodes(QStringLiteral("EMPNAME"), QStringLiteral("当前没有职员记录。"),
                        QStringLiteral("生成拼音简码成功。刷新数据后可看到效果"),
                        [this](const auto &rows) { References::writePinyin(m_dm.connection(), Employees::own(), rows); });
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlEmployee::createEditDialog()
{
    // A new dialog for each call, so no input is carried over from an earlier one. The returned
    // pointer owns it; the list is its Qt parent as well.
    return std::make_unique<TfrmEditEmployee>(m_dm, this);
}
