/*
 * Scrolls child controls by moving their widgets within an inner client area. LayoutScrollBars is
 * the centre: resizes, property changes and, with auto scroll, changed children lead to it; it
 * measures the content, decides which bars show, limits the position and hands it to scrollTo.
 * When the user moves a bar, valueChanged passes the value to the matching TControlScrollBar and
 * straight to scrollTo. m_Offset holds how far the children are shifted at present, and both ways
 * depend on it.
 */
#include "forms/ScrollingWinControl.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace korvanta {

// The client area of a scrolling container: the children's widgets live here.
class TScrollingClientArea : public QWidget {
public:
    explicit TScrollingClientArea(TScrollingWinControl& Owner) : QWidget(&Owner), m_Owner(Owner) {
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_Owner.PaintClient(painter);
    }

private:
    TScrollingWinControl& m_Owner;
};

TScrollingWinControl::TScrollingWinControl(ComponentCore* Owner)
    : ControlCore(*this, Owner, true), m_Client(new TScrollingClientArea(*this)),
      m_HBar(new QScrollBar(Qt::Horizontal, this)), m_VBar(new QScrollBar(Qt::Vertical, this)),
      m_Horz(new TControlScrollBar(this)), m_Vert(new TControlScrollBar(this)) {
    AddInternalWidget(*m_Client);
    m_HBar->hide();
    m_VBar->hide();
    m_Horz->OnChange = [this] { LayoutScrollBars(); };
    m_Vert->OnChange = [this] { LayoutScrollBars(); };
    connect(m_HBar, &QScrollBar::valueChanged, this, [this](int Value) {
        m_Horz->Take(Value, m_Horz->Range());
        scrollTo({Value, m_Offset.y()});
    });
    connect(m_VBar, &QScrollBar::valueChanged, this, [this](int Value) {
        m_Vert->Take(Value, m_Vert->Range());
        scrollTo({m_Offset.x(), Value});
    });
    LayoutScrollBars();
}

QWidget& TScrollingWinControl::ClientWidget() const {
    return *m_Client;
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
    m_AutoScroll = Value;
    LayoutScrollBars();
}

// Copies the values into the existing object, so the OnChange handler set in the constructor stays
// tied to it. Null or the object itself changes nothing.
void TScrollingWinControl::assignScrollBar(TControlScrollBar& Target, const TControlScrollBar* Source) {
    if (!Source || Source == &Target)
        return;
    Target.Take(Source->Position(), Source->Range());
    Target.SetIncrement(Source->Increment());
    Target.SetVisible(Source->Visible());
}

void TScrollingWinControl::SetHorzScrollBar(TControlScrollBar* Value) {
    assignScrollBar(*m_Horz, Value);
}

void TScrollingWinControl::SetVertScrollBar(TControlScrollBar* Value) {
    assignScrollBar(*m_Vert, Value);
}

void TScrollingWinControl::ApplyBounds(const QRect& Bounds) {
    ControlCore::ApplyBounds(Bounds);
    LayoutScrollBars();
}

void TScrollingWinControl::WidgetResized() {
    LayoutScrollBars();
    SizeChanged();
}

void TScrollingWinControl::ChildBoundsChanged() {
    if (m_AutoScroll)
        LayoutScrollBars();
}

void TScrollingWinControl::LayoutScrollBars() {
    // Moving children and setting bars below can call back into this method; the flag makes such
    // nested calls return at once.
    if (m_Laying)
        return;
    m_Laying = true;
    int contentWidth = m_Horz->Range();
    int contentHeight = m_Vert->Range();
    if (m_AutoScroll) {
        // The extent of the children in content coordinates (as if scrolled to 0).
        contentWidth = contentHeight = 0;
        for (int i = 0; i < ControlCount(); ++i) {
            const ControlCore* child = Controls(i);
            if (!child->Visible() || child->Align() != vcl::TAlign::alNone)
                continue;
            // Undoes the current scroll: with an offset of 40, a child now at top 60 and 20 high
            // counts from 100 and needs a content height of 120. Without this the range would
            // shrink as the user scrolls.
            const QRect bounds = child->BoundsRect().translated(m_Offset);
            contentWidth = std::max(contentWidth, bounds.left() + bounds.width());
            contentHeight = std::max(contentHeight, bounds.top() + bounds.height());
        }
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Client area and bars lie inside the frame.
    const int frame = FrameWidth();
    const int innerWidth = std::max(0, width() - 2 * frame);
    const int innerHeight = std::max(0, height() - 2 * frame);
    bool horizontal = false;
    bool vertical = false;
    int clientWidth = innerWidth;
    int clientHeight = innerHeight;
    // A bar takes room from the other direction, which may call for the other bar.
    for (int pass = 0; pass < 2; ++pass) {
        // With 100 x 100 inside, bars 16 thick and content of 90 x 120, the first pass finds only
        // the vertical bar needed. The second has 84 of width left, less than 90, and adds the
        // horizontal one.
        clientWidth = std::max(0, innerWidth - (vertical ? extent : 0));
        clientHeight = std::max(0, innerHeight - (horizontal ? extent : 0));
        horizontal = m_Horz->Visible() && contentWidth > clientWidth;
        vertical = m_Vert->Visible() && contentHeight > clientHeight;
    }
    // The last pass may just have added a bar, so the client size is worked out once more: 84 x 84
    // in that example.
    clientWidth = std::max(0, innerWidth - (vertical ? extent : 0));
    clientHeight = std::max(0, innerHeight - (horizontal ? extent : 0));
    m_Client->setGeometry(frame, frame, clientWidth, clientHeight);
    m_Client->lower();

    const QPoint maximum(std::max(0, contentWidth - clientWidth), std::max(0, contentHeight - clientHeight));
    // Content that shrank or a client area that grew pulls the position back: at a maximum of 36,
    // a position of 50 becomes 36. The maximum does not depend on a bar being shown, so a position
    // set in code scrolls even with the bar turned off.
    const QPoint position(std::clamp(m_Horz->Position(), 0, maximum.x()),
                          std::clamp(m_Vert->Position(), 0, maximum.y()));
    const auto place = [&](QScrollBar* bar, bool shown, const QRect& geometry, int max, int page, int value,
                           int step) {
        // setRange and setValue would otherwise emit valueChanged, and its handler would scroll
        // one direction before the other is settled.
        const QSignalBlocker blocker(bar);
        bar->setGeometry(geometry);
        bar->setRange(0, max);
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(step);
        bar->setValue(value);
        bar->setVisible(shown);
        bar->raise();
    };
    // With both bars shown, each stops at the edge of the client area, and the corner between them
    // stays uncovered.
    place(m_HBar, horizontal, QRect(frame, frame + clientHeight, clientWidth, extent), maximum.x(),
          clientWidth, position.x(), m_Horz->Increment());
    place(m_VBar, vertical, QRect(frame + clientWidth, frame, extent, clientHeight), maximum.y(),
          clientHeight, position.y(), m_Vert->Increment());
    m_Horz->Take(position.x(), contentWidth);
    m_Vert->Take(position.y(), contentHeight);
    scrollTo(position);
    m_Laying = false;
    // Comes after the flag is cleared, so a layout that this call sets off is not swallowed.
    SizeChanged();
}

void TScrollingWinControl::paintEvent(QPaintEvent* Event) {
    QWidget::paintEvent(Event);
    if (FrameWidth() <= 0)
        return;
    QPainter painter(this);
    PaintFrame(painter, rect());
}

void TScrollingWinControl::scrollTo(QPoint Offset) {
    // Children move against the scroll: going from offset 0 to 40 gives a delta of -40, and a
    // child at top 100 lands at 60. Only the difference is applied, so m_Offset must match where
    // the children stand.
    const QPoint delta = m_Offset - Offset;
    if (delta.isNull())
        return;
    m_Offset = Offset;
    for (int i = 0; i < ControlCount(); ++i) {
        QWidget& child = Controls(i)->Widget();
        child.move(child.pos() + delta);
    }
}

} // namespace korvanta
