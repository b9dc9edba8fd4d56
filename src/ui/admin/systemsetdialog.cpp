/*
 * Edits company details, decimal places and system parameters on three tabs, which are loaded and
 * saved one at a time. Each change of tab runs load, which refills that tab from the stored
 * values, so unsaved edits on it are replaced when the user comes back. The save button writes
 * just the tab in front and closes the dialog when that succeeds. Company fields and switches are
 * built, loaded and saved by loops over the lists in SystemSettings, so the three steps stay in
 * agreement.
 */
#include "admin/systemsetdialog.h"

#include "admin/systemsettings.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "database/dberror.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "common/filedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Item n sits at index n, so load and save use the index itself as the number of digits: index 2
// means two decimals.
QComboBox *digitsBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int n = 0; n <= 4; ++n)
        box->addItem(QString::number(n));
    return box;   // not editable: only 0 to 4 can be chosen
}

} // namespace

TfrmSysSet::TfrmSysSet(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("系统设置"));
    // The order of the pages must agree with CompanyTab, DecimalsTab and ParametersTab, which load
    // and save compare with the tab index.
    m_tabs->addTab(companyPage(), QStringLiteral("公司信息"));
    m_tabs->addTab(decimalsPage(), QStringLiteral("小数点设置"));
    m_tabs->addTab(parametersPage(), QStringLiteral("系统参数"));
    chooseFolder = [this](const QString &current) {
        return FileDialogs::folder(this, QStringLiteral("自动备份目录选择"), current);
    };
    auto *saveButton = Named<QPushButton>(this, QStringLiteral("保存(&S)"), "btnSave");
    auto *closeButton = Named<QPushButton>(this, QStringLiteral("关闭(&C)"), "btnClose");
    connect(saveButton, &QPushButton::clicked, this, &TfrmSysSet::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(ButtonRow({saveButton, closeButton}));
    // Connected only after the pages are in, because adding the first tab already changes the
    // current index and would run load during the set-up.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TfrmSysSet::load);
    m_tabs->setCurrentIndex(CompanyTab);
    // The company tab is current since it was added, so setCurrentIndex signals no change and the
    // first load has to be called here.
    load(CompanyTab);
    resize(560, 470);
    WindowBase::install(this);
}

QWidget *TfrmSysSet::companyPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    for (const SystemSettings::CompanyField &f : SystemSettings::companyFields()) {
        auto *edit = new QLineEdit(page);
        // The column name serves twice: COMPANYNAME gives the object name edtCOMPANYNAME and the
        // map key COMPANYNAME, by which save() finds the box again.
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(f.column));
        m_company.insert(QString::fromLatin1(f.column), edit);
        form->addRow(QString::fromUtf8(f.caption), edit);
    }
    return page;
}

QWidget *TfrmSysSet::decimalsPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_price = digitsBox(page, "cbPrice");
    m_count = digitsBox(page, "cbCount");
    m_money = digitsBox(page, "cbMoney");
    form->addRow(QStringLiteral("单价小数位数 "), m_price);
    form->addRow(QStringLiteral("数量小数位数 "), m_count);
    form->addRow(QStringLiteral("金额小数位数 "), m_money);
    auto *note = new QLabel(QStringLiteral("提示：建议在系统正式开帐前设置好小数位数，使用过程中设置小数点\n位数会影响已录入单据的小数点位数。"), page);
    note->setStyleSheet(QStringLiteral("color: #B00000"));
    form->addRow(note);
    return page;
}

QWidget *TfrmSysSet::parametersPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    const QList<SystemSettings::Switch> &list = SystemSettings::switches();
    // Rounded up so that two columns hold all the switches. With 7 of them half is 4: switches 0
    // to 3 fill the left column and 4 to 6 the right, as i % half is the row and i / half the
    // column.
    const int half = (list.size() + 1) / 2;
    for (int i = 0; i < list.size(); ++i) {
        auto *box = Named<QCheckBox>(page, QString::fromUtf8(list[i].caption), list[i].key);
        // Stored under the key in lower case, so a look-up in this map must lower its key too.
        m_switches.insert(QString::fromLatin1(list[i].key).toLower(), box);
        grid->addWidget(box, i % half, i / half);
    }
    // The other settings start below the longer switch column and span both columns. After the
    // last one, row points at an empty row, which takes the stretch and keeps the content at the
    // top.
    int row = half;
    auto *fontRow = new QHBoxLayout;
    m_font = new QComboBox(page);
    m_font->setObjectName(QStringLiteral("cbFontSize"));
    // A size outside the 8 to 22 offered can be typed; save() turns the text into a number through
    // fontSizeOf.
    m_font->setEditable(true);
    for (int size = 8; size <= 22; ++size)
        m_font->addItem(QString::number(size));
    fontRow->addWidget(new QLabel(QStringLiteral("设置表格中的字体为"), page));
    fontRow->addWidget(m_font);
    fontRow->addWidget(new QLabel(QStringLiteral("号"), page));
    fontRow->addStretch();
    grid->addLayout(fontRow, row++, 0, 1, 2);

    auto *imeRow = new QHBoxLayout;
    m_ime = new QComboBox(page);
    m_ime->setObjectName(QStringLiteral("cbIME"));
    imeRow->addWidget(new QLabel(QStringLiteral("设置默认输入法 "), page));
    imeRow->addWidget(m_ime, 1);
    grid->addLayout(imeRow, row++, 0, 1, 2);

    auto *dirRow = new QHBoxLayout;
    m_dir = new QLineEdit(page);
    m_dir->setObjectName(QStringLiteral("edtAutoDir"));
    // The folder cannot be typed, only picked with the button beside it, and an empty answer from
    // the chooser keeps the old one.
    m_dir->setReadOnly(true);
    auto *pick = new QPushButton(QStringLiteral("..."), page);
    pick->setObjectName(QStringLiteral("btnAutoDir"));
    pick->setFixedWidth(30);
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFolder(m_dir->text());
        if (!chosen.isEmpty())
            m_dir->setText(chosen);
    });
    dirRow->addWidget(new QLabel(QStringLiteral("自动备份目录："), page));
    dirRow->addWidget(m_dir, 1);
    dirRow->addWidget(pick);
    grid->addLayout(dirRow, row++, 0, 1, 2);

    auto *homeRow = new QHBoxLayout;
    m_home = new QComboBox(page);
    m_home->setObjectName(QStringLiteral("cbDefaultUI"));
    m_home->addItems(SystemSettings::homeTabs());
    homeRow->addWidget(new QLabel(QStringLiteral("导航界面默认页"), page));
    homeRow->addWidget(m_home);
    homeRow->addStretch();
    grid->addLayout(homeRow, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return page;
}

void TfrmSysSet::load(int tab)
{
    const GlobalState &g = m_dm.state();
    switch (tab) {
    case CompanyTab: {
        SystemSettings::Company c;
        try {
            c = SystemSettings::loadCompany(m_dm.connection());
        } catch (const DbError &e) {
            ShowError(QStringLiteral("读取公司信息失败：") + e.message());
        }
        // f.field is a pointer to a member of Company, so c.*f.field picks the value that belongs
        // to the column. save() runs the same loop in the other direction.
        for (const SystemSettings::CompanyField &f : SystemSettings::companyFields())
            companyEdit(QString::fromLatin1(f.column))->setText(c.*f.field);
        break;
    }
    case DecimalsTab: {
        const SystemSettings::Decimals d = SystemSettings::loadDecimals(g.settingsPath());
        m_price->setCurrentIndex(d.price);
        m_count->setCurrentIndex(d.count);
        m_money->setCurrentIndex(d.money);
        break;
    }
    case ParametersTab: {
        const SystemSettings::Parameters p = SystemSettings::loadParameters(g.settingsPath(), g.sAppPath);
        const QList<SystemSettings::Switch> &list = SystemSettings::switches();
        // Values and switches are paired by position, and save() appends them in the same list
        // order. A position past the end of switchValues reads as 0, so that switch shows as off.
        for (int i = 0; i < list.size(); ++i)
            switchBox(QString::fromLatin1(list[i].key))->setChecked(p.switchValues.value(i) != 0);
        m_font->setCurrentText(QString::number(p.fontSize));
        // Emptied first because load runs on each visit to the tab and would otherwise add the
        // names again.
        m_ime->clear();
        m_ime->addItems(SystemSettings::inputMethods());
        const int stored = m_ime->findText(p.inputMethod);
        m_ime->setCurrentIndex(stored >= 0 ? stored : 0);   // the first one unless another is stored
        m_dir->setText(p.backupFolder);
        m_home->setCurrentIndex(p.homeTab);
        // No widget shows the page count. It is kept from load to save(), which must hand over a
        // complete Parameters and so passes it back unchanged.
        m_pageCount = p.pageCount;
        break;
    }
    }
}

void TfrmSysSet::save()
{
    GlobalState &g = m_dm.state();
    Outcome o;
    switch (m_tabs->currentIndex()) {
    case CompanyTab: {
        SystemSettings::Company c;
        for (const SystemSettings::CompanyField &f : SystemSettings::companyFields())
            c.*f.field = companyEdit(QString::fromLatin1(f.column))->text();
        o = SystemSettings::saveCompany(m_dm.connection(), g, c);
        // An outcome that is neither ok nor an error is a refusal of the input, and the focus goes
        // to the company name for correction. Real errors go on to the common report at the end.
        if (!o.ok() && !o.isError()) {
            ShowOutcome(o);
            m_company.value(QStringLiteral("COMPANYNAME"))->setFocus();
            return;
        }
        break;
    }
    case DecimalsTab:
        o = SystemSettings::saveDecimals(m_dm.connection(), g.settingsPath(), g,
                                         {m_price->currentIndex(), m_count->currentIndex(), m_money->currentIndex()});
        break;
    case ParametersTab: {
        SystemSettings::Parameters p;
        for (const SystemSettings::Switch &s : SystemSettings::switches())
            p.switchValues << (switchBox(QString::fromLatin1(s.key))->isChecked() ? 1 : 0);
        p.fontSize = SystemSettings::fontSizeOf(m_font->currentText());
        p.inputMethod = m_ime->currentText();
        p.backupFolder = m_dir->text();
        p.homeTab = m_home->currentIndex();
        p.pageCount = m_pageCount;
        o = SystemSettings::saveParameters(m_dm.connection(), g.settingsPath(), g, p);
        break;
    }
    }
    // After a failure the dialog stays open with the entries as typed.
    if (ShowOutcome(o))
        accept();
}
