#pragma once

#include "reports/reportstatement.h"

#include <QWidget>

class QChartView;

// A bar chart beside a report's grid: one bar per label, the value axis in the amounts'
// units; it can be saved as a PNG picture.
class ReportChartView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ReportChartView)

public:
    explicit ReportChartView(const QString &title, QWidget *parent = nullptr);
    void setPoints(const QList<ChartPoint> &points);
    const QList<ChartPoint> &points() const { return m_points; }
    // The value axis's ticks as drawn (the first is 0).
    QList<double> ticks() const;
    // The chart as a picture (at least 640 × 400).
    bool savePng(const QString &path);

private:
    QString m_title;
    QChartView *m_view;
    QList<ChartPoint> m_points;
};
