/*
 * Shows a prepared report in a zoomable preview and sends the same report to a printer or a PDF
 * file. The dialog holds its own constant report, and preview, print and PDF export all hand it to
 * ReportPainter. The constructor builds the tool bar, connects the preview widget to the painter
 * and installs the default file and print dialogs as callbacks. m_printer serves the preview
 * alone; each print job sets up a printer of its own.
 */
#include "printing/reportpreview.h"

#include "printing/reportpainter.h"
#include "common/messagebox.h"
#include "common/filedialogs.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport &report, const QString &title, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 720);
    // The page size has to be on the printer before the preview widget is built on it, because the
    // widget lays out its sheets from the printer's page.
    ReportPainter::setUpPrinter(*m_printer, m_report);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("打印(&P)"), this, &ReportPreviewDialog::printReport);
    bar->addAction(QStringLiteral("保存为PDF(&S)"), this, &ReportPreviewDialog::savePdf);
    bar->addSeparator();
    bar->addAction(QStringLiteral("放大"), this, &ReportPreviewDialog::zoomIn);
    bar->addAction(QStringLiteral("缩小"), this, &ReportPreviewDialog::zoomOut);
    bar->addAction(QStringLiteral("适合宽度"), this, &ReportPreviewDialog::fitWidth);
    bar->addAction(QStringLiteral("整页"), this, &ReportPreviewDialog::fitPage);
    bar->addSeparator();
    bar->addAction(QStringLiteral("首页"), this, &ReportPreviewDialog::firstPage);
    bar->addAction(QStringLiteral("上一页"), this, &ReportPreviewDialog::previousPage);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    bar->addAction(QStringLiteral("下一页"), this, &ReportPreviewDialog::nextPage);
    bar->addAction(QStringLiteral("末页"), this, &ReportPreviewDialog::lastPage);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::accept);

    m_preview = new QPrintPreviewWidget(m_printer, this);
    // The widget holds no report of its own: whenever it needs its pages it emits paintRequested,
    // and the whole report is drawn again into the printer it passes.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        ReportPainter::print(*printer, m_report);
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updatePageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);

    // The dialogs are kept as members and called only when a command runs, so a caller can replace
    // them once the constructor is done.
    choosePdfFile = [this] {
        return FileDialogs::saveFile(this, QStringLiteral("保存为PDF"), QString(), QStringLiteral("PDF 文件 (*.pdf)"));
    };
    confirmPrint = [this](QPrinter &printer) {
        // The dialog edits the caller's printer directly, so an accepted choice of device or
        // copies is already in it when this returns.
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // Both signal connections must exist by now, since updatePreview() asks for the pages through
    // paintRequested.
    m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    m_preview->updatePreview();
    updatePageLabel();
}

// The preview widget works on m_printer through a plain pointer, so it goes first. Left to the
// dialog's child clean-up, it would be destroyed only after this body, when the printer is already
// gone. The printer has no parent and must be deleted here.
ReportPreviewDialog::~ReportPreviewDialog()
{
    delete m_preview;
    delete m_printer;
}

void ReportPreviewDialog::printReport()
{
    // A separate printer keeps what the user picks in the print dialog away from the preview's
    // page layout.
    QPrinter printer(QPrinter::HighResolution);
    ReportPainter::setUpPrinter(printer, m_report);
    if (!confirmPrint(printer))
        return;
    // The print dialog can change paper and margins, so the report's page is set again before
    // drawing; the set-up before the dialog only gives it the right starting values.
    ReportPainter::setUpPrinter(printer, m_report);
    if (!ReportPainter::print(printer, m_report)) {
        ShowError(QStringLiteral("打印失败，请检查打印机。"));
        return;
    }
    // Reached only after a successful print. A later cancelled or failed attempt does not clear
    // it, so printed() means "printed at least once".
    m_printed = true;
}

void ReportPreviewDialog::savePdf()
{
    QString path = choosePdfFile();
    // An empty path means that no file was chosen, and the command ends without a message.
    if (path.isEmpty())
        return;
    // The test ignores case: "bill.PDF" stays as it is, "bill" becomes "bill.pdf" and "bill.txt"
    // becomes "bill.txt.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!ReportPainter::writePdf(m_report, path, &error))
        ShowError(error);
    else
        ShowInfo(QStringLiteral("已保存到：%1").arg(path));
}

void ReportPreviewDialog::zoomIn() { m_preview->zoomIn(); }
void ReportPreviewDialog::zoomOut() { m_preview->zoomOut(); }
void ReportPreviewDialog::fitWidth() { m_preview->fitToWidth(); }
void ReportPreviewDialog::fitPage() { m_preview->fitInView(); }
void ReportPreviewDialog::firstPage() { m_preview->setCurrentPage(1); updatePageLabel(); }
// Pages count from 1. On the first page this asks for page 0, which the widget ignores, so the
// label keeps its text; nextPage() relies on the same at the last page.
void ReportPreviewDialog::previousPage() { m_preview->setCurrentPage(m_preview->currentPage() - 1); updatePageLabel(); }
void ReportPreviewDialog::nextPage() { m_preview->setCurrentPage(m_preview->currentPage() + 1); updatePageLabel(); }
void ReportPreviewDialog::lastPage() { m_preview->setCurrentPage(m_preview->pageCount()); updatePageLabel(); }

void ReportPreviewDialog::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}
