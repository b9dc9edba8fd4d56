#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// Values for the parameters of one execution of a statement.
//
// Statements name their parameters as ":sName" or ":p1" (matched case-insensitively, a name
// may appear several times); a plain "?" takes the next value that has no name, in order.
// A value is a QVariant: QString, int, qint64, Decimal, double, bool, QDate, QTime, QDateTime,
// QByteArray (blobs), or QVariant() for NULL.
class Params
{
public:
    using Item = std::pair<QString, QVariant>;

    Params() = default;
    Params(std::initializer_list<Item> items) : m_items(items) {}

    static Params positional(std::initializer_list<QVariant> values)
    {
        Params p;
        for (const QVariant &v : values)
            p.m_items.append({QString(), v});
        return p;
    }

    // Sets a named value, replacing an earlier value of the same name.
    Params &set(const QString &name, const QVariant &value)
    {
        for (Item &item : m_items)
            if (!name.isEmpty() && item.first.compare(name, Qt::CaseInsensitive) == 0) {
                item.second = value;
                return *this;
            }
        m_items.append({name, value});
        return *this;
    }
    Params &add(const QVariant &value)
    {
        m_items.append({QString(), value});
        return *this;
    }

    const QVariant *find(const QString &name) const
    {
        for (const Item &item : m_items)
            if (item.first.compare(name, Qt::CaseInsensitive) == 0)
                return &item.second;
        return nullptr;
    }
    // The n-th value without a name (for "?").
    const QVariant *positionalAt(int n) const
    {
        for (const Item &item : m_items)
            if (item.first.isEmpty() && n-- == 0)
                return &item.second;
        return nullptr;
    }

    bool isEmpty() const { return m_items.isEmpty(); }
    int size() const { return int(m_items.size()); }
    const Item &at(int i) const { return m_items.at(i); }
    void clear() { m_items.clear(); }

private:
    QList<Item> m_items;
};
