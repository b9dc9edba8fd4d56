#pragma once

#include "bills/billform.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The header fields of a bill window, built from its description: caption-and-field pairs,
// four to a row, required captions in red, a "..." button beside the partner, handler and
// dictionary fields, money keys where money is typed. It remembers the labels whose caption the
// kind's caption rows may replace.
class BillHeader
{
public:
    // What the window lends the header: the fields every bill has, and its pickers.
    struct Hooks
    {
        QLineEdit *employee = nullptr;
        QLineEdit *note = nullptr;
        QWidget *warehouse = nullptr;
        QWidget *otherWarehouse = nullptr;   // a transfer's second warehouse
        std::function<void()> choosePartner;
        std::function<void()> chooseDepartment;
        std::function<QString()> pickEmployee;
        std::function<QString(int dictionary)> pickDictionary;
    };

    // The fields become children of `owner`, which also watches the partner fields' keys (they
    // carry the property "partnerField").
    explicit BillHeader(QWidget *owner);

    QGridLayout *layout() const { return m_layout; }
    void build(const QList<HeaderField> &fields, const Hooks &hooks);
    // A field by its object name, or null.
    QLineEdit *field(const QString &objectName) const;
    // The fields Tab visits, in the order they are laid out (computed fields are none).
    const QList<QWidget *> &tabStops() const { return m_stops; }
    // Where typing a bill starts: the partner field, else the first stop.
    QWidget *firstInput() const;
    // Every field's text with its object name ("edtAddr=文一路"), in order.
    QStringList texts() const;
    // A label the caption rows may rename by its column (the header's and the title row's).
    void addCaptioned(const QString &column, QLabel *label) { m_captioned.append({column, label}); }
    const QList<QPair<QString, QLabel *>> &captioned() const { return m_captioned; }

private:
    QLineEdit *makeField(const HeaderField &field);
    void place(const HeaderField &field, QWidget *widget);
    QWidget *withButton(QLineEdit *field, const char *buttonName, const std::function<void()> &onClick);

    QWidget *m_owner;
    QGridLayout *m_layout;
    QList<QLineEdit *> m_fields;
    QList<QWidget *> m_stops;
    QList<QPair<QString, QLabel *>> m_captioned;
    int m_count = 0;
};
