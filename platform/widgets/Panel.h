#pragma once

#include "forms/CustomControl.h"

namespace korvanta {

// A panel (the class library's TPanel): a container drawn as an outer bevel, a border of Color
// BorderWidth wide, an inner bevel, the face in Color and the caption in the middle row, aligned
// as Alignment says. Aligned children sit inside bevels and border. Naming a panel whose caption
// is its old name names its caption too. A class deriving from it draws over that look in Paint
// (calling the panel's first).
class TPanel : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool FullRepaint READ FullRepaint WRITE SetFullRepaint)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)

public:
    explicit TPanel(ComponentCore* Owner = nullptr);

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    vcl::TBevelCut BevelInner() const { return m_BevelInner; }
    void SetBevelInner(vcl::TBevelCut Value);
    vcl::TBevelCut BevelOuter() const { return m_BevelOuter; }
    void SetBevelOuter(vcl::TBevelCut Value);
    // At least 1.
    int BevelWidth() const { return m_BevelWidth; }
    void SetBevelWidth(int Value);
    // bsSingle: a one-pixel frame in clWindowFrame around everything else.
    vcl::TBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);
    // At least 0.
    int BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int Value);
    // Kept for stored forms.
    bool FullRepaint() const { return m_FullRepaint; }
    void SetFullRepaint(bool Value) { m_FullRepaint = Value; }
    bool Locked() const { return m_Locked; }
    void SetLocked(bool Value) { m_Locked = Value; }
    bool ParentBackground() const { return m_ParentBackground; }
    void SetParentBackground(bool Value) { m_ParentBackground = Value; }

    // The client rectangle without frame, border and bevels: where aligned children go.
    QRect InnerRect() const;

protected:
    void Paint() override;
    bool CaptionFollowsName() const override { return true; }
    void AdjustClientRect(QRect& Rect) const override;

private:
    void lookChanged();

    vcl::TAlignment m_Alignment = vcl::TAlignment::taCenter;
    vcl::TBevelCut m_BevelInner = vcl::TBevelCut::bvNone;
    vcl::TBevelCut m_BevelOuter = vcl::TBevelCut::bvRaised;
    int m_BevelWidth = 1;
    vcl::TBorderStyle m_BorderStyle = vcl::TBorderStyle::bsNone;
    int m_BorderWidth = 0;
    bool m_FullRepaint = true;
    bool m_Locked = false;
    bool m_ParentBackground = true;
};

// The class library's Frame3D: Width rings along the inside of Rect, each with its top and left
// edge in TopColor and its right and bottom edge in BottomColor (the top-right and bottom-left
// corners take BottomColor); Rect leaves as the inside of the last ring.
void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width);

// The edges of a bar on the sides Borders names, each two lines: Outer along the outside, Inner
// a pixel further in (a lowered line is dark, a raised one light; esNone draws none).
void DrawEdgeBorders(QPainter& Painter, const QRect& Rect, vcl::TEdgeBorders Borders, vcl::TEdgeStyle Inner,
                     vcl::TEdgeStyle Outer);
// Rect without the two pixels of each edge Borders names.
QRect EdgeBordersInside(const QRect& Rect, vcl::TEdgeBorders Borders);

} // namespace korvanta
