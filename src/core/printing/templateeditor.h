#pragma once

#include "printing/reporttemplate.h"
#include "session/outcome.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

// The editing operations of the template designer, without any window: the template being
// edited, the selected band and object, every change as one step of an undo history, and the
// operations of the toolbar, the keys and the mouse. The designer window shows the template
// and calls these; tests drive them directly.
class TemplateEditor
{
public:
    // Positions snap to half millimetres.
    static constexpr double Grid = 0.5;
    static double snap(double v);

    explicit TemplateEditor(ReportTemplate tpl = {});

    const ReportTemplate &currentTemplate() const { return m_tpl; }

    // Selection: a band and an object of it, or -1. Out-of-range values become -1.
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object);
    const ReportObject *selectedObjectPtr() const;
    const ReportBand *selectedBandPtr() const;

    // One change of the template (a no-op change records nothing). Changes with the same
    // merge key in a row (typing in one field) are one step. True when something changed.
    bool change(const QString &what, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey = {});

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < m_steps.size(); }
    QString undoText() const { return canUndo() ? m_steps[m_index - 1].what : QString(); }
    QString redoText() const { return canRedo() ? m_steps[m_index].what : QString(); }
    void undo();
    void redo();
    // Changed since the last save (or the opening).
    bool isModified() const { return m_index != m_clean; }
    void setSaved() { m_clean = m_index; }

    // The band a new object goes into: the selected one, else the detail band, else the first;
    // -1 when the template has no band.
    int bandForNewObject() const;
    // Adds an object of a kind to bandForNewObject() and selects it; refused without a band.
    // An image object takes its picture's bytes; a barcode shows the goods' serial when the
    // line data have one.
    Outcome addObject(ObjectKind kind, const QByteArray &image = {}, bool linesHaveSerial = false);
    bool deleteSelected();
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void setObjectRect(int band, int object, const QRectF &rect);
    bool setSelectedText(const QString &text);
    // Table columns: the objects at the same left edge and width in the detail header, detail
    // and detail footer bands form a column. Inserting halves the selected column and puts a
    // new one in its right half; deleting gives the column's width to its left neighbour.
    bool insertColumn();
    bool deleteColumn();
    // A band of a kind the template does not have yet (refused when it has).
    Outcome addBand(BandType type);
    bool removeSelectedBand();
    void setBandHeight(int band, double height);

private:
    struct Step
    {
        QString what;
        QString mergeKey;
        ReportTemplate before;
        ReportTemplate after;
        int band = -1;
        int object = -1;
    };

    ReportTemplate m_tpl;
    int m_band = -1;
    int m_object = -1;
    QList<Step> m_steps;
    qsizetype m_index = 0;   // steps done
    qsizetype m_clean = 0;
};
