#pragma once

#include "bills/billform.h"
#include "bills/billkinds.h"
#include "bills/billsearch.h"
#include "bills/posting.h"
#include "database/dataset.h"
#include "common/pagedlist.h"

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class Query;
class Tdm;
class TfrmBaseBillForm;

// The list window of a bill kind: the kind's bills of a period page by page, red while
// unaudited, the lines of the current bill underneath; new, edit, view, delete, print, audit,
// un-audit and export. The left panel searches by year, month, dates, a field and the state.
// The columns, search fields and texts come from the kind's list description; a family of
// kinds supplies its entry window. The rules (posting, writes, the search condition) are the
// core's.
class TfrmBaseDataLeftManager : public TfrmPagedList
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseDataLeftManager)

public:
    TfrmBaseDataLeftManager(Tdm &dm, const BillKind &kind, const BillListDescription &description, QWidget *parent = nullptr);
    ~TfrmBaseDataLeftManager() override;

    const BillKind &kind() const { return m_kind; }
    TSearchObj search;

    DataGrid *mainGrid() const { return grid(); }
    DataGrid *detailGrid() const { return m_detail; }
    QListWidget *yearList() const { return m_years; }
    QListWidget *monthList() const { return m_months; }
    QDateEdit *beginBox() const { return m_begin; }
    QDateEdit *endBox() const { return m_end; }
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *keyBox() const { return m_key; }
    QCheckBox *exactBox() const { return m_exact; }
    QRadioButton *stateButton(const QString &objectName) const;

    // The toolbar's operations.
    virtual void AddRecord();
    virtual void EditRecord();
    virtual void ViewRecord();
    virtual void CopyRecord();
    virtual void DelRecord();
    virtual void RefreshRecord();
    virtual void PrintRecord();
    virtual void ConfirRecord();
    virtual void CancelRecord();
    void SearchRecord();
    // "查询(&S)", the year and month lists, the state buttons.
    void searchClicked();
    void chooseYear(const QString &item);
    void chooseMonth(const QString &item);
    void fetchPage() override;
    // The lines of the current bill into the line grid.
    void loadLines();
    // The current bill's number, or empty.
    QString currentCode() const;
    bool currentAudited() const;
    void selectBill(const QString &code);

    // Replaceable for tests: "today", how the entry window is shown (modal).
    std::function<void(TfrmBaseBillForm &)> showEntry;
    QDate today = QDate::currentDate();

    // The search fields: (column, caption from the kind's caption rows).
    QList<QPair<QString, QString>> FillComboBoxField() const;

protected:
    // A new entry window of the kind, not yet shown.
    virtual std::unique_ptr<TfrmBaseBillForm> createEntry() = 0;
    void showEvent(QShowEvent *event) override;
    void showPage(bool first) override;

    const BillKind &m_kind;
    const BillListDescription &m_description;

private:
    // The steps of building the window.
    QHBoxLayout *buildToolbar();
    void buildContextMenu();
    QGroupBox *buildSearchPanel();
    QWidget *buildGrids();
    void startOnThisMonth();

    enum class Open { Add, Edit, View, Copy };
    void openEntry(Open how, const QString &code);
    // The current bill's number, after the refusals every operation shares: an empty list,
    // an audited bill (when `refusedWhenAudited` is given), no bill chosen (when
    // `noneChosen` is given); nothing after a refusal, which has been told.
    std::optional<QString> chosenBill(const QString &noneChosen, const QString &refusedWhenAudited = QString()) const;
    void post(PostAction action);
    // The line grid shows the lines of this bill (else the user is asked to click it).
    bool linesShown(const QString &code);
    BillSearch::Settlement settlement() const;
    void applyRights();

    QList<QPushButton *> m_buttons;
    DataGrid *m_detail;
    QListWidget *m_years;
    QListWidget *m_months;
    QDateEdit *m_begin;
    QDateEdit *m_end;
    QComboBox *m_field;
    QLineEdit *m_key;
    QCheckBox *m_exact;
    QList<QRadioButton *> m_states;
    bool m_shown = false;
    bool m_linesLoaded = false;   // during a fetch: the new current row loaded its lines
};
