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
const QString Enabled = QStringLiteral("启用");
const QString Disabled = QStringLiteral("停用");
const QString Table = QStringLiteral("ZLCUSTOM");
const QString Classes = QStringLiteral("ZlCustomClass");

// The dialog's text fields after the class, with their built-in captions.
const struct
{
    const char *column;
    const char *caption;
} kTextFields[] = {{"CUSMAN", "联系人"}, {"CUSPHONE", "电话"},     {"CUSADDR", "联系地址"}, {"CUSFAX", "传真"},
                   {"CUSEMAIL", "电子邮箱"}, {"CUSURL", "企业网址"}, {"CUSBANK", "开户行"},   {"CUSACCNO", "帐号"},
                   {"CUSTAXNO", "税号"}};
} // namespace

TfrmEditCustom::TfrmEditCustom(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_inUse(new QComboBox(this)), m_class(new QLineEdit(this)),
      m_pinyin(new QLineEdit(this)), m_recode(new QPushButton(QStringLiteral("修改编码"), this))
{
    setObjectName(QStringLiteral("frmEditCustom"));
    setWindowTitle(QStringLiteral("往来单位资料"));
    setAutoCode({QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"), &GlobalState::AutoCusCode,
                 QStringLiteral("自动编码"), QStringLiteral("AutoCusCode")});
    codeRow()->addWidget(m_recode);
    m_recode->hide();
    for (const QString &column : Partners::textColumns())
        m_texts.insert(column, new QLineEdit(this));
    m_texts.value(QStringLiteral("CUSNAME"))->setObjectName(QStringLiteral("edtName"));
    m_inUse->addItems({Enabled, Disabled});
    m_class->setObjectName(QStringLiteral("edtClass"));
    m_class->setReadOnly(true);
    m_pinyin->setReadOnly(true);
    m_pinyin->setFocusPolicy(Qt::NoFocus);
    m_pinyin->setStyleSheet(QStringLiteral("background: #e8e8e8;"));

    const auto caption = [this](const QString &field, const QString &fallback) {
        return m_services.GetFieldInfoOnlyOne(fallback, {Table, field, {}});
    };
    codeLabel()->setText(caption(QStringLiteral("CUSCODE"), QStringLiteral("编码")));
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setFixedWidth(28);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(m_class, 1);
    classRow->addWidget(pick);
    auto *form = new QFormLayout;
    form->addRow(caption(QStringLiteral("CUSNAME"), QStringLiteral("名称")), m_texts.value(QStringLiteral("CUSNAME")));
    form->addRow(caption(QStringLiteral("CUSSTATE"), QStringLiteral("使用状态 ")), m_inUse);
    form->addRow(QStringLiteral("所属类别"), classRow);
    for (const auto &f : kTextFields)
        form->addRow(caption(QString::fromLatin1(f.column), QString::fromUtf8(f.caption)), m_texts.value(QString::fromLatin1(f.column)));
    form->addRow(caption(QStringLiteral("IMCODE"), QStringLiteral("拼音")), m_pinyin);
    form->addRow(caption(QStringLiteral("CUSNOTE"), QStringLiteral("备注说明")), m_texts.value(QStringLiteral("CUSNOTE")));
    fieldsLayout()->addLayout(form);
    setMinimumWidth(440);

    connect(m_texts.value(QStringLiteral("CUSNAME")), &QLineEdit::textChanged, this,
            [this](const QString &name) { m_pinyin->setText(GetPinYinCode(name, 2, 255)); });
    chooseClass = [this] {
        TfrmClassSelect select(m_dm.connection(), this);
        select.ShowMe(Classes);
        return select.GetClass();
    };
    connect(pick, &QPushButton::clicked, this, [this] { m_class->setText(chooseClass()); });
    askNewCode = [this](bool *ok) {
        return QInputDialog::getText(this, QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码"), QLineEdit::Normal,
                                     QString(), ok);
    };
    connect(m_recode, &QPushButton::clicked, this, &TfrmEditCustom::recodeClicked);
}

PartnerRecord TfrmEditCustom::record(const QString &code) const
{
    PartnerRecord r;
    r.code = code;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        r.texts.insert(it.key(), it.value()->text());
    r.classId = m_class->text().section(u')', 0, 0).toInt();
    r.inUse = m_inUse->currentText() == Enabled;
    r.pinyin = m_pinyin->text();
    return r;
}

bool TfrmEditCustom::CheckData()
{
    QLineEdit *name = m_texts.value(QStringLiteral("CUSNAME"));
    const bool autoCode = autoCodeBox()->isChecked() && FOpt == TOpType::otAdd;
    const struct
    {
        bool blank;
        const char *message;
        QWidget *focus;
        QComboBox *dropDown;
    } checks[] = {
        {!autoCode && edtCode()->text().trimmed().isEmpty(), "编码不能为空。", edtCode(), nullptr},
        {name->text().trimmed().isEmpty(), "名称不能为空。", name, nullptr},
        {m_inUse->currentText().isEmpty(), "使用状态不能为空。", nullptr, m_inUse},
        {m_class->text().trimmed().isEmpty(), "所属分类不能为空。", m_class, nullptr},
    };
    for (const auto &c : checks)
        if (c.blank) {
            ShowInfo(QString::fromUtf8(c.message), Warning);
            if (c.focus)
                c.focus->setFocus();
            if (c.dropDown)
                c.dropDown->showPopup();
            return false;
        }
    if (FOpt == TOpType::otAdd && !autoCode && Partners::exists(m_dm.connection(), edtCode()->text())) {
        ShowInfo(QStringLiteral("系统已存在相同的编码，请重新录入。"), Warning);
        edtCode()->selectAll();
        return false;
    }
    if (m_inUse->currentText() == Disabled
        && !AskYesNo(QStringLiteral("是否要停用该信息？停用后在业务单据中将不能使用本信息，继续吗？")))
        return false;
    return true;
}

bool TfrmEditCustom::AddData()
{
    try {
        Partners::add(m_dm.connection(), record(codeForSave()), m_state.sUserName, QDateTime::currentDateTime());
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("提示：") + e.message(), Warning);
        return false;
    }
}

bool TfrmEditCustom::EditData()
{
    try {
        Partners::update(m_dm.connection(), record(edtCode()->text()), m_state.sUserName, QDateTime::currentDateTime());
        return true;
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("提示：") + e.message(), Warning);
        return false;
    }
}

void TfrmEditCustom::LoadData(const QString &code)
{
    const PartnerRecord r = Partners::load(m_dm.connection(), code);
    edtCode()->setText(r.code);
    edtCode()->setEnabled(false);
    m_recode->setVisible(FOpt == TOpType::otEdit);
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(r.texts.value(it.key()));
    m_class->setText(m_services.GetZlClassCodeAndName(Classes, r.classId));
    m_inUse->setCurrentText(r.inUse ? Enabled : Disabled);
    m_pinyin->setText(r.pinyin);
    m_texts.value(QStringLiteral("CUSNAME"))->setFocus();
}

void TfrmEditCustom::recodeClicked()
{
    bool ok = false;
    const QString to = askNewCode(&ok).trimmed();
    if (!ok || to.isEmpty())
        return;
    try {
        if (!References::rename(m_dm.connection(), Partners::references(), Partners::own(), edtCode()->text(), to)) {
            ShowInfo(QStringLiteral("系统已存在该编码，请输入另一个。"), Warning);
            return;
        }
    } catch (const DbError &e) {
        ShowInfo(QStringLiteral("错误：") + e.message());
        return;
    }
    edtCode()->setText(to);
    ShowInfo(QStringLiteral("编码修改成功，刷新客户供应商资料窗口将会看到已修改的编码。"));
    accept();
}

// ---------------------------------------------------------------------------------------------

TfrmZlCustom::TfrmZlCustom(Tdm &dm, QWidget *parent)
    : TfrmBaseBaseInfoLeftManager(dm, dm.q(QStringLiteral("fdZlCustom")), QStringLiteral("mmCustom"),
                                  QStringLiteral("客户供应商资料管理"), parent)
{
    setObjectName(QStringLiteral("frmZlCustom"));
    refillFields();
    setClassTable(Classes);
    classTree()->setToolTip(QStringLiteral("右键可进行类别的操作：新增、修改等"));
    moreMenu()->addAction(QStringLiteral("生成拼音简码"), this, &TfrmZlCustom::generatePinyin);
}

ListDefinition TfrmZlCustom::definition() const
{
    return {Table, QStringLiteral("CUSCODE"), QStringLiteral("SELECT * FROM ZLCUSTOM"), {}, QStringLiteral(" ORDER BY CUSCODE ASC"),
            QStringLiteral("当前没有记录。"), QStringLiteral("是否真的要删除当前选中的信息。"), QStringLiteral("CUSSTATE")};
}

void TfrmZlCustom::FillQueryFields(QList<TFieldObj> &fields)
{
    DbServices services(m_dm);
    const auto captioned = [&](const char *field, const char *fallback) {
        return TFieldObj{QString::fromLatin1(field),
                         services.GetFieldInfoOnlyOne(QString::fromUtf8(fallback), {Table, QString::fromLatin1(field), {}})};
    };
    fields = {captioned("CUSCODE", "编码"),   captioned("CUSNAME", "名称"),   captioned("CUSMAN", "联系人"),
              captioned("CUSADDR", "联系地址"), captioned("CUSPHONE", "联系电话"), captioned("CUSEMAIL", "电子邮箱"),
              captioned("CUSURL", "网址"),    captioned("CUSFAX", "传真"),    captioned("CUSBANK", "开户行"),
              captioned("CUSACCNO", "帐号"),  captioned("CUSTAXNO", "税号"),  {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
              captioned("CUSNOTE", "备注说明")};
}

void TfrmZlCustom::generatePinyin()
{
    generatePinyinCodes(QStringLiteral("CUSNAME"), QStringLiteral("当前没有往来单位记录。"),
                        QStringLiteral("生成拼音简码成功。刷新后可看到效果"),
                        [this](const auto &rows) { Partners::writePinyin(m_dm.connection(), rows); });
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCustom::createEditDialog()
{
    return std::make_unique<TfrmEditCustom>(m_dm, this);
}

QString TfrmZlCustom::deleteRefusal(const QString &code)
{
    return Partners::inUse(m_dm.connection(), code) ? QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。")
                                                    : QString();
}
