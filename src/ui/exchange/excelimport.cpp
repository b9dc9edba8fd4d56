/*
 * Drives a workbook import from file to database in one dialog. Loading a file fills the sheet
 * box, showing a sheet fills the preview grid and the mapping boxes, and starting the import hands
 * that sheet and the collected choices to MasterImport. Captions, mapping fields, fixed choices
 * and the class table come from the kind's definition, so no step branches on the kind. Two flags
 * keep the steps apart: m_filling stops the code's own changes to the sheet box from reading a
 * sheet, and m_running refuses loading, a second import and closing while rows are being written.
 */
#include "exchange/excelimport.h"

#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "common/windowbase.h"
#include "database/dataset.h"
#include "database/decimal.h"
#include "grid/datagrid.h"
#include "masterdata/classselect.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "common/filedialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Builds the window from the definition, then sets the replaceable desktop calls and connects the
// signals. m_def is a reference, so the definition must outlive the window.
TfrmExcelImport::TfrmExcelImport(Tdm &dm, ImportKind kind, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_def(importDefinition(kind)), m_sheets(new QComboBox(this)), m_grid(new DataGrid(this)),
      m_class(new QLineEdit(this)), m_progress(new QProgressBar(this))
{
    setObjectName(m_def.windowClass);
    setWindowTitle(m_def.caption);
    resize(1000, 680);

    // A button made here also joins m_buttons, the list that setRunning() disables and button()
    // searches by object name.
    auto makeButton = [this](const QString &text, const char *name) {
        m_buttons << Named<QPushButton>(this, text, name);
        return m_buttons.last();
    };
    QPushButton *fast = makeButton(QStringLiteral("载入Excel文件（高速模式）"), "btnLoadFast");
    QPushButton *compatible = makeButton(QStringLiteral("载入Excel文件（兼容模式）"), "btnLoadCompatible");
    QPushButton *start = makeButton(QStringLiteral("开始导入"), "btnImport");
    QPushButton *model = makeButton(QStringLiteral("打开模板"), "btnTemplate");
    QPushButton *close = makeButton(QStringLiteral("关闭"), "btnClose");

    // step one: the file and the sheet
    auto *stepOne = new QGroupBox(QStringLiteral("第一步：点击载入Excel文件"), this);
    auto *oneLayout = new QGridLayout(stepOne);
    m_sheets->setObjectName(QStringLiteral("cbbSheet"));
    m_sheets->setEditable(false);
    m_sheets->setMinimumWidth(180);
    oneLayout->addWidget(fast, 0, 0);
    oneLayout->addWidget(new QLabel(QStringLiteral("高速模式：适合大多数情况下使用（推荐），如果载入文件提示出错，可以选择兼容模式"), stepOne), 0, 1);
    oneLayout->addWidget(compatible, 1, 0);
    oneLayout->addWidget(new QLabel(QStringLiteral("兼容模式：相对高速模式，载入速度较慢，但是兼容性好，几乎兼容所有微软Excel和Wps"), stepOne), 1, 1);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("Excel工作表"), stepOne));
    sheetRow->addWidget(m_sheets);
    sheetRow->addStretch(1);
    oneLayout->addLayout(sheetRow, 2, 0, 1, 2);
    oneLayout->setColumnStretch(1, 1);

    m_grid->useSettings(dm.state());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(true);   // row numbers
    m_grid->setSortingEnabled(false);

    // step two: the mapping and the fixed choices
    auto *stepTwo = new QGroupBox(QStringLiteral("第二步：选择EXCEL字段对应软件中的字段（红色字段为必选）"), this);
    auto *twoLayout = new QGridLayout(stepTwo);
    int cell = 0;
    // Puts a caption and its field into the next free cell, three pairs to a row. The fifth pair
    // has cell 4, so row 4 / 3 = 1 and column (4 % 3) * 2 = 2: the caption goes to column 2 and
    // the field to column 3.
    auto place = [&](const QString &label, QWidget *field, bool required) {
        auto *caption = new QLabel(label, stepTwo);
        if (required)
            caption->setStyleSheet(QStringLiteral("color: red;"));
        caption->setBuddy(field);
        const int row = cell / 3;
        const int column = (cell % 3) * 2;
        twoLayout->addWidget(caption, row, column, Qt::AlignRight);
        twoLayout->addWidget(field, row, column + 1);
        ++cell;
    };
    // The label is the key of the box in m_mapping. The same text is later compared with the
    // sheet's column names and passed to the import, so a changed label changes the automatic
    // match too.
    for (const ImportTarget &t : m_def.targets) {
        auto *box = new QComboBox(stepTwo);
        box->setEditable(false);
        box->setMinimumWidth(150);
        box->setObjectName(t.label);
        m_mapping.insert(t.label, box);
        place(t.label, box, t.required);
    }
    // A fixed choice has no blank entry, so the first option counts as chosen until the user picks
    // another.
    for (const ImportChoice &c : m_def.choices) {
        auto *box = new QComboBox(stepTwo);
        box->setEditable(false);
        box->addItems(c.options);
        box->setObjectName(c.label);
        m_choices.insert(c.label, box);
        place(c.label, box, true);
    }
    auto *classField = new QWidget(stepTwo);
    auto *classLayout = new QHBoxLayout(classField);
    classLayout->setContentsMargins(0, 0, 0, 0);
    m_class->setObjectName(QStringLiteral("edtClass"));
    m_class->setReadOnly(true);
    auto *classButton = new QPushButton(QStringLiteral("..."), classField);
    classButton->setObjectName(QStringLiteral("btnClass"));
    classButton->setMaximumWidth(32);
    // Listed with the others so that the class cannot be changed during an import.
    m_buttons << classButton;
    classLayout->addWidget(m_class, 1);
    classLayout->addWidget(classButton);
    place(m_def.classLabel, classField, true);
    // Columns 1, 3 and 5 hold the fields and share the spare width; the caption columns between
    // them keep their natural size.
    for (int c = 1; c < 6; c += 2)
        twoLayout->setColumnStretch(c, 1);

    m_progress->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addStretch(0);
    buttons->addWidget(start);
    buttons->addWidget(model);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stepOne);
    layout->addWidget(m_grid, 1);
    layout->addWidget(stepTwo);
    layout->addLayout(buttons);

    chooseFile = [this] {
        QFileDialog dialog(this, QStringLiteral("载入Excel文件"));
        dialog.setNameFilter(QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("XLS"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        FileDialogs::prepare(dialog);
        return FileDialogs::run(dialog);
    };
    chooseClass = [this](const QString &classTable) {
        TfrmClassSelect select(m_dm.connection(), this);
        select.ShowMe(classTable);
        return select.GetClass();
    };
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    connect(fast, &QPushButton::clicked, this, &TfrmExcelImport::loadFast);
    connect(compatible, &QPushButton::clicked, this, &TfrmExcelImport::loadCompatible);
    connect(start, &QPushButton::clicked, this, &TfrmExcelImport::startImport);
    connect(model, &QPushButton::clicked, this, &TfrmExcelImport::openTemplate);
    connect(close, &QPushButton::clicked, this, &TfrmExcelImport::reject);
    // An empty answer means that no class was chosen, and the text already in the box stays.
    connect(classButton, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseClass(m_def.classTable);
        if (!chosen.isEmpty())
            setClassText(chosen);
    });
    // Reads a sheet when the user picks one; while load() or clearSheet() refills the box, the
    // signal is ignored.
    connect(m_sheets, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            showSheet(index);
    });

    // the compatible mode needs LibreOffice: its absence is told when that mode is chosen
    if (SheetReader::libreOfficeProgram().isEmpty())
        m_compatibleError = QStringLiteral("兼容模式初始化错误，可以选择高速模式尝试导入：") +
                            QStringLiteral("没有安装 LibreOffice（找不到 soffice）");
    WindowBase::install(this);
}

TfrmExcelImport::~TfrmExcelImport() = default;

// Returns null when no button has that name; the first match wins.
QPushButton *TfrmExcelImport::button(const QString &objectName) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void TfrmExcelImport::setClassText(const QString &text)
{
    m_class->setText(text);
}

QString TfrmExcelImport::templatePath() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Excel/") + m_def.templateFile);
}

void TfrmExcelImport::loadFast()
{
    load(false);
}

void TfrmExcelImport::loadCompatible()
{
    load(true);
}

// Asks for a file, opens it in the given mode and shows its first sheet. Cancelling the file
// dialog leaves the current workbook and preview as they are, while a file that fails to open
// clears both.
void TfrmExcelImport::load(bool compatible)
{
    if (m_running)
        return;
    m_mode = compatible ? 2 : 1;
    const QString path = chooseFile().trimmed();
    if (path.isEmpty())
        return;
    // The reason was found once in the constructor, so LibreOffice installed while the window is
    // open is noticed by the next window.
    if (compatible && !m_compatibleError.isEmpty()) {
        ShowError(m_compatibleError, QStringLiteral("错误提示"));
        return;
    }
    QString error;
    // The reading job fills book and error by reference, so both must live until runWhileWaiting()
    // returns.
    std::unique_ptr<WorkbookReader> book;
    // a large workbook takes a while: read aside, the window painted meanwhile
    WaitWindow::runWhileWaiting([&] { book = compatible ? SheetReader::openCompatible(path, &error) : SheetReader::openFast(path, &error); },
                                QStringLiteral("正在载入EXCEL文件..."));
    if (!book) {
        clearSheet();
        ShowError((compatible ? QStringLiteral("兼容模式载入EXCEL文件错误：") : QStringLiteral("载入EXCEL文件错误，可以尝试使用兼容模式载入：")) +
                      error,
                  QStringLiteral("错误提示"));
        return;
    }
    m_book = std::move(book);
    // Adding items to an empty combo box selects the first one and emits currentIndexChanged.
    // Without the flag the first sheet would be read here and again by the call of showSheet()
    // below.
    m_filling = true;
    m_sheets->clear();
    m_sheets->addItems(m_book->sheetNames());
    m_sheets->setCurrentIndex(0);
    m_filling = false;
    showSheet(0);
}

// Drops the workbook, the sheet read from it, the preview and the mapping lists together, so that
// nothing of an earlier file can be imported after a failed load.
void TfrmExcelImport::clearSheet()
{
    m_book.reset();
    m_sheet = SheetData();
    m_filling = true;
    m_sheets->clear();
    m_filling = false;
    m_grid->closeRows();
    for (QComboBox *box : std::as_const(m_mapping))
        box->clear();
}

// Reads one sheet of the open workbook, previews it and offers its columns for mapping. Without a
// workbook, or with index -1 as an emptied combo box reports it, nothing happens.
void TfrmExcelImport::showSheet(int index)
{
    if (!m_book || index < 0)
        return;
    QString error;
    // Read into a local first; m_sheet takes the data after the read has succeeded.
    SheetData sheet;
    bool ok = false;
    WaitWindow::runWhileWaiting([&] { ok = m_book->readSheet(index, sheet, &error); }, QStringLiteral("正在读取工作表..."));
    if (!ok) {
        // The workbook stays open here, unlike in clearSheet(), so another of its sheets can still
        // be chosen.
        m_sheet = SheetData();
        m_grid->closeRows();
        for (QComboBox *box : std::as_const(m_mapping))
            box->clear();
        ShowError((m_mode == 2 ? QStringLiteral("兼容模式载入EXCEL文件错误：") : QStringLiteral("载入EXCEL文件错误，可以尝试使用兼容模式载入：")) +
                      error,
                  QStringLiteral("错误提示"));
        return;
    }
    m_sheet = std::move(sheet);

    QList<Field> fields;
    for (const QString &name : std::as_const(m_sheet.fields))
    {
        Field f;
        f.name = name;
        fields.append(f);
    }
    DataSet rows(fields);
    for (const QStringList &r : std::as_const(m_sheet.rows)) {
        QList<QVariant> cells;
        cells.reserve(r.size());
        // A null string becomes a NULL cell, while an empty but non-null string stays a text.
        for (const QString &c : r)
            cells.append(c.isNull() ? QVariant() : QVariant(c));
        rows.appendRow(cells);
    }
    m_grid->setRows(rows);
    // Titles are set by column index, so the rows and their fields have to be in the grid first.
    for (int c = 0; c < m_sheet.fields.size(); ++c)
        m_grid->setColumnTitle(c, m_sheet.fields.at(c));
    m_grid->resizeColumnsToContents();
    // Adds 20 pixels to the width the contents need.
    for (int c = 0; c < m_sheet.fields.size(); ++c)
        m_grid->setColumnWidth(c, m_grid->columnWidth(c) + 20);

    // the lists offer the sheet's columns; a column named as a field is chosen for it
    for (auto it = m_mapping.cbegin(); it != m_mapping.cend(); ++it) {
        QComboBox *box = it.value();
        // Refilling discards the mapping made for the previous sheet, whose columns may differ.
        box->clear();
        box->addItem(QString());
        box->addItems(m_sheet.fields);
        // Item 0 is the blank entry, so column i is item i + 1. A label found at index 2 selects
        // item 3; a label not found gives -1 + 1 = 0, the blank one. With duplicate names the
        // first column is chosen.
        box->setCurrentIndex(qMax(0, int(m_sheet.fields.indexOf(it.key())) + 1));
    }
}

// Copies the boxes into plain values: label to column name for the mapping, label to option for
// the choices. A field left unmapped has an empty column name.
ImportSettings TfrmExcelImport::settings() const
{
    ImportSettings s;
    for (auto it = m_mapping.cbegin(); it != m_mapping.cend(); ++it)
        s.mapping.insert(it.key(), it.value()->currentText());
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it)
        s.choices.insert(it.key(), it.value()->currentText());
    s.classText = m_class->text();
    return s;
}

// Switches the window between idle and importing. The flag matters as much as the disabled
// buttons, because the public methods and the closing paths test it.
void TfrmExcelImport::setRunning(bool running)
{
    m_running = running;
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(!running);
    m_sheets->setEnabled(!running);
    m_progress->setVisible(running);
    if (running)
        m_progress->setValue(0);
}

// Checks the choices, runs the import synchronously and reports the outcome. The same copy of the
// settings is checked and imported.
void TfrmExcelImport::startImport()
{
    if (m_running)
        return;
    const ImportSettings chosen = settings();
    const ImportResult missing = MasterImport::checkChoices(m_def, chosen);
    if (!missing.done()) {
        ShowInfo(missing.message, missing.title);
        // The label is looked up among the mapped fields, then among the fixed choices. Found in
        // neither, it gives null, and the focus goes to the class box instead.
        if (QComboBox *box = m_mapping.value(missing.choice, m_choices.value(missing.choice)))
            box->showPopup();
        else
            m_class->setFocus();
        return;
    }

    MasterImport::Context context;
    context.by = m_dm.state().actor();
    context.priceDecimals = Decimal::decimalsOfPattern(m_dm.state().PriceSet);
    context.countDecimals = Decimal::decimalsOfPattern(m_dm.state().CountSet);
    // The progress bar counts in int, so both numbers are capped: a total of 3000000000 becomes
    // 2147483647 instead of overflowing.
    context.progress = [this](qint64 done, qint64 total) {
        m_progress->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        m_progress->setValue(int(qMin<qint64>(done, INT_MAX)));
        // the window stays painted; its buttons and closing are off until the end
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Must come before the run, since the progress callback processes events and a close request
    // could arrive through them.
    setRunning(true);
    const ImportResult result = MasterImport::run(m_dm.connection(), m_def, m_sheet, chosen, context);
    setRunning(false);
    if (result.isError)
        ShowError(result.message, result.title);
    else
        ShowInfo(result.message, result.title);
    // The window closes after a completed import; otherwise it stays open with the sheet and
    // choices kept for another try.
    if (result.done())
        accept();
}

// Opens the template with the desktop's program for it, and tells a missing file apart from a
// missing program.
void TfrmExcelImport::openTemplate()
{
    const QString path = templatePath();
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("模板文件不存在：") + QDir::toNativeSeparators(path), QStringLiteral("系统警告"));
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(path)))
        ShowInfo(QStringLiteral("没有能打开模板文件的程序：") + QDir::toNativeSeparators(path), QStringLiteral("系统警告"));
}

// Refuses the window's close button while importing; QDialog would otherwise turn the event into
// reject().
void TfrmExcelImport::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the close button of the form come here without a close event, so the running test is
// needed in both places.
void TfrmExcelImport::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
