#pragma once

#include "printing/reportengine.h"
#include "printing/reportstore.h"
#include "database/dataset.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class Tdm;

// "导入报表格式": the name and the file of a template to import.
class TfrmImPortReport : public QDialog
{
    Q_OBJECT
public:
    TfrmImPortReport(ReportStore &store, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *fileEdit() const { return m_file; }
    QString reportName() const;
    QString fileName() const;
    std::function<QString()> chooseFile;

public slots:
    void importClicked();

private:
    ReportStore &m_store;
    QLineEdit *m_name;
    QLineEdit *m_file;
};

// "单据格式管理": the templates of one print kind, and preview, print and design with the data
// the caller binds.
class TfrmBillReport : public QDialog
{
    Q_OBJECT
public:
    enum class RunMode { Preview, Print, Design };

    explicit TfrmBillReport(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmBillReport() override;

    // Prints a bill of a list (its code) or, for the label kind, the label table of the data
    // module. Returns false (after the error box) when the data could not be loaded.
    bool ShowReport(TBillType kind, const QString &sBillCode);
    // Prints the caller's own header and lines (the bill entry windows, the reports).
    bool ShowReport(TBillType kind, const DataSet &fdMaster, const DataSet &fdDetail, int masterRow = 0);
    // Loads the list and binds the data without showing the dialog (ShowReport = this + exec).
    bool prepare(TBillType kind, const QString &sBillCode);
    bool prepare(TBillType kind, const DataSet &fdMaster, const DataSet &fdDetail, int masterRow = 0);

    int MyBillType = 0;
    int printfclosefrm = 0;
    QDate FBeginDate;
    QDate FEndDate;

    void LoadReportList(int kind);
    const DataSet &reportList() const { return m_list; }
    int currentRow() const;
    void setCurrentRow(int row);
    QString currentName() const;
    QTableWidget *grid() const { return m_grid; }
    QComboBox *printerBox() const { return m_printer; }
    QCheckBox *showHiddenBox() const { return m_showHidden; }
    ReportEngine &engine() { return m_engine; }
    const DataSet &detail() const { return m_detail; }

    // Replaceable for tests: the input boxes, the export file chooser, the import dialog.
    std::function<QString(const QString &title, const QString &label, const QString &value, bool *ok)> askText;
    std::function<QString()> chooseExportFile;
    std::function<void(TfrmImPortReport &)> importOpened;

public slots:
    void previewClicked() { run(RunMode::Preview); }
    void printClicked() { run(RunMode::Print); }
    void designClicked() { run(RunMode::Design); }
    void deleteClicked();
    void orderClicked();
    void exportClicked();
    void importClicked();
    void renameClicked();
    void showClicked() { setVisibleClicked(true); }
    void hideClicked() { setVisibleClicked(false); }
    void fillPrinters();

private:
    bool run(RunMode mode);
    bool checkCurrent();
    void setVisibleClicked(bool visible);
    void bindVariables();
    void afterPrint();
    QHash<QString, QString> fieldCaptions();
    void fillGrid();
    void writeSetting(const QString &key, const QString &value);
    void done(int r) override;

    Tdm &m_dm;
    ReportStore m_store;
    ReportEngine m_engine;
    DataSet m_list;
    bool m_listOpen = false;
    DataSet m_master;
    int m_masterRow = 0;
    DataSet m_detail;
    QString m_billCode;
    QComboBox *m_printer;
    QTableWidget *m_grid;
    QCheckBox *m_keepOpen;
    QCheckBox *m_showHidden;
};
