#include "masterdata/baseinput.h"

#include "session/globals.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "session/dbservices.h"
#include "session/tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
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
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_codeLabel);
    codeRow->addWidget(m_code, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addLayout(m_fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent)
    : TfrmBaseInput(parent), m_state(dm.state()), m_services(dm)
{
    btnAdd()->setEnabled(false);
    connect(btnSave(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::save);
    connect(btnAdd(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::startNewRecord);
    WindowBase::install(this);
}

void TfrmBaseBaseInfoInput::prepareAdd()
{
    FOpt = TOpType::otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(this);
}

void TfrmBaseBaseInfoInput::prepareEdit(const QString &code)
{
    FOpt = TOpType::otEdit;
    btnAdd()->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
    LoadData(code);
}

void TfrmBaseBaseInfoInput::prepareView(const QString &code)
{
    LoadData(code);
    SetViewOnly(this);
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
    FOpt = TOpType::otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(this);
    if (edtCode()->isVisible() && edtCode()->isEnabled())
        edtCode()->setFocus();
    btnSave()->setEnabled(true);
    btnAdd()->setEnabled(false);
    // a fresh automatic code for the master-data dialogs that use one
    const QString form = objectName().toLower();
    QString code;
    if (form == QLatin1String("frmeditsp") && m_state.AutoSpCode == 1)
        code = m_services.GetAutoCode(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S"));
    else if (form == QLatin1String("frmeditcustom") && m_state.AutoCusCode == 1)
        code = m_services.GetAutoCode(QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"));
    else if (form == QLatin1String("frmeditemployee") && m_state.AutoEmpCode == 1)
        code = m_services.GetAutoCode(QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), QStringLiteral("E"));
    if (!code.isEmpty())
        edtCode()->setText(code);
}

void TfrmBaseBaseInfoInput::save()
{
    if (!CheckData())
        return;
    switch (FOpt) {
    case TOpType::otAdd:
        try {
            if (AddData()) {
                ShowInfo(QStringLiteral("保存成功，可继续录入下笔记录。"), QStringLiteral("友情提示"));
                startNewRecord();
            }
        } catch (const DbError &e) {
            ShowError(QStringLiteral("保存失败，错误信息：") + e.message(), QStringLiteral("错误提示"));
        }
        break;
    case TOpType::otEdit:
        try {
            if (EditData()) {
                ShowInfo(QStringLiteral("保存成功，即将关闭该窗口。"), QStringLiteral("友情提示"));
                accept();
            }
        } catch (const DbError &e) {
            ShowError(QStringLiteral("修改失败，错误信息：") + e.message(), QStringLiteral("错误提示"));
        }
        break;
    case TOpType::otView:
        ShowError(QStringLiteral("保存失败，不是新增或修改状态。"), QStringLiteral("错误提示"));
        break;
    }
}
