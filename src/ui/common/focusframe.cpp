/*
 * Wraps the platform style and adds a coloured frame to whatever has the keyboard focus. Three
 * drawing hooks share the frame helper: one replaces the style's focus rectangle, the other two
 * let the style draw first and then paint over it.
 */
#include "common/focusframe.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

class FocusFrameStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The base style is not called here, so its own focus rectangle does not appear beside the
        // frame.
        if (element == PE_FrameFocusRect) {
            frame(painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // the platform style marks a focused button by a faint outline only
        if ((element == CE_PushButton || element == CE_ToolButtonLabel) && (option->state & State_HasFocus))
            frame(painter, option->rect.adjusted(1, 1, -1, -1));
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // An editable combo box is left out, since its focus shows in the text box inside it.
        if (control == CC_ComboBox && (option->state & State_HasFocus)
            && !(qstyleoption_cast<const QStyleOptionComboBox *>(option) && static_cast<const QStyleOptionComboBox *>(option)->editable))
            frame(painter, option->rect.adjusted(1, 1, -1, -1));
    }

private:
    static void frame(QPainter *painter, const QRect &rect)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(FocusFrame::colour(), 2));
        painter->setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on the line, so the inset of 1 keeps it inside: in a rectangle
        // 100 wide, the strokes cover 0 to 2 and 98 to 100.
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

namespace FocusFrame {

QColor colour()
{
    return QColor(0x00, 0x78, 0xd7);
}

void install(QApplication &app)
{
    // The application takes ownership of the style and deletes it.
    app.setStyle(new FocusFrameStyle);
}

} // namespace FocusFrame
