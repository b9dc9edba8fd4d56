#pragma once

#include <QGraphicsView>

class QGraphicsScene;
class ReportDesigner;

// The designer's drawing of a template, in millimetres: the page, each band as a caption strip
// over its area (dragging the area's bottom edge sets the band's height), and the band's
// objects (dragged to move, sized at the bottom-right handle). Every change goes to the
// designer, which rebuilds the scene from its template afterwards.
class DesignerView : public QGraphicsView
{
public:
    DesignerView(QGraphicsScene *scene, ReportDesigner *designer);

protected:
    // Arrows move (with Shift: resize, with Ctrl: five steps) the selected object; Delete
    // removes it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    ReportDesigner *m_designer;
};

namespace DesignerScene {

// Fills the scene with the designer's template and selection.
void build(QGraphicsScene *scene, ReportDesigner *designer);

} // namespace DesignerScene
