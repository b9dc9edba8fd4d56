#pragma once

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

// The designer's list of what can be inserted into a text: the master and detail fields (with
// their captions), the print dialog's variables and the company values, the page and date
// values, and the functions. Each item holds its expression ("[主表.BILLCODE]") as user data.
class DesignerFieldTree : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(DesignerFieldTree)

public:
    explicit DesignerFieldTree(QWidget *parent = nullptr);

    void setDataFields(const QStringList &master, const QStringList &detail, const QStringList &variables);
    void setCaptions(const QHash<QString, QString> &captions);
    const QStringList &detailFields() const { return m_detail; }

private:
    void fill();

    QStringList m_master, m_detail, m_variables;
    QHash<QString, QString> m_captions;
};
