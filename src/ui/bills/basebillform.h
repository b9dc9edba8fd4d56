#pragma once

#include "bills/billform.h"
#include "bills/billkinds.h"
#include "bills/billkeypad.h"
#include "bills/billtitlerow.h"
#include "bills/linecalc.h"
#include "bills/warehousebox.h"
#include "database/dataset.h"
#include "masterdata/baseinput.h"

#include <QDialog>

#include <functional>
#include <memory>

class BillGrid;
class BillHeader;
class BillKeyboard;
class BillKeypad;
class QCheckBox;
class QHBoxLayout;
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
// the note, the header fields its description lists, the barcode box, the 200-line grid with
// goods entry by picker, typed search and scan, and the save → audit → print flow. Auditing
// posts through the core's PostStock and printing goes through the kind's print kind, for
// every kind alike; a family of kinds (trade bills, warehouse bills) says how its bills are
// checked, stored and loaded through the pure operations below.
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
    QLineEdit *edtCode() const { return m_titleRow->code(); }
    QDateEdit *dDate() const { return m_titleRow->date(); }
    QLineEdit *edtMyCode() const { return m_titleRow->ownCode(); }
    QLineEdit *edtEmp() const { return m_emp; }
    QLineEdit *edtNote() const { return m_note; }
    QLineEdit *edtSN() const { return m_scan; }
    // The warehouse whose stock the goods come from, and a transfer's second one (else null).
    WarehouseBox *cbbStock() const { return m_stock; }
    WarehouseBox *otherStock() const { return m_otherStock; }
    BillGrid *strGrid() const { return m_grid; }
    QLabel *auditedStamp() const { return m_titleRow->auditedStamp(); }
    QLabel *unauditedStamp() const { return m_titleRow->unauditedStamp(); }
    QMenu *moreMenu() const { return m_more; }
    // A header field by its object name ("edtCustom"), or null.
    QLineEdit *field(const QString &objectName) const;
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

    // Replaceable for tests: the goods picker (kind, warehouse, keyword), the goods picker on
    // the goods of one barcode, the employee picker.
    std::function<DataSet(const QString &keyword)> pickGoods;
    std::function<DataSet(const QString &barcode)> pickBarcodeGoods;
    std::function<QString()> pickEmployee;

    // "审核" of a saved bill: PostStock on the stored bill, its outcome shown; true when posted.
    bool AuditBill();
    // "打印": the stored bill through the print dialog of the kind's print kind.
    void PrintBill();
    // The "..." of the price column: recent prices of the goods with the partner.
    virtual void lookupPrice() = 0;

    // The list window's operations: an empty bill, a stored one to edit or view, a new bill
    // copied from a stored one (today's date, no number).
    virtual void AddRecord();
    virtual void EditRecord(const QString &billCode);
    virtual void ViewRecord(const QString &billCode);
    virtual void CopyRecord(const QString &billCode) = 0;

protected:
    // The noun of the captions "新建…", "编辑…", "查看…" (the kind's title unless set).
    void setCaptionNoun(const QString &noun) { m_captionNoun = noun; }

    // What a family of kinds does: its checks (each shows its own message; false stops the
    // save), storing a new and an edited bill (false: not stored, the frame says "保存失败"),
    // emptying the window for a new bill, filling a line's kind columns from a goods row, and
    // the partner picker.
    virtual bool CheckBill() = 0;
    virtual bool SaveAddBill() = 0;
    virtual bool SaveEditBill() = 0;
    virtual bool ClearBill() = 0;
    virtual void fillKindColumns(int row, const DataSet &goods, int goodsRow) = 0;
    virtual void choosePartner() = 0;
    virtual void chooseDepartment() = 0;
    // Where the line computation's totals go.
    virtual void showTotals(const LineCalc::Totals &totals) = 0;

    // The header fields and the grid as the description lists them.
    void buildHeader(const QList<HeaderField> &fields);
    void buildGrid(const QList<GridColumn> &columns);
    // The columns the line computation works on, from the grid's column names.
    LineCalc::Columns lineColumns() const;
    // A cell's text in the column's format (quantities, prices, discounts, amounts, costs).
    QString cellText(CellFormat format, Decimal value) const;
    CellFormat formatOf(const QString &column) const;
    // Fills the kind's cells of a line from a row of another data set (`fills`: the source
    // columns, literals after "=", "@price" for `price`).
    void fillCells(int row, const QList<ColumnFill> &fills, const DataSet &source, int sourceRow, Decimal price = Decimal());
    // The lines with goods each have the required cells filled, and there is at least one.
    bool linesComplete() const;
    // The frame's part of emptying the window: state "not audited", mode add.
    void clearState();
    LineCalc::Formats formats() const;
    // Goods may be entered: the warehouses are chosen (else the user is told and the list drops).
    virtual bool requireWarehouse();
    void setAudited(bool audited);

    void done(int result) override;
    // Esc, "关闭" and the window's close button: a bill with changes not saved is given up only
    // after "单据尚未保存，是否放弃本单据？".
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tdm &m_dm;
    const BillKind &m_kind;

private:
    // The steps of building the window: the toolbar with its actions, the scan bar with the
    // keypad switch, the pickers the window opens, the grid's requests.
    QHBoxLayout *buildToolbar();
    QHBoxLayout *buildScanRow();
    void installPickers();
    void connectGrid();

    QString m_captionNoun;
    // What the window holds (header texts and lines), to tell whether it changed since it was
    // shown, cleared or saved.
    QString contents() const;
    void markUnchanged();
    QString layoutFile() const;
    void SaveFormInfo();
    void GetFormInfo();
    void searchGoods(int row, const QString &text);
    void printIfWanted();
    // The controls Tab visits, in the order the window is laid out: the toolbar, the date and
    // the own number, the header fields, the scan bar, the keypad switch, the grid.
    QList<QWidget *> tabChain() const;
    // The focus to where a bill is typed: the partner field (a bill only viewed: the grid).
    void focusFirstInput();

    QList<QPushButton *> m_buttons;
    QMenu *m_more;
    std::unique_ptr<BillHeader> m_header;
    std::unique_ptr<BillTitleRow> m_titleRow;
    QLineEdit *m_emp;
    QLineEdit *m_note;
    WarehouseBox *m_stock;
    WarehouseBox *m_otherStock = nullptr;
    QLineEdit *m_scan;
    QCheckBox *m_keypadBox;
    BillGrid *m_grid;
    BillKeypad *m_keypad;   // after the grid: it sends keys to the grid when nothing has the focus
    BillKeyboard *m_keyboard;
    bool m_computing = false;
    QString m_unchanged;   // contents() when last shown, cleared or saved
};
