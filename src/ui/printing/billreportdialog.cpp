/*
 * Lists the stored report templates of one print kind and previews, prints or designs the chosen
 * one, next to the commands that rename, reorder, hide, import, export and delete templates. A
 * caller goes through prepare(), which loads the list and sets the header, lines and bill code
 * members, and then exec(); each run loads the chosen template into the engine and binds those
 * members by address. The grid and m_list match row for row, so a handler turns the current row
 * into a template name and gives that name to the store. Printer and check box choices go both to
 * the shared global state and to the settings file.
 */
#include "printing/billreportdialog.h"

#include "bills/billkinds.h"
#include "printing/printkinds.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "common/dialoghelpers.h"
#include "common/windowbase.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "database/dberror.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "session/userfeedback.h"
#include "common/filedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("报表格式文件 (*.fr3)");

// The printer list: filled with the installed printers when it drops down.
class PrinterCombo : public QComboBox
{
public:
    // Runs just before the list drops down; left empty, the box behaves like a plain combo box.
    std::function<void()> aboutToShow;
    using QComboBox::QComboBox;
    // The hook has to come first: the base class lays the popup out from the items that exist at
    // the time of its call.
    void showPopup() override
    {
        if (aboutToShow)
            aboutToShow();
        QComboBox::showPopup();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmImPortReport::TfrmImPortReport(ReportStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("导入报表格式"));
    m_name = new QLineEdit(this);
    m_file = new QLineEdit(this);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入格式名称"), m_name);
    form->addRow(QStringLiteral("选择格式文件"), fileRow);
    auto *importButton = new QPushButton(QStringLiteral("导入"), this);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({importButton, closeButton}));
    resize(460, 130);
    WindowBase::install(this);

    chooseFile = [this] { return FileDialogs::openFile(this, QStringLiteral("选择格式文件"), QString(), kFilter); };
    // chooseFile is looked up at each click, so a function assigned after construction takes
    // effect here.
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = chooseFile();
        // A cancelled chooser gives an empty name, and the path already in the box stays.
        if (!file.isEmpty())
            m_file->setText(file);
    });
    connect(importButton, &QPushButton::clicked, this, &TfrmImPortReport::importClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmImPortReport::reportName() const { return m_name->text().trimmed(); }
QString TfrmImPortReport::fileName() const { return m_file->text().trimmed(); }

// Only asks the store whether it would refuse the import. Without a refusal the dialog closes as
// accepted, and TfrmBillReport::importClicked() does the import with reportName() and fileName().
// A database error is turned into a refusal text, so both kinds of failure end in one message with
// the dialog still open and the input intact.
void TfrmImPortReport::importClicked()
{
    QString refusal;
    try {
        refusal = m_store.importRefusal(m_name->text(), m_file->text());
    } catch (const DbError &e) {
        refusal = QStringLiteral("导入失败：") + e.message();
    }
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------

TfrmBillReport::TfrmBillReport(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_store(dm.connection())
{
    setWindowTitle(QStringLiteral("单据格式管理"));
    resize(640, 440);
    GlobalState &state = dm.state();

    auto *printer = new PrinterCombo(this);
    printer->aboutToShow = [this] { fillPrinters(); };
    m_printer = printer;
    m_printer->setEditable(false);
    // Just the saved printer is listed at first. The installed printers are queried when the list
    // drops down or a print starts, so opening the dialog does not depend on that query.
    m_printer->addItem(state.Printer);
    m_printer->setMinimumWidth(260);
    // The activated signal reports choices made by the user and not changes made by code, so the
    // refill in fillPrinters() does not write the settings.
    connect(m_printer, &QComboBox::activated, this, [this](int index) {
        const QString name = m_printer->itemText(index).trimmed();
        if (name.isEmpty())
            return;
        m_dm.state().Printer = name;
        writeSetting(QStringLiteral("Printer"), name);
    });

    m_grid = new QTableWidget(this);
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("报表格式"), QStringLiteral("状态")});
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // a double click or Enter on a format previews it
    m_grid->setProperty("keepsEnter", true);
    connect(m_grid, &QAbstractItemView::activated, this, [this] { previewClicked(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("更改名称"), this, &TfrmBillReport::renameClicked);
        menu.addAction(QStringLiteral("删除当前格式"), this, &TfrmBillReport::deleteClicked);
        menu.addAction(QStringLiteral("导出当前格式"), this, &TfrmBillReport::exportClicked);
        menu.addAction(QStringLiteral("导入打印格式"), this, &TfrmBillReport::importClicked);
        menu.addAction(QStringLiteral("更改当前格式序号"), this, &TfrmBillReport::orderClicked);
        // The grid is a scroll area and reports the position in viewport coordinates. Mapping it
        // through the grid itself would shift the menu by the height of the header.
        menu.exec(m_grid->viewport()->mapToGlobal(pos));
    });

    m_keepOpen = new QCheckBox(QStringLiteral("打印不关闭本窗口"), this);
    m_showHidden = new QCheckBox(QStringLiteral("显示隐藏报表"), this);
    printfclosefrm = state.printfClosefrm;
    // Both boxes get their state before their toggled signals are connected. Otherwise a box that
    // starts checked would write the settings and, for the hidden reports, load a list while
    // MyBillType is still 0.
    m_keepOpen->setChecked(state.printfClosefrm == 1);
    m_showHidden->setChecked(state.reportsstate == 1);
    connect(m_keepOpen, &QCheckBox::toggled, this, [this](bool on) {
        printfclosefrm = on ? 1 : 0;
        m_dm.state().printfClosefrm = printfclosefrm;
        writeSetting(QStringLiteral("printfClosefrm"), QString::number(printfclosefrm));
    });
    connect(m_showHidden, &QCheckBox::toggled, this, [this](bool on) {
        m_dm.state().reportsstate = on ? 1 : 0;
        writeSetting(QStringLiteral("reportsstate"), on ? QStringLiteral("1") : QStringLiteral("0"));
        // The setting is already saved at this point, so after a failed load the box and the
        // setting keep their new state and the next load uses it.
        try {
            LoadReportList(MyBillType);
        } catch (const DbError &e) {
            ShowError(QStringLiteral("载入报表数据出错：") + e.message());
        }
    });

    auto button = [this](const QString &text, void (TfrmBillReport::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(button(QStringLiteral("打印预览"), &TfrmBillReport::previewClicked));
    buttons->addWidget(button(QStringLiteral("直接打印"), &TfrmBillReport::printClicked));
    buttons->addWidget(button(QStringLiteral("修改格式"), &TfrmBillReport::designClicked));
    buttons->addSpacing(8);
    buttons->addWidget(button(QStringLiteral("删除格式"), &TfrmBillReport::deleteClicked));
    buttons->addWidget(button(QStringLiteral("更改序号"), &TfrmBillReport::orderClicked));
    buttons->addWidget(button(QStringLiteral("导出格式"), &TfrmBillReport::exportClicked));
    buttons->addWidget(button(QStringLiteral("导入格式"), &TfrmBillReport::importClicked));
    buttons->addWidget(button(QStringLiteral("更改名称"), &TfrmBillReport::renameClicked));
    buttons->addWidget(button(QStringLiteral("显示该格式"), &TfrmBillReport::showClicked));
    buttons->addWidget(button(QStringLiteral("隐藏该格式"), &TfrmBillReport::hideClicked));
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("当前打印机"), this));
    top->addWidget(m_printer, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(buttons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_keepOpen);
    bottom->addWidget(m_showHidden);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    m_grid->setFocus();   // the formats are what the dialog is opened for
    WindowBase::install(this);

    // The ok flag tells a cancelled box from an empty answer. An empty answer is passed on to the
    // store, which decides about it.
    askText = [this](const QString &title, const QString &label, const QString &value, bool *ok) {
        return QInputDialog::getText(this, title, label, QLineEdit::Normal, value, ok);
    };
    chooseExportFile = [this] { return FileDialogs::saveFile(this, QStringLiteral("导出格式"), QString(), kFilter); };
}

TfrmBillReport::~TfrmBillReport() = default;

// Loads the file before setting the one key in the SysSet section, so each call starts from what
// is on disk and not from a copy held since the dialog opened.
void TfrmBillReport::writeSetting(const QString &key, const QString &value)
{
    IniFile ini(m_dm.state().settingsPath());
    ini.load();
    ini.writeString(QStringLiteral("SysSet"), key, value);
    ini.save();
}

// Replaces the items with the installed printers while keeping the selected name. A name that is
// not installed goes in front: with A selected and B and C installed, the list becomes A, B, C
// with A still selected. An empty name is kept the same way, as a blank first entry, so no printer
// gets selected without the user's choice. If the query fails, the old items stay, because clear()
// comes after it.
void TfrmBillReport::fillPrinters()
{
    // Has to be read before clear(), which also empties the current text.
    const QString current = m_printer->currentText();
    QStringList printers;
    try {
        printers = ReportEngine::installedPrinters();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("获取打印机失败：") + QString::fromLocal8Bit(e.what()));
        return;
    }
    m_printer->clear();
    m_printer->addItems(printers);
    const int index = m_printer->findText(current);
    if (index >= 0) {
        m_printer->setCurrentIndex(index);
    } else {
        m_printer->insertItem(0, current);
        m_printer->setCurrentIndex(0);
    }
}

// Reads the templates of the kind into m_list and rebuilds the grid. The flag is down during the
// read: if the store throws, m_list keeps its old rows but m_listOpen stays false, and
// importClicked() refuses until a later load succeeds. The exception goes on to the caller. The
// wait window belongs to the scope and goes away on either path.
void TfrmBillReport::LoadReportList(int kind)
{
    WaitScope wait(QStringLiteral("正在载入模版文件..."));
    m_listOpen = false;
    m_list = m_store.list(kind, m_showHidden->isChecked());
    m_listOpen = true;
    fillGrid();
}

void TfrmBillReport::fillGrid()
{
    // The notice for an empty list spans the three columns of row 0. The span is dropped first so
    // that a template in that row gets separate cells again.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    if (m_list.isEmpty()) {
        m_grid->setRowCount(1);
        auto *empty = new QTableWidgetItem(QStringLiteral("无格式数据"));
        // Without flags the notice can be neither selected nor edited. The commands are held back
        // by checkCurrent(), which looks at m_list and not at this row.
        empty->setFlags(Qt::NoItemFlags);
        empty->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(0, 0, empty);
        m_grid->setSpan(0, 0, 1, 3);
        return;
    }
    m_grid->setRowCount(m_list.rowCount());
    for (int r = 0; r < m_list.rowCount(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(m_list.text(r, QStringLiteral("ORDERNO"))));
        m_grid->setItem(r, 1, new QTableWidgetItem(m_list.text(r, QStringLiteral("REPORTNAME"))));
        m_grid->setItem(r, 2, new QTableWidgetItem(m_list.boolean(r, QStringLiteral("ISVISIBLE")) ? QStringLiteral("显示")
                                                                                                   : QStringLiteral("隐藏")));
    }
    // Every reload therefore ends on the first template. A caller that wants to stay on its row
    // has to set it again, as setVisibleClicked() does.
    m_grid->setCurrentCell(0, 1);
}

// Gives -1 for an empty list and otherwise a row number from 0 up. A grid without a current cell
// reports -1 itself, which counts as row 0 here, so the first template is used when nothing is
// selected.
int TfrmBillReport::currentRow() const
{
    return m_list.isEmpty() ? -1 : std::max(0, m_grid->currentRow());
}

void TfrmBillReport::setCurrentRow(int row)
{
    m_grid->setCurrentCell(row, 1);
}

// The trimmed name is the key for the store calls. It is empty for an empty list as well as for a
// row with a blank name, and checkCurrent() tells the two apart.
QString TfrmBillReport::currentName() const
{
    const int row = currentRow();
    return row < 0 ? QString() : m_list.text(row, QStringLiteral("REPORTNAME")).trimmed();
}

bool TfrmBillReport::checkCurrent()
{
    if (m_list.isEmpty()) {
        ShowInfo(QStringLiteral("没有报表记录"));
        return false;
    }
    if (currentName().isEmpty()) {
        ShowInfo(QStringLiteral("请选择报表"));
        return false;
    }
    return true;
}

// Loads the template list and then finds the data by the kind. A bill takes its header from the
// open bill list or else from the database; the label kind uses the data module's label table;
// other kinds have no source here and must come through the overload that takes data sets. On
// false the error box has been shown, and members may already hold part of the new data, so the
// dialog should not be run.
bool TfrmBillReport::prepare(TBillType kind, const QString &sBillCode)
{
    MyBillType = int(kind);
    try {
        LoadReportList(MyBillType);
        m_billCode = sBillCode.trimmed();
        if (const BillKind *bill = BillKinds::byPrintKind(kind)) {
            // The bill list's statement holds the bill as its current row.
            Query &list = m_dm.headerQuery(*bill);
            // Emptied so that the field test below tells whether the bill was found, and so that
            // no header from an earlier call remains.
            m_master = DataSet();
            if (list.isActive()) {
                const DataSet &rows = list.data();
                for (int r = 0; r < rows.rowCount(); ++r)
                    if (rows.text(r, QStringLiteral("BILLCODE")).trimmed() == m_billCode) {
                        // Takes the whole list together with the index of the bill's row;
                        // m_masterRow has to be set along with it.
                        m_master = rows;
                        m_masterRow = r;
                        break;
                    }
            }
            const bool listed = !m_master.fields().isEmpty();
            // The last argument is true only when the list did not supply the header. The lines
            // come from this read in both cases.
            BillPrintData stored = readBillForPrint(m_dm.connection(), *bill, m_billCode, !listed);
            if (!listed) {
                m_master = stored.header;
                m_masterRow = 0;
            }
            m_detail = stored.lines;
        } else if (kind == TBillType::btBarCodeBySn) {
            // One table serves as header and as lines: the detail runs over its rows, one per
            // label, and header fields are read from row 0.
            m_master = m_dm.fmPrintBarCode;
            m_detail = m_dm.fmPrintBarCode;
            m_masterRow = 0;
        } else {
            // Thrown so that an unsupported kind takes the same path as a database error: the box
            // below and a false result.
            throw DbError(QStringLiteral("这种报表需要由报表窗口提供数据。"));
        }
    } catch (const DbError &e) {
        ShowError(QStringLiteral("载入报表数据出错：") + e.message());
        return false;
    }
    return true;
}

// Binds the caller's own data. The bill code is read from the header row if that row exists and
// has a BILLCODE field; in any other case it is empty, and afterPrint() then marks nothing. The
// list is loaded first, so a failure leaves the previously bound data untouched.
bool TfrmBillReport::prepare(TBillType kind, const DataSet &fdMaster, const DataSet &fdDetail, int masterRow)
{
    MyBillType = int(kind);
    try {
        LoadReportList(MyBillType);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("载入报表数据出错：") + e.message());
        return false;
    }
    m_master = fdMaster;
    m_masterRow = masterRow;
    m_detail = fdDetail;
    m_billCode = (masterRow >= 0 && masterRow < m_master.rowCount() && m_master.hasField(QStringLiteral("BILLCODE")))
                     ? m_master.text(masterRow, QStringLiteral("BILLCODE")).trimmed()
                     : QString();
    return true;
}

// True means that the data was ready and the dialog was shown, not that anything was printed.
bool TfrmBillReport::ShowReport(TBillType kind, const QString &sBillCode)
{
    if (!prepare(kind, sBillCode))
        return false;
    exec();
    return true;
}

bool TfrmBillReport::ShowReport(TBillType kind, const DataSet &fdMaster, const DataSet &fdDetail, int masterRow)
{
    if (!prepare(kind, fdMaster, fdDetail, masterRow))
        return false;
    exec();
    return true;
}

// Sets the engine's variables afresh for a run and points it at the bound data. Text values go
// through quoted(), while the two counts are passed as bare digits. The engine receives addresses
// of members, so m_master and m_detail must stay in place for as long as it uses them.
void TfrmBillReport::bindVariables()
{
    ReportData &data = m_engine.data();
    data.clearVariables();
    // A date the caller never set is invalid and becomes a quoted empty text.
    const auto dateText = [](const QDate &d) { return ReportData::quoted(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()); };
    data.setVariable(QStringLiteral("SumRow"), QStringLiteral("10"));
    data.setVariable(QStringLiteral("RecordCount"), QString::number(m_detail.rowCount()));
    data.setVariable(QStringLiteral("dBeginDate"), dateText(FBeginDate));
    data.setVariable(QStringLiteral("dEndDate"), dateText(FEndDate));
    const GlobalState &s = m_dm.state();
    const std::pair<const char *, QString> company[] = {
        {"CompanyName", s.CompanyName}, {"CompanyPhone", s.CompanyPhone}, {"CompanyFax", s.CompanyFax},
        {"CompanyMan", s.CompanyMan}, {"CompanyEmail", s.CompanyEmail}, {"CompanyAddress", s.CompanyAddr},
        {"CompanyURL", s.CompanyURL}, {"ComPanyYB", s.CompanyYB}, {"CompanyNote", s.CompanyNote},
    };
    for (const auto &[name, value] : company)
        data.setVariable(QString::fromLatin1(name), ReportData::quoted(value));
    data.master = &m_master;
    data.masterRow = m_masterRow;
    data.detail = &m_detail;
    data.depotName = [this](qint64 id) { return DbServices(m_dm).GetDepotName(int(id)); };
}

QHash<QString, QString> TfrmBillReport::fieldCaptions()
{
    return printFieldCaptions(m_dm.connection(), TBillType(MyBillType));
}

// Marks the bill as printed in the database and then in the open bill list, so the list shows it
// without being queried again. Kinds that are not bills, and data without a bill code, are left
// alone.
void TfrmBillReport::afterPrint()
{
    const BillKind *bill = BillKinds::byPrintKind(TBillType(MyBillType));
    if (!bill || m_billCode.isEmpty())
        return;
    try {
        markBillPrinted(m_dm.connection(), TBillType(MyBillType), m_billCode);
        Query &list = m_dm.headerQuery(*bill);
        // A closed list, or one without the ISPRINT field, gets no update; the mark in the
        // database has been made by then.
        if (list.isActive() && list.data().hasField(QStringLiteral("ISPRINT"))) {
            DataSet &rows = list.data();
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.text(r, QStringLiteral("BILLCODE")).trimmed() == m_billCode)
                    rows.setValue(r, QStringLiteral("ISPRINT"), true);
        }
    } catch (const std::exception &) {
        // A bill that stays marked as not printed is no reason to trouble the user.
    }
}

// The common path of preview, print and design: check the selection, load and parse the template,
// bind the data, act. Failures of the template, the printer and the files are thrown as DbError
// like those of the database, so each gives the same error box, a false result and a dialog that
// stays open. A run that gets to the end closes the dialog unless printfclosefrm is 1, and that
// holds for design too.
bool TfrmBillReport::run(RunMode mode)
{
    if (!checkCurrent())
        return false;
    // Held for the whole run, so that a design is stored under the name it was loaded from.
    const QString name = currentName();
    try {
        const QByteArray xml = m_store.load(name);
        QString error;
        if (!m_engine.loadFromXml(xml, &error))
            throw DbError(error);
        bindVariables();
        switch (mode) {
        case RunMode::Preview:
            if (m_engine.preview(this))
                afterPrint();
            break;
        case RunMode::Print: {
            // Without a printer the list is opened for a choice and the dialog stays; the user
            // then has to start the print again.
            if (m_printer->currentText().trimmed().isEmpty()) {
                ShowInfo(QStringLiteral("请选择打印机。"), QStringLiteral("系统警告"));
                m_printer->showPopup();
                return false;
            }
            // Refreshes the list but keeps the selected name even if that printer is gone, so the
            // job is not moved to another printer unasked.
            fillPrinters();
            const auto outcome = m_engine.print(m_printer->currentText().trimmed(), this, &error);
            if (outcome == ReportEngine::PrintOutcome::Failed)
                throw DbError(error);
            if (outcome == ReportEngine::PrintOutcome::Printed)
                afterPrint();
            break;
        }
        // The designer works on a file. The template is written to temp.fr3, edited there, read
        // back and stored under its name. All templates share that file, so each design run
        // overwrites the one before.
        case RunMode::Design: {
            const QString folder = m_dm.state().sAppPath + QStringLiteral("Reports");
            QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("/temp.fr3");
            // The text reaches the real file name only with commit(), which therefore has to come
            // before design() opens the file. A short write counts as a failure.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
                throw DbError(QStringLiteral("无法写入文件：%1").arg(file));
            m_engine.fieldCaptions = fieldCaptions();
            m_engine.design(file, this);
            // Read after design() has returned, whether or not the user saved. Without a save the
            // file still holds the text written above, and the same template is stored again.
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("无法读取文件：%1").arg(file));
            m_store.storeTemplate(name, in.readAll());
            LoadReportList(MyBillType);
            break;
        }
        }
    } catch (const DbError &e) {
        ShowError(QStringLiteral("错误信息：") + e.message());
        return false;
    }
    if (printfclosefrm != 1)
        accept();
    return true;
}

void TfrmBillReport::deleteClicked()
{
    if (!checkCurrent() || !AskYesNoDefaultNo(QStringLiteral("是否要删除？"), QStringLiteral("系统询问")))
        return;
    const auto outcome = m_store.remove(currentName(), MyBillType);
    // Here and in the handlers below, the result of ShowOutcome() decides about the reload. After
    // a refusal the list and the current row stay as they were.
    if (ShowOutcome(outcome))
        LoadReportList(MyBillType);
}

void TfrmBillReport::renameClicked()
{
    if (!checkCurrent())
        return;
    bool ok = false;
    const QString answer = askText(QStringLiteral("更改名称"), QStringLiteral("请输入报表名称："), currentName(), &ok);
    if (!ok)
        return;
    const auto outcome = m_store.rename(currentName(), answer);
    if (ShowOutcome(outcome))
        LoadReportList(MyBillType);
}

void TfrmBillReport::orderClicked()
{
    if (!checkCurrent())
        return;
    bool ok = false;
    const QString answer = askText(QStringLiteral("更改序号"), QStringLiteral("请输入序号数字："), QString(), &ok);
    if (!ok)
        return;
    // The answer goes to the store as typed; whether it is a usable number shows in the outcome.
    const auto outcome = m_store.setOrder(currentName(), answer);
    if (ShowOutcome(outcome))
        LoadReportList(MyBillType);
}

// Restores the row after the reload, which goes back to the first one. With hidden templates not
// shown, hiding row 2 of 5 leaves 4 rows and row 2 is now the template that followed. Hiding the
// last one, row 4, fails the test 4 < 4 and the selection stays on row 0.
void TfrmBillReport::setVisibleClicked(bool visible)
{
    if (!checkCurrent())
        return;
    const int row = currentRow();
    const auto outcome = m_store.setVisible(currentName(), visible);
    if (!ShowOutcome(outcome))
        return;
    LoadReportList(MyBillType);
    if (row < m_list.rowCount())
        setCurrentRow(row);
}

void TfrmBillReport::exportClicked()
{
    if (!checkCurrent())
        return;
    const QString path = chooseExportFile();
    if (path.isEmpty())
        return;
    // An export does not touch the stored list, so no reload follows.
    const auto outcome = m_store.exportTo(currentName(), path);
    ShowOutcome(outcome);
}

void TfrmBillReport::importClicked()
{
    // The list counts as closed after a failed load and once the dialog has been closed.
    if (!m_listOpen) {
        ShowInfo(QStringLiteral("当前数据集不可用，请重新打开软件重试"));
        return;
    }
    TfrmImPortReport dialog(m_store, this);
    // Called before exec(), while the import dialog is built but not yet shown, so its fields can
    // be filled in advance.
    if (importOpened)
        importOpened(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto outcome = m_store.importFile(MyBillType, dialog.reportName(), dialog.fileName());
    if (!outcome.ok()) {
        ShowOutcome(outcome);
        return;
    }
    // Reloaded before the message, so that the new template is already in the grid when the
    // success is reported.
    LoadReportList(MyBillType);
    ShowOutcome(outcome);
}

// Both accept() and reject() come through here, so one override covers the ways of closing.
void TfrmBillReport::done(int r)
{
    m_listOpen = false;   // closing the dialog closes its list
    QDialog::done(r);
}
