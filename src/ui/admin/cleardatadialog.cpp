/*
 * Shows the clearable tables as a checkable list and empties the ticked ones. The quick choices
 * and tick() only change check marks; start() reads the marks once, asks, runs the backup if
 * wanted, passes the names to DataClearing::clear and writes the results into the third column.
 * Rows are found by the table name kept under Qt::UserRole, because the first column shows a
 * composed caption. The list works the same while hidden, and it is opened by toggleAdvanced(),
 * which start() also calls to show the results.
 */
#include "admin/cleardatadialog.h"

#include "admin/backupactions.h"
#include "admin/dataclearing.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "session/tdm.h"
#include "session/userfeedback.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmClearData::TfrmClearData(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("系统初始化"));
    // Builds a BackupActions for each call with this dialog as parent, so its file chooser opens
    // over the dialog. start() relies on the result being false for a cancelled or failed backup.
    backup = [this] { return BackupActions(m_dm, this).backupCurrent(); };

    auto *all = Named<QRadioButton>(this, QStringLiteral("全选"), "rbAll");
    auto *none = Named<QRadioButton>(this, QStringLiteral("全不选"), "rbNone");
    auto *business = Named<QRadioButton>(this, QStringLiteral("清空业务数据，保留基础资料"), "rbBusiness");
    auto *everything = Named<QRadioButton>(this, QStringLiteral("清空系统所有数据"), "rbEverything");
    // clicked comes from a user's click and not from setChecked(), so selecting a button in code
    // leaves the check marks alone. Ticking a single row afterwards does not change the selected
    // button either.
    connect(all, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QRadioButton::clicked, this, [this] { tickAll(false); });
    connect(business, &QRadioButton::clicked, this, &TfrmClearData::tickBusinessData);
    connect(everything, &QRadioButton::clicked, this, [this] { tickAll(true); });
    auto *businessNote = new QLabel(QStringLiteral("说明：此项操作会清空销售送货单、收款单等，只保留基础资料信息"), this);
    auto *everythingNote = new QLabel(QStringLiteral("说明：此项操作将清空所有系统数据，操作前请谨慎"), this);
    for (QLabel *l : {businessNote, everythingNote})
        l->setStyleSheet(QStringLiteral("color: #B00000"));

    auto *startButton = Named<QPushButton>(this, QStringLiteral("开始清除(&Y)"), "btnStart");
    m_advanced = Named<QPushButton>(this, QStringLiteral("高级选项>>"), "btnAdvanced");
    connect(startButton, &QPushButton::clicked, this, &TfrmClearData::start);
    connect(m_advanced, &QPushButton::clicked, this, &TfrmClearData::toggleAdvanced);

    m_list->setObjectName(QStringLiteral("lvTables"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("表名"), QStringLiteral("表名描述"), QStringLiteral("状态")});
    for (const DataClearing::Table &t : DataClearing::tables()) {
        // the table's own name beside the name a user knows it by ("商品资料表")
        const QString table = QString::fromLatin1(t.name);
        auto *item = new QTreeWidgetItem(m_list, {DataClearing::caption(t) + QStringLiteral("（") + table + QStringLiteral("）"),
                                                  QString::fromUtf8(t.description), QString()});
        // The raw name goes into the item's data because column 0 holds the caption and the name
        // together; tableAt() reads it back for matching and for the list given to the clearing.
        item->setData(0, Qt::UserRole, table);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_list->resizeColumnToContents(0);   // every table's two names whole
    m_list->header()->resizeSection(1, 150);
    m_list->hide();

    auto *choices = new QGridLayout;
    choices->addWidget(all, 0, 0);
    choices->addWidget(none, 0, 1);
    choices->addWidget(business, 1, 0, 1, 2);
    choices->addWidget(businessNote, 2, 0, 1, 2);
    choices->addWidget(everything, 3, 0, 1, 2);
    choices->addWidget(everythingNote, 4, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(ButtonRow({startButton}, {m_advanced}));
    layout->addWidget(m_list, 1);
    setFixedSize(480, CompactHeight);
    WindowBase::install(this);
}

// Names are compared without regard to case, and a name that is not in the list changes nothing.
void TfrmClearData::tick(const QString &table, bool on)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (tableAt(i).compare(table, Qt::CaseInsensitive) == 0)
            m_list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QStringList TfrmClearData::ticked() const
{
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            names << tableAt(i);
    return names;
}

// Empty both for a table that is not in the list and for one that has no result from the latest
// run.
QString TfrmClearData::stateOf(const QString &table) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (tableAt(i).compare(table, Qt::CaseInsensitive) == 0)
            return m_list->topLevelItem(i)->text(2);
    return QString();
}

QString TfrmClearData::tableAt(int row) const
{
    return m_list->topLevelItem(row)->data(0, Qt::UserRole).toString();
}

void TfrmClearData::tickAll(bool on)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TfrmClearData::tickBusinessData()
{
    // Start from nothing ticked; otherwise a table ticked earlier outside the business set would
    // be cleared along with it.
    tickAll(false);
    for (const QString &table : DataClearing::businessTables())
        tick(table, true);
}

void TfrmClearData::toggleAdvanced()
{
    m_full = !m_full;
    m_list->setVisible(m_full);
    // The size is fixed, so it has to be set again for each state: opening adds 603 - 198 = 405
    // pixels and closing takes them away.
    setFixedSize(width(), m_full ? FullHeight : CompactHeight);
    // grown downwards from where it stood, it may run past the bottom of a small screen
    if (const QScreen *where = screen()) {
        const QRect room = where->availableGeometry();
        const QRect frame = frameGeometry();
        // Moves the window up by just the part that hangs over, but not above the top of the
        // usable area, so the title bar stays reachable. With the usable bottom at 767, a frame
        // bottom at 932 and y at 300, the overhang is 165 and the window moves to 135.
        if (frame.bottom() > room.bottom())
            move(x(), std::max(room.top(), y() - (frame.bottom() - room.bottom())));
    }
}

void TfrmClearData::start()
{
    // Taken once, so the question, the clearing and the results all work on the same names in the
    // same order.
    const QStringList names = ticked();
    if (names.isEmpty()) {
        ShowInfo(QStringLiteral("至少要选中一个项目。"), QStringLiteral("系统警告"));
        return;
    }
    // Refusing here ends the run with nothing changed. At the backup offer, "no" goes on without
    // one, but "yes" followed by a backup that was not made stops the clearing.
    if (!AskYesNoDefaultNo(DataClearing::question(names)))
        return;
    // nothing brings the data back but a backup
    if (AskYesNo(QStringLiteral("清除前先备份这个账套吗？")) && !backup())
        return;
    // Wipe the results of an earlier run, or rows not ticked this time would still show their old
    // state.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setText(2, QString());
    QList<DataClearing::State> states;
    Outcome o;
    {
        WaitScope wait(QStringLiteral("正在清除数据..."));
        o = DataClearing::clear(m_dm, names, &states);
    }
    // states[i] belongs to names[i]. The loop stops at the shorter list, so with three names and
    // two states the third row stays blank. A state other than Cleared is shown as failed.
    for (int i = 0; i < names.size() && i < states.size(); ++i)
        for (int row = 0; row < m_list->topLevelItemCount(); ++row)
            if (tableAt(row) == names[i])
                m_list->topLevelItem(row)->setText(2, states[i] == DataClearing::State::Cleared ? QStringLiteral("已清除")
                                                                                               : QStringLiteral("已失败"));
    // Only opens the list; when it is already open, toggling would hide the results.
    if (!m_full)
        toggleAdvanced();   // the results are in the list
    ShowOutcome(o);
}
