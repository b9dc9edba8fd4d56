/*
 * Builds the header of a bill window from a list of field descriptions. build() walks the list
 * once: for each entry it makes an editor or takes one the window lends through the hooks, wraps
 * it with a "..." button where a picker belongs to it, and hands it to place(), which adds the
 * caption and the grid cell. Line edits are collected in m_fields for lookup by name and controls
 * that accept Tab in m_stops, so both follow the order of the descriptions. The running count
 * m_count carries the position from one field to the next.
 */
#include "bills/billheader.h"

#include "common/dialoghelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
// Enter in a read-only field clicks its "..." button.
class EnterClicks : public QObject
{
public:
    EnterClicks(QPushButton *button, QObject *parent) : QObject(parent), m_button(button) {}

protected:
    // Returning true ends the key here, so the Enter that opens the picker does not reach the
    // field as well. Other keys and events go on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *m_button;
};
} // namespace

// The layout starts without a parent: the window has to take it from layout() and install it.
BillHeader::BillHeader(QWidget *owner) : m_owner(owner), m_layout(new QGridLayout) {}

// Adding the field to the box's layout makes the box its parent, so the returned box is what has
// to be placed, not the field. The click handler is copied into the connection, which ends with
// the owner.
QWidget *BillHeader::withButton(QLineEdit *field, const char *buttonName, const std::function<void()> &onClick)
{
    auto *box = new QWidget(m_owner);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *b = new QPushButton(QStringLiteral("..."), box);
    b->setObjectName(QString::fromLatin1(buttonName));
    b->setFixedWidth(28);
    OpenPickerByKey(field, b);   // no Tab stop; F4 or Alt+Down in the field
    row->addWidget(field, 1);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, m_owner, onClick);
    return box;
}

QLineEdit *BillHeader::makeField(const HeaderField &f)
{
    auto *e = new QLineEdit(m_owner);
    e->setObjectName(QString::fromLatin1(f.object));
    // Limits the characters, not their order: "-12.5" can be typed, "12a" cannot. Compiled once
    // and shared by all validators.
    static const QRegularExpression moneyKeys(QStringLiteral("[-0-9.]*"));
    switch (f.editor) {
    case FieldEditor::Money:
    case FieldEditor::OneKeyDiscount:
        e->setValidator(new QRegularExpressionValidator(moneyKeys, e));
        break;
    case FieldEditor::Computed:
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);   // nothing to type: no Tab stop
        break;
    case FieldEditor::Dictionary:
    case FieldEditor::Person:
        e->setReadOnly(true);
        break;
    case FieldEditor::Department:
        e->setReadOnly(true);
        e->setProperty("keepsEnter", true);
        break;
    case FieldEditor::Partner:
        e->setReadOnly(true);
        e->setProperty("keepsEnter", true);
        // firstInput() recognises the partner field by this property.
        e->setProperty("partnerField", true);
        e->installEventFilter(m_owner);
        break;
    default:
        break;
    }
    if (f.hint) {
        e->setPlaceholderText(QString::fromUtf8(f.hint));
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->placeholderText()) + 16);   // the whole hint
    }
    if (f.bold) {
        QFont bold = e->font();
        bold.setBold(true);
        e->setFont(bold);
    }
    return e;
}

void BillHeader::build(const QList<HeaderField> &fields, const Hooks &hooks)
{
    for (const HeaderField &f : fields) {
        // "edtShType" has its button "btnShType"
        const QByteArray buttonName = "btn" + QByteArray(f.object).mid(3);
        QWidget *widget = nullptr;
        switch (f.editor) {
        case FieldEditor::Employee: {
            QLineEdit *e = hooks.employee;
            // The picker is copied into the handler, so the hooks need not outlive build(). An
            // empty answer leaves the field's text as it was.
            widget = withButton(e, buttonName.constData(), [e, pick = hooks.pickEmployee] {
                const QString name = pick();
                if (!name.isEmpty())
                    e->setText(name);
            });
            m_fields << e;
            break;
        }
        case FieldEditor::Warehouse:
        case FieldEditor::OtherWarehouse:
            // A description that lists a warehouse needs the matching hook set, as the widget is
            // named here. These lists do not enter m_fields, so field() and texts() do not cover
            // them.
            widget = f.editor == FieldEditor::Warehouse ? hooks.warehouse : hooks.otherWarehouse;
            widget->setObjectName(QString::fromLatin1(f.object));
            break;
        case FieldEditor::Person: {
            QLineEdit *e = makeField(f);
            m_fields << e;
            widget = withButton(e, buttonName.constData(), [e, pick = hooks.pickEmployee] {
                const QString name = pick();
                if (!name.isEmpty())
                    e->setText(name);
            });
            break;
        }
        case FieldEditor::Department: {
            QLineEdit *e = makeField(f);
            m_fields << e;
            widget = withButton(e, buttonName.constData(), hooks.chooseDepartment);
            e->installEventFilter(new EnterClicks(widget->findChild<QPushButton *>(), e));   // Enter opens the tree
            break;
        }
        case FieldEditor::Note:
            widget = hooks.note;
            m_fields << hooks.note;
            break;
        case FieldEditor::Partner:
            m_fields << makeField(f);
            widget = withButton(m_fields.last(), buttonName.constData(), hooks.choosePartner);
            break;
        case FieldEditor::Dictionary: {
            QLineEdit *e = makeField(f);
            m_fields << e;
            widget = withButton(e, buttonName.constData(), [e, pick = hooks.pickDictionary, type = f.dictionary] {
                const QString chosen = pick(type);
                if (!chosen.isEmpty())
                    e->setText(chosen);
            });
            break;
        }
        default:
            m_fields << makeField(f);
            widget = m_fields.last();
            break;
        }
        place(f, widget);
        // For a list the last entry of m_fields would be an earlier field, so the widget itself is
        // taken. A computed field has click focus only, lacks the Tab bit and stays out of the
        // stops.
        const bool list = f.editor == FieldEditor::Warehouse || f.editor == FieldEditor::OtherWarehouse;
        QWidget *stop = list ? widget : m_fields.last();
        if (stop->focusPolicy() & Qt::TabFocus)
            m_stops << stop;
    }
}

QWidget *BillHeader::firstInput() const
{
    for (QLineEdit *e : m_fields)
        if (e->property("partnerField").toBool())
            return e;
    return m_stops.isEmpty() ? nullptr : m_stops.first();
}

void BillHeader::place(const HeaderField &f, QWidget *field)
{
    auto *label = new QLabel(QString::fromUtf8(f.caption), m_owner);
    if (f.captioned && f.column)
        addCaptioned(QString::fromLatin1(f.column), label);
    if (f.required)
        label->setStyleSheet(QStringLiteral("color: red;"));
    label->setBuddy(field);
    // A row holds four pairs in eight grid columns, the label in the even one. With m_count at 5,
    // the label goes to row 1, column 2 and the field to column 3.
    const int row = m_count / 4;
    const int at = (m_count % 4) * 2;
    m_layout->addWidget(label, row, at, Qt::AlignRight);
    // A span of 2 covers 2 * 2 - 1 = 3 columns: the field's own and the next pair's two. Nothing
    // wraps, so a span has to fit into what is left of its row.
    m_layout->addWidget(field, row, at + 1, 1, f.span * 2 - 1);
    m_layout->setColumnStretch(at + 1, 1);
    m_count += f.span;
}

// The lent handler and note fields answer to the names the window gave them; build() renames only
// the warehouse lists.
QLineEdit *BillHeader::field(const QString &objectName) const
{
    for (QLineEdit *e : m_fields)
        if (e->objectName() == objectName)
            return e;
    return nullptr;
}

QStringList BillHeader::texts() const
{
    QStringList out;
    for (const QLineEdit *e : m_fields)
        out << e->objectName() + u'=' + e->text();
    return out;
}
