/*
 * Fills the report frame with a receivables description: captions, money columns, notes and a
 * partner filter. The constructor sets up the widgets, columns and print function and then runs
 * the first refresh, during which the frame calls back into statement() for the SQL. Printing runs
 * the current statement again and hands the rows to the print function.
 */
#include "reports/getcount.h"

#include "grid/datagrid.h"
#include "masterdata/pickerdialogs.h"
#include "session/dbservices.h"
#include "session/globals.h"
#include "session/tdm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

PartnerFilterBox::PartnerFilterBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
}

// The base method is not called, so no list drops down; the picker takes its place. An empty
// answer keeps the earlier name.
void PartnerFilterBox::showPopup()
{
    const QString name = pick ? pick() : QString();
    if (name.isEmpty())
        return;
    // The box holds one name at most. An item added to an empty combo box becomes current, so
    // currentText() gives the new name straight away.
    clear();
    addItem(name);
}

TfrmGetCount::TfrmGetCount(Tdm &dm, const ReceivablesReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(dm, dm.q(QString::fromLatin1(report.statementName)), QString::fromLatin1(report.menu),
                               QString::fromUtf8(report.caption), QString::fromUtf8(report.errorText), parent),
      m_report(report), m_unit(new QCheckBox(this)), m_unitName(new PartnerFilterBox(this))
{
    setObjectName(QString::fromLatin1(report.objectName));
    DbServices services(dm);
    const CaptionFilter group{QStringLiteral("BUSBILL"), std::nullopt, QString::fromLatin1(report.captionGroup)};
    // Looks up a column's caption with the report's caption group, passing the description's own
    // text as fallback.
    auto captionOf = [&](const char *column, const QString &fallback) {
        return services.GetFieldInfoOnlyOne(fallback, CaptionFilter{group.table, QString::fromLatin1(column), group.flag});
    };
    m_unit->setObjectName(QStringLiteral("btnUnit"));
    m_unit->setText(captionOf("CUSNAME", QString::fromUtf8(report.partnerBox)));
    m_unitName->setObjectName(QStringLiteral("cbbUnit"));
    m_unitName->setEnabled(false);
    m_unitName->pick = [this] {
        const DataSet chosen = TfrmSelectCustom::pick(m_dm, this);
        return chosen.isEmpty() ? QString() : chosen.text(0, QStringLiteral("CUSNAME")).trimmed();
    };
    connect(m_unit, &QCheckBox::toggled, m_unitName, &QWidget::setEnabled);
    filterLayout()->addWidget(m_unit);
    filterLayout()->addWidget(m_unitName);
    for (const QString &note : {QStringLiteral("提醒：未审核单据不在统计范围内"), QString::fromUtf8(report.rule)}) {
        auto *l = new QLabel(note, this);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #c00000;"));
        filterLayout()->addWidget(l);
    }

    QList<QPair<QString, QString>> columns;
    // value(i) yields an empty caption where the description lists fewer captions than there are
    // columns.
    for (int i = 0; i < ReceivablesReport::columns().size(); ++i)
        columns.append({ReceivablesReport::columns()[i], report.captions.value(i)});
    // The first two columns must stay partner code and name: their captions are replaced here by
    // position, and the money pattern below skips them by position too.
    columns[0].second = captionOf("CUSCODE", columns[0].second);
    columns[1].second = captionOf("CUSNAME", columns[1].second);
    setColumns(columns);
    for (const QString &c : ReceivablesReport::columns().mid(2))
        grid()->dataModel()->setColumnPattern(c, dm.state().MoneySet);

    print = [this](const DataSet &rows) { printRows(m_report.printKind, rows); };
    // Must come last: the refresh calls statement(), which reads the partner widgets, and shows
    // the grid with the columns set above.
    RefreshRecord();
}

// An unticked box passes an empty partner even if a name is still shown. It returns true in each
// case, so the error text is not used.
bool TfrmGetCount::statement(ReportStatement &out, QString *) const
{
    out = m_report.statement(beginBox()->date(), endBox()->date(), m_unit->isChecked() ? m_unitName->currentText() : QString());
    return true;
}

void TfrmGetCount::printReport()
{
    // every row of the result, not only the page on screen
    print(m_dm.connection().query(current().sql, current().params));
}
