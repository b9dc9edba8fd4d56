#pragma once

#include "database/dataset.h"
#include "masterdata/pickers.h"

#include <QDialog>

#include <functional>

class ClassTreeView;
class DataGrid;
class Query;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class Tdm;

// The frame of the three pickers: class tree, keyword box, grid with paging, "选择", "新增",
// "关闭". Only records in use are listed. A caller uses a concrete picker's pick():
//
//     const DataSet goods = TfrmSelectSp::pick(dm, QStringLiteral("XS"), warehouse, this);
//     const DataSet partner = TfrmSelectCustom::pick(dm, this);   // 0 or 1 row
class TfrmSelectBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSelectBase)

public:
    struct Texts
    {
        QString caption;
        QString classTable;
        QString hint;        // the keyword box's grey hint
        QString emptyList;   // the warning when there is nothing to choose
        QString tableCaptions;
        // The columns shown (field, caption as shipped), in order; the caption table may
        // rename them, the others are hidden.
        QList<QPair<QString, QString>> columns;
        QString loadError;   // before the database's text when the list cannot be read
    };

    TfrmSelectBase(Tdm &dm, Query &query, Pickers::Kind kind, Texts texts, QWidget *parent = nullptr);

    // Lists page 1 of the records in use of the chosen class and keyword.
    void load();
    void search();
    void chooseClass(int nodeIndex);
    void nextPage();
    void previousPage();
    // "选择": closes with the choice, or warns when the list is empty.
    void choose();
    // "新增": the master dialog in add mode, then the list again.
    void addRecord();

    // The rows chosen once the dialog closed with a choice.
    virtual DataSet chosen() const;
    bool FIsSelect = false;
    int iPageIndex = 0;

    DataGrid *grid() const { return m_grid; }
    QLineEdit *keywordBox() const { return m_keyword; }
    ClassTreeView *classTree() const { return m_classes; }
    QPushButton *addButton() const { return m_add; }

    // Opens the master record's add dialog; replaceable for tests.
    std::function<void()> openAddDialog;
    // "新增" only for an operator who may add to the list `module` ("mmSpInfo"), by the core's
    // rule; the list's save refuses anyone else as well.
    void setAddRight(const QString &module);

protected:
    virtual QString warehouse() const { return QString(); }
    // What load() lists: the records in use of the chosen class and keyword.
    virtual Pickers::Statement statement() const;
    // After a page was fetched (columns to show or hide).
    virtual void afterFetch() {}
    // Before the dialog closes with a choice; false keeps it open.
    virtual bool prepareChoice() { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    void fetchPage();
    // Copies of the grid's rows (indexes into its data).
    DataSet rowsOfGrid(const QList<int> &rows) const;
    // The toolbar row, where a picker adds its own buttons (before "关闭").
    QHBoxLayout *toolbar() const { return m_toolbar; }

    Tdm &m_dm;
    Query &m_query;
    // The class ids and the keyword of the current list.
    const QString &classIds() const { return m_classIds; }
    const QString &searched() const { return m_searched; }

private:
    Pickers::Kind m_kind;
    Texts m_texts;
    ClassTreeView *m_classes;
    DataGrid *m_grid;
    QLineEdit *m_keyword;
    QPushButton *m_add;
    QHBoxLayout *m_toolbar;
    QString m_classIds;
    QString m_searched;
    bool m_loaded = false;
};

// "商品选择": several goods at once, with their stock in the caller's warehouse and the price
// column of the caller's bill kind.
class TfrmSelectSp : public TfrmSelectBase
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSelectSp)

public:
    explicit TfrmSelectSp(Tdm &dm, QWidget *parent = nullptr);

    // The goods the user chose (the picker's rows, with SPQTY and SPPRICE), or none.
    // With a keyword the picker opens on the goods it finds (a typed search in a bill).
    static DataSet pick(Tdm &dm, const QString &billType, const QString &warehouse, QWidget *parent = nullptr,
                        const QString &keyword = QString());
    // A barcode that several goods share: the picker opens on exactly those goods.
    static DataSet pickBarcode(Tdm &dm, const QString &billType, const QString &warehouse, const QString &barcode,
                               QWidget *parent = nullptr);

    QString FBillType;
    QString FCKName;
    bool bIsSnScan = false;
    QString FBarcode;   // with bIsSnScan: the goods of this barcode, until another search

    void checkAll(bool on);
    DataSet chosen() const override;

protected:
    QString warehouse() const override { return FCKName; }
    Pickers::Statement statement() const override;
    void afterFetch() override;
    bool prepareChoice() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "往来单位选择": one trading partner.
class TfrmSelectCustom : public TfrmSelectBase
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSelectCustom)

public:
    explicit TfrmSelectCustom(Tdm &dm, QWidget *parent = nullptr);
    // The partner chosen (one row of ZLCUSTOM), or none.
    static DataSet pick(Tdm &dm, QWidget *parent = nullptr);
};

// "员工选择": one employee.
class TfrmSelectEmp : public TfrmSelectBase
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSelectEmp)

public:
    explicit TfrmSelectEmp(Tdm &dm, QWidget *parent = nullptr);
    // The employee chosen (one row of ZLEMPLOYEE), or none.
    static DataSet pick(Tdm &dm, QWidget *parent = nullptr);
};
