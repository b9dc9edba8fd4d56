#pragma once

#include "masterdata/classtree.h"

#include <QDialog>

#include <functional>
#include <memory>

class ClassTreeView;
class QTreeWidget;

// "选择": choose a class of a class table, and maintain the table on the way.
class TfrmClassSelect : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmClassSelect)

public:
    TfrmClassSelect(Connection &db, QWidget *parent = nullptr);

    // Loads the tree of the table and shows the dialog modally.
    int ShowMe(const QString &classTableName);
    void loadTable(const QString &classTableName);
    // The chosen class as "12)五金类", or empty.
    QString GetClass() const { return FClass; }

    QTreeWidget *tree() const;
    void select(int nodeIndex);
    void choose();
    void addSameLevel();
    void addSub();
    void modify();
    void remove();

    // How a class name is asked (title, prompt, default); replaceable for tests.
    std::function<QString(const QString &title, const QString &prompt, const QString &value, bool *ok)> askName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedIndex() const;
    void reload();

    Connection &m_db;
    QString FTableName;
    QString FClass;
    ClassTreeView *m_view;
};
