/*
 * Lays the loaded template out against the bound data and hands the finished pages to the preview
 * or a printer, or opens the designer on a template file. The template and data stay in the engine
 * between calls, and each preview or print run lays them out anew through prepare(). The designer
 * works from its file instead, so its edits reach the engine only through another loadFromXml().
 */
#include "printing/reportengine.h"

#include "printing/reportdesigner.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "database/dataset.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

void ReportEngine::clear()
{
    m_template = ReportTemplate();
    m_data.clearVariables();
}

bool ReportEngine::loadFromXml(const QByteArray &xml, QString *error)
{
    // Variables set before loading are lost here, so set them afterwards. The previous template is
    // gone too, even when the new XML is refused.
    clear();
    return ReportTemplate::fromXml(xml, &m_template, error);
}

PreparedReport ReportEngine::prepare() const
{
    return layoutReport(m_template, m_data);
}

bool ReportEngine::preview(QWidget *parent)
{
    ReportPreviewDialog dialog(prepare(), m_template.title, parent);
    if (previewOpened)
        previewOpened(dialog);
    dialog.exec();
    return dialog.printed();
}

QStringList ReportEngine::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

ReportEngine::PrintOutcome ReportEngine::print(const QString &printerName, QWidget *parent, QString *error)
{
    const PreparedReport report = prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_template.title.isEmpty() ? QStringLiteral("qsCK") : m_template.title);
    // An empty or unknown name leads to the dialog instead of an error.
    if (installedPrinters().contains(printerName)) {
        printer.setPrinterName(printerName);
    } else {
        ReportPainter::setUpPrinter(printer, report);
        const bool confirmed = printDialog ? printDialog(printer, parent)
                                           : QPrintDialog(&printer, parent).exec() == QDialog::Accepted;
        if (!confirmed)
            return PrintOutcome::Cancelled;
    }
    // Set again because the user may have picked another printer or paper in the dialog.
    ReportPainter::setUpPrinter(printer, report);
    if (!ReportPainter::print(printer, report)) {
        if (error)
            *error = QStringLiteral("无法打开打印机 %1").arg(printer.printerName());
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

void ReportEngine::design(const QString &file, QWidget *parent)
{
    QStringList masterFields, detailFields;
    if (m_data.master)
        for (const Field &f : m_data.master->fields())
            masterFields << f.name;
    if (m_data.detail)
        for (const Field &f : m_data.detail->fields())
            detailFields << f.name;
    ReportDesigner designer(file, parent);
    designer.setFieldCaptions(fieldCaptions);
    designer.setDataFields(masterFields, detailFields, m_data.variableNames);
    // The designer gets a pointer to the engine's own data, which outlives this local dialog.
    designer.setPreviewData(&m_data);
    if (designerOpened)
        designerOpened(designer);
    designer.exec();
}
