#pragma once

#include "core/ControlScrollBar.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

class QPainter;
class QScrollBar;

namespace korvanta {

// A container that scrolls its children the class library's way (TScrollingWinControl, the base
// of scroll boxes and forms): scrolling moves every child, so a child's Left and Top change with
// the scroll position and can be negative. The children live in a client area beside the two
// scroll bars (neither of them a control); with AutoScroll the bars appear when the children
// without alignment reach past the client area, and their ranges follow them.
class TScrollingWinControl : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TScrollingWinControl(ComponentCore* Owner = nullptr);

    QWidget& ClientWidget() const override;
    QPoint ScrollOffset() const override { return m_Offset; }

    bool AutoScroll() const { return m_AutoScroll; }
    void SetAutoScroll(bool Value);
    // Owned; the setters take the values of the one given.
    TControlScrollBar* HorzScrollBar() const { return m_Horz; }
    void SetHorzScrollBar(TControlScrollBar* Value);
    TControlScrollBar* VertScrollBar() const { return m_Vert; }
    void SetVertScrollBar(TControlScrollBar* Value);

protected:
    // Draws over the client area's background (forms: OnPaint).
    virtual void PaintClient(QPainter& Painter) { Q_UNUSED(Painter); }
    // A frame of this many pixels around client area and scroll bars, drawn by PaintFrame; none
    // here. A class whose frame changes lays out again (LayoutScrollBars).
    virtual int FrameWidth() const { return 0; }
    virtual void PaintFrame(QPainter& Painter, const QRect& Rect) {
        Q_UNUSED(Painter);
        Q_UNUSED(Rect);
    }
    void paintEvent(QPaintEvent* Event) override;
    // Places the client area and the bars for the widget's size and the children's extent, and
    // scrolls to the positions the scroll bars ask for, within their ranges.
    void LayoutScrollBars();
    void ApplyBounds(const QRect& Bounds) override;
    void WidgetResized() override;
    void ChildBoundsChanged() override;

private:
    friend class TScrollingClientArea;
    void scrollTo(QPoint Offset);
    void assignScrollBar(TControlScrollBar& Target, const TControlScrollBar* Source);

    QWidget* m_Client;
    QScrollBar* m_HBar;
    QScrollBar* m_VBar;
    TControlScrollBar* m_Horz;
    TControlScrollBar* m_Vert;
    bool m_AutoScroll = false;
    QPoint m_Offset;
    bool m_Laying = false;
};

} // namespace korvanta
