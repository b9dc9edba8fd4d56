#include "bills/basebillform.h"

#include "bills/billgrid.h"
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
#include "masterdata/warehouselist.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "settings/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString NewWarehouse = QStringLiteral("==新增仓库==");
}

TfrmBaseBillForm::TfrmBaseBillForm(Tdm &dm, const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_kind(kind), m_more(new QMenu(this)), m_title(new QLabel(QString::fromUtf8(kind.title), this)),
      m_stampYes(new QLabel(QStringLiteral("已审核"), this)), m_stampNo(new QLabel(QStringLiteral("未审核"), this)),
      m_code(new QLineEdit(this)), m_date(new QDateEdit(QDate::currentDate(), this)), m_myCode(new QLineEdit(this)),
      m_emp(new QLineEdit(this)), m_note(new QLineEdit(this)), m_stock(new QComboBox(this)), m_scan(new QLineEdit(this)),
      m_keypadBox(new QCheckBox(QStringLiteral("启用数字键盘"), this)), m_keypad(new QFrame(this)), m_grid(new BillGrid(this)),
      m_header(new QGridLayout)
{
    setObjectName(QStringLiteral("frm%1Bill").arg(QString::fromLatin1(kind.letters)));
    setWindowTitle(QString::fromUtf8(kind.title));
    resize(m_dm.state().FormX, m_dm.state().FormY);

    // toolbar
    auto *toolbar = new QHBoxLayout;
    auto makeButton = [&](const QString &text, const char *name) {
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
    more->setMenu(m_more);
    QAction *columns = m_more->addAction(QStringLiteral("表格列设置"));
    columns->setObjectName(QStringLiteral("N3"));
    QAction *choose = m_more->addAction(QStringLiteral("选择单据"));
    choose->setObjectName(QStringLiteral("N4"));
    choose->setVisible(false);

    // title row with the stamps
    auto *titleRow = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("lbTitle"));
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_title->setFont(big);
    for (QLabel *stamp : {m_stampYes, m_stampNo}) {
        QFont f = stamp->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        stamp->setFont(f);
    }
    m_stampYes->setObjectName(QStringLiteral("imgYes"));
    m_stampNo->setObjectName(QStringLiteral("imgNo"));
    m_stampYes->setStyleSheet(QStringLiteral("color: #c00000; border: 2px solid #c00000; border-radius: 6px; padding: 2px 6px;"));
    m_stampNo->setStyleSheet(QStringLiteral("color: #808080; border: 2px solid #808080; border-radius: 6px; padding: 2px 6px;"));
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_code->setReadOnly(true);
    m_code->setMinimumWidth(190);
    m_date->setObjectName(QStringLiteral("dDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_myCode->setObjectName(QStringLiteral("edtMyCode"));
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_stampYes);
    titleRow->addWidget(m_stampNo);
    titleRow->addStretch(1);
    auto titleLabel = [this](const QString &text, const char *column) {
        auto *label = new QLabel(text, this);
        m_captioned.append({QString::fromLatin1(column), label});
        return label;
    };
    titleRow->addWidget(titleLabel(QStringLiteral("单据编号"), "BILLCODE"));
    titleRow->addWidget(m_code);
    titleRow->addWidget(titleLabel(QStringLiteral("业务日期"), "DDATE"));
    titleRow->addWidget(m_date);
    titleRow->addWidget(titleLabel(QStringLiteral("自定义单号"), "MYBILLCODE"));
    titleRow->addWidget(m_myCode);

    // header: the handler and the note here; the kinds add theirs
    m_emp->setObjectName(QStringLiteral("edtEmp"));
    m_emp->setReadOnly(true);
    m_note->setObjectName(QStringLiteral("edtNote"));
    m_stock->setObjectName(QStringLiteral("cbbStock"));
    m_stock->setEditable(false);
    m_stock->setMinimumWidth(120);
    m_stock->installEventFilter(this);
    connect(m_stock, &QComboBox::activated, this, [this](int index) {
        if (m_stock->itemText(index) != NewWarehouse)
            return;
        TfrmEditCkInfo editor(m_dm, this);
        editor.prepareAdd();
        editor.exec();
        m_stock->setCurrentIndex(-1);
        FillCkInfo();
    });

    // scan bar and the grid
    auto *scanRow = new QHBoxLayout;
    m_scan->setObjectName(QStringLiteral("edtSN"));
    m_scan->setProperty("keepsEnter", true);
    m_scan->setPlaceholderText(QStringLiteral("扫描条码"));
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
    m_keypad->setObjectName(QStringLiteral("pnlKeyboard"));
    static_cast<QFrame *>(m_keypad)->setFrameShape(QFrame::Box);
    m_keypad->setAutoFillBackground(true);
    auto *keys = new QGridLayout(m_keypad);
    const QStringList texts = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "-"};
    for (int i = 0; i < texts.size(); ++i) {
        auto *key = new QPushButton(texts[i], m_keypad);
        key->setFocusPolicy(Qt::NoFocus);
        key->setFixedSize(44, 36);
        keys->addWidget(key, i / 3 + 1, i % 3);
        connect(key, &QPushButton::clicked, this, [this, t = texts[i]] {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_grid;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
            QApplication::sendEvent(target, &press);
        });
    }
    auto *back = new QPushButton(QStringLiteral("←"), m_keypad);
    auto *enter = new QPushButton(QStringLiteral("回车"), m_keypad);
    auto *hide = new QPushButton(QStringLiteral("X"), m_keypad);
    for (QPushButton *b : {back, enter, hide})
        b->setFocusPolicy(Qt::NoFocus);
    hide->setObjectName(QStringLiteral("btnKeypadClose"));
    keys->addWidget(hide, 0, 2);
    keys->addWidget(back, 5, 0);
    keys->addWidget(enter, 5, 1, 1, 2);
    auto sendKey = [this](int key) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_grid;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    connect(back, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_Backspace); });
    connect(enter, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_Return); });
    connect(hide, &QPushButton::clicked, this, [this] { m_keypadBox->setChecked(false); });
    m_keypad->adjustSize();
    m_keypad->hide();
    connect(m_keypadBox, &QCheckBox::toggled, this, [this](bool on) {
        m_keypad->setVisible(on);
        if (on) {
            m_keypad->move(width() - m_keypad->width() - 20, height() - m_keypad->height() - 20);
            m_keypad->raise();
            m_grid->setFocus();
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(titleRow);
    layout->addLayout(m_header);
    layout->addLayout(scanRow);
    layout->addWidget(m_grid, 1);

    // the grid's context menu
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *printLine = new QAction(QStringLiteral("打印单据"), m_grid);
    printLine->setObjectName(QStringLiteral("mmPrint"));
    m_deleteLine = new QAction(QStringLiteral("删除选中行"), m_grid);
    m_deleteLine->setObjectName(QStringLiteral("mmDel"));
    auto *copy = new QAction(QStringLiteral("复制表格信息"), m_grid);
    copy->setObjectName(QStringLiteral("N2"));
    auto *separator = new QAction(m_grid);
    separator->setSeparator(true);
    m_clearLines = new QAction(QStringLiteral("清除表格数据"), m_grid);
    m_clearLines->setObjectName(QStringLiteral("mmClean"));
    m_grid->addActions({printLine, m_deleteLine, copy, separator, m_clearLines});

    pickGoods = [this](const QString &keyword) {
        return TfrmSelectSp::pick(m_dm, m_kind.codeText(), m_stock->currentText(), this, keyword);
    };
    pickBarcodeGoods = [this](const QString &barcode) {
        return TfrmSelectSp::pickBarcode(m_dm, m_kind.codeText(), m_stock->currentText(), barcode, this);
    };
    pickEmployee = [this] {
        const DataSet chosen = TfrmSelectEmp::pick(m_dm, this);
        return chosen.isEmpty() ? QString() : chosen.text(0, QStringLiteral("EMPNAME")).trimmed();
    };

    connect(add, &QPushButton::clicked, this, &TfrmBaseBillForm::newBill);
    connect(saveButton, &QPushButton::clicked, this, &TfrmBaseBillForm::save);
    connect(auditButton, &QPushButton::clicked, this, &TfrmBaseBillForm::audit);
    connect(print, &QPushButton::clicked, this, [this] { PrintBill(); });
    connect(printLine, &QAction::triggered, this, [this] { PrintBill(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(columns, &QAction::triggered, this, [this] {
        TfrmstrGridColSet dialog(this);
        dialog.prepare(m_grid);
        dialog.exec();
    });
    connect(m_deleteLine, &QAction::triggered, this, &TfrmBaseBillForm::deleteLine);
    connect(m_clearLines, &QAction::triggered, this, &TfrmBaseBillForm::clearLines);
    connect(copy, &QAction::triggered, this, &TfrmBaseBillForm::copyLines);
    connect(m_grid, &BillGrid::goodsRequested, this, [this] {
        if (!requireWarehouse())
            return;
        const DataSet goods = pickGoods(QString());
        if (goods.isEmpty())
            return;
        FillSpToGrid(goods);
        m_grid->setFocus();
        m_grid->goTo(m_grid->currentRow(), lineColumns().qty);
    });
    connect(m_grid, &BillGrid::searchRequested, this, &TfrmBaseBillForm::searchGoods);
    connect(m_grid, &BillGrid::priceRequested, this, [this] { lookupPrice(); });
    connect(m_grid, &BillGrid::cellsEdited, this, [this] { computeLines(); });
    connect(m_grid, &BillGrid::saveRequested, this, &TfrmBaseBillForm::save);

    FIfsave = false;
    add->setEnabled(false);
    m_grid->goodsButton()->raise();
}

TfrmBaseBillForm::~TfrmBaseBillForm()
{
    // A cell editor still open commits its text while the grid is deleted: by then the kind's
    // part of the window is gone, so the grid no longer reaches the window.
    m_grid->disconnect(this);
}

QWidget *TfrmBaseBillForm::withButton(QLineEdit *field, const char *buttonName, const std::function<void()> &onClick)
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *b = new QPushButton(QStringLiteral("..."), box);
    b->setObjectName(QString::fromLatin1(buttonName));
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(field, 1);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, onClick);
    return box;
}

QLineEdit *TfrmBaseBillForm::makeField(const HeaderField &f)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(f.object));
    static const QRegularExpression moneyKeys(QStringLiteral("[-0-9.]*"));
    switch (f.editor) {
    case FieldEditor::Money:
    case FieldEditor::OneKeyDiscount:
        e->setValidator(new QRegularExpressionValidator(moneyKeys, e));
        break;
    case FieldEditor::Computed:
    case FieldEditor::Dictionary:
        e->setReadOnly(true);
        break;
    case FieldEditor::Partner:
        e->setReadOnly(true);
        e->setProperty("keepsEnter", true);
        e->setProperty("partnerField", true);
        e->installEventFilter(this);
        break;
    default:
        break;
    }
    if (f.hint)
        e->setPlaceholderText(QString::fromUtf8(f.hint));
    if (f.bold) {
        QFont bold = e->font();
        bold.setBold(true);
        e->setFont(bold);
    }
    return e;
}

void TfrmBaseBillForm::buildHeader(const QList<HeaderField> &fields)
{
    for (const HeaderField &f : fields) {
        // "edtShType" has its button "btnShType"
        const QByteArray buttonName = "btn" + QByteArray(f.object).mid(3);
        QWidget *widget = nullptr;
        switch (f.editor) {
        case FieldEditor::Employee:
            widget = withButton(m_emp, buttonName.constData(), [this] {
                const QString name = pickEmployee();
                if (!name.isEmpty())
                    m_emp->setText(name);
            });
            m_fields << m_emp;
            break;
        case FieldEditor::Warehouse:
            widget = m_stock;
            break;
        case FieldEditor::Note:
            widget = m_note;
            m_fields << m_note;
            break;
        case FieldEditor::Partner: {
            QLineEdit *e = makeField(f);
            m_fields << e;
            widget = withButton(e, buttonName.constData(), [this] { choosePartner(); });
            break;
        }
        case FieldEditor::Dictionary: {
            QLineEdit *e = makeField(f);
            m_fields << e;
            widget = withButton(e, buttonName.constData(), [this, e, type = f.dictionary] {
                TfrmGroup picker(m_dm, this);
                picker.ShowME(type);
                if (!picker.FClassName.isEmpty())
                    e->setText(picker.FClassName);
            });
            break;
        }
        default:
            widget = makeField(f);
            m_fields << static_cast<QLineEdit *>(widget);
            break;
        }
        addField(f, widget);
    }
}

void TfrmBaseBillForm::addField(const HeaderField &f, QWidget *field)
{
    auto *label = new QLabel(QString::fromUtf8(f.caption), this);
    if (f.captioned && f.column)
        m_captioned.append({QString::fromLatin1(f.column), label});
    if (f.required)
        label->setStyleSheet(QStringLiteral("color: red;"));
    label->setBuddy(field);
    const int row = m_fieldCount / 4;
    const int at = (m_fieldCount % 4) * 2;
    m_header->addWidget(label, row, at, Qt::AlignRight);
    m_header->addWidget(field, row, at + 1, 1, f.span * 2 - 1);
    m_header->setColumnStretch(at + 1, 1);
    m_fieldCount += f.span;
}

QLineEdit *TfrmBaseBillForm::field(const QString &objectName) const
{
    for (QLineEdit *e : m_fields)
        if (e->objectName() == objectName)
            return e;
    return nullptr;
}

void TfrmBaseBillForm::buildGrid(const QList<GridColumn> &columns)
{
    m_columns = columns;
    DbServices services(m_dm);
    QStringList names;
    QStringList titles;
    QSet<int> editable;
    QSet<int> numbers;
    QList<int> enterOrder;
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &g = columns.at(c);
        names << QString::fromLatin1(g.name);
        const QString caption = QString::fromUtf8(g.caption);
        titles << (g.goodsCaption ? services.GetFieldInfoOnlyOne(caption, CaptionFilter{QStringLiteral("ZLSPINFO"), names.last(), std::nullopt})
                                  : caption);
        if (g.editable)
            editable << c;
        if (g.editable && g.format != CellFormat::Text)
            numbers << c;
        if (g.enterStop)
            enterOrder << c;
    }
    m_grid->setEditableColumns(editable);
    m_grid->setNumberColumns(numbers);
    m_grid->setEnterOrder(enterOrder);
    m_grid->setColumnNames(names);
    m_grid->setColumns(titles);
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &g = columns.at(c);
        m_grid->setColumnHidden(c, g.hidden);
        if (c == 0)
            m_grid->setColumnWidth(c, 44);
        else if (names.at(c) == QLatin1String("SPNAME"))
            m_grid->setColumnWidth(c, 150);
        else if (g.goodsCaption && names.at(c) != QLatin1String("SPCODE"))
            m_grid->setColumnWidth(c, 80);
        else if (g.format != CellFormat::Text)
            m_grid->setColumnWidth(c, 72);
    }
    m_grid->setPriceColumn(m_grid->column(QStringLiteral("SPPRICE")));
}

LineCalc::Columns TfrmBaseBillForm::lineColumns() const
{
    return LineCalc::Columns::named(m_grid->columnNames());
}

CellFormat TfrmBaseBillForm::formatOf(const QString &column) const
{
    for (const GridColumn &g : m_columns)
        if (column == QLatin1String(g.name))
            return g.format;
    return CellFormat::Text;
}

QString TfrmBaseBillForm::cellText(CellFormat format, Decimal value) const
{
    const GlobalState &s = m_dm.state();
    switch (format) {
    case CellFormat::Count: return value.format(s.CountSet);
    case CellFormat::Price: return value.format(s.PriceSet);
    case CellFormat::Discount: return LineCalc::discountText(value);
    case CellFormat::Money: return value.format(s.MoneySet);
    case CellFormat::Cost:
    case CellFormat::Text: break;
    }
    return value.toString();   // a cost keeps its four places
}

void TfrmBaseBillForm::fillCells(int row, const QList<ColumnFill> &fills, const DataSet &source, int sourceRow, Decimal price)
{
    for (const ColumnFill &f : fills) {
        const QString column = QString::fromLatin1(f.column);
        const QString from = QString::fromUtf8(f.source);
        const CellFormat format = formatOf(column);
        QString text;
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

bool TfrmBaseBillForm::linesComplete() const
{
    int lines = 0;
    for (int r = 0; r < BillGrid::Lines; ++r) {
        if (m_grid->text(r, lineColumns().code).trimmed().isEmpty())
            continue;
        ++lines;
        for (const GridColumn &g : m_columns)
            if (g.required && m_grid->text(r, QString::fromLatin1(g.name)).trimmed().isEmpty())
                return false;
    }
    return lines > 0;
}

QPushButton *TfrmBaseBillForm::button(const QString &objectName) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

LineCalc::Formats TfrmBaseBillForm::formats() const
{
    const GlobalState &g = m_dm.state();
    return {g.CountSet, g.PriceSet, g.MoneySet};
}

void TfrmBaseBillForm::setAudited(bool audited)
{
    m_stampYes->setVisible(audited);
    m_stampNo->setVisible(!audited);
}

bool TfrmBaseBillForm::requireWarehouse()
{
    if (!m_stock->currentText().trimmed().isEmpty() && m_stock->currentText() != NewWarehouse)
        return true;
    ShowInfo(QStringLiteral("请选择仓库。"), QStringLiteral("友情提示"));
    FillCkInfo();
    m_stock->showPopup();
    return false;
}

void TfrmBaseBillForm::FillCkInfo()
{
    const QString current = m_stock->currentText();
    const DataSet rows = m_dm.connection().query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO WHERE CKSTATE = TRUE"));
    QSignalBlocker block(m_stock);
    m_stock->clear();
    m_stock->addItem(NewWarehouse);
    for (int r = 0; r < rows.rowCount(); ++r)
        m_stock->addItem(rows.text(r, QStringLiteral("CKNAME")));
    m_stock->setCurrentIndex(current.isEmpty() ? -1 : m_stock->findText(current));
    if (m_stock->currentIndex() < 0 && !current.isEmpty() && current != NewWarehouse) {
        m_stock->addItem(current);   // a warehouse no longer in use, still named by the bill
        m_stock->setCurrentIndex(m_stock->count() - 1);
    }
}

bool TfrmBaseBillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->property("partnerField").toBool() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choosePartner();   // Enter in the partner field opens the picker
            return true;
        }
    }
    if (watched == m_stock && event->type() == QEvent::MouseButtonPress)
        FillCkInfo();   // the list is read when it drops down
    if (watched == m_stock && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;   // typing is ignored
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmBaseBillForm::GetGridRowCount() const
{
    return m_grid->filledCount();
}

void TfrmBaseBillForm::computeLines()
{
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
    for (int g = 0; g < goods.rowCount(); ++g) {
        const int row = goods.rowCount() == 1 ? qMax(0, m_grid->currentRow()) : m_grid->firstEmptyLine();
        if (row < 0) {
            ShowInfo(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"), QStringLiteral("系统警告"));
            break;
        }
        for (const char *field : {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"})
            m_grid->setText(row, QString::fromLatin1(field), goods.text(g, QString::fromLatin1(field)).trimmed());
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
        while (goods.rowCount() > 1)
            goods.removeRow(goods.rowCount() - 1);
    }
    const QString code = goods.text(0, QStringLiteral("SPCODE")).trimmed();
    for (int r = 0; r < BillGrid::Lines; ++r)
        if (m_grid->text(r, lineColumns().code).trimmed() == code) {
            // the same goods again: one more on its line
            const Decimal qty = LineCalc::number(m_grid->text(r, lineColumns().qty)) + Decimal::fromInt(1);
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
    m_grid->setCurrentCell(row, 1);
    FillSpToGrid(goods);
}

void TfrmBaseBillForm::searchGoods(int row, const QString &text)
{
    if (!requireWarehouse())
        return;
    m_grid->setCurrentCell(row, 1);
    const DataSet goods = pickGoods(text);
    if (goods.isEmpty())
        return;
    FillSpToGrid(goods);
    m_grid->setFocus();
    m_grid->goTo(m_grid->currentRow(), lineColumns().qty);
}

bool TfrmBaseBillForm::AuditBill()
{
    const PostResult r = PostStock(m_dm.connection(), m_kind, m_code->text().trimmed(), PostAction::Audit, m_dm.state().sUserName);
    ShowOutcome(r);
    if (!r.done())
        return false;
    button(QStringLiteral("btnSH"))->setEnabled(false);
    button(QStringLiteral("btnSave"))->setEnabled(false);
    setAudited(true);
    return true;
}

void TfrmBaseBillForm::PrintBill()
{
    const QString code = m_code->text().trimmed();
    try {
        if (code.isEmpty()
            || m_dm.connection().query(QStringLiteral("SELECT BILLCODE FROM %1 WHERE BILLCODE = :c").arg(m_kind.header()), {{"c", code}}).isEmpty()) {
            ShowError(QStringLiteral("单据不存在，原因：没保存或已被删除。"), QStringLiteral("错误提示"));
            return;
        }
        TfrmBillReport report(m_dm, this);
        report.ShowReport(m_kind.printKind, code);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("打印出错，错误信息：") + e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmBaseBillForm::clearState()
{
    setAudited(false);
    FOpt = TOpType::otAdd;
}

void TfrmBaseBillForm::AddRecord()
{
    FOpt = TOpType::otAdd;
    setWindowTitle(QStringLiteral("新建") + QString::fromUtf8(m_kind.title));
    ClearBill();
}

void TfrmBaseBillForm::EditRecord(const QString &)
{
    setAudited(false);
    FOpt = TOpType::otEdit;
    setWindowTitle(QStringLiteral("编辑") + QString::fromUtf8(m_kind.title));
    button(QStringLiteral("btnSave"))->setEnabled(true);
}

void TfrmBaseBillForm::ViewRecord(const QString &)
{
    FOpt = TOpType::otView;
    setWindowTitle(QStringLiteral("查看") + QString::fromUtf8(m_kind.title));
    m_grid->goodsButton()->setEnabled(false);
    m_grid->goodsButton()->hide();
    m_grid->priceButton()->setEnabled(false);
    m_grid->priceButton()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const char *name : {"btnSave", "btnSH", "btnAdd"})
        button(QString::fromLatin1(name))->setEnabled(false);
}

void TfrmBaseBillForm::printIfWanted()
{
    if (m_dm.state().SavedPopPrint == 1)
        PrintBill();
}

void TfrmBaseBillForm::save()
{
    if (!button(QStringLiteral("btnSave"))->isEnabled())
        return;
    if (!CheckBill())
        return;
    WaitWindow::begin(QStringLiteral("正在存入数据，请稍后..."));
    bool ok = false;
    if (FOpt == TOpType::otAdd)
        ok = SaveAddBill();
    else if (FOpt == TOpType::otEdit)
        ok = SaveEditBill();
    if (!ok) {
        WaitWindow::end();
        ShowError(QStringLiteral("保存失败"), QStringLiteral("错误提示"));
        return;
    }
    button(QStringLiteral("btnSave"))->setEnabled(false);
    m_grid->setEnabled(false);
    if (FOpt == TOpType::otAdd)
        button(QStringLiteral("btnAdd"))->setEnabled(true);
    FIfsave = true;
    QPushButton *auditButton = button(QStringLiteral("btnSH"));
    if (m_dm.state().SaveAndSh == 1) {
        if (auditButton->isEnabled()) {
            FisSh = true;
            WaitWindow::begin(QStringLiteral("正在审核数据，请稍后..."));
            const bool audited = AuditBill();
            WaitWindow::end();
            if (audited) {
                ShowInfo(QStringLiteral("单据信息已保存并审核入账成功。"), QStringLiteral("友情提示"));
                printIfWanted();
            } else {
                ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"), QStringLiteral("错误提示"));
            }
        } else {
            FisSh = false;
            WaitWindow::end();
            ShowInfo(QStringLiteral("单据保存成功。"), QStringLiteral("友情提示"));
            printIfWanted();
        }
        return;
    }
    if (auditButton->isEnabled()) {
        FisSh = true;
        WaitWindow::end();
        if (AskYesNo(QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"), QStringLiteral("系统询问"))) {
            WaitWindow::begin(QStringLiteral("正在审核数据，请稍后..."));
            const bool audited = AuditBill();
            WaitWindow::end();
            if (audited) {
                ShowInfo(QStringLiteral("单据信息已审核入账成功。"), QStringLiteral("友情提示"));
                printIfWanted();
            } else {
                ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"), QStringLiteral("错误提示"));
            }
        } else {
            printIfWanted();
        }
        return;
    }
    FisSh = false;
    WaitWindow::end();
    ShowInfo(QStringLiteral("单据保存成功。"), QStringLiteral("友情提示"));
    printIfWanted();
}

void TfrmBaseBillForm::audit()
{
    if (!FIfsave) {
        ShowInfo(QStringLiteral("单据未保存，不能执行审核过程。"), QStringLiteral("系统警告"));
        return;
    }
    WaitWindow::begin(QStringLiteral("正在审核数据,请稍后..."));
    const bool ok = AuditBill();
    WaitWindow::end();
    if (ok) {
        FisSh = true;
        if (FOpt == TOpType::otAdd)
            button(QStringLiteral("btnAdd"))->setEnabled(true);
        ShowInfo(QStringLiteral("审核成功，本单据已生效！"), QStringLiteral("友情提示"));
    } else {
        ShowError(QStringLiteral("审核失败，请关闭窗口重试。"), QStringLiteral("错误提示"));
    }
}

void TfrmBaseBillForm::newBill()
{
    FIfsave = false;
    ClearBill();
    button(QStringLiteral("btnAdd"))->setEnabled(false);
    button(QStringLiteral("btnSave"))->setEnabled(true);
    button(QStringLiteral("btnSH"))->setEnabled(FisSh);
    m_grid->setEnabled(true);
}

void TfrmBaseBillForm::deleteLine()
{
    if (FOpt == TOpType::otView || m_grid->currentRow() < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否要删除选中的信息行？删除后不能恢复。"), QStringLiteral("系统询问")))
        return;
    m_grid->removeLine(m_grid->currentRow());
    computeLines();
}

void TfrmBaseBillForm::clearLines()
{
    if (FOpt != TOpType::otAdd)
        return;
    if (!AskYesNo(QStringLiteral("确定要清除表格中的数据吗？"), QStringLiteral("系统询问")))
        return;
    m_grid->clearLines();
    computeLines();
}

void TfrmBaseBillForm::copyLines()
{
    QString text;
    auto line = [&](const QStringList &cells) {
        for (int c = 1; c < cells.size(); ++c)
            text += cells.at(c).trimmed() + u'\t';
        text += QStringLiteral("\t\n");
    };
    QStringList titles;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        titles << (m_grid->horizontalHeaderItem(c) ? m_grid->horizontalHeaderItem(c)->text() : QString());
    line(titles);
    for (const QStringList &cells : m_grid->lines())
        if (!cells.value(1).trimmed().isEmpty())
            line(cells);
    QApplication::clipboard()->setText(text);
}

QString TfrmBaseBillForm::layoutFile() const
{
    return QDir(m_dm.state().sAppPath).filePath(QStringLiteral("GridDB/%1.ini").arg(objectName()));
}

void TfrmBaseBillForm::GetFormInfo()
{
    const QString path = layoutFile();
    if (!QFile::exists(path))
        return;
    resize(IniReadInteger(path, QStringLiteral("FormXY"), QStringLiteral("X"), 916),
           IniReadInteger(path, QStringLiteral("FormXY"), QStringLiteral("Y"), 599));
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const int width = IniReadInteger(path, QStringLiteral("FormGrid"), QString::number(c), -1);
        if (width >= 0)
            m_grid->setColumnWidth(c, width);
    }
}

void TfrmBaseBillForm::SaveFormInfo()
{
    const QString path = layoutFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniWrite(path, QStringLiteral("FormXY"), QStringLiteral("X"), QString::number(width()));
    IniWrite(path, QStringLiteral("FormXY"), QStringLiteral("Y"), QString::number(height()));
    for (int c = 1; c < m_grid->columnCount(); ++c)
        IniWrite(path, QStringLiteral("FormGrid"), QString::number(c), QString::number(m_grid->columnWidth(c)));
}

void TfrmBaseBillForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GetFormInfo();
    // the captions the list shows for these columns (the field-caption table of the kind)
    DbServices services(m_dm);
    for (const auto &[column, label] : std::as_const(m_captioned))
        label->setText(services.GetFieldInfoOnlyOne(label->text(), CaptionFilter{m_kind.header(), column, QString::fromLatin1(m_kind.letters)}));
    m_clearLines->setEnabled(FOpt == TOpType::otAdd);
    m_deleteLine->setEnabled(FOpt != TOpType::otView);
    if (m_grid->currentRow() < 0)
        m_grid->setCurrentCell(0, 1);
    // the operator's rights on the kind's module: new, audit and print
    QList<RightsItem> items;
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
    SaveFormInfo();
    QDialog::done(result);
}
