/*
 * Builds the entry window that the bill kinds share and keeps its grid lines filled and
 * calculated. Goods arrive from the picker, a typed search or a scanned barcode; all three end in
 * FillSpToGrid(), which writes the common columns, lets fillKindColumns() add the kind's own and
 * then has computeLines() recalculate the grid. AddRecord(), EditRecord() and ViewRecord() set
 * FOpt, which governs editing, focus and the question on closing. showEvent() runs after the
 * content is loaded: it takes the unchanged text, restores the layout, and applies captions, tab
 * order and the operator's rights.
 */
#include "bills/basebillform.h"

#include "bills/billgrid.h"
#include "bills/billheader.h"
#include "bills/billtitlerow.h"
#include "bills/warehousebox.h"
#include "bills/billkeyboard.h"
#include "bills/billkeypad.h"
#include "bills/posting.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "masterdata/groupdialog.h"
#include "printing/billreportdialog.h"
#include "common/waitwindow.h"
#include "common/windowbase.h"
#include "database/connection.h"
#include "grid/gridcolset.h"
#include "masterdata/pickerdialogs.h"
#include "masterdata/pickers.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmBaseBillForm::TfrmBaseBillForm(Tdm &dm, const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_kind(kind), m_more(new QMenu(this)), m_header(std::make_unique<BillHeader>(this)),
      m_titleRow(std::make_unique<BillTitleRow>(this, QString::fromUtf8(kind.title), *m_header)), m_emp(new QLineEdit(this)), m_note(new QLineEdit(this)), m_stock(new WarehouseBox(dm, this)), m_scan(new QLineEdit(this)),
      m_keypadBox(new QCheckBox(QStringLiteral("启用数字键盘"), this)), m_grid(new BillGrid(this)), m_keypad(new BillKeypad(m_grid, this)),
      m_keyboard(new BillKeyboard(this))
{
    setObjectName(QString::fromLatin1(kind.entryWindow));
    setWindowTitle(QString::fromUtf8(kind.title));
    m_captionNoun = QString::fromUtf8(kind.title);
    // The starting size from the settings; GetFormInfo() replaces it on showing when a layout file
    // exists.
    resize(m_dm.state().FormX, m_dm.state().FormY);

    // header: the handler and the note here; the kinds add theirs
    m_emp->setObjectName(QStringLiteral("edtEmp"));
    // The handler cannot be typed here; the name comes through the pickEmployee hook handed to the
    // header.
    m_emp->setReadOnly(true);
    m_note->setObjectName(QStringLiteral("edtNote"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar());
    layout->addLayout(m_titleRow->layout());
    layout->addLayout(m_header->layout());
    layout->addLayout(buildScanRow());
    layout->addWidget(m_grid, 1);

    installPickers();
    connectGrid();
    FIfsave = false;
}

QHBoxLayout *TfrmBaseBillForm::buildToolbar()
{
    auto *toolbar = new QHBoxLayout;
    auto makeButton = [&](const QString &text, const char *name) {
        // The order of creation is kept in m_buttons and becomes the first part of the tab chain,
        // and the object name given here is what button() searches for.
        m_buttons << Named<QPushButton>(this, text, name);
        toolbar->addWidget(m_buttons.last());
        return m_buttons.last();
    };
    QPushButton *add = makeButton(QStringLiteral("     新建     "), "btnAdd");
    QPushButton *saveButton = makeButton(QStringLiteral("保存"), "btnSave");
    QPushButton *auditButton = makeButton(QStringLiteral("审核"), "btnSH");
    QPushButton *print = makeButton(QStringLiteral("打印"), "btnPrint");
    QPushButton *more = makeButton(QStringLiteral("更多"), "btnMore");
    toolbar->addStretch(1);
    QPushButton *close = makeButton(QStringLiteral("关闭"), "btnClose");
    BillKeyboard::giveShortcut(add, QKeySequence(Qt::CTRL | Qt::Key_N));
    BillKeyboard::giveShortcut(saveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    BillKeyboard::giveShortcut(print, QKeySequence(Qt::CTRL | Qt::Key_P));
    more->setMenu(m_more);
    QAction *columns = m_more->addAction(QStringLiteral("表格列设置"));
    columns->setObjectName(QStringLiteral("N3"));
    QAction *choose = m_more->addAction(QStringLiteral("选择单据"));
    choose->setObjectName(QStringLiteral("N4"));
    choose->setVisible(false);

    connect(add, &QPushButton::clicked, this, &TfrmBaseBillForm::newBill);
    connect(saveButton, &QPushButton::clicked, this, &TfrmBaseBillForm::save);
    connect(auditButton, &QPushButton::clicked, this, &TfrmBaseBillForm::audit);
    connect(print, &QPushButton::clicked, this, [this] { PrintBill(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(columns, &QAction::triggered, this, [this] {
        TfrmstrGridColSet dialog(this);
        dialog.prepare(m_grid);
        dialog.exec();
    });
    add->setEnabled(false);   // "新建" once a bill is saved
    return toolbar;
}

QHBoxLayout *TfrmBaseBillForm::buildScanRow()
{
    auto *scanRow = new QHBoxLayout;
    m_scan->setObjectName(QStringLiteral("edtSN"));
    m_scan->setProperty("keepsEnter", true);
    m_scan->setPlaceholderText(QStringLiteral("扫描条码"));
    // The text is left selected after each scan, so the next barcode replaces it instead of being
    // appended.
    connect(m_scan, &QLineEdit::returnPressed, this, [this] {
        FillSpToGrid_SN(m_scan->text());
        m_scan->selectAll();
        m_scan->setFocus();
    });
    scanRow->addWidget(new QLabel(QStringLiteral("扫描条码"), this));
    scanRow->addWidget(m_scan, 1);
    scanRow->addWidget(m_keypadBox);
    scanRow->addStretch(2);

    // the keypad: keys sent to the grid's cell, a close button "X"
    m_keypadBox->setObjectName(QStringLiteral("btnKeyBorad"));
    m_keypad->attach(m_keypadBox);
    return scanRow;
}

void TfrmBaseBillForm::installPickers()
{
    // The pickers are function members, so they can be exchanged without touching their callers.
    // Each lambda reads the warehouse when it is called, not when it is installed, so a later
    // change of warehouse counts.
    pickGoods = [this](const QString &keyword) {
        return TfrmSelectSp::pick(m_dm, m_kind.codeText(), m_stock->currentText(), this, keyword);
    };
    pickBarcodeGoods = [this](const QString &barcode) {
        return TfrmSelectSp::pickBarcode(m_dm, m_kind.codeText(), m_stock->currentText(), barcode, this);
    };
    pickEmployee = [this] {
        const DataSet chosen = TfrmSelectEmp::pick(m_dm, this);
        // Nothing chosen gives an empty name, and row 0 is read only when there is one.
        return chosen.isEmpty() ? QString() : chosen.text(0, QStringLiteral("EMPNAME")).trimmed();
    };
}

void TfrmBaseBillForm::connectGrid()
{
    // the grid's line menu, printing first
    auto *printLine = new QAction(QStringLiteral("打印单据"), m_grid);
    printLine->setObjectName(QStringLiteral("mmPrint"));
    m_grid->addLineMenu(printLine);
    connect(printLine, &QAction::triggered, this, [this] { PrintBill(); });

    connect(m_grid, &BillGrid::linesRemoved, this, &TfrmBaseBillForm::computeLines);
    connect(m_grid, &BillGrid::goodsRequested, this, [this] {
        if (!requireWarehouse())
            return;
        const DataSet goods = pickGoods(QString());
        if (goods.isEmpty())
            return;
        FillSpToGrid(goods);
        m_grid->setFocus();
        // A kind with a counted column continues there, the others in the quantity column; a
        // negative index means that the grid has no such column.
        m_grid->goTo(m_grid->currentRow(), lineColumns().counted >= 0 ? lineColumns().counted : lineColumns().qty);
    });
    connect(m_grid, &BillGrid::searchRequested, this, &TfrmBaseBillForm::searchGoods);
    connect(m_grid, &BillGrid::priceRequested, this, [this] { lookupPrice(); });
    connect(m_grid, &BillGrid::cellsEdited, this, [this] { computeLines(); });
    // a value that would take its line beyond the four-place range is not taken
    m_grid->setCellCheck([this](int row, int column, const QString &text) {
        // The check works on a copy of the lines, so a rejected value never reaches the grid
        // through this calculation. A position outside the lines is accepted, as there is nothing
        // to calculate for it.
        QList<QStringList> lines = m_grid->lines();
        if (row < 0 || row >= lines.size() || column < 0 || column >= lines[row].size())
            return true;
        lines[row][column] = text;
        // Only an overflow reported for the edited row refuses the text; one reported for another
        // line does not block this edit.
        return LineCalc::compute(lines, lineColumns(), row, column, formats()).outOfRange != row;
    });
    connect(m_grid, &BillGrid::saveRequested, this, &TfrmBaseBillForm::save);
    // Brings the button to the front of its sibling widgets, so that they do not cover it.
    m_grid->goodsButton()->raise();
}

TfrmBaseBillForm::~TfrmBaseBillForm()
{
    // A cell editor still open commits its text while the grid is deleted: by then the kind's
    // part of the window is gone, so the grid no longer reaches the window.
    m_grid->disconnect(this);
}

void TfrmBaseBillForm::buildHeader(const QList<HeaderField> &fields)
{
    BillHeader::Hooks hooks;
    hooks.employee = m_emp;
    hooks.note = m_note;
    hooks.warehouse = m_stock;
    // The second warehouse box is made only for a kind whose fields ask for it, and only once.
    // This has to happen before the hooks take the pointer below; for the other kinds the hook
    // gets whatever m_otherStock already holds.
    for (const HeaderField &f : fields)
        if (f.editor == FieldEditor::OtherWarehouse && !m_otherStock)
            m_otherStock = new WarehouseBox(m_dm, this);
    hooks.otherWarehouse = m_otherStock;
    hooks.choosePartner = [this] { choosePartner(); };
    hooks.chooseDepartment = [this] { chooseDepartment(); };
    hooks.pickEmployee = [this] { return pickEmployee(); };
    hooks.pickDictionary = [this](int type) {
        TfrmGroup picker(m_dm, this);
        picker.ShowME(type);
        return picker.FClassName;
    };
    m_header->build(fields, hooks);
}

QLineEdit *TfrmBaseBillForm::field(const QString &objectName) const
{
    return m_header->field(objectName);
}

void TfrmBaseBillForm::buildGrid(const QList<GridColumn> &columns)
{
    DbServices services(m_dm);
    QStringList titles;
    // One title is added per column in the same order, because describe() receives the two lists
    // side by side. Goods captions are looked up under ZLSPINFO by column name, the others are
    // used as written.
    for (const GridColumn &g : columns) {
        const QString caption = QString::fromUtf8(g.caption);
        titles << (g.goodsCaption ? services.GetFieldInfoOnlyOne(caption, CaptionFilter{QStringLiteral("ZLSPINFO"), QString::fromLatin1(g.name), std::nullopt})
                                  : caption);
    }
    m_grid->describe(columns, titles);
}

CellFormat TfrmBaseBillForm::formatOf(const QString &column) const
{
    return m_grid->formatOf(column);
}

bool TfrmBaseBillForm::linesComplete() const
{
    return m_grid->linesComplete();
}

LineCalc::Columns TfrmBaseBillForm::lineColumns() const
{
    // Worked out from the grid's column names at each call, so the indexes follow the kind's own
    // set of columns and no fixed positions are assumed.
    return LineCalc::Columns::named(m_grid->columnNames());
}

QString TfrmBaseBillForm::cellText(CellFormat format, Decimal value) const
{
    const GlobalState &s = m_dm.state();
    // Count, price and money follow the decimal settings held in the global state, read at each
    // call. The formats that only break out of the switch fall through to the unrounded text at
    // the end.
    switch (format) {
    case CellFormat::Count: return value.format(s.CountSet);
    case CellFormat::Price: return value.format(s.PriceSet);
    case CellFormat::Discount: return LineCalc::discountText(value);
    case CellFormat::Money: return value.format(s.MoneySet);
    case CellFormat::Cost:
    case CellFormat::Exact:
    case CellFormat::Text: break;
    }
    return value.toString();   // a cost or a counted quantity keeps its four places
}

void TfrmBaseBillForm::fillCells(int row, const QList<ColumnFill> &fills, const DataSet &source, int sourceRow, Decimal price)
{
    for (const ColumnFill &f : fills) {
        const QString column = QString::fromLatin1(f.column);
        const QString from = QString::fromUtf8(f.source);
        const CellFormat format = formatOf(column);
        QString text;
        // A source beginning with "=" is a constant: "=1" writes "1", and "=" alone empties the
        // cell. "@price" stands for the price argument, and anything else names a column of the
        // source row, copied as text or formatted as a number according to the target column.
        if (from.startsWith(u'='))
            text = from.mid(1);
        else if (from == QLatin1String("@price"))
            text = cellText(format, price);
        else if (format == CellFormat::Text)
            text = source.text(sourceRow, from);
        else
            text = cellText(format, source.decimal(sourceRow, from));
        m_grid->setText(row, column, text);
    }
}

QPushButton *TfrmBaseBillForm::button(const QString &objectName) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    // Callers in this class use the result without a null test, so the names they pass must match
    // those in buildToolbar() exactly, including upper and lower case.
    return nullptr;
}

LineCalc::Formats TfrmBaseBillForm::formats() const
{
    const GlobalState &g = m_dm.state();
    return {g.CountSet, g.PriceSet, g.MoneySet};
}

void TfrmBaseBillForm::setAudited(bool audited)
{
    m_titleRow->setAudited(audited);
}

bool TfrmBaseBillForm::requireWarehouse()
{
    if (!m_stock->chosen().isEmpty())
        return true;
    ShowInfo(QStringLiteral("请选择仓库。"), QStringLiteral("友情提示"));
    // The list is refilled before it pops up, so the user chooses from freshly loaded warehouses.
    // The caller gets false even if a choice follows, and the action has to be started again.
    FillCkInfo();
    m_stock->showPopup();
    return false;
}

void TfrmBaseBillForm::FillCkInfo()
{
    m_stock->refill();
}

bool TfrmBaseBillForm::eventFilter(QObject *watched, QEvent *event)
{
    // A widget without the partnerField property yields an invalid variant, which reads as false,
    // so its events pass on untouched. Returning true for Enter also keeps the key from reaching
    // the dialog's default button.
    if (watched->property("partnerField").toBool() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choosePartner();   // Enter in the partner field opens the picker
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmBaseBillForm::GetGridRowCount() const
{
    return m_grid->filledCount();
}

void TfrmBaseBillForm::computeLines()
{
    // This method is connected to the grid's own edit and removal signals. The flag turns away any
    // such signal raised while setLines() writes the results back, which would otherwise start the
    // calculation again from inside itself.
    if (m_computing)
        return;
    m_computing = true;
    QList<QStringList> lines = m_grid->lines();
    const LineCalc::Totals totals = LineCalc::compute(lines, lineColumns(), m_grid->currentRow(), m_grid->currentColumn(), formats());
    m_grid->setLines(lines);
    showTotals(totals);
    m_computing = false;
}

void TfrmBaseBillForm::FillSpToGrid(const DataSet &goods)
{
    if (m_stock->currentText().trimmed().isEmpty() || goods.isEmpty())
        return;
    // one goods item goes on the current line; several start there too when it holds no goods
    // yet (a typed search), then take the empty lines below
    const int current = qMax(0, m_grid->currentRow());
    const bool startHere = m_grid->text(current, QStringLiteral("SPNAME")).trimmed().isEmpty();
    for (int g = 0; g < goods.rowCount(); ++g) {
        const int row = goods.rowCount() == 1 || (g == 0 && startHere) ? current : m_grid->firstEmptyLine();
        if (row < 0) {
            ShowInfo(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"), QStringLiteral("系统警告"));
            // The items already placed stay, and the calculation after the loop still covers them.
            break;
        }
        for (const char *field : {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"})
            m_grid->setText(row, QString::fromLatin1(field), goods.text(g, QString::fromLatin1(field)).trimmed());
        // Runs after the common columns are written, so the kind's part finds the line's goods
        // code and name in place.
        fillKindColumns(row, goods, g);
        if (goods.rowCount() == 1)
            break;
    }
    computeLines();
}

void TfrmBaseBillForm::FillSpToGrid_SN(const QString &barcode)
{
    const QString sn = barcode.trimmed();
    if (sn.isEmpty() || !requireWarehouse())
        return;
    // The lookup depends on the warehouse as well as the barcode, which is why requireWarehouse()
    // comes first.
    const Pickers::Statement s = Pickers::byBarcode(sn, m_stock->currentText().trimmed());
    DataSet goods = m_dm.connection().query(s.sql, s.params);
    if (goods.isEmpty()) {
        ShowInfo(QStringLiteral("没有此条码的商品信息。"), QStringLiteral("系统警告"));
        m_scan->selectAll();
        m_scan->setFocus();
        return;
    }
    if (goods.rowCount() > 1) {
        goods = pickBarcodeGoods(sn);   // exactly the goods that share this barcode
        if (goods.isEmpty())
            return;
        // A scan stands for one item, while FillSpToGrid() would spread several over the grid.
        // Removing from the end keeps the first row: of three rows, 2 goes first and then 1,
        // leaving row 0.
        while (goods.rowCount() > 1)
            goods.removeRow(goods.rowCount() - 1);
    }
    const QString code = goods.text(0, QStringLiteral("SPCODE")).trimmed();
    // The whole grid is searched for the goods code before an empty line is used, so a repeated
    // scan does not open a second line for the same goods.
    for (int r = 0; r < BillGrid::Lines; ++r)
        if (m_grid->text(r, lineColumns().code).trimmed() == code && lineColumns().counted >= 0) {
            // counting: the same goods again is typed on its line, no number changes
            m_grid->setFocus();
            m_grid->goTo(r, lineColumns().counted);
            return;
        } else if (m_grid->text(r, lineColumns().code).trimmed() == code) {
            // the same goods again: one more on its line
            const Decimal qty = LineCalc::number(m_grid->text(r, lineColumns().qty)) + Decimal::fromInt(1);
            // A line with quantity 2 becomes 3, written with the count decimals; the recalculation
            // that follows brings the amounts and totals into step.
            m_grid->setText(r, lineColumns().qty, qty.format(m_dm.state().CountSet));
            computeLines();
            return;
        }
    const int row = m_grid->firstEmptyLine();
    if (row < 0) {
        // a full grid: nothing is overwritten
        ShowInfo(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"), QStringLiteral("系统警告"));
        return;
    }
    // FillSpToGrid() puts a single item on the current line whatever it holds, so the empty line
    // must be made current first, or the scan would overwrite the line the user was on.
    m_grid->setCurrentCell(row, 1);
    FillSpToGrid(goods);
}

void TfrmBaseBillForm::searchGoods(int row, const QString &text)
{
    if (!requireWarehouse())
        return;
    // The searched line becomes current before the picker opens, so a single chosen item lands
    // there. If nothing is chosen, the method ends without filling or recalculating.
    m_grid->setCurrentCell(row, 1);
    const DataSet goods = pickGoods(text);
    if (goods.isEmpty())
        return;
    FillSpToGrid(goods);
    m_grid->setFocus();
    m_grid->goTo(m_grid->currentRow(), lineColumns().counted >= 0 ? lineColumns().counted : lineColumns().qty);
}

void TfrmBaseBillForm::clearState()
{
    setAudited(false);
    FOpt = TOpType::otAdd;
}

void TfrmBaseBillForm::AddRecord()
{
    FOpt = TOpType::otAdd;
    // The title is built from m_captionNoun, not from the present window title, so going from one
    // mode to another does not pile up prefixes.
    setWindowTitle(QStringLiteral("新建") + m_captionNoun);
    ClearBill();
}

void TfrmBaseBillForm::EditRecord(const QString &)
{
    // Only the mode, title and buttons are set here. No bill is loaded by this part, which is why
    // the argument has no name.
    setAudited(false);
    FOpt = TOpType::otEdit;
    setWindowTitle(QStringLiteral("编辑") + m_captionNoun);
    button(QStringLiteral("btnSave"))->setEnabled(true);
}

void TfrmBaseBillForm::ViewRecord(const QString &)
{
    FOpt = TOpType::otView;
    setWindowTitle(QStringLiteral("查看") + m_captionNoun);
    m_grid->goodsButton()->setEnabled(false);
    m_grid->goodsButton()->hide();
    m_grid->priceButton()->setEnabled(false);
    m_grid->priceButton()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The disabled save button also makes save() return at once when the request comes from the
    // grid, and the view mode lets reject() close without asking.
    for (const char *name : {"btnSave", "btnSH", "btnAdd"})
        button(QString::fromLatin1(name))->setEnabled(false);
}

QString TfrmBaseBillForm::layoutFile() const
{
    // The object name is the kind's entryWindow from the constructor, so each entry window keeps
    // its own size and column widths.
    return QDir(m_dm.state().sAppPath).filePath(QStringLiteral("GridDB/%1.ini").arg(objectName()));
}

void TfrmBaseBillForm::GetFormInfo()
{
    const QString path = layoutFile();
    // Without a file the window keeps its present size and the grid its widths. 916 and 599 are
    // used only when the file exists but lacks the entry.
    if (!QFile::exists(path))
        return;
    resize(IniReadInteger(path, QStringLiteral("FormXY"), QStringLiteral("X"), 916),
           IniReadInteger(path, QStringLiteral("FormXY"), QStringLiteral("Y"), 599));
    m_grid->readWidths(path);
}

void TfrmBaseBillForm::SaveFormInfo()
{
    const QString path = layoutFile();
    // The folder has to exist before the first write; mkpath() also succeeds when it is already
    // there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniWrite(path, QStringLiteral("FormXY"), QStringLiteral("X"), QString::number(width()));
    IniWrite(path, QStringLiteral("FormXY"), QStringLiteral("Y"), QString::number(height()));
    m_grid->writeWidths(path);
}

void TfrmBaseBillForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    markUnchanged();   // what was loaded or cleared before the window opened
    GetFormInfo();
    // the captions the list shows for these columns (the field-caption table of the kind)
    DbServices services(m_dm);
    for (const auto &[column, label] : m_header->captioned())
        label->setText(services.GetFieldInfoOnlyOne(label->text(), CaptionFilter{m_kind.header(), column, QString::fromLatin1(m_kind.letters)}));
    m_grid->allowLineRemoval(FOpt != TOpType::otView, FOpt == TOpType::otAdd);
    // A grid without a current cell reports row -1; the first line is selected so that the goods
    // button and the calculation have a line to refer to.
    if (m_grid->currentRow() < 0)
        m_grid->setCurrentCell(0, 1);
    m_keyboard->arrange(tabChain());
    focusFirstInput();
    // the operator's rights on the kind's module: new, audit and print
    QList<RightsItem> items;
    // Each pair is the name of the right and the object name of its button; btnSh and btnSH differ
    // in case. The callback only switches off, so a granted right does not enable a button that
    // the mode has disabled, such as the new button before a save. With the audit button off,
    // save() skips the audit question.
    for (const auto &[right, control] : {std::pair{"btnAdd", "btnAdd"}, std::pair{"btnSh", "btnSH"}, std::pair{"btnPrint", "btnPrint"}}) {
        QPushButton *b = button(QString::fromLatin1(control));
        items.append(RightsItem{QString::fromLatin1(right), [b](bool on) {
                                    if (!on)
                                        b->setEnabled(false);
                                }});
    }
    services.ModuleIfTrue(m_kind.module(), items);
}

void TfrmBaseBillForm::done(int result)
{
    // Both accepting and rejecting a QDialog pass through done(), so the layout is stored either
    // way. When the user chooses to keep an unsaved bill, reject() returns before this point.
    SaveFormInfo();
    QDialog::done(result);
}

QList<QWidget *> TfrmBaseBillForm::tabChain() const
{
    // The order of this list is the order handed to the keyboard helper: buttons, date and own
    // code, the header's fields, then the scan row and the grid.
    QList<QWidget *> chain(m_buttons.cbegin(), m_buttons.cend());
    chain << dDate() << edtMyCode();
    chain += m_header->tabStops();
    chain << m_scan << m_keypadBox << m_grid;
    return chain;
}

void TfrmBaseBillForm::focusFirstInput()
{
    // A viewed bill, or a header that offers no input, puts the focus in the grid. The widget is
    // also the timer's context object, so the call is dropped if the window is destroyed before
    // the event loop gets to it.
    QWidget *first = FOpt == TOpType::otView ? nullptr : m_header->firstInput();
    if (!first)
        first = m_grid;
    // after the window's own choice when it is shown
    QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
}
