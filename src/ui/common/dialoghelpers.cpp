#include "common/dialoghelpers.h"

#include <QHBoxLayout>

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
