/*
 * Draws nested rectangular frames and builds a panel from them. Frame3D shrinks the caller's
 * rectangle as it paints, so TPanel::Paint can chain calls from the outside in and end at the
 * face. InnerRect works out the same insets without painting, and AdjustClientRect uses it to keep
 * children off the frames; a change to the insets in Paint or InnerRect needs the same change in
 * the other. DrawEdgeBorders and EdgeBordersInside are free helpers for bars with edges on chosen
 * sides.
 */
#include "widgets/Panel.h"

#include "drawing/ColorConvert.h"

#include <QPainter>

#include <optional>

namespace korvanta {

void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    // Stops once the rectangle is used up, so a Width too large for it paints nothing outside.
    for (int i = 0; i < Width && Rect.width() > 0 && Rect.height() > 0; ++i) {
        const QColor top = ToQColor(TopColor);
        const QColor bottom = ToQColor(BottomColor);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width() - 1, 1), top);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height() - 1), top);
        Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottom);
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottom);
        // Two rings on 185 x 41 leave 181 x 37.
        Rect.adjust(1, 1, -1, -1);
    }
}

void DrawEdgeBorders(QPainter& Painter, const QRect& Rect, vcl::TEdgeBorders Borders, vcl::TEdgeStyle Inner,
                     vcl::TEdgeStyle Outer) {
    const auto colorOf = [](vcl::TEdgeStyle Style, bool OuterLine) -> std::optional<QColor> {
        if (Style == vcl::TEdgeStyle::esNone)
            return std::nullopt;
        const bool dark = (Style == vcl::TEdgeStyle::esLowered) == OuterLine;
        return ToQColor(dark ? clBtnShadow : clBtnHighlight);
    };
    const QRect& r = Rect;
    const struct {
        vcl::TEdgeBorder Side;
        QRect OuterLine, InnerLine;
    } edges[] = {
        {vcl::TEdgeBorder::ebTop, QRect(r.left(), r.top(), r.width(), 1),
         QRect(r.left(), r.top() + 1, r.width(), 1)},
        {vcl::TEdgeBorder::ebBottom, QRect(r.left(), r.bottom() - 1, r.width(), 1),
         QRect(r.left(), r.bottom(), r.width(), 1)},
        {vcl::TEdgeBorder::ebLeft, QRect(r.left(), r.top(), 1, r.height()),
         QRect(r.left() + 1, r.top(), 1, r.height())},
        {vcl::TEdgeBorder::ebRight, QRect(r.right() - 1, r.top(), 1, r.height()),
         QRect(r.right(), r.top(), 1, r.height())},
    };
    // Sides are painted in table order, so left and right cover the corner pixels of top and
    // bottom.
    for (const auto& edge : edges) {
        if (!Borders.testFlag(edge.Side))
            continue;
        if (const auto outer = colorOf(Outer, true))
            Painter.fillRect(edge.OuterLine, *outer);
        if (const auto inner = colorOf(Inner, false))
            Painter.fillRect(edge.InnerLine, *inner);
    }
}

// Two pixels go for each named side whatever its edge styles: 100 x 30 at 0, 0 with top and left
// becomes 98 x 28 at 2, 2.
QRect EdgeBordersInside(const QRect& Rect, vcl::TEdgeBorders Borders) {
    const auto edge = [Borders](vcl::TEdgeBorder Side) { return Borders.testFlag(Side) ? 2 : 0; };
    return Rect.adjusted(edge(vcl::TEdgeBorder::ebLeft), edge(vcl::TEdgeBorder::ebTop),
                         -edge(vcl::TEdgeBorder::ebRight), -edge(vcl::TEdgeBorder::ebBottom));
}

namespace {

// The light and dark edge of a bevel: raised is light above, lowered dark above.
std::pair<TColor, TColor> panelBevelColors(vcl::TBevelCut Bevel) {
    if (Bevel == vcl::TBevelCut::bvLowered)
        return {clBtnShadow, clBtnHighlight};
    return {clBtnHighlight, clBtnShadow};
}

} // namespace

TPanel::TPanel(ComponentCore* Owner) : TCustomControl(Owner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    // A repaint is enough, since alignment moves the caption and leaves InnerRect as it was.
    Invalidate();
}

void TPanel::SetBevelInner(vcl::TBevelCut Value) {
    m_BevelInner = Value;
    lookChanged();
}

void TPanel::SetBevelOuter(vcl::TBevelCut Value) {
    m_BevelOuter = Value;
    lookChanged();
}

void TPanel::SetBevelWidth(int Value) {
    m_BevelWidth = std::max(1, Value);
    lookChanged();
}

void TPanel::SetBorderStyle(vcl::TBorderStyle Value) {
    m_BorderStyle = Value;
    lookChanged();
}

void TPanel::SetBorderWidth(int Value) {
    m_BorderWidth = std::max(0, Value);
    lookChanged();
}

void TPanel::lookChanged() {
    // The setters that end here change values InnerRect is made of, so children have to be placed
    // anew besides the repaint.
    Realign();
    Invalidate();
}

QRect TPanel::InnerRect() const {
    QRect rect = ClientRect();
    if (m_BorderStyle == vcl::TBorderStyle::bsSingle)
        rect.adjust(1, 1, -1, -1);
    // With bsSingle, BorderWidth 3 and just an outer bevel of width 1, each side loses 1 + 3 + 1
    // pixels: 185 x 41 becomes 175 x 31.
    int inset = m_BorderWidth;
    if (m_BevelOuter != vcl::TBevelCut::bvNone)
        inset += m_BevelWidth;
    if (m_BevelInner != vcl::TBevelCut::bvNone)
        inset += m_BevelWidth;
    return rect.adjusted(inset, inset, -inset, -inset);
}

void TPanel::AdjustClientRect(QRect& Rect) const {
    Rect = Rect.intersected(InnerRect());
}

void TPanel::Paint() {
    // The canvas must hold a painter at this point, so Paint has to run within painting.
    QPainter& painter = *Canvas()->Painter();
    QRect rect = ClientRect();
    if (m_BorderStyle == vcl::TBorderStyle::bsSingle)
        Frame3D(painter, rect, clWindowFrame, clWindowFrame, 1);
    if (m_BevelOuter != vcl::TBevelCut::bvNone) {
        const auto [top, bottom] = panelBevelColors(m_BevelOuter);
        Frame3D(painter, rect, top, bottom, m_BevelWidth);
    }
    // One colour for both edges gives a plain band, and a BorderWidth of 0 draws nothing. The call
    // must stay between the two bevels, as each one starts where the last left rect.
    Frame3D(painter, rect, Color(), Color(), m_BorderWidth);
    if (m_BevelInner != vcl::TBevelCut::bvNone) {
        const auto [top, bottom] = panelBevelColors(m_BevelInner);
        Frame3D(painter, rect, top, bottom, m_BevelWidth);
    }
    if (Text().isEmpty())
        return;
    painter.setPen(ToQColor(Font()->Color()));
    painter.setFont(font());
    // The 2 pixels keep a left or right aligned caption off the innermost frame.
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(HorizontalAlignment(m_Alignment) | Qt::AlignVCenter),
                     Text());
}

} // namespace korvanta
