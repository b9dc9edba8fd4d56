#pragma once

#include "bills/billkinds.h"
#include "bills/linecalc.h"
#include "database/dataset.h"
#include "masterdata/baseinput.h"

#include <QDialog>

#include <functional>

class BillGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class Tdm;

// The entry window of every bill kind: toolbar, number, date and own number, the handler and
// the note, the kind's header fields, the barcode box, the 200-line grid with goods entry by
// picker, typed search and scan, and the save → audit → print flow. A kind's window fills in
// what differs through the operations below; the stock and the database are the core's.
class TfrmBaseBillForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBillForm)

public:
    TfrmBaseBillForm(Tdm &dm, const BillKind &kind, QWidget *parent = nullptr);
    ~TfrmBaseBillForm() override;

    const BillKind &kind() const { return m_kind; }
    TOpType FOpt = TOpType::otAdd;
    bool FIfsave = false;
    bool FisSh = false;

    // The toolbar buttons and the controls every bill has.
    QPushButton *button(const QString &objectName) const;
    QLineEdit *edtCode() const { return m_code; }
    QDateEdit *dDate() const { return m_date; }
    QLineEdit *edtMyCode() const { return m_myCode; }
    QLineEdit *edtEmp() const { return m_emp; }
    QLineEdit *edtNote() const { return m_note; }
    QLineEdit *edtSN() const { return m_scan; }
    QComboBox *cbbStock() const { return m_stock; }
    BillGrid *strGrid() const { return m_grid; }
    QLabel *auditedStamp() const { return m_stampYes; }
    QLabel *unauditedStamp() const { return m_stampNo; }
    QMenu *moreMenu() const { return m_more; }
    // "启用数字键盘" and its panel of keys for touch screens.
    QCheckBox *keypadBox() const { return m_keypadBox; }
    QWidget *keypad() const { return m_keypad; }

    // "保存", "审核", "新建" (also Enter after the last cell of the grid).
    void save();
    void audit();
    void newBill();

    // Goods into the grid: chosen rows of the goods picker (one: the current line; several:
    // the first empty lines); a scanned barcode (a second scan of the same goods adds 1).
    void FillSpToGrid(const DataSet &goods);
    void FillSpToGrid_SN(const QString &barcode);
    // Runs the kind's line computation and writes the totals.
    void computeLines();
    int GetGridRowCount() const;
    // The warehouse list: "==新增仓库==" first, then the warehouses in use.
    void FillCkInfo();

    // Replaceable for tests: the goods picker (kind, warehouse, keyword), the employee picker.
    std::function<DataSet(const QString &keyword)> pickGoods;
    std::function<QString()> pickEmployee;

protected:
    // The kind's work (the frame's versions do what the frame does alone).
    virtual void InitGrid() {}
    virtual bool AuditBill();
    virtual bool SaveAddBill() { return true; }
    virtual bool SaveEditBill() { return true; }
    virtual void PrintBill() {}
    // Shows its own message and returns false to stop the save.
    virtual bool CheckBill() { return true; }
    virtual bool ClearBill();
    // The kind's columns of a line filled from a goods row (columns 1 to 7 are the frame's).
    virtual void fillKindColumns(int row, const DataSet &goods, int goodsRow) { Q_UNUSED(row); Q_UNUSED(goods); Q_UNUSED(goodsRow); }
    // The grid's columns for the line computation, and where its totals go.
    virtual LineCalc::Columns lineColumns() const { return LineCalc::Columns::plainGrid(); }
    virtual void showTotals(const LineCalc::Totals &totals) { Q_UNUSED(totals); }
    // The "..." of the price column: recent prices of the goods with the partner.
    virtual void lookupPrice() {}

public:
    // The list window's operations: an empty bill, a stored one to edit or view.
    virtual void AddRecord();
    virtual void EditRecord(const QString &billCode);
    virtual void ViewRecord(const QString &billCode);

protected:
    // Where a kind adds its header fields: a grid of caption and field pairs, four per row.
    // `column`: the header column whose caption in the field-caption table replaces the
    // default when the window is shown.
    void addField(const QString &caption, QWidget *field, bool required = false, int span = 1, const QString &column = QString());
    LineCalc::Formats formats() const;
    bool requireWarehouse();
    void setAudited(bool audited);
    // A text field with a button beside it (the pickers of handler, partner, dictionaries).
    QWidget *withButton(QLineEdit *field, const char *buttonName, const std::function<void()> &onClick);

    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tdm &m_dm;
    const BillKind &m_kind;

private:
    QString layoutFile() const;
    void SaveFormInfo();
    void GetFormInfo();
    void searchGoods(int row, const QString &text);
    void deleteLine();
    void clearLines();
    void copyLines();
    void printIfWanted();

    QList<QPushButton *> m_buttons;
    QMenu *m_more;
    QLabel *m_title;
    QLabel *m_stampYes;
    QLabel *m_stampNo;
    QLineEdit *m_code;
    QDateEdit *m_date;
    QLineEdit *m_myCode;
    QLineEdit *m_emp;
    QLineEdit *m_note;
    QComboBox *m_stock;
    QLineEdit *m_scan;
    QCheckBox *m_keypadBox;
    QWidget *m_keypad;
    BillGrid *m_grid;
    QGridLayout *m_header;
    QAction *m_deleteLine;
    QAction *m_clearLines;
    int m_fieldCount = 0;
    QList<QPair<QString, QLabel *>> m_captioned;
    bool m_computing = false;
};
