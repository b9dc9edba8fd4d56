#pragma once

#include "printing/reportlayout.h"
#include "printing/reporttemplate.h"

#include <QHash>
#include <QStringList>

#include <functional>

class QPrinter;
class ReportDesigner;
class QWidget;
class ReportPreviewDialog;

// The report engine of the print dialog: one template, the data bound to it, and the three ways
// to run it (preview, print, design).
class ReportEngine
{
public:
    enum class PrintOutcome { Printed, Cancelled, Failed };

    void clear();
    bool loadFromXml(const QByteArray &xml, QString *error);
    const ReportTemplate &reportTemplate() const { return m_template; }
    ReportData &data() { return m_data; }

    PreparedReport prepare() const;

    // Shows the preview; true when the report was printed from it.
    bool preview(QWidget *parent);
    // Prints straight to the named printer when it is installed, otherwise through the print
    // dialog (which may be cancelled).
    PrintOutcome print(const QString &printerName, QWidget *parent, QString *error);
    // Opens the designer on a template file; the designer saves into that file.
    void design(const QString &file, QWidget *parent);

    static QStringList installedPrinters();

    // Captions of the data sources' fields for the designer's list (upper-cased name -> caption).
    QHash<QString, QString> fieldCaptions;

    // Replaceable for tests: the print dialog, and a look at the preview before it runs.
    std::function<bool(QPrinter &, QWidget *)> printDialog;
    std::function<void(ReportPreviewDialog &)> previewOpened;
    std::function<void(ReportDesigner &)> designerOpened;

private:
    ReportTemplate m_template;
    ReportData m_data;
};
