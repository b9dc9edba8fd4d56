/*
 * Draws labelled amounts as a bar chart and can save the drawing as a picture. Each setPoints
 * builds a whole new chart and swaps it in for the old one, and the constructor does so with no
 * points, so ticks() and savePng() have a chart from the start.
 */
#include "reports/reportchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPixmap>
#include <QValueAxis>
#include <QVBoxLayout>

ReportChartView::ReportChartView(const QString &title, QWidget *parent) : QWidget(parent), m_title(title), m_view(new QChartView(this))
{
    setObjectName(QStringLiteral("chartView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumWidth(320);
    setPoints({});
}

void ReportChartView::setPoints(const QList<ChartPoint> &points)
{
    m_points = points;
    auto *chart = new QChart;
    chart->setTitle(m_title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *set = new QBarSet(m_title);
    QStringList labels;
    double top = 0;
    for (const ChartPoint &p : points) {
        // drawing only: the amounts themselves stay exact in the grid
        const double v = p.value.toString().toDouble();
        *set << v;
        // Starting from 0, top never falls below it, even if all amounts are negative.
        top = qMax(top, v);
        labels << p.label;
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setTruncateLabels(false);
    if (labels.size() > 4)
        categories->setLabelsAngle(-60);   // dates and names side by side would not fit
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    // A tenth of headroom over the tallest bar: 200 gives 0 to 220. Without a positive amount the
    // axis runs from 0 to 1, as a range of no length could not be divided into ticks.
    values->setRange(0, top > 0 ? top * 1.1 : 1);
    values->applyNiceNumbers();   // ticks at round numbers: 0, 20, 40 … rather than 0, 1605, 3209 …
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // setChart releases the previous chart to the caller, so it is deleted here, and only once the
    // view has stopped using it.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

bool ReportChartView::savePng(const QString &path)
{
    QChart *chart = m_view->chart();
    const QSizeF shown = chart->size();
    // Width and height are raised separately: a view of 500 × 600 gives a picture of 640 × 600.
    const QSize size = m_view->size().expandedTo(QSize(640, 400));
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chart is laid out at the picture's size for the rendering, so scene and picture match
    // one to one; afterwards it gets its size on screen back.
    chart->resize(size);
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    chart->resize(shown);
    return picture.save(path, "PNG");
}

QList<double> ReportChartView::ticks() const
{
    QList<double> out;
    const QChart *chart = m_view->chart();
    const auto axes = chart ? chart->axes(Qt::Vertical) : QList<QAbstractAxis *>();
    if (axes.isEmpty())
        return out;
    const auto *axis = qobject_cast<const QValueAxis *>(axes.first());
    // Fewer than two ticks have no step between them, and the division below would be by zero.
    if (!axis || axis->tickCount() < 2)
        return out;
    // An axis from 0 to 200 with 5 ticks has a step of 200 / 4 = 50 and gives 0, 50, 100, 150,
    // 200.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int i = 0; i < axis->tickCount(); ++i)
        out << axis->min() + i * step;
    return out;
}
