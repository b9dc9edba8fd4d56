/*
 * Helpers that work on finished dialogs: two walk all child widgets to empty or disable them, and
 * the others lay out buttons or tie a picker button to its field. PickerRow connects the click and
 * then uses OpenPickerByKey, whose event filter turns keys into that same click, so mouse and
 * keyboard take one path.
 */
#include "common/dialoghelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void ClearInputs(QWidget *dialog)
{
    for (QDateTimeEdit *e : dialog->findChildren<QDateTimeEdit *>())
        e->setDateTime(QDateTime::currentDateTime());
    for (QLineEdit *e : dialog->findChildren<QLineEdit *>()) {
        // the line edits inside spin boxes and combo boxes belong to them
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QTextEdit *e : dialog->findChildren<QTextEdit *>())
        e->clear();
    for (QPlainTextEdit *e : dialog->findChildren<QPlainTextEdit *>())
        e->clear();
}

void SetViewOnly(QWidget *dialog)
{
    // findChildren goes through all levels. Plain containers such as group boxes are skipped,
    // because disabling one would also disable a close button inside it.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                             || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
                             || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QLabel *>(w);
        if (!control)
            continue;
        const QString name = w->objectName().toUpper();
        if (name == QLatin1String("BTNCLOSE") || name == QLatin1String("BTNPRINT"))
            continue;
        w->setEnabled(false);
    }
}

QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons, std::initializer_list<QWidget *> leftButtons)
{
    auto *row = new QHBoxLayout;
    for (QWidget *b : leftButtons)
        row->addWidget(b);
    // The stretch takes up the spare width, pushing the two groups to opposite edges.
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

QVBoxLayout *ButtonColumn(std::initializer_list<QWidget *> buttons)
{
    auto *column = new QVBoxLayout;
    for (QWidget *b : buttons)
        column->addWidget(b);
    column->addStretch(1);
    return column;
}

namespace {
// F4 or Alt+Down in a field presses its picker button.
class PickerKeys : public QObject
{
public:
    // The field is the parent, so the filter lives exactly as long as the field it watches.
    PickerKeys(QWidget *field, QPushButton *button) : QObject(field), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A disabled button ignores the keys, as after SetViewOnly; the key then goes on to
            // the field.
            if ((key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) && m_button
                && m_button->isEnabled()) {
                m_button->click();
                // Swallows the key, so that Alt+Down does not also open the list of a combo box.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Turns null by itself when the button is deleted before the field.
    QPointer<QPushButton> m_button;
};
} // namespace

void OpenPickerByKey(QWidget *field, QPushButton *button)
{
    // Keeps the button out of the Tab order and leaves the focus in the field when it is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);   // Enter in the dialog never presses it
    button->setToolTip(QStringLiteral("选择（F4）"));
    // Lets other code find the button from its field.
    field->setProperty("pickerButton", QVariant::fromValue<QObject *>(button));
    field->installEventFilter(new PickerKeys(field, button));
}

QHBoxLayout *PickerRow(QWidget *field, const std::function<void()> &pick, QPushButton *button)
{
    if (!button)
        button = new QPushButton(QStringLiteral("..."), field->parentWidget());
    button->setFixedWidth(28);
    // With the field as context, the connection ends when the field is destroyed.
    QObject::connect(button, &QPushButton::clicked, field, pick);
    OpenPickerByKey(field, button);
    // The row has no parent yet; the caller must put it into a layout.
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}
