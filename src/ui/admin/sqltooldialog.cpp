/*
 * Runs the SQL text in one box on the open connection, either as a query that fills the grid or as
 * an update command. The radio buttons decide which, not the text itself, and SqlTool does the
 * work and returns an outcome that ShowOutcome reports. Loading a file only puts its text into the
 * box; running it takes a separate click.
 */
#include "admin/sqltooldialog.h"

#include "admin/sqltool.h"
#include "common/dialoghelpers.h"
#include "common/messagebox.h"
#include "common/windowbase.h"
#include "grid/datagrid.h"
#include "session/globals.h"
#include "session/tdm.h"
#include "text/texthelpers.h"
#include "common/filedialogs.h"

#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSQL::TfrmSQL(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_text(new QPlainTextEdit(this)), m_query(new QRadioButton(QStringLiteral("查询命令"), this)),
      m_update(new QRadioButton(QStringLiteral("更新命令"), this)), m_grid(new DataGrid(this))
{
    setWindowTitle(QStringLiteral("SQL脚本维护工具"));
    m_text->setObjectName(QStringLiteral("memSQL"));
    m_query->setObjectName(QStringLiteral("rbQuery"));
    m_update->setObjectName(QStringLiteral("rbUpdate"));
    // Updating is the starting choice, so a query needs the other button ticked first.
    m_update->setChecked(true);
    m_grid->useSettings(dm.state());
    chooseFile = [this] {
        return FileDialogs::openFile(this, QStringLiteral("载入SQL文件"), QString(), QStringLiteral("SQL脚本 (*.sql *.txt)"));
    };
    auto *run = Named<QPushButton>(this, QStringLiteral("执行"), "btnRun");
    auto *load = Named<QPushButton>(this, QStringLiteral("载入SQL文件"), "btnLoad");
    auto *clear = Named<QPushButton>(this, QStringLiteral("清空命令"), "btnClear");
    auto *close = Named<QPushButton>(this, QStringLiteral("退出"), "btnClose");
    connect(run, &QPushButton::clicked, this, &TfrmSQL::execute);
    connect(load, &QPushButton::clicked, this, &TfrmSQL::loadFile);
    connect(clear, &QPushButton::clicked, m_text, &QPlainTextEdit::clear);
    connect(close, &QPushButton::clicked, this, [this] {
        // reject() hides the dialog without destroying it, so the grid is told to close its rows
        // first.
        m_grid->closeRows();
        reject();
    });
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_query);
    choices->addWidget(m_update);
    choices->addStretch();
    choices->addWidget(run);
    choices->addWidget(load);
    choices->addWidget(clear);
    choices->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 2);
    layout->addLayout(choices);
    layout->addWidget(m_grid, 3);
    resize(760, 560);
    WindowBase::install(this);
}

void TfrmSQL::execute()
{
    // a refusal (an empty text, the database's error) leaves the text for correction
    if (m_query->isChecked()) {
        // Filled apart from the grid, so a failed query leaves the previous result on show.
        DataSet rows;
        if (!ShowOutcome(SqlTool::query(m_dm.connection(), m_dm.state().sUserCode, m_text->toPlainText(), &rows))) {
            m_text->setFocus();
            return;
        }
        m_grid->setRows(rows);
        // each column as wide as its content, and 20 more
        m_grid->resizeColumnsToContents();
        // Has to follow the fit to content, as it adds to the width just set: a column of 80
        // becomes 100.
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->horizontalHeader()->resizeSection(c, m_grid->horizontalHeader()->sectionSize(c) + 20);
        return;
    }
    // The grid is not touched here; rows of an earlier query stay.
    if (!ShowOutcome(SqlTool::update(m_dm.connection(), m_dm.state().sUserCode, m_text->toPlainText())))
        m_text->setFocus();
}

void TfrmSQL::loadFile()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    QString text;
    if (!ShowOutcome(SqlTool::readScript(path, &text)))
        return;
    // Replaces all the text in the box. A cancelled choice or a failed read has returned by now
    // and keeps the old text.
    m_text->setPlainText(text);
}
