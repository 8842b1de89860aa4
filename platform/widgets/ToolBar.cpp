/*
 * Lays out the bar's children in rows and draws its edges. A realign comes in through
 * AlignControls, which runs arrange; that first lets syncOrder bring m_Order up to date, then sets
 * the bounds of each visible child and notes its place in m_Placed. The next run compares the
 * children with m_Placed to tell those moved from outside from those the bar put there itself.
 * m_Arranging is set meanwhile, so the bar's own SetBounds calls do not start another layout.
 */
#include "widgets/ToolBar.h"

#include "widgets/Panel.h"

#include <QPainter>

#include <algorithm>

namespace korvanta {

TToolBar::TToolBar(ComponentCore* Owner) : QWidget(), ControlCore(*this, Owner, true) {
    SetTabStop(false);
    SetBounds(0, 0, 150, 29);
    SetAlign(vcl::TAlign::alTop);
}

// m_Order may still name children that have left the bar, so its pointers are only compared with
// Controls until one matches. Children not yet in m_Order follow at the end.
std::vector<ControlCore*> TToolBar::orderedChildren() const {
    std::vector<ControlCore*> children;
    const auto isChild = [this](ControlCore* Control) {
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i) == Control)
                return true;
        return false;
    };
    for (ControlCore* child : m_Order)
        if (isChild(child))
            children.push_back(child);
    for (int i = 0; i < ControlCount(); ++i)
        if (std::find(children.begin(), children.end(), Controls(i)) == children.end())
            children.push_back(Controls(i));
    return children;
}

void TToolBar::syncOrder() {
    std::vector<ControlCore*> order = orderedChildren();
    // A stale entry could make a new control at the same address and place look already arranged.
    std::erase_if(m_Placed, [&](const auto& Entry) {
        return std::find(order.begin(), order.end(), Entry.first) == order.end();
    });
    for (int i = 0; i < ControlCount(); ++i) {
        ControlCore* child = Controls(i);
        const auto placed = m_Placed.find(child);
        if (placed != m_Placed.end() && placed->second == child->BoundsRect().topLeft())
            continue;
        // Taken out before the search, which could otherwise stop at the child itself. With
        // buttons at 0, 23 and 46, moving the last to Left 20 puts it before the one at 23.
        std::erase(order, child);
        const auto at = std::find_if(order.begin(), order.end(), [&](const ControlCore* Other) {
            return Other->Left() >= child->Left();
        });
        order.insert(at, child);
    }
    m_Order = std::move(order);
}

int TToolBar::ButtonCount() const {
    int count = 0;
    for (int i = 0; i < ControlCount(); ++i)
        count += dynamic_cast<TToolButton*>(Controls(i)) ? 1 : 0;
    return count;
}

TToolButton* TToolBar::Buttons(int Index) const {
    int i = 0;
    for (ControlCore* child : orderedChildren())
        if (auto* button = dynamic_cast<TToolButton*>(child); button && i++ == Index)
            return button;
    throw EListError::OutOfBounds(Index);
}

QRect TToolBar::InnerRect() const {
    return EdgeBordersInside(
        ClientRect().adjusted(m_BorderWidth, m_BorderWidth, -m_BorderWidth, -m_BorderWidth), m_EdgeBorders);
}

int TToolBar::arrange() {
    const QRect inner = InnerRect();
    int x = inner.left() + m_Indent;
    int y = inner.top();
    bool wrapNext = false;
    m_Arranging = true;
    syncOrder();
    for (ControlCore* child : m_Order) {
        // A hidden child takes no room but keeps its turn in m_Order for when it is shown again.
        if (!child->Visible())
            continue;
        auto* button = dynamic_cast<TToolButton*>(child);
        int width = child->Width();
        int height = child->Height();
        if (button) {
            height = m_ButtonHeight;
            // A button without a picture shows its caption instead, whole.
            if (!button->IsSeparator())
                width = m_ShowCaptions ? std::max(m_ButtonWidth, button->sizeHint().width())
                        : !button->HasImage() && !button->text().isEmpty()
                            ? std::max(m_ButtonWidth, button->CaptionWidth())
                            : m_ButtonWidth;
        }
        // The first child of a row never counts as beyond, so one wider than the bar leaves no
        // blank row. The + 1 is there because QRect::right() is left + width - 1: in an inner
        // width of 100 without indent, four buttons of 23 end at 92 and a fifth, which would end
        // at 115, wraps.
        const bool beyond = m_Wrapable && x > inner.left() + m_Indent && x + width > inner.right() + 1;
        if (wrapNext || beyond) {
            x = inner.left() + m_Indent;
            y += m_ButtonHeight;
        }
        child->SetBounds(x, y, width, height);
        m_Placed[child] = child->BoundsRect().topLeft();
        x += width;
        wrapNext = button && button->Wrap();
    }
    m_Arranging = false;
    return y + m_ButtonHeight - inner.top();
}

void TToolBar::AlignControls(ControlCore* Trigger, QRect& Rect) {
    Q_UNUSED(Trigger);
    if (m_Arranging)
        return;
    m_RowsHeight = arrange();
    Rect = QRect();
    // arrange has to have set m_RowsHeight by now, as AutoSizeExtent builds on it. A height that
    // already fits is left alone.
    if (AutoSize() && AutoSizeExtent().height() != Height())
        AdjustSize();
}

void TToolBar::ChildBoundsChanged() {
    if (!m_Arranging)
        Realign();
}

QSize TToolBar::AutoSizeExtent() const {
    return {Width(), m_RowsHeight + (Height() - InnerRect().height())};
}

void TToolBar::changed() {
    Realign();
    update();
}

void TToolBar::SetBorderWidth(int Value) {
    m_BorderWidth = std::max(0, Value);
    changed();
}

void TToolBar::SetButtonHeight(int Value) {
    m_ButtonHeight = std::max(1, Value);
    changed();
}

void TToolBar::SetButtonWidth(int Value) {
    m_ButtonWidth = std::max(1, Value);
    changed();
}

void TToolBar::SetEdgeBorders(vcl::TEdgeBorders Value) {
    m_EdgeBorders = Value;
    changed();
}

void TToolBar::SetEdgeInner(vcl::TEdgeStyle Value) {
    m_EdgeInner = Value;
    update();
}

void TToolBar::SetEdgeOuter(vcl::TEdgeStyle Value) {
    m_EdgeOuter = Value;
    update();
}

void TToolBar::SetFlat(bool Value) {
    m_Flat = Value;
    update();
}

void TToolBar::SetImages(TCustomImageList* Value) {
    m_Images = Value;
    changed();
}

void TToolBar::SetIndent(int Value) {
    m_Indent = std::max(0, Value);
    changed();
}

void TToolBar::SetList(bool Value) {
    m_List = Value;
    changed();
}

void TToolBar::SetShowCaptions(bool Value) {
    m_ShowCaptions = Value;
    changed();
    // A button whose bounds stay the same may still gain or lose its caption, so each child is
    // repainted.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Widget().update();
}

void TToolBar::SetTransparent(bool Value) {
    m_Transparent = Value;
    setAutoFillBackground(!Value);
    update();
}

void TToolBar::SetWrapable(bool Value) {
    m_Wrapable = Value;
    changed();
}

void TToolBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // InnerRect starts from this rectangle as well; the two have to change together, or the
    // children would no longer line up with the edges.
    const QRect rect = ClientRect().adjusted(m_BorderWidth, m_BorderWidth, -m_BorderWidth, -m_BorderWidth);
    DrawEdgeBorders(painter, rect, m_EdgeBorders, m_EdgeInner, m_EdgeOuter);
}

} // namespace korvanta
