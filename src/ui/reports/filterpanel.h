#pragma once

#include "reports/reportfilters.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QRadioButton;
class QVBoxLayout;
class Tdm;

// The filters of a bill report's panel, built from their descriptions: each a tick box that
// enables its input (a picker field with "...", the warehouse list, or typed text), captions
// from the caption table where it has them; and, where the report has it, the audit choice
// "统计已审核单据", "统计未审核单据", "统计全部单据" (with none chosen every bill counts).
// Whether a panel has the audit choice, and what it starts with.
enum class AuditPanel { None, StartAudited, StartUnchosen };

class ReportFilterPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ReportFilterPanel)

public:
    // Captions of filters with a caption column come from `captionTable` (empty in a filter:
    // this table) and `captionFlag`.
    ReportFilterPanel(Tdm &dm, const QList<ReportFilter> &filters, const QString &captionTable, const QString &captionFlag,
                      AuditPanel audit, QWidget *parent = nullptr);

    // Each filter's value, empty while its box is not ticked.
    QStringList values() const;
    // The audit choice; a panel without one: audited bills.
    AuditChoice audit() const;
    QCheckBox *box(int filter) const { return m_boxes.value(filter); }
    // Ticks a filter and sets its input (what a picker would have put there).
    void setValue(int filter, const QString &text);
    int indexOf(const QString &caption) const;

    // The picker of a filter: the chosen text, or empty. Replaceable for tests.
    std::function<QString(const ReportFilter &)> pick;

signals:
    // An audit choice was clicked.
    void auditChosen();

private:
    Tdm &m_dm;
    QList<ReportFilter> m_filters;
    QList<QCheckBox *> m_boxes;
    QList<QWidget *> m_inputs;
    QList<QRadioButton *> m_audit;
};
