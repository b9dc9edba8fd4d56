/*
 * Fills, edits and watches the lines of a bill as a table of text cells in which column 1 decides
 * whether a line is in use. Typing passes from the delegate's editor through an optional check
 * into the model and is then announced with cellsEdited(); text set by the program goes through
 * setText(), which stays silent. The two paths share m_filling, the flag that mutes the
 * itemChanged handler. describe() has to run before lines are loaded or widths restored, because
 * it sets the editable and number columns, the Enter order and the names that later calls look up.
 * Pickers, searches and saving are only requested by signal.
 */
#include "bills/billgrid.h"
#include "settings/inifile.h"
#include <QClipboard>
#include <QAction>
#include "common/messagebox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

// Opens plain line editors, numbers-only in the number columns; Enter in an editor is the
// grid's Enter, and every keystroke goes into the cell at once.
class BillGridDelegate : public QStyledItemDelegate
{
public:
    explicit BillGridDelegate(BillGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The pattern limits the characters and not the shape of the number, so a half-typed "-"
        // or "12." is accepted while the user goes on typing.
        if (m_grid->isNumberColumn(index.column())) {
            static const QRegularExpression numeric(QStringLiteral("[-0-9.]*"));
            edit->setValidator(new QRegularExpressionValidator(numeric, edit));
        }
        edit->setProperty("keepsEnter", true);
        QObject::connect(edit, &QLineEdit::textEdited, m_grid, [this, edit, index](const QString &text) {
            // The check sees the whole new text before the cell does. If "12" was accepted and
            // "123" is refused, the cell still holds "12" and the editor is put back to it.
            // QLineEdit::setText() does not emit textEdited, so the reset does not come back here.
            if (m_grid->m_cellCheck && !m_grid->m_cellCheck(index.row(), index.column(), text)) {
                // refused (an amount beyond the four-place range): the cell keeps its value
                edit->setText(m_grid->model()->data(index).toString());
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), QStringLiteral("金额超出范围，这个值不能接受。"), edit);
                return;
            }
            // Writing to the model raises itemChanged, which would announce the edit as well. The
            // flag mutes that handler, so a keystroke gives one cellsEdited(), the one emitted
            // below.
            m_grid->m_filling = true;
            m_grid->model()->setData(index, text);
            m_grid->m_filling = false;
            emit m_grid->cellsEdited(index.row(), index.column());
            Q_UNUSED(edit);
        });
        return edit;
    }

protected:
    // Before the delegate's own handling, which would commit the editor once more after the
    // grid has closed it: Enter is the grid's, and Tab leaves the grid where the grid says so.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // A Tab that does not leave the grid falls through to QStyledItemDelegate, which
            // commits the editor and moves on to the next cell.
            const bool leave = key->key() == Qt::Key_Tab && m_grid->tabLeaves(key->modifiers());
            if (enter || leave) {
                // The editor must be committed and closed first: enter() reads the cell's text to
                // choose its next step and may open another editor, and leave() moves the focus
                // away.
                m_grid->finishEditing(edit);
                if (enter)
                    m_grid->enter();
                else
                    m_grid->leave(true);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    BillGrid *m_grid;
};

// Both floating buttons are children of the viewport, so the rectangles visualRect() returns can
// be used directly as their positions.
BillGrid::BillGrid(QWidget *parent)
    : QTableWidget(parent), m_goods(new QPushButton(QStringLiteral("…"), viewport())), m_price(new QPushButton(QStringLiteral("..."), viewport()))
{
    setObjectName(QStringLiteral("strGrid"));
    setItemDelegate(new BillGridDelegate(this));
    setRowCount(Lines);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setMinimumHeight(35);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the triggers because in columns 1 and 2 it asks for the goods
    // picker. Other methods read NoEditTriggers as "read-only" and then offer neither the picker
    // nor an editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    setProperty("keepsEnter", true);
    setTabKeyNavigation(true);
    m_goods->setObjectName(QStringLiteral("btnSelectSP"));
    m_goods->setFixedSize(22, 20);
    // Without a focus policy, a click on the button leaves the focus in the grid, so the current
    // cell and an open editor stay as they are.
    m_goods->setFocusPolicy(Qt::NoFocus);
    m_goods->setToolTip(QStringLiteral("选择商品"));
    m_goods->hide();
    connect(m_goods, &QPushButton::clicked, this, &BillGrid::goodsRequested);
    m_price->setObjectName(QStringLiteral("btnSelectPrice"));
    m_price->setFixedSize(22, 20);
    m_price->setFocusPolicy(Qt::NoFocus);
    m_price->setToolTip(QStringLiteral("近期价格"));
    m_price->hide();
    connect(m_price, &QPushButton::clicked, this, &BillGrid::priceRequested);
    // Catches changes that reach an item by another way than setText() or the keystroke handler,
    // both of which raise m_filling around their writes.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            emit cellsEdited(item->row(), item->column());
    });
}

// The number of titles sets the number of columns. clearLines() then gives each cell an item,
// which goTo() relies on when it scrolls to a cell or edits it.
void BillGrid::setColumns(const QStringList &titles)
{
    setColumnCount(int(titles.size()));
    setHorizontalHeaderLabels(titles);
    clearLines();
}

// A cell without an item and a position outside the grid both read as empty, so a lookup by a
// column name the grid lacks (column -1) needs no check by the caller.
QString BillGrid::text(int row, int column) const
{
    const QTableWidgetItem *i = item(row, column);
    return i ? i->text() : QString();
}

void BillGrid::setText(int row, int column, const QString &text)
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return;   // a column the kind's grid does not have
    // Setting flags and setting text both raise itemChanged, so the flag goes up before either. It
    // is a plain switch and not a counter: it is down again after each call, even if the caller
    // had raised it.
    m_filling = true;
    QTableWidgetItem *i = item(row, column);
    if (!i) {
        i = new QTableWidgetItem;
        setItem(row, column, i);
    }
    // The flags are set anew on each call, so a change of the editable columns reaches a cell the
    // next time its text is set.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable.contains(column))
        flags |= Qt::ItemIsEditable;
    i->setFlags(flags);
    if (i->text() != text)
        i->setText(text);
    m_filling = false;
}

// Empty lines are included, so an index in the result is also the grid row, which setLines()
// depends on.
QList<QStringList> BillGrid::lines() const
{
    QList<QStringList> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << text(r, c);
        out.append(cells);
    }
    return out;
}

// Rows beyond the end of the list keep their content. A row with too few cells has the rest
// emptied, since value() gives an empty string there. Unchanged cells are skipped.
void BillGrid::setLines(const QList<QStringList> &lines)
{
    for (int r = 0; r < rowCount() && r < lines.size(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            const QString t = lines.at(r).value(c);
            if (text(r, c) != t)
                setText(r, c, t);
        }
}

void BillGrid::clearLines()
{
    setRowCount(Lines);
    for (int r = 0; r < Lines; ++r)
        for (int c = 0; c < columnCount(); ++c)
            setText(r, c, c == 0 ? QString::number(r + 1) : QString());
}

int BillGrid::filledCount() const
{
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (!text(r, 1).trimmed().isEmpty())
            ++n;
    return n;
}

int BillGrid::firstEmptyLine() const
{
    for (int r = 0; r < rowCount(); ++r)
        if (text(r, 1).trimmed().isEmpty())
            return r;
    return -1;
}

void BillGrid::removeLine(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    for (int r = row; r < rowCount() - 1; ++r)
        for (int c = 0; c < columnCount(); ++c)
            setText(r, c, text(r + 1, c));
    for (int c = 1; c < columnCount(); ++c)
        setText(rowCount() - 1, c, QString());
    for (int r = 0; r < rowCount(); ++r)   // the lines stay numbered 1 to n
        setText(r, 0, QString::number(r + 1));
}

void BillGrid::goTo(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    setCurrentCell(row, column);
    scrollToItem(item(row, column));
    if (m_editable.contains(column) && editTriggers() != QAbstractItemView::NoEditTriggers)
        editItem(item(row, column));
}

// The steps are tried in order: a code without a name starts a search, an empty code asks for the
// picker, and otherwise the cursor follows m_enterOrder. With the stops 4, 5, 6, Enter in column 4
// goes to 5, and Enter in 6 goes to column 1 of the next line. A column that is not a stop leads
// to the first one.
void BillGrid::enter()
{
    const int row = currentRow();
    const int column = currentColumn();
    if (column == 1 && !text(row, 1).trimmed().isEmpty() && text(row, 2).trimmed().isEmpty()) {
        emit searchRequested(row, text(row, 1).trimmed());
        return;
    }
    // In a read-only grid this case is passed over, and Enter only moves the cursor.
    if (column == 1 && text(row, 1).trimmed().isEmpty() && editTriggers() != QAbstractItemView::NoEditTriggers) {
        emit goodsRequested();   // an empty code: the goods picker
        return;
    }
    if (m_enterOrder.isEmpty())
        return;
    const int at = int(m_enterOrder.indexOf(column));
    if (at >= 0 && at + 1 < m_enterOrder.size()) {
        goTo(row, m_enterOrder.at(at + 1));
        return;
    }
    if (at < 0 && column != 1) {
        goTo(row, m_enterOrder.first());
        return;
    }
    if (at < 0) {   // the code column: on to the first stop of the line
        goTo(row, m_enterOrder.first());
        return;
    }
    // Rows count from 0, so on the last line row is 199, row + 1 equals the row count, and saving
    // is requested instead of a move.
    if (row + 1 >= rowCount()) {
        emit saveRequested();
        return;
    }
    goTo(row + 1, 1);
}

void BillGrid::finishEditing(QLineEdit *edit)
{
    // The cell is remembered before the commit, whose handlers could move the current cell.
    const QModelIndex index = currentIndex();
    // close the editor before moving: the next cell opens its own
    commitData(edit);
    closeEditor(edit, QAbstractItemDelegate::NoHint);
    // The keystrokes are already in the cell, so the commit usually changes nothing and raises no
    // itemChanged. The edit is therefore announced here.
    emit cellsEdited(index.row(), index.column());
}

bool BillGrid::tabLeaves(Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & Qt::ControlModifier)
        return true;
    if (modifiers & Qt::ShiftModifier)
        return false;
    // Hidden columns at the right end cannot be reached, so they do not count. With 12 columns and
    // the last two hidden, lastColumn is 9.
    int lastColumn = columnCount() - 1;
    while (lastColumn > 0 && isColumnHidden(lastColumn))
        --lastColumn;
    // In an empty grid lastUsed stays 0, so Tab leaves from the end of the first line. With goods
    // in rows 0 to 2, it leaves from row 2 and still goes on to the next line from row 1.
    int lastUsed = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (!text(r, 1).trimmed().isEmpty())
            lastUsed = r;
    return currentColumn() >= lastColumn && currentRow() >= lastUsed;
}

void BillGrid::leave(bool forward)
{
    // Calling the scroll area's version skips the one in QAbstractItemView, which turns Tab into a
    // cell move while tab key navigation is on.
    QAbstractScrollArea::focusNextPrevChild(forward);   // the window's Tab chain, not the cells
}

bool BillGrid::focusNextPrevChild(bool next)
{
    if (next && tabLeaves(Qt::NoModifier)) {
        leave(true);
        return true;
    }
    return QTableWidget::focusNextPrevChild(next);
}

// Handles keys while no cell editor is open; in an open editor the delegate catches Enter and the
// leaving Tab itself.
void BillGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter();
        return;
    }
    if (event->key() == Qt::Key_F4 && (currentColumn() == 1 || currentColumn() == 2)
        && editTriggers() != QAbstractItemView::NoEditTriggers) {
        emit goodsRequested();
        return;
    }
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteCurrentLine();
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        leave(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));   // Ctrl+Tab: out of the grid
        return;
    }
    const int column = currentColumn();
    // The typed character would open the editor, so unsuitable ones are stopped before that.
    // Control characters are not printable and pass on, which keeps key combinations working.
    if (m_numbers.contains(column) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        static const QString allowed = QStringLiteral("0123456789-.");
        if (!allowed.contains(event->text().at(0)))
            return;   // other characters are discarded
    }
    QTableWidget::keyPressEvent(event);
}

void BillGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (index.column() == 1 || index.column() == 2) && editTriggers() != QAbstractItemView::NoEditTriggers) {
        // The cell becomes current before the signal, so whoever answers it finds the clicked line
        // as the current one.
        setCurrentCell(index.row(), index.column());
        emit goodsRequested();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void BillGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    placeGoodsButton();
}

void BillGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    placeGoodsButton();
}

// The base class has to scroll first, because the button is placed by the cell's new position.
void BillGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    placeGoodsButton();
}

bool BillGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.data().toString();
    const QRect cell = visualRect(index);
    // The 8 pixels allow for the cell's margins. In a column 72 wide, a text of 70 gets the
    // tooltip (78 > 72) and one of 60 does not (68).
    if (index.isValid() && fontMetrics().horizontalAdvance(text) + 8 > cell.width())
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

void BillGrid::placeGoodsButton()
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && index.column() == m_priceColumn && m_price->isEnabled()) {
        const QRect cell = visualRect(index);
        // QRect::right() is the last pixel inside the cell, hence the + 1. For a cell from 100 to
        // 171 and a button 22 wide, x is 150 and the button ends at 171.
        m_price->move(cell.right() - m_price->width() + 1, cell.bottom() - m_price->height() + 1);
        m_price->show();
        m_price->raise();
    } else {
        m_price->hide();
    }
    const bool show = index.isValid() && (index.column() == 1 || index.column() == 2) && m_goods->isEnabled();
    if (!show) {
        m_goods->hide();
        return;
    }
    const QRect cell = visualRect(index);
    m_goods->move(cell.right() - m_goods->width() + 1, cell.bottom() - m_goods->height() + 1);
    m_goods->show();
    m_goods->raise();
}

// Expects one title per column in the same order. The editable set must be complete before
// setColumns(), since that creates the cells and their flags are taken from it.
void BillGrid::describe(const QList<GridColumn> &columns, const QStringList &titles)
{
    m_described = columns;
    QStringList names;
    m_editable.clear();
    m_numbers.clear();
    m_enterOrder.clear();
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &g = columns.at(c);
        names << QString::fromLatin1(g.name);
        if (g.editable)
            m_editable << c;
        if (g.editable && g.format != CellFormat::Text)
            m_numbers << c;
        if (g.enterStop)
            m_enterOrder << c;
    }
    m_names = names;
    setColumns(titles);
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &g = columns.at(c);
        setColumnHidden(c, g.hidden);
        // The first matching case wins, so SPNAME gets 150 even if it has a goods caption. A
        // column that matches none keeps the default width.
        if (c == 0)
            setColumnWidth(c, 44);
        else if (names.at(c) == QLatin1String("SPNAME"))
            setColumnWidth(c, 150);
        else if (g.goodsCaption && names.at(c) != QLatin1String("SPCODE"))
            setColumnWidth(c, 80);
        else if (g.format != CellFormat::Text)
            setColumnWidth(c, 72);
    }
    // Without an SPPRICE column this passes -1, which no valid cell matches, so the price button
    // stays hidden.
    setPriceColumn(column(QStringLiteral("SPPRICE")));
}

CellFormat BillGrid::formatOf(const QString &name) const
{
    for (const GridColumn &g : m_described)
        if (name == QLatin1String(g.name))
            return g.format;
    return CellFormat::Text;
}

QPoint BillGrid::firstIncompleteCell() const
{
    const int code = column(QStringLiteral("SPCODE"));
    const int name = column(QStringLiteral("SPNAME"));
    for (int r = 0; r < Lines; ++r) {
        if (text(r, code).trimmed().isEmpty())
            continue;
        // Points to the code and not to the empty name, because the code is what has to be entered
        // again.
        if (name >= 0 && text(r, name).trimmed().isEmpty())
            return QPoint(code, r);   // a code that found no goods
        for (const GridColumn &g : m_described)
            if (g.required && text(r, QString::fromLatin1(g.name)).trimmed().isEmpty())
                return QPoint(column(QString::fromLatin1(g.name)), r);
    }
    return QPoint(-1, -1);
}

bool BillGrid::linesComplete() const
{
    return filledCount() > 0 && firstIncompleteCell().y() < 0;
}

// Until this has run, both action pointers are null, and the removal methods take that as allowed.
void BillGrid::addLineMenu(QAction *windowAction)
{
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_deleteLine = new QAction(QStringLiteral("删除选中行"), this);
    m_deleteLine->setObjectName(QStringLiteral("mmDel"));
    auto *copy = new QAction(QStringLiteral("复制表格信息"), this);
    copy->setObjectName(QStringLiteral("N2"));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_clearLines = new QAction(QStringLiteral("清除表格数据"), this);
    m_clearLines->setObjectName(QStringLiteral("mmClean"));
    addActions({windowAction, m_deleteLine, copy, separator, m_clearLines});
    connect(m_deleteLine, &QAction::triggered, this, &BillGrid::deleteCurrentLine);
    connect(m_clearLines, &QAction::triggered, this, &BillGrid::clearAllLines);
    connect(copy, &QAction::triggered, this, &BillGrid::copyToClipboard);
}

void BillGrid::allowLineRemoval(bool deleteLine, bool clearAll)
{
    if (m_deleteLine)
        m_deleteLine->setEnabled(deleteLine);
    if (m_clearLines)
        m_clearLines->setEnabled(clearAll);
}

void BillGrid::deleteCurrentLine()
{
    // Ctrl+Delete comes here without going through the menu, so the action's enabled state has to
    // be checked here too.
    if ((m_deleteLine && !m_deleteLine->isEnabled()) || currentRow() < 0)
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("是否要删除选中的信息行？删除后不能恢复。"), QStringLiteral("系统询问")))
        return;
    removeLine(currentRow());
    // removeLine() writes through setText() and so emits no cellsEdited(). This signal is how a
    // listener learns that the lines changed.
    emit linesRemoved();
}

void BillGrid::clearAllLines()
{
    if (m_clearLines && !m_clearLines->isEnabled())
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("确定要清除表格中的数据吗？"), QStringLiteral("系统询问")))
        return;
    clearLines();
    emit linesRemoved();
}

// The line number is left out and hidden columns are included. A line with the cells 1, A01, Nut
// becomes "A01", tab, "Nut", tab, one more tab and a line break.
void BillGrid::copyToClipboard() const
{
    QString text;
    auto line = [&](const QStringList &cells) {
        for (int c = 1; c < cells.size(); ++c)
            text += cells.at(c).trimmed() + u'\t';
        text += QStringLiteral("\t\n");
    };
    QStringList titles;
    for (int c = 0; c < columnCount(); ++c)
        titles << (horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString());
    line(titles);
    for (const QStringList &cells : lines())
        if (!cells.value(1).trimmed().isEmpty())
            line(cells);
    QApplication::clipboard()->setText(text);
}

void BillGrid::readWidths(const QString &layoutFile)
{
    for (int c = 0; c < columnCount(); ++c) {
        // The default of -1 marks a width that was never stored, and the column then keeps its
        // present one. Call this after describe(), which would overwrite the widths.
        const int width = IniReadInteger(layoutFile, QStringLiteral("FormGrid"), QString::number(c), -1);
        if (width >= 0)
            setColumnWidth(c, width);
    }
}

void BillGrid::writeWidths(const QString &layoutFile) const
{
    for (int c = 1; c < columnCount(); ++c)
        IniWrite(layoutFile, QStringLiteral("FormGrid"), QString::number(c), QString::number(columnWidth(c)));
}

// The line number is part of each string, so the same goods on another line give a different
// result.
QStringList BillGrid::filledLines() const
{
    QStringList out;
    for (const QStringList &line : lines())
        if (!line.value(1).trimmed().isEmpty())
            out << line.join(u'\t');
    return out;
}
