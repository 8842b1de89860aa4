/*
 * Turns mouse drags on a thin bar into size changes of the sibling that touches it. A press stores
 * the pane, the mouse position and the pane's size; moves then either resize at once through
 * MoveBy (rsUpdate) or record m_PendingDelta and shift a feedback bar, and the release applies
 * what is pending. MoveBy does the limiting and asks OnCanResize, so drags and calls from code
 * obey the same rules. It looks the pane up again by ResizedControl, from the present layout.
 */
#include "widgets/Splitter.h"

#include "drawing/ColorConvert.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace korvanta {

TSplitter::TSplitter(ComponentCore* Owner) : TCustomControl(Owner) {
    SetTabStop(false);
    setFocusPolicy(Qt::NoFocus);
    SetBounds(0, 0, 3, 100);
    SetAlign(vcl::TAlign::alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetAlign(vcl::TAlign Value) {
    ControlCore::SetAlign(Value);
    // A cursor other than the two split ones counts as chosen and stays. The constructor therefore
    // sets crHSplit itself, after which a new alignment switches it.
    if (Cursor() != crHSplit && Cursor() != crVSplit)
        return;
    SetCursor(Value == vcl::TAlign::alTop || Value == vcl::TAlign::alBottom ? crVSplit : crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
    m_Beveled = Value;
    Invalidate();
}

void TSplitter::SetMinSize(int Value) {
    m_MinSize = std::max(1, Value);
}

bool TSplitter::horizontal() const {
    return Align() == vcl::TAlign::alLeft || Align() == vcl::TAlign::alRight;
}

int TSplitter::sizeOf(const ControlCore& Control) const {
    return horizontal() ? Control.Width() : Control.Height();
}

ControlCore* TSplitter::ResizedControl() const {
    ControlCore* parent = Parent();
    if (!parent || Align() == vcl::TAlign::alNone || Align() == vcl::TAlign::alClient)
        return nullptr;
    const QRect self = BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        ControlCore* control = parent->Controls(i);
        if (control == this || !control->Visible() || control->Align() != Align())
            continue;
        const QRect r = control->BoundsRect();
        // QRect::right() is left + width - 1, so the edges are worked out from left and width: a
        // pane at 0 with width 100 touches a splitter at 100.
        const bool touches = Align() == vcl::TAlign::alLeft    ? r.left() + r.width() == self.left()
                             : Align() == vcl::TAlign::alRight ? r.left() == self.left() + self.width()
                             : Align() == vcl::TAlign::alTop   ? r.top() + r.height() == self.top()
                                                               : r.top() == self.top() + self.height();
        if (touches)
            return control;
    }
    return nullptr;
}

void TSplitter::MoveBy(int Delta) {
    ControlCore* control = ResizedControl();
    if (!control)
        return;
    ControlCore* parent = Parent();
    // What the parent has for the control: its client extent less every bar aligned along the same
    // axis (this splitter included), the control's own size back, and MinSize for the rest.
    int maxSize = (horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - m_MinSize;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const ControlCore* other = parent->Controls(i);
        const bool sameAxis =
            horizontal() ? other->Align() == vcl::TAlign::alLeft || other->Align() == vcl::TAlign::alRight
                         : other->Align() == vcl::TAlign::alTop || other->Align() == vcl::TAlign::alBottom;
        if (other->Visible() && sameAxis)
            maxSize -= sizeOf(*other);
    }
    // With a client width of 400, MinSize 30, a pane of 100, this bar of 3 and another pane of 80,
    // the loop leaves 400 - 30 - 183 = 187; adding the pane's own 100 gives 287.
    maxSize += sizeOf(*control);
    const bool towardsEnd = Align() == vcl::TAlign::alLeft || Align() == vcl::TAlign::alTop;
    int newSize = sizeOf(*control) + (towardsEnd ? Delta : -Delta);
    // The maximum comes first, so short room can push the size below MinSize: with maxSize 20 and
    // MinSize 30 the pane closes under AutoSnap and otherwise takes 30.
    newSize = std::min(newSize, maxSize);
    // Smaller than MinSize: AutoSnap closes the pane, else it keeps MinSize.
    if (newSize < m_MinSize)
        newSize = m_AutoSnap ? 0 : m_MinSize;
    newSize = std::max(0, newSize);
    bool accept = true;
    CallHandler("OnCanResize", OnCanResize, this, newSize, accept);
    if (!accept || newSize == sizeOf(*control))
        return;
    // A pane at the right or bottom grows towards the splitter and keeps its far edge: grown
    // beyond it, it would sort past the bars docked after it (the status bar below the protocol).
    const int change = newSize - sizeOf(*control);
    // A right-aligned pane at 300 with width 100 that grows to 120 moves to 280, so its right edge
    // stays at 400.
    if (horizontal())
        control->SetBounds(towardsEnd ? control->Left() : control->Left() - change, control->Top(), newSize,
                           control->Height());
    else
        control->SetBounds(control->Left(), towardsEnd ? control->Top() : control->Top() - change,
                           control->Width(), newSize);
}

void TSplitter::Paint() {
    if (!m_Beveled)
        return;
    QPainter* painter = Canvas()->Painter();
    painter->setPen(ToQColor(clBtnHighlight));
    horizontal() ? painter->drawLine(0, 0, 0, height() - 1) : painter->drawLine(0, 0, width() - 1, 0);
    painter->setPen(ToQColor(clBtnShadow));
    horizontal() ? painter->drawLine(width() - 1, 0, width() - 1, height() - 1)
                 : painter->drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TSplitter::mousePressEvent(QMouseEvent* Event) {
    ControlCore* control = Event->button() == Qt::LeftButton ? ResizedControl() : nullptr;
    // Held in a QPointer, which becomes null if the pane's widget is destroyed during the drag.
    m_Dragged = control ? &control->Widget() : nullptr;
    // Global coordinates, because the bar itself moves under rsUpdate and positions relative to it
    // would shift along.
    m_StartPos = Event->globalPosition().toPoint();
    m_StartSize = control ? sizeOf(*control) : 0;
}

void TSplitter::mouseMoveEvent(QMouseEvent* Event) {
    ControlCore* control = AsControl(m_Dragged);
    if (!control || !(Event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = Event->globalPosition().toPoint() - m_StartPos;
    const int wanted =
        m_StartSize + ((Align() == vcl::TAlign::alLeft || Align() == vcl::TAlign::alTop) ? 1 : -1) *
                          (horizontal() ? moved.x() : moved.y());
    // Measured against the present size, since earlier moves may already have been applied: from
    // 100 with the mouse 50 further and the pane now at 130, 20 remain.
    const int delta = wanted - sizeOf(*control);
    // MoveBy flips the sign again for right and bottom panes, so a pane that must grow by 10 gets
    // -10.
    const int move = Align() == vcl::TAlign::alLeft || Align() == vcl::TAlign::alTop ? delta : -delta;
    if (m_ResizeStyle == TResizeStyle::rsUpdate) {
        MoveBy(move);
        return;
    }
    m_PendingDelta = horizontal() ? moved.x() : moved.y();
    showFeedback(m_PendingDelta);
}

void TSplitter::showFeedback(int Delta) {
    if (m_ResizeStyle == TResizeStyle::rsNone || !Parent())
        return;
    if (!m_Feedback) {
        m_Feedback = new QWidget(&Parent()->ClientWidget());
        m_Feedback->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_Feedback->setAutoFillBackground(true);
        QPalette palette = m_Feedback->palette();
        palette.setBrush(QPalette::Window, m_ResizeStyle == TResizeStyle::rsPattern
                                               ? QBrush(Qt::darkGray, Qt::Dense4Pattern)
                                               : QBrush(Qt::darkGray));
        m_Feedback->setPalette(palette);
    }
    const QRect at = geometry().translated(horizontal() ? QPoint(Delta, 0) : QPoint(0, Delta));
    // For rsLine the rectangle shrinks to one pixel: a bar 3 wide is adjusted by 1 - 3 = -2.
    m_Feedback->setGeometry(horizontal() && m_ResizeStyle == TResizeStyle::rsLine
                                ? at.adjusted(0, 0, 1 - at.width(), 0)
                            : m_ResizeStyle == TResizeStyle::rsLine ? at.adjusted(0, 0, 0, 1 - at.height())
                                                                    : at);
    m_Feedback->show();
    m_Feedback->raise();
}

void TSplitter::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !m_Dragged)
        return;
    m_Dragged = nullptr;
    // Deleting it clears the QPointer, so the next drag builds a new bar with the ResizeStyle of
    // that time.
    delete m_Feedback;
    if (m_ResizeStyle != TResizeStyle::rsUpdate && m_PendingDelta != 0) {
        const int delta = m_PendingDelta;
        m_PendingDelta = 0;
        MoveBy(delta);
    }
    CallHandler("OnMoved", OnMoved, this);
}

} // namespace korvanta
