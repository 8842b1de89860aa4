#pragma once

#include "forms/CustomControl.h"

namespace korvanta {

// A bar between an aligned control and the rest of its parent that the user drags to resize that
// control (the class library's TSplitter). It is aligned to the same side as the control it
// resizes, which is the sibling aligned to that side whose edge touches it. The control keeps at
// least MinSize (or snaps to 0 below it with AutoSnap), and leaves MinSize for the rest.
//
// ResizeStyle rsUpdate resizes while the mouse moves; rsLine and rsPattern show where the bar will
// go (a line, a hatched bar) and resize at the release, rsNone only at the release. Beveled draws
// a raised edge. Aligned to the left or right it shows the horizontal-split cursor, to the top or
// bottom the vertical one, unless another cursor was chosen.
class TSplitter : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(bool AutoSnap READ AutoSnap WRITE SetAutoSnap)
    Q_PROPERTY(bool Beveled READ Beveled WRITE SetBeveled)
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(korvanta::TSplitter::TResizeStyle ResizeStyle READ ResizeStyle WRITE SetResizeStyle)
    Q_CLASSINFO("korvanta.events", "OnCanResize OnMoved")

public:
    enum class TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
    Q_ENUM(TResizeStyle)

    explicit TSplitter(ComponentCore* Owner = nullptr);

    // The control core's, and the split cursor that goes with it.
    void SetAlign(vcl::TAlign Value);
    TResizeStyle ResizeStyle() const { return m_ResizeStyle; }
    void SetResizeStyle(TResizeStyle Value) { m_ResizeStyle = Value; }

    bool AutoSnap() const { return m_AutoSnap; }
    void SetAutoSnap(bool Value) { m_AutoSnap = Value; }
    bool Beveled() const { return m_Beveled; }
    void SetBeveled(bool Value);
    int MinSize() const { return m_MinSize; }
    // At least 1.
    void SetMinSize(int Value);

    // The control the splitter resizes now; null when none touches it.
    ControlCore* ResizedControl() const;
    // A drag by Delta pixels away from the resized control's aligned side (what the mouse does).
    void MoveBy(int Delta);

    // The splitter's own (the control's OnCanResize is hidden): the handler may change NewSize or
    // refuse it.
    std::function<void(QObject* Sender, int& NewSize, bool& Accept)> OnCanResize;
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool horizontal() const;
    int sizeOf(const ControlCore& Control) const;

    // Where the bar would go while a drag that resizes at the release runs.
    void showFeedback(int Delta);

    TResizeStyle m_ResizeStyle = TResizeStyle::rsPattern;
    QPointer<QWidget> m_Feedback;
    int m_PendingDelta = 0;
    bool m_AutoSnap = true;
    bool m_Beveled = false;
    int m_MinSize = 30;
    QPointer<QWidget> m_Dragged;
    int m_StartSize = 0;
    QPoint m_StartPos;
};

} // namespace korvanta
