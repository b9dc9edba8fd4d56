/*
 * Lists the account sets of the catalogue as lines of text and tells in a status line which one
 * would be opened, or why none can be. reload does this at the end of construction and may be
 * called again; it opens a connection of its own each time. chosenAccountSet gets the name back
 * out of the line's text, so it depends on the format reload writes: name, date and note with four
 * spaces between them.
 */
#include "startwindow.h"

#include "app/appinfo.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "schema/schemabuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

StartWindow::StartWindow(const QString &dataDir, QWidget *parent)
    : QMainWindow(parent), m_dataDir(dataDir), m_status(new QLabel(this)), m_list(new QListWidget(this))
{
    setWindowTitle(AppInfo::title() + u' ' + AppInfo::shortVersion());
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *heading = new QLabel(AppInfo::title(), central);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("账套文件夹：") + QDir::toNativeSeparators(m_dataDir), central));
    layout->addWidget(new QLabel(QStringLiteral("账套列表："), central));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    setCentralWidget(central);
    resize(640, 420);
    reload();
}

void StartWindow::reload()
{
    m_list->clear();
    const QString catalogue = QDir(m_dataDir).filePath(QString::fromLatin1(SchemaBuilder::CatalogueFileName));
    // Checked before connecting, so that a missing catalogue gets its own message with the full
    // path; the list is already empty by then.
    if (!QFileInfo::exists(catalogue)) {
        m_status->setText(QStringLiteral("账套管理文件不存在：") + QDir::toNativeSeparators(catalogue));
        return;
    }
    try {
        Connection db;
        db.open(ConnectionParams::local(catalogue));
        // The order by ID decides which set counts as the first: row 0 is named in the status line
        // and made current in the list.
        DataSet rows = db.query(QStringLiteral("SELECT DBNAME, DBDATE, DBNOTE FROM MUTILDBTABLE ORDER BY ID"));
        for (int r = 0; r < rows.rowCount(); ++r)
            m_list->addItem(rows.text(r, QStringLiteral("DBNAME")).trimmed() + QStringLiteral("    ")
                            + rows.text(r, QStringLiteral("DBDATE")) + QStringLiteral("    ")
                            + rows.text(r, QStringLiteral("DBNOTE")));
        if (rows.isEmpty())
            m_status->setText(QStringLiteral("当前没有账套信息；新建账套时将复制模板 ")
                              + QString::fromLatin1(SchemaBuilder::TemplateFileName) + QStringLiteral("。"));
        else
            m_status->setText(QStringLiteral("将打开账套：") + rows.text(0, QStringLiteral("DBNAME")).trimmed());
        if (!rows.isEmpty())
            m_list->setCurrentRow(0);
    } catch (const DbError &e) {
        // The list was cleared at the start, so no lines of an earlier reading stand beside this
        // message.
        m_status->setText(QStringLiteral("连接到账套管理文件失败。") + e.message());
    }
}

QString StartWindow::chosenAccountSet() const
{
    QListWidgetItem *item = m_list->currentItem();
    // "A01    date    note" gives "A01". Single spaces inside a name survive, but a name with four
    // in a row would be cut there. Without a current line the result is empty.
    return item ? item->text().section(QStringLiteral("    "), 0, 0) : QString();
}
