/*
 * Shows a DataSet in a sortable table with an optional row of sums below it. The data passes from
 * DataSetModel through a sort proxy to the view; column numbers here are those of the DataSet,
 * while the header keeps the order on screen. recomputeFooter fills m_sums from given totals or by
 * adding up rows, and FooterBar only paints those texts. The functions at the end save and restore
 * column layouts and set the sums from a caption list.
 */
#include "grid/datagrid.h"

#include "session/globals.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>

// The row of sums under the grid, aligned with its columns.
class FooterBar : public QWidget
{
public:
    explicit FooterBar(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
        p.setPen(QColor(0xB0, 0xB0, 0xB0));
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(palette().color(QPalette::WindowText));
        QHeaderView *header = m_grid->horizontalHeader();
        const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        for (int c = 0; c < header->count(); ++c) {
            const QString text = m_grid->footerText(c);
            if (text.isEmpty() || header->isSectionHidden(c))
                continue;
            // sectionViewportPosition already accounts for scrolling and moved columns, so the sum
            // follows its column. The text keeps 3 pixels free on each side: with x at 100, a
            // section 80 wide is drawn from 103 with a width of 74.
            const int x = header->sectionViewportPosition(c) + offset + m_grid->frameWidth();
            p.drawText(QRect(x + 3, 0, header->sectionSize(c) - 6, height()), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid *m_grid;
};

namespace {
constexpr int AutoWidthRows = 50;   // the rows a column's width is taken from
constexpr int CellPadding = 12;
constexpr int RowHeight = 22;
constexpr int TitleHeight = 20;
constexpr int FooterHeight = 22;
const QColor OddRows = QColor(0xF6, 0xF6, 0xF6);   // 16185078
}

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_proxy(new QSortFilterProxyModel(this)), m_footer(new FooterBar(this))
{
    m_proxy->setSourceModel(m_model);
    // Sorting takes place in the proxy, on the values of this role, and the DataSet keeps its own
    // order. Visible row numbers therefore have to go through sourceRow.
    m_proxy->setSortRole(DataSetModel::SortRole);
    setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    // Has to follow setSortingEnabled(true), which sorts at once by the header's current
    // indicator; column -1 brings back the source order.
    sortByColumn(-1, Qt::AscendingOrder);   // rows in the order of the query until a title is clicked
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, OddRows);                // rows 1, 3, 5 ... (counted from 1)
    pal.setColor(QPalette::AlternateBase, Qt::white);     // rows 2, 4, 6 ...
    setPalette(pal);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->hide();
    horizontalHeader()->setFixedHeight(TitleHeight);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setDefaultSectionSize(GridLayout::DefaultWidth);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    m_model->setDefaultPattern(m_moneyPattern);
    m_footer->hide();
    // The footer is a separate widget that the header knows nothing about. Without these
    // connections the sums would stay at their old places after a resize, a move or a scroll.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

void DataGrid::useSettings(const GlobalState &state)
{
    QFont f = font();
    // Keeps the stored size readable: 0 becomes 8 and 30 becomes 22.
    f.setPointSize(qBound(8, state.FontSize, 22));
    setFont(f);
    m_moneyPattern = state.MoneySet;
    m_model->setDefaultPattern(m_moneyPattern);
}

QString DataGrid::emptyText()
{
    return QStringLiteral("暂无数据显示");
}

// Needs the rows' columns to be present, as fields are looked up in the current DataSet. A listed
// field that is missing takes up no place: with A, X, B and no X, A lands at 0 and B at 1. Columns
// not in the list are hidden.
void DataGrid::arrangeColumns(const QList<QPair<QString, QString>> &columns)
{
    QHeaderView *header = horizontalHeader();
    int visual = 0;
    for (const auto &[field, caption] : columns) {
        const int c = columnOf(field);
        if (c < 0)
            continue;
        setColumnTitle(c, caption);
        // Places are filled from the left, so a section moved in from further right doesn't
        // disturb those already placed.
        header->moveSection(header->visualIndex(c), visual++);
    }
    for (int c = 0; c < columnCount(); ++c) {
        bool listed = false;
        for (const auto &[field, caption] : columns)
            listed = listed || columnField(c).compare(field, Qt::CaseInsensitive) == 0;
        setColumnHidden(c, !listed);
    }
}

void DataGrid::setRows(const DataSet &rows)
{
    // keep the titles the grid was given; keep the sort the user chose
    QHash<QString, QString> titles;
    // Collected before the model receives the new DataSet, and keyed by upper-cased field name, so
    // a title finds its field again even when the new query returns the columns in another order.
    for (int c = 0; c < columnCount(); ++c)
        titles.insert(columnField(c).toUpper(), columnTitle(c));
    m_model->setDataSet(rows);
    for (int c = 0; c < columnCount(); ++c)
        if (titles.contains(columnField(c).toUpper()))
            m_model->setTitle(c, titles.value(columnField(c).toUpper()));
    m_open = true;
    // a column still at the default width is widened to what its first rows need (a bill
    // number or a time whole), within reason; widths the user set stay
    QHeaderView *header = horizontalHeader();
    const QFontMetrics metrics(font());
    const int sampled = std::min(m_model->rowCount(), AutoWidthRows);
    for (int c = 0; c < columnCount(); ++c) {
        // A width exactly equal to the default counts as untouched. Hidden columns are left alone.
        if (header->isSectionHidden(c) || header->sectionSize(c) != GridLayout::DefaultWidth)
            continue;
        int wanted = 0;
        for (int r = 0; r < sampled; ++r)
            wanted = std::max(wanted, metrics.horizontalAdvance(m_model->displayText(r, c)));
        // The padding is added before the limit is applied: a longest text of 150 pixels asks for
        // 162, unless AutoWidest is less. Only cell texts of the first rows in source order are
        // measured, not the titles, and a column is never narrowed.
        wanted = std::min(wanted + CellPadding, GridLayout::AutoWidest);
        if (wanted > GridLayout::DefaultWidth)
            header->resizeSection(c, wanted);
    }
    recomputeFooter();
    viewport()->update();
}

void DataGrid::closeRows()
{
    // Clearing m_open also stops SaveDBGridCol from storing the layout of a closed grid. The
    // requested sum titles and given totals are kept for the next setRows.
    m_model->clear();
    m_open = false;
    recomputeFooter();
}

int DataGrid::sourceRow(int visibleRow) const
{
    // A row outside the visible range has no valid index, and the result is then -1.
    return m_proxy->mapToSource(m_proxy->index(visibleRow, 0)).row();
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

QString DataGrid::columnField(int column) const
{
    return m_model->dataSet().field(column).name;
}

void DataGrid::setColumnTitle(int column, const QString &title)
{
    m_model->setTitle(column, title);
    // Sums are chosen by title, so renaming a column can add or remove its sum.
    recomputeFooter();
}

QString DataGrid::columnTitle(int column) const
{
    return m_model->title(column);
}

int DataGrid::columnOf(const QString &field) const
{
    return m_model->dataSet().indexOf(field);
}

void DataGrid::setFooterSums(const QStringList &upperTitles)
{
    // The titles must already be in upper case: recomputeFooter converts only the column's title
    // before comparing.
    m_sumTitles = upperTitles;
    recomputeFooter();
}

void DataGrid::setFooterTotals(const QHash<QString, Decimal> &byField)
{
    // Keys must be upper-cased field names, unlike the titles setFooterSums takes. Once totals are
    // given, the grid no longer adds up rows itself.
    m_totals = byField;
    m_givenTotals = true;
    recomputeFooter();
}

bool DataGrid::hasFooter() const
{
    return !m_sumTitles.isEmpty() || m_givenTotals;
}

QString DataGrid::footerText(int column) const
{
    return m_sums.value(column);
}

// Just one of the two loops runs. Given totals are matched by field name and formatted with the
// column's pattern; otherwise the columns whose titles were requested are added up over all rows
// of the DataSet.
void DataGrid::recomputeFooter()
{
    m_sums.clear();
    const DataSet &rows = m_model->dataSet();
    for (int c = 0; c < columnCount() && m_givenTotals; ++c) {
        const Field &f = rows.field(c);
        if (const auto t = m_totals.constFind(f.name.toUpper()); t != m_totals.constEnd())
            m_sums.insert(c, t->format(m_model->patternOf(c)));
    }
    for (int c = 0; c < columnCount() && !m_givenTotals; ++c) {
        if (!m_sumTitles.contains(columnTitle(c).toUpper()))
            continue;
        // Decimal columns are added as Decimal, which avoids the rounding of binary fractions, and
        // whole numbers as qint64. A requested column of another type gets no sum.
        const FieldType type = rows.field(c).type;
        if (type == FieldType::Decimal) {
            Decimal sum;
            for (int r = 0; r < rows.rowCount(); ++r)
                sum += rows.decimal(r, rows.field(c).name);
            const Field &f = rows.field(c);
            m_sums.insert(c, sum.format(f.displayFormat.isEmpty() ? m_moneyPattern : f.displayFormat));
        } else if (type == FieldType::Integer || type == FieldType::BigInt) {
            qint64 sum = 0;
            for (int r = 0; r < rows.rowCount(); ++r)
                sum += rows.integer(r, rows.field(c).name);
            m_sums.insert(c, QString::number(sum));
        }
    }
    // Visibility depends on whether sums were requested, not on whether there are any, so the row
    // stays in place for a grid without rows. The geometry is updated next because the viewport
    // has to give up or regain that strip.
    m_footer->setVisible(hasFooter());
    updateGeometries();
    m_footer->update();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();   // leaves room for the title row at the top
    QMargins margins = viewportMargins();
    // Only the bottom margin is changed, as the base class has just set the others for the
    // headers.
    margins.setBottom(m_footer && hasFooter() ? FooterHeight : 0);
    setViewportMargins(margins);
    if (!m_footer || !hasFooter())
        return;
    // Read after the margins are set, when the viewport has already shrunk. QRect::bottom() is the
    // last row inside, so a viewport ending at 299 puts the footer at 300.
    const QRect vp = viewport()->geometry();
    m_footer->setGeometry(vp.left() - frameWidth(), vp.bottom() + 1, vp.width() + 2 * frameWidth(), FooterHeight);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateGeometries();
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Drawn after the base class so the notice lies on top of the empty area. It appears for a
    // closed grid as well as for a query without results.
    if (m_proxy->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
    }
}

QList<GridLayout::Column> DataGrid::layoutColumns() const
{
    QList<GridLayout::Column> columns;
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
        columns.append(GridLayout::Column{columnField(c), header->visualIndex(c), header->sectionSize(c),
                                          !header->isSectionHidden(c)});
    return columns;
}

void DataGrid::applyLayout(const QList<GridLayout::Column> &columns)
{
    QHeaderView *header = horizontalHeader();
    QList<GridLayout::Column> ordered = columns;
    // Applying the columns by ascending position means each move goes to the right of those
    // already placed; in any other order later moves would shift earlier ones.
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
    for (const GridLayout::Column &c : ordered) {
        const int logical = columnOf(c.field);
        if (logical < 0)
            continue;
        header->resizeSection(logical, c.width);
        header->setSectionHidden(logical, !c.visible);
        // A stored position may come from a grid with more columns: 9 in a grid of 5 becomes 4.
        const int to = qBound(0, c.position, header->count() - 1);
        header->moveSection(header->visualIndex(logical), to);
    }
}

void SaveDBGridCol(const QString &appPath, const QString &windowName, DataGrid *grid)
{
    // A closed grid is skipped so that its state doesn't replace the layout saved while it had
    // rows.
    if (!grid || !grid->isOpen() || appPath.isEmpty())
        return;
    GridLayout::save(GridLayout::filePath(appPath, windowName), grid->layoutColumns());
}

void GetDBGridCol(const QString &appPath, const QString &windowName, DataGrid *grid)
{
    if (!grid)
        return;
    const QString file = appPath.isEmpty() ? QString() : GridLayout::filePath(appPath, windowName);
    // The current layout goes in and a full list comes back, which applyLayout matches by field
    // name; fields the grid doesn't have are passed over.
    grid->applyLayout(GridLayout::restore(grid->layoutColumns(), file, grid->isOpen()));
}

void DBGridEhSum(DataGrid *grid, const QString &captions, int kind)
{
    if (!grid || kind != 1)
        return;
    const QStringList pieces = captions.split(u',');
    QStringList titles;
    // Stops before the last piece, which is handled apart. "Qty,Sum" gives "QTY" and "Sum", and
    // the latter can't match the upper-cased title "SUM", so a list should end with a comma or
    // with a piece already in upper case. split returns at least one piece, so last() is valid
    // even for an empty text.
    for (int i = 0; i + 1 < pieces.size(); ++i)
        if (!pieces[i].toUpper().isEmpty())
            titles << pieces[i].toUpper();
    titles << pieces.last();   // taken unchanged, as the callers rely on
    grid->setFooterSums(titles);
}
