/*
 * Three report windows that share one query frame and take their differences from a description
 * object. Each constructor gives the frame its statement and captions, adds a filter panel, sets
 * the number patterns and finishes with a first refresh. The statement() overrides combine dates,
 * filter values and audit choice through the description, and showPage() adjusts the columns after
 * the frame has shown the rows. The descriptions are held by reference, so they must outlive the
 * windows.
 */
#include "reports/billreports.h"

#include "admin/operatorrights.h"
#include "bills/kindbill.h"
#include "grid/datagrid.h"
#include "common/messagebox.h"
#include "database/dberror.h"
#include "reports/filterpanel.h"
#include "reports/quickperiods.h"
#include "reports/reportchart.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "common/filedialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The patterns of a bill report's amounts: quantities, prices and money.
void usePatterns(DataGrid *grid, const GlobalState &s, const QStringList &counts, const QStringList &prices, const QStringList &money)
{
    // Patterns are tied to column names, not positions, so they can be set in the constructors
    // before the first refresh and do not depend on the order of the columns.
    for (const QString &c : counts)
        grid->dataModel()->setColumnPattern(c, s.CountSet);
    for (const QString &c : prices)
        grid->dataModel()->setColumnPattern(c, s.PriceSet);
    for (const QString &c : money)
        grid->dataModel()->setColumnPattern(c, s.MoneySet);
}

} // namespace

// The bill kind supplies the header table for the filter captions. Its letters go along as caption
// flag only when the kind has a caption group; with an empty flag the panel looks captions up
// without one.
TfrmBillDetail::TfrmBillDetail(Tdm &dm, const BillDetailReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(dm, dm.q(report.statement()), report.menu(),
                               QString::fromUtf8(report.caption), QString::fromUtf8(report.errorText), parent),
      m_report(report),
      m_filters(new ReportFilterPanel(dm, report.filters, report.kind().header(),
                                      report.kind().hasCaptionGroup() ? QString::fromLatin1(report.kind().letters) : QString(),
                                      AuditPanel::StartAudited, this))
{
    setObjectName(report.objectName());
    filterLayout()->addWidget(m_filters);
    // A click on an audit choice reruns the report at once. The tick boxes and inputs are not
    // connected here.
    connect(m_filters, &ReportFilterPanel::auditChosen, this, &TfrmBillDetail::RefreshRecord);
    const GlobalState &s = dm.state();
    // The two sets differ in more than length: the full one covers cost prices and the paid and
    // discount columns, while SPSYSQTY and SPPDQTY are formatted only in the other.
    if (report.fullFormats)
        usePatterns(grid(), s, {"SPQTY", "BILLQTY"}, {"JK", "JKPRICE", "SPPRICE"}, {"SPMONEY", "BILLMONEY", "YHMONEY", "YSMONEY", "GETEDMONEY"});
    else
        usePatterns(grid(), s, {"SPQTY", "BILLQTY", "SPSYSQTY", "SPPDQTY"}, {"SPPRICE"}, {"SPMONEY", "BILLMONEY"});
    // The check runs at each opening with the actor of that moment, so the right to see this
    // report does not by itself open the bill.
    showBill = [this](const QString &code) {
        // a bill is shown only to an operator who may open its kind's list
        if (!ShowOutcome(OperatorRights::require(m_dm.connection(), m_dm.state().actor(), m_report.kind().module())))
            return;
        // The record is loaded before exec(), which blocks until the dialog is closed.
        TfrmKindBill bill(m_dm, m_report.kind(), this);
        bill.ViewRecord(code);
        bill.exec();
    };
    // The viewer calls the showBill member instead of capturing its function, so a replacement set
    // later takes effect. The code is trimmed because the column's text may carry padding.
    setViewer([this](int row) { showBill(m_query.data().text(row, QStringLiteral("BILLCODE")).trimmed()); },
              QString::fromUtf8(report.emptyText));
    // The first refresh belongs here and not in the base constructor, where a virtual call would
    // not reach this class's statement(). It comes last because statement() reads m_filters.
    RefreshRecord();
}

bool TfrmBillDetail::statement(ReportStatement &out, QString *error) const
{
    // values() has one entry per filter in the order of report.filters, empty for an unticked one,
    // so the positions match the description.
    return m_report.statement(beginBox()->date(), endBox()->date(), m_filters->values(), m_filters->audit(), out, error);
}

void TfrmBillDetail::showPage(bool first)
{
    // The frame goes first: the captions below are put on the grid it has filled.
    TfrmBaseQueryLeftManager::showPage(first);
    // Titles belong to the columns, not the rows, so they are looked up for the first page only
    // and later pages skip the lookups.
    if (!first)
        return;
    DbServices services(m_dm);
    const BillKind &k = m_report.kind();
    // the lines' columns, the goods', then the header's (a name both have is the header's)
    services.GetFieldInfo(grid(), CaptionFilter{QString::fromLatin1(k.linesTable), std::nullopt, std::nullopt});
    services.GetFieldInfo(grid(), CaptionFilter{QStringLiteral("ZLSPINFO"), std::nullopt, std::nullopt});
    services.GetFieldInfo(grid(), CaptionFilter{k.header(), std::nullopt,
                                                k.hasCaptionGroup() ? std::optional(QString::fromLatin1(k.letters)) : std::nullopt});
    // the department's name, read beside the bill by the requisition kinds
    if (const int department = grid()->columnOf(QStringLiteral("CLASSNAME")); department >= 0)
        grid()->setColumnTitle(department, services.GetFieldInfoOnlyOne(QStringLiteral("部门"),
                                                                        CaptionFilter{k.header(), QStringLiteral("CLASSNAME"), std::nullopt}));
}

TfrmBillCount::TfrmBillCount(Tdm &dm, const BillCountReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(dm, dm.q(QString::fromLatin1(report.statementName)), QString::fromLatin1(report.menu),
                               QString::fromUtf8(report.caption), QString::fromUtf8(report.errorText), parent),
      m_report(report), m_filters(new ReportFilterPanel(dm, report.filters, report.captionTable(), QString(), AuditPanel::StartAudited, this)),
      m_grouping(new QComboBox(this))
{
    setObjectName(report.objectName());
    setErrorsAsWarnings(true);   // the count reports warn
    m_grouping->setObjectName(QStringLiteral("cbbType"));
    // Items are added in the order of report.groupings, so the box's index can be passed to the
    // description as the grouping's index.
    for (const BillCountReport::Grouping &g : report.groupings)
        m_grouping->addItem(QString::fromUtf8(g.name));
    filterLayout()->addWidget(m_grouping);
    filterLayout()->addWidget(m_filters);
    connect(m_filters, &ReportFilterPanel::auditChosen, this, &TfrmBillCount::RefreshRecord);
    // The measures must alternate between quantity and money, starting with a quantity: of four,
    // numbers 0 and 2 get the count pattern, 1 and 3 the money pattern.
    for (int i = 0; i < report.measures.size(); ++i)
        grid()->dataModel()->setColumnPattern(report.measures[i], i % 2 == 0 ? dm.state().CountSet : dm.state().MoneySet);
    RefreshRecord();
}

bool TfrmBillCount::statement(ReportStatement &out, QString *error) const
{
    // The first item added to a combo box becomes current, so the index is 0 from the start; it
    // would be -1 only for a description without groupings.
    return m_report.statement(beginBox()->date(), endBox()->date(), m_filters->values(), m_filters->audit(), m_grouping->currentIndex(), out,
                              error);
}

void TfrmBillCount::showPage(bool first)
{
    // Unlike the other two reports this one does its work on every page, since the widths depend
    // on the rows shown.
    TfrmBaseQueryLeftManager::showPage(first);
    // every column as wide as its content, and some room
    grid()->resizeColumnsToContents();
    // The width was just fitted to the content, so the addition does not build up from page to
    // page: a column fitted to 80 pixels becomes 100 each time.
    for (int c = 0; c < grid()->columnCount(); ++c)
        grid()->horizontalHeader()->resizeSection(c, grid()->horizontalHeader()->sectionSize(c) + 20);
}

// The description's two audit flags pick the panel's start. Without auditChoice there are no radio
// buttons and audit() answers Audited; with auditUnchosen the buttons start unset and audit()
// answers All until one is clicked; otherwise audited bills are preselected.
TfrmPeriodReport::TfrmPeriodReport(Tdm &dm, const PeriodReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(dm, dm.q(QString::fromLatin1(report.statementName)), QString::fromLatin1(report.menu),
                               QString::fromUtf8(report.caption), QString::fromUtf8(report.errorText), parent),
      m_report(report),
      m_filters(new ReportFilterPanel(dm, report.filters, QStringLiteral("BUSBILL"),
                                      report.captionFlag ? QString::fromLatin1(report.captionFlag) : QString(),
                                      !report.auditChoice    ? AuditPanel::None
                                      : report.auditUnchosen ? AuditPanel::StartUnchosen
                                                             : AuditPanel::StartAudited,
                                      this))
{
    setObjectName(QString::fromLatin1(report.objectName));
    setErrorsAsWarnings(report.errorsAsWarnings);
    if (report.rightsKey)
        setRightsKey(QString::fromLatin1(report.rightsKey));
    // A yearly report starts with the whole current year, 1 January to 31 December, so the end may
    // lie in the future. Other spans keep the dates the frame has set.
    if (report.span == PeriodSpan::Year) {
        const int year = QDate::currentDate().year();
        beginBox()->setDate(QDate(year, 1, 1));
        endBox()->setDate(QDate(year, 12, 31));
    }
    if (report.quick != QuickPeriods::None) {
        m_quick = new QComboBox(this);
        m_quick->setObjectName(QStringLiteral("cbbPeriod"));
        m_quick->addItems(QuickPeriod::items(report.quick));
        // With no current item the box shows its placeholder. Only the months list then preselects
        // an entry, which leaves the dates alone, because activated is emitted for the user's
        // choices and not for setCurrentIndex().
        m_quick->setCurrentIndex(-1);
        m_quick->setPlaceholderText(report.quick == QuickPeriods::Months ? QStringLiteral("月份选择") : QStringLiteral("年份选择"));
        if (report.quick == QuickPeriods::Months)
            m_quick->setCurrentIndex(0);   // "本月"
        // activated also comes when the current item is picked again, so a period can be reapplied
        // after the dates were edited. When range() returns false both dates stay as they are.
        connect(m_quick, &QComboBox::activated, this, [this](int index) {
            QDate from, to;
            if (QuickPeriod::range(m_report.quick, index, QDate::currentDate(), endBox()->date(), from, to)) {
                beginBox()->setDate(from);
                endBox()->setDate(to);
            }
        });
        filterLayout()->addWidget(m_quick);
    }
    filterLayout()->addWidget(m_filters);
    if (report.note) {
        auto *note = new QLabel(QString::fromUtf8(report.note), this);
        note->setStyleSheet(QStringLiteral("color: #c00000;"));
        filterLayout()->addWidget(note);
    }
    connect(m_filters, &ReportFilterPanel::auditChosen, this, &TfrmPeriodReport::RefreshRecord);
    // The position i is kept for the lambda below, which finds this filter's value at the same
    // place in values().
    for (int i = 0; i < report.filters.size(); ++i)
        if (report.filters.at(i).input == FilterInput::AuditState) {
            // the audit filter is off by default, so that unaudited bills count: said in words
            m_scope = new QLabel(this);
            m_scope->setObjectName(QStringLiteral("lblScope"));
            m_scope->setWordWrap(true);
            m_scope->setStyleSheet(QStringLiteral("color: #c00000;"));
            filterLayout()->addWidget(m_scope);
            // The text changes on refreshed and not when the filter is touched, so it describes
            // the figures on screen rather than a choice not yet applied.
            connect(this, &TfrmBaseQueryManager::refreshed, this, [this, i] {
                const QString state = m_filters->values().value(i);
                m_scope->setText(state.isEmpty()                   ? QStringLiteral("统计范围：全部送货单，含未审核的")
                                 : state == QStringLiteral("已审核") ? QStringLiteral("统计范围：已审核的送货单")
                                                                     : QStringLiteral("统计范围：未审核的送货单"));
            });
        }
    // Summed columns count as money unless they are quantities or JK. With sums SPQTY, JK and
    // SPMONEY and counts SPQTY, only SPMONEY is added. JK must stay out because usePatterns()
    // applies the money list last, after JK got the price pattern.
    QStringList money = report.amounts;
    for (const QString &c : report.sums)
        if (!report.counts.contains(c) && c != QLatin1String("JK"))
            money << c;
    usePatterns(grid(), dm.state(), report.counts, {"SPPRICE", "JK", "JKPRICE", "MYPRICE"}, money);
    setColumns(report.columns);
    if (report.printKind < 0)
        button(QStringLiteral("btnPrint"))->hide();   // a report without a print kind
    print = [this](const DataSet &rows) { printRows(m_report.printKind, rows); };
    // Without a chart label m_chart stays null. drawChart() is connected only inside this block
    // and can therefore use the pointer unchecked.
    if (report.chart.label) {
        m_chart = new ReportChartView(QString::fromUtf8(report.chart.title), this);
        resultRow()->addWidget(m_chart, 2);
        choosePngFile = [this] {
            return FileDialogs::saveFile(this, QStringLiteral("导出图表"), caption() + QStringLiteral(".png"),
                                                QStringLiteral("PNG 图片 (*.png)"));
        };
        connect(moreMenu()->addAction(QStringLiteral("导出图表")), &QAction::triggered, this, [this] {
            // An empty path means the save was cancelled and is passed over silently; only a
            // failed write is reported.
            const QString path = choosePngFile();
            if (!path.isEmpty() && !m_chart->savePng(path))
                ShowError(QStringLiteral("图表未能保存到“%1”。").arg(path), QStringLiteral("错误提示"));
        });
        // Connected before the first refresh below, so that the chart is drawn for the initial
        // rows too.
        connect(this, &TfrmBaseQueryManager::refreshed, this, &TfrmPeriodReport::drawChart);
    }
    RefreshRecord();
}

void TfrmPeriodReport::drawChart()
{
    try {
        // The points are read through the connection with the current statement, not taken from
        // the grid, so this step can fail on its own after the rows have loaded.
        m_chart->setPoints(Reports::chartPoints(m_dm.connection(), current(), QString::fromLatin1(m_report.chart.label),
                                                QString::fromLatin1(m_report.chart.value), m_report.chart.top));
    } catch (const DbError &e) {
        // Clearing the points keeps a chart of the previous result from standing beside the new
        // rows.
        m_chart->setPoints({});
        ShowError(QString::fromUtf8(m_report.errorText) + e.message(), QStringLiteral("错误提示"));
    }
}

bool TfrmPeriodReport::statement(ReportStatement &out, QString *error) const
{
    return m_report.statement(beginBox()->date(), endBox()->date(), m_filters->values(), m_filters->audit(), out, error);
}

void TfrmPeriodReport::showPage(bool first)
{
    TfrmBaseQueryLeftManager::showPage(first);
    if (!first)
        return;
    // A null gridCaptions leaves the column titles as they are.
    if (!m_report.gridCaptions)
        return;
    DbServices services(m_dm);
    // "BUSBILL" selects the bill captions narrowed by the caption flag; any other value selects
    // the goods captions, which take no flag.
    if (QLatin1String(m_report.gridCaptions) == QLatin1String("BUSBILL"))
        services.GetFieldInfo(grid(), CaptionFilter{QStringLiteral("BUSBILL"), std::nullopt, QString::fromLatin1(m_report.captionFlag)});
    else
        services.GetFieldInfo(grid(), CaptionFilter{QStringLiteral("ZLSPINFO"), std::nullopt, std::nullopt});
}

void TfrmPeriodReport::printReport()
{
    // The rows go through the print member, so a replaced function receives the same full result
    // as the default one.
    print(m_dm.connection().query(current().sql, current().params));   // every row, not only the page
}
