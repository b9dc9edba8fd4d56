#pragma once

#include <functional>

#include <QColor>

#include "database/dataset.h"

#include <QAbstractTableModel>
#include <QSet>

// A DataSet as a Qt table model: one row per row, one column per field. The display role
// gives the text a grid shows (amounts in their display pattern, dates as "yyyy-mm-dd",
// booleans as "是"/"否"); SortRole gives a value that sorts right (amounts exactly, NULL first).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY(DataSetModel)

public:
    static constexpr int SortRole = Qt::UserRole + 1;
    static constexpr int FieldNameRole = Qt::UserRole + 2;

    explicit DataSetModel(QObject *parent = nullptr);

    // Shows these rows (the model keeps its own copy: a shared statement may be reopened).
    void setDataSet(const DataSet &data);
    const DataSet &dataSet() const { return m_data; }
    void clear();

    // The display pattern of a column ("0.00"); by default a Decimal column uses defaultPattern.
    // OwnPrecision shows a value as it is (up to four places, no trailing zeros): discounts.
    static inline const QString OwnPrecision = QStringLiteral("#");
    void setColumnPattern(const QString &field, const QString &pattern);
    void setDefaultPattern(const QString &pattern) { m_defaultPattern = pattern; }
    // Column titles (captions); a column without one shows its field name.
    void setTitle(int column, const QString &title);
    QString title(int column) const;
    // Rows whose boolean field is false (a record no longer in use, an unaudited bill) are
    // drawn in the colour given (grey unless told).
    void setInUseField(const QString &field, const QColor &colour = QColor(0x80, 0x80, 0x80))
    {
        m_inUseField = field;
        m_notInUseColour = colour;
    }
    // A row's text colour chosen from its values (an invalid colour: the usual one); it comes
    // before the not-in-use colour.
    void setRowColour(std::function<QColor(const DataSet &rows, int row)> colour) { m_rowColour = std::move(colour); }
    // The words a boolean column shows ("启用" / "停用"); without them "是" / "否".
    void setColumnWords(const QString &field, const QString &whenTrue, const QString &whenFalse)
    {
        m_words.insert(field.toUpper(), {whenTrue, whenFalse});
    }
    // What a column of references shows instead of the stored value ("3" → "3)五金类"); a
    // value without an entry shows as it is.
    void setColumnLookup(const QString &field, const QHash<QString, QString> &names) { m_lookups.insert(field.toUpper(), names); }
    // Rows with a check box in the first column, for choosing several at once.
    void setCheckable(bool on);
    bool isChecked(int row) const { return m_checked.contains(row); }
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    QList<int> checkedRows() const;
    // The ticked rows in the order they were ticked.
    const QList<int> &checkedInTickOrder() const { return m_checked; }
    // The text of one cell as the grid shows it.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The display pattern of a column (its field's, the one set for it, or the default).
    QString patternOf(int column) const;

private:

    DataSet m_data;
    QHash<QString, QString> m_patterns;   // upper-cased field -> pattern
    QHash<QString, QString> m_titles;     // upper-cased field -> caption
    QHash<QString, QPair<QString, QString>> m_words;
    QHash<QString, QHash<QString, QString>> m_lookups;
    QString m_defaultPattern = QStringLiteral("0.00");
    QString m_inUseField;
    QColor m_notInUseColour;
    std::function<QColor(const DataSet &, int)> m_rowColour;
    bool m_checkable = false;
    QList<int> m_checked;
};
