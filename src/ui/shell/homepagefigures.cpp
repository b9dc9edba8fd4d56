// The figures above the home page's buttons: what an owner looks at first.
#include "shell/homepage.h"

#include "backup/backupservice.h"

#include "bills/billkinds.h"
#include "database/dberror.h"
#include "reports/homefigures.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace {

QString money(const Decimal &d, const GlobalState &s)
{
    return d.format(s.MoneySet);
}

} // namespace

// Rights are read off the main menu: an item counts as allowed when its action exists and is
// enabled. menuAction gives null for a name the menu does not have, which is answered with false
// here.
bool HomePage::allowed(const QString &menuName) const
{
    QAction *action = m_window.menuAction(menuName);
    return action && action->isEnabled();
}

// Buttons are made on first use and then kept in m_figureButtons, so later refreshes only change
// the text and show the button again. The menu name is the key and also what a click hands to
// launch.
void HomePage::setFigure(const QString &menuName, const QString &title, const QString &text)
{
    QPushButton *b = m_figureButtons.value(menuName);
    if (!b) {
        b = new QPushButton(this);
        b->setObjectName(QStringLiteral("figure"));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("menu", menuName);
        connect(b, &QPushButton::clicked, this, [this, menuName] { launch(menuName); });
        // The count is taken before the insert, so it is the new button's position in rows of
        // three: the fifth button has n = 4 and lands in row 1, column 1. Cells follow the order
        // of first use, and a hidden button keeps its cell.
        const int n = int(m_figureButtons.size());
        m_figures->addWidget(b, n / 3, n % 3);
        m_figureButtons.insert(menuName, b);
    }
    // figureText takes the text after the first line break, so the title must not contain one
    // itself.
    b->setText(title + u'\n' + text);
    b->setVisible(true);
}

// isHidden tells whether the button itself was hidden, so the figure can also be read while the
// page around it is not on the screen.
QString HomePage::figureText(const QString &menuName) const
{
    QPushButton *b = m_figureButtons.value(menuName);
    return b && !b->isHidden() ? b->text().section(u'\n', 1) : QString();
}

// Everything is hidden first, and only what is read successfully is shown again. The first DbError
// ends the block: figures set before it stay, those after it remain hidden, and the nightly backup
// check below still runs.
void HomePage::refreshFigures()
{
    for (QPushButton *b : std::as_const(m_figureButtons))
        b->hide();
    m_latest->clear();
    const GlobalState &s = m_dm.state();
    Connection &db = m_dm.connection();
    const QDate today = QDate::currentDate();
    try {
        if (allowed(QStringLiteral("mmDaySaleByGoods"))) {
            const HomeFigures::Sales day = HomeFigures::sales(db, today, today);
            setFigure(QStringLiteral("mmDaySaleByGoods"), QStringLiteral("今日销售（已审核）"),
                      QStringLiteral("%1 元 · %2 单").arg(money(day.amount, s)).arg(day.bills));
        }
        if (allowed(QStringLiteral("mmMonthSaleByGoods"))) {
            // The month runs from its first day up to today: on 17 May it covers 1 to 17 May, and
            // on the first of a month it equals today's range.
            const HomeFigures::Sales month = HomeFigures::sales(db, QDate(today.year(), today.month(), 1), today);
            setFigure(QStringLiteral("mmMonthSaleByGoods"), QStringLiteral("本月销售（已审核）"),
                      QStringLiteral("%1 元 · %2 单").arg(money(month.amount, s)).arg(month.bills));
        }
        if (allowed(QStringLiteral("mmYs")))
            setFigure(QStringLiteral("mmYs"), QStringLiteral("应收款"), money(HomeFigures::outstanding(db, true), s) + QStringLiteral(" 元"));
        if (allowed(QStringLiteral("mmYf")))
            setFigure(QStringLiteral("mmYf"), QStringLiteral("应付款"), money(HomeFigures::outstanding(db, false), s) + QStringLiteral(" 元"));
        if (allowed(QStringLiteral("mmViewStock")))
            setFigure(QStringLiteral("mmViewStock"), QStringLiteral("低于库存下限"),
                      QStringLiteral("%1 种商品").arg(HomeFigures::goodsBelowLowerLimit(db)));
        // the latest audited trade bills of the kinds whose lists the operator may open
        QStringList kinds;
        for (const BillKind &kind : BillKinds::all())
            if (kind.isTrade() && allowed(kind.module()))
                kinds << kind.codeText();
        for (const HomeFigures::LatestBill &b : HomeFigures::latestBills(db, 5, kinds)) {
            auto *item = new QListWidgetItem(QStringLiteral("%1  %2  %3  %4  %5 元")
                                                 .arg(b.date.toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(BillKinds::byCode(b.kind)->title),
                                                      b.code, b.partner, money(b.amount, s)),
                                             m_latest);
            // The item carries the module of its bill kind, not the bill's code, so openLatest
            // opens the list of that kind.
            item->setData(Qt::UserRole, BillKinds::byCode(b.kind)->module());
        }
    } catch (const DbError &) {
        // the figures are a convenience: a failed read leaves them out, the page still works
    }
    // the administrator of a workgroup sees how the server's last nightly backup ended
    if (!m_nightlyAsked.isValid() || m_nightlyAsked.secsTo(QDateTime::currentDateTime()) > 10 * 60) {
        // An invalid m_nightlyAsked means not asked yet. After that the stored outcome is reused
        // for up to 600 seconds.
        m_nightly = BackupService(m_dm).serverNightlyCheck();
        // The time is taken after the check returns, so waiting for a slow server does not use up
        // the interval.
        m_nightlyAsked = QDateTime::currentDateTime();
    }
    const Outcome &nightly = m_nightly;
    if (nightly.box != Outcome::Box::None) {
        // the reason of a failed check is the server administrator's to read in full
        setFigure(QStringLiteral("mmBackup"), QStringLiteral("服务器备份"), nightly.message.section(u'：', 0, 0));
        // setFigure has just created or found this button, so the lookup cannot give null. The
        // button shows the message up to its first full-width colon, the tooltip all of it.
        m_figureButtons.value(QStringLiteral("mmBackup"))->setToolTip(nightly.message);
    }
    m_latest->setVisible(m_latest->count() > 0);   // its place is kept: the figures do not stretch
}

void HomePage::openLatest(QListWidgetItem *item)
{
    launch(item->data(Qt::UserRole).toString());
}

void HomePage::showEvent(QShowEvent *event)
{
    FunctionPage::showEvent(event);
    // This runs at each show, including when the operator comes back from another tab, so figures
    // changed by work on other pages are read again.
    refreshFigures();
}
