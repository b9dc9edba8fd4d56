#pragma once

#include "exchange/masterimport.h"

#include "masterdata/baseinput.h"
#include "masterdata/classtree.h"
#include "masterdata/classtreeview.h"
#include "masterdata/masterlists.h"
#include "common/pagedlist.h"

#include <QList>

#include <functional>
#include <memory>

class DataGrid;
class DataSet;
class Query;
class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class Tdm;

// What a concrete master-data list is: what it reads (its table, key and statement, from the
// core) and its texts.
struct ListDefinition
{
    const MasterList *list = nullptr;
    bool inUseOnly = false;       // only the records in use ("不显示已停用商品")
    QString noRecord = {};        // the warning when no record is chosen ("当前没有仓库信息。")
    QString deleteQuestion = {};  // asked before deleting ("是否真的要删除该仓库资料。")
    QString noRecordToEdit = {};  // the warning when editing or viewing with none chosen; empty: noRecord
    // The words of the in-use column, true then false ("启用", "停用" when not given); the rows
    // of records not in use are drawn in grey.
    QStringList inUseWords = {};

    QString table() const { return list ? list->tableName() : QString(); }
    QString keyField() const { return list ? list->key() : QString(); }
    QString inUseField() const { return list && list->stateColumn ? QString::fromLatin1(list->stateColumn) : QString(); }
};

// The master-data list frame: toolbar, grid with a context menu, paging, rights, captions,
// the add / edit / view / delete cycle. A concrete list gives its definition(), its edit dialog
// (createEditDialog) and what keeps a record from being deleted (deleteGuard); lists with a
// query of their own override RefreshRecord.
class TfrmBaseBaseInfoManager : public TfrmPagedList
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBaseInfoManager)

public:
    // `query` is the data module's shared statement of this list; the frame pages it.
    TfrmBaseBaseInfoManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption,
                            QWidget *parent = nullptr);

    virtual ListDefinition definition() const { return {}; }

    // Through the edit dialog of createEditDialog(); after a change the current page is
    // fetched again.
    virtual void AddRecord();
    virtual void EditRecord();
    virtual void ViewRecord();
    // The guard's check, the question, then the delete in one transaction that checks again.
    virtual void DelRecord();
    // The definition's query with a condition (a blank one becomes " WHERE 1=1 "), from page 1.
    virtual void RefreshRecord(const QString &where);
    // The hidden print button; the lists that import offer it as "导入".
    virtual void PrintRecord();
    // Shows the print button as "导入": it opens the spreadsheet import of `kind` modally, then
    // fetches the list again with no condition.
    void offerImport(ImportKind kind);

    // Runs RefreshRecord with a new condition, from page 1 (search, class, "刷新").
    void refresh(const QString &where);
    QString condition() const { return m_condition; }
    // The key of the grid's current row, or empty when there is none.
    QString currentKey() const;
    // Disables the controls the operator has no right to (the page's menu name is its
    // module); runs once when the page is first shown.
    void applyRights();

    // The "更多" menu of the toolbar, where a list adds its batch operations.
    QMenu *moreMenu() const;
    // "批量选择" with "全选" and "全清", added to `row`: ticking it gives the rows check boxes
    // (and tells `hint`), so that the list's batch operations can act on the ticked rows.
    void offerTicks(QHBoxLayout *row, const QString &hint);
    void setMultiSelection(bool on);
    bool ticking() const;
    QCheckBox *multiBox() const { return m_multi; }
    // The keys of the ticked rows, in row order.
    QStringList tickedKeys() const;
    // (key, value of `field`) of every row loaded in the list: what a batch operation runs on.
    QList<QPair<QString, QString>> loadedRows(const QString &field) const;
    // "生成拼音简码" over the loaded rows: `write` stores the codes of the (key, name) pairs;
    // the messages are the list's own.
    void generatePinyinCodes(const QString &nameField, const QString &emptyText, const QString &doneText,
                             const std::function<void(const QList<QPair<QString, QString>> &)> &write);
protected:
    // The list's edit dialog, or null for a list without one.
    virtual std::unique_ptr<TfrmBaseBaseInfoInput> createEditDialog() { return nullptr; }
    // What keeps a record from being deleted: a core service's test whether a bill or another
    // record names it (asked before the question, and again inside the deleting transaction)
    // and the warning shown then. A list without a test deletes what is chosen.
    struct DeleteGuard
    {
        std::function<bool(Connection &, const QString &)> inUse;
        QString message;
    };
    virtual DeleteGuard deleteGuard() const { return {}; }
    // After a record was deleted (the running default warehouse, ...).
    virtual void afterDelete(const QString &key) { Q_UNUSED(key); }
    // Controls of the concrete list that the rights govern, besides the toolbar's.
    virtual QList<QWidget *> rightsControls() const { return {}; }
    // Before the dialog of a new record is shown, and after any record dialog closed.
    virtual void presetDialog(TfrmBaseBaseInfoInput &dialog) { Q_UNUSED(dialog); }
    virtual void afterDialog() {}
    void showEvent(QShowEvent *event) override;
    void showPage(bool first) override;
    // Makes the record with this key the current one when the page shows it.
    void selectKey(const QString &key);

    QWidget *m_toolbar;
    QWidget *m_body;   // where a variant puts its search bar, above the grid

private:
    void openEditDialog(TOpType mode);
    // The current record's key, or empty after telling the user that none is chosen.
    QString chosenKey(bool toEdit);

    QString m_condition;
    std::optional<ImportKind> m_importKind;
    QCheckBox *m_multi = nullptr;
    QWidget *m_allOrNone = nullptr;
    QString m_tickHint;
};

// A searchable field of a list: its column name in SQL and its caption.
struct TFieldObj
{
    QString FEnName;
    QString FChName;
};

// The list frame with a search bar (goods, customers, employees).
class TfrmBaseBaseInfoLeftManager : public TfrmBaseBaseInfoManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBaseInfoLeftManager)

public:
    TfrmBaseBaseInfoLeftManager(Tdm &dm, Query &query, const QString &menuName, const QString &caption,
                                QWidget *parent = nullptr);

    // Fills the field list; the frame's is empty.
    virtual void FillQueryFields(QList<TFieldObj> &fields) { Q_UNUSED(fields); }
    // Builds the condition and refreshes with it; returns false when the key was refused.
    virtual bool QueryRecord(const TFieldObj &field, const QString &key, bool exact);

    void search();
    // Shows the class tree of a class table on the left: choosing a class refreshes the list
    // with the records of that class and every class below it; "分类操作" maintains the tree.
    void setClassTable(const QString &classTable);
    void reloadClassTree();
    void chooseClass(int nodeIndex);
    ClassTreeView *classTree() const { return m_classView; }
    QMenu *classTreeMenu() const { return m_classMenu; }
    // " WHERE CLASSID IN(...)" of a class and its sub-classes, or empty for the root.
    QString classCondition(int nodeIndex) const;
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *keyBox() const { return m_key; }
    QCheckBox *exactBox() const { return m_exact; }
    // The search bar, where a list adds its own controls.
    QHBoxLayout *searchRow() const { return m_searchRow; }
    void refillFields();

protected:
    // The class column shows the classes' names from the tree ("3)五金类").
    void showPage(bool first) override;
    // A new record's class is the class chosen in the tree; classes added in a dialog's picker
    // appear in the tree when it closes.
    void presetDialog(TfrmBaseBaseInfoInput &dialog) override;
    void afterDialog() override;

private:
    QComboBox *m_field;
    QLineEdit *m_key;
    QCheckBox *m_exact;
    QHBoxLayout *m_searchRow;
    QList<TFieldObj> m_fields;
    QString m_classTable;
    ClassTreeView *m_classView = nullptr;
    QMenu *m_classMenu = nullptr;
};

// The list frame without a search bar (warehouses).
class TfrmBaseBaseInfoNotLeftManager : public TfrmBaseBaseInfoManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBaseInfoNotLeftManager)

public:
    using TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager;
};
