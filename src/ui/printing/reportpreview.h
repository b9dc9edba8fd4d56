#pragma once

#include "printing/reportlayout.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The print preview: pages at a chosen zoom, paging, printing through the print dialog and
// saving as PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewDialog(const PreparedReport &report, const QString &title, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    bool printed() const { return m_printed; }
    const PreparedReport &report() const { return m_report; }

    // Chooses the file of "保存为PDF" (a save dialog unless replaced).
    std::function<QString()> choosePdfFile;
    // Runs the print dialog for the printer; true when the user confirmed (replaceable in tests).
    std::function<bool(QPrinter &)> confirmPrint;

public slots:
    void printReport();
    void savePdf();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

private:
    void updatePageLabel();

    const PreparedReport m_report;
    QPrinter *m_printer;
    QPrintPreviewWidget *m_preview;
    QLabel *m_pageLabel;
    bool m_printed = false;
};
