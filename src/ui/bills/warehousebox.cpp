/*
 * A combo box of warehouse names whose first entry is a command that opens the warehouse editor.
 * The list is rebuilt from the database on each mouse press, after the editor closes and when a
 * bill sets its warehouse, and the rebuild tries to keep the current name. Callers read the result
 * through chosen, which hides the command entry.
 */
#include "bills/warehousebox.h"

#include "masterdata/warehouses.h"

#include "database/connection.h"
#include "masterdata/warehouselist.h"
#include "session/tdm.h"

#include <QKeyEvent>

WarehouseBox::WarehouseBox(Tdm &dm, QWidget *parent) : QComboBox(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("cbbStock"));
    setEditable(false);
    setMinimumWidth(120);
    // activated fires only for a user's choice, so the refills done in code cannot open the
    // editor.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (itemText(index) != newWarehouseItem())
            return;
        TfrmEditCkInfo editor(m_dm, this);
        editor.prepareAdd();
        editor.exec();
        // Clearing the choice first matters: refill keeps the current text, and would otherwise
        // select the command entry again.
        setCurrentIndex(-1);
        refill();
    });
}

QString WarehouseBox::newWarehouseItem()
{
    return QStringLiteral("==新增仓库==");
}

void WarehouseBox::refill()
{
    const QString current = currentText();
    const QStringList names = Warehouses::names(m_dm.connection(), true);
    // Keeps clear and the re-adding from reporting passing index changes to listeners.
    QSignalBlocker block(this);
    clear();
    addItem(newWarehouseItem());
    addItems(names);
    setCurrentIndex(current.isEmpty() ? -1 : findText(current));
    if (currentIndex() < 0 && !current.isEmpty() && current != newWarehouseItem()) {
        addItem(current);   // a warehouse no longer in use, still named by the bill
        setCurrentIndex(count() - 1);
    }
}

QString WarehouseBox::chosen() const
{
    const QString name = currentText().trimmed();
    return name == newWarehouseItem() ? QString() : name;
}

void WarehouseBox::choose(const QString &name)
{
    refill();
    int at = findText(name);
    // refill may already have put back the previous warehouse, so the index is always set here. An
    // unlisted name is appended and selected; an empty one is not appended.
    if (at < 0 && !name.isEmpty()) {
        addItem(name);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

void WarehouseBox::mousePressEvent(QMouseEvent *event)
{
    refill();   // the list is read when it drops down
    QComboBox::mousePressEvent(event);
}

void WarehouseBox::keyPressEvent(QKeyEvent *event)
{
    // Swallows printable keys, including Space, which would otherwise reach the combo box. Arrow
    // keys carry no text and Enter carries a control character, so both pass through.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        return;   // typing is ignored
    QComboBox::keyPressEvent(event);
}
