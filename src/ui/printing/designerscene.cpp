/*
 * Draws the designer's template as graphics items and turns mouse and key input into calls on
 * ReportDesigner. build() creates one item per band with the band's objects as child items; the
 * items keep only band and object indices and read the template through the designer whenever they
 * paint. A drag changes just the item's own geometry, and the result is handed to the designer on
 * release. Since the indices go stale when bands or objects are added or removed, the scene has to
 * be rebuilt after such a change.
 */
#include "printing/designerscene.h"

#include "printing/reportdesigner.h"
#include "printing/reportlayout.h"
#include "printing/reportpainter.h"
#include "printing/templateeditor.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr double kCaption = 5.0;   // height of a band's caption strip, millimetres
constexpr double kGrid = TemplateEditor::Grid;
constexpr double kHandle = 1.6;    // size of the resize handle, millimetres

double snap(double v)
{
    return TemplateEditor::snap(v);
}

// The barcode a template shows in the designer while its data is still an expression.
QString sampleBarcode(BarcodeType type)
{
    // EAN-13 can encode digits only, so its sample is numeric; Code 128 leaves the switch and gets
    // the general sample below.
    switch (type) {
    case BarcodeType::Ean13: return QStringLiteral("690123456789");
    case BarcodeType::QrCode: return QStringLiteral("qsCK");
    case BarcodeType::Code128: break;
    }
    return QStringLiteral("ABC-123");
}

} // namespace

DesignerView::DesignerView(QGraphicsScene *scene, ReportDesigner *designer) : QGraphicsView(scene), m_designer(designer) {}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    // Arrows move (with Shift: resize) the selected object; Delete removes it.
    const double step = (event->modifiers() & Qt::ControlModifier) ? 5 * kGrid : kGrid;
    // The two modifiers combine: Ctrl+Shift+Right widens the object by five grid steps.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        m_designer->deleteSelected();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Without a selected object the arrows keep their normal meaning in QGraphicsView, which is to
    // scroll.
    if (m_designer->selectedObject() < 0) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (resize)
        m_designer->resizeSelected(dx, dy);
    else
        m_designer->moveSelected(dx, dy);
}

namespace {

// One object of a band in the designer's scene; coordinates in millimetres.
class DesignerObjectItem : public QGraphicsItem
{
public:
    DesignerObjectItem(ReportDesigner *designer, int band, int object, QGraphicsItem *parent)
        : QGraphicsItem(parent), m_designer(designer), m_band(band), m_object(object)
    {
        setAcceptHoverEvents(true);
        syncGeometry();
    }

    // Looked up by index on each call instead of keeping a reference, because an edit may move the
    // objects in memory.
    const ReportObject &object() const { return m_designer->currentTemplate().bands[m_band].objects[m_object]; }

    void syncGeometry()
    {
        // Must come before the size changes: the scene still needs the old bounding rectangle to
        // update its index and repaint the area being left.
        prepareGeometryChange();
        setPos(object().rect.topLeft());
        m_size = object().rect.size();
        update();
    }

    QRectF boundingRect() const override
    {
        // The minimum of 0.5 keeps a flat object visible and clickable. A line of 50 x 0 mm gets a
        // rectangle of 52.6 x 3.1 mm, which also covers the resize handle outside its corner.
        const double w = std::max(m_size.width(), 0.5), h = std::max(m_size.height(), 0.5);
        return QRectF(-0.5, -0.5, w + 1 + kHandle, h + 1 + kHandle);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const ReportObject &o = object();
        // expressions are shown as written; a barcode shows a sample until it has data
        const bool sample = o.kind == ObjectKind::Barcode && (o.text.contains(QLatin1Char('[')) || o.text.trimmed().isEmpty());
        // Uses m_size and not the template's rectangle, so that the object is drawn at its new
        // size while it is still being dragged.
        const PreparedItem item = PreparedItem::of(o, QRectF(QPointF(0, 0), m_size), sample ? sampleBarcode(o.barcode) : o.text);
        painter->save();
        // paintItem() draws in hundredths of a millimetre while the scene is in millimetres, hence
        // the factor.
        painter->scale(0.01, 0.01);
        ReportPainter::paintItem(*painter, item);
        painter->restore();
        const QRectF r(QPointF(0, 0), m_size);
        const bool selected = m_designer->selectedBand() == m_band && m_designer->selectedObject() == m_object;
        if (selected) {
            painter->setPen(QPen(QColor(0, 120, 215), 0.3, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 120, 215));
            painter->drawRect(QRectF(r.bottomRight(), QSizeF(kHandle, kHandle)));
        } else if (o.kind == ObjectKind::Text && o.frame == 0) {
            // A text without a frame would be invisible apart from its letters. Pen width 0 is
            // cosmetic: one pixel at any zoom.
            painter->setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // select() repaints but does not rebuild the scene, so this item survives the call and can
        // go on with the drag.
        m_designer->select(m_band, m_object);
        // The sensitive square reaches to both sides of the corner, twice the size of the drawn
        // one. For an object of 40 x 10 mm it spans x 38.4 to 41.6 and y 8.4 to 11.6.
        const QRectF handle(QPointF(m_size.width(), m_size.height()) - QPointF(kHandle, kHandle),
                            QSizeF(2 * kHandle, 2 * kHandle));
        m_resizing = handle.contains(event->pos());
        // Scene coordinates are needed here, because the item moves under the mouse and its local
        // coordinates move with it.
        m_pressScene = event->scenePos();
        m_startRect = object().rect;
        event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF d = event->scenePos() - m_pressScene;
        // Each move starts again from the rectangle at press time. Adding up snapped small steps
        // would lose movements shorter than the grid.
        QRectF r = m_startRect;
        if (m_resizing) {
            r.setWidth(std::max(0.0, snap(m_startRect.width() + d.x())));
            r.setHeight(std::max(0.0, snap(m_startRect.height() + d.y())));
        } else {
            r.moveTopLeft(QPointF(snap(m_startRect.x() + d.x()), snap(m_startRect.y() + d.y())));
        }
        prepareGeometryChange();
        setPos(r.topLeft());
        m_size = r.size();
        m_moved = r;
        m_dragged = true;
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        // The scene is rebuilt after a change, this item with it: apply the change after the event.
        if (m_dragged && m_moved != m_startRect) {
            // The lambda copies its values instead of capturing this, because the item is deleted
            // by the rebuild that setObjectRect() triggers. A plain click, or a drag back to the
            // start, sends nothing and so creates no change.
            QMetaObject::invokeMethod(m_designer, [d = m_designer, b = m_band, o = m_object, r = m_moved] {
                d->setObjectRect(b, o, r);
            }, Qt::QueuedConnection);
        }
        m_dragged = false;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        const QRectF handle(QPointF(m_size.width(), m_size.height()) - QPointF(kHandle, kHandle),
                            QSizeF(2 * kHandle, 2 * kHandle));
        setCursor(handle.contains(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }

private:
    ReportDesigner *m_designer;
    int m_band, m_object;
    QSizeF m_size;
    bool m_resizing = false;
    QPointF m_pressScene;
    QRectF m_startRect, m_moved;
    bool m_dragged = false;
};

// A band: its caption strip and its area; the area's bottom edge drags the band's height.
class DesignerBandItem : public QGraphicsItem
{
public:
    DesignerBandItem(ReportDesigner *designer, int band) : m_designer(designer), m_band(band)
    {
        setAcceptHoverEvents(true);
    }

    const ReportBand &band() const { return m_designer->currentTemplate().bands[m_band]; }
    double width() const { return m_designer->currentTemplate().contentWidth(); }

    QRectF boundingRect() const override
    {
        // Starts above y = 0 since the caption strip lies over the area, whose top is the item's
        // origin; objects are therefore placed relative to the area. The bottom reaches 1 mm below
        // the area so that its edge can be grabbed from outside.
        return QRectF(-30, -kCaption, width() + 30, kCaption + m_height + 1);
    }

    void setHeight(double h)
    {
        prepareGeometryChange();
        m_height = h;
        update();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The band counts as selected only while none of its objects is.
        const bool selected = m_designer->selectedBand() == m_band && m_designer->selectedObject() < 0;
        const QRectF caption(0, -kCaption, width(), kCaption);
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? QColor(0, 120, 215) : QColor(214, 222, 235));
        painter->drawRect(caption);
        QFont f = painter->font();
        // One unit is a millimetre here, so the letters are 3 mm high in the 5 mm strip.
        f.setPixelSize(3);
        painter->setFont(f);
        painter->setPen(selected ? Qt::white : QColor(40, 40, 40));
        QString text = bandTypeCaption(band().type);
        if (!band().padTo.isEmpty())
            text += QStringLiteral("（补足到 %1 行）").arg(band().padTo);
        painter->drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->setPen(QPen(QColor(150, 150, 150), 0, Qt::DashLine));
        painter->setBrush(Qt::white);
        painter->drawRect(QRectF(0, 0, width(), m_height));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select(m_band, -1);
        // With a height of 10 mm, a press at y between 8.8 and 11.2 starts a height drag;
        // elsewhere it just selects the band.
        m_resizing = std::abs(event->pos().y() - m_height) < 1.2;
        m_startY = event->scenePos().y();
        m_startHeight = m_height;
        event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        // The height cannot be dragged below one grid step, which leaves an edge to take hold of
        // again.
        if (m_resizing)
            setHeight(std::max(kGrid, snap(m_startHeight + event->scenePos().y() - m_startY)));
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        // Queued for the same reason as in the object item: the rebuild deletes this band while
        // its event would still be running.
        if (m_resizing && m_height != m_startHeight)
            QMetaObject::invokeMethod(m_designer, [d = m_designer, b = m_band, h = m_height] { d->setBandHeight(b, h); },
                                      Qt::QueuedConnection);
        m_resizing = false;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        setCursor(std::abs(event->pos().y() - m_height) < 1.2 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }

private:
    ReportDesigner *m_designer;
    int m_band;
    double m_height = 10;
    bool m_resizing = false;
    double m_startY = 0, m_startHeight = 0;
};


// The top of a band's area: the bands stand one under the other, each under its caption strip.
double bandTop(const ReportTemplate &tpl, int band)
{
    // With a top margin of 10 and a first band 20 high, band 0 starts at 10 + 5 = 15 and band 1 at
    // 10 + 5 + 20 + 3 + 5 = 43. The gap of 3 mm exists only in the designer.
    double y = tpl.marginTop;
    for (int i = 0; i < band; ++i)
        y += kCaption + tpl.bands[i].height + 3;
    return y + kCaption;
}

} // namespace

namespace DesignerScene {

void build(QGraphicsScene *scene, ReportDesigner *designer)
{
    const ReportTemplate &tpl = designer->currentTemplate();
    // Deletes the items of the previous build, so no pointer to one may be kept across this call.
    scene->clear();
    double bottom = tpl.marginTop;
    for (int b = 0; b < tpl.bands.size(); ++b) {
        auto *bandItem = new DesignerBandItem(designer, b);
        bandItem->setHeight(tpl.bands[b].height);
        bandItem->setPos(tpl.marginLeft, bandTop(tpl, b));
        scene->addItem(bandItem);
        for (int o = 0; o < tpl.bands[b].objects.size(); ++o)
            new DesignerObjectItem(designer, b, o, bandItem);
        bottom = bandTop(tpl, b) + tpl.bands[b].height;
    }
    // The sheet is as long as the stacked bands need, not tpl.pageHeight. One band ending at 35
    // with a bottom margin of 10 gives 45; a template without bands still gets at least 40.
    const double pageHeight = std::max(bottom + tpl.marginBottom, 40.0);
    auto *page = scene->addRect(QRectF(0, 0, tpl.pageWidth, pageHeight), QPen(Qt::black, 0), Qt::white);
    // Negative z values put the sheet and the margin frame behind the bands, which stay at 0
    // although they were added earlier.
    page->setZValue(-10);
    auto *margins = scene->addRect(QRectF(tpl.marginLeft, tpl.marginTop, tpl.contentWidth(),
                                          pageHeight - tpl.marginTop - tpl.marginBottom),
                                   QPen(QColor(200, 200, 255), 0, Qt::DotLine));
    margins->setZValue(-9);
    scene->setSceneRect(QRectF(-10, -10, tpl.pageWidth + 20, pageHeight + 20));
}

} // namespace DesignerScene
