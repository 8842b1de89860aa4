#pragma once

#include "drawing/CustomImageList.h"
#include "widgets/ToolButton.h"

#include <QWidget>

#include <map>
#include <vector>

namespace korvanta {

// A bar of tool buttons along the top of a window (the class library's TToolBar). It places its
// children in the order of their Left (a button put at Left 10000 lands last), from Indent on,
// buttons ButtonWidth x ButtonHeight, separators as wide as they are; with Wrapable a child that
// would reach past the right edge starts a new row, as does the one after a button with Wrap.
// AutoSize fits the height to the rows. The edges are drawn on the sides EdgeBorders names.
class TToolBar : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(korvanta::vcl::TEdgeBorders EdgeBorders READ EdgeBorders WRITE SetEdgeBorders)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeInner READ EdgeInner WRITE SetEdgeInner)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeOuter READ EdgeOuter WRITE SetEdgeOuter)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(korvanta::TCustomImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(bool List READ List WRITE SetList)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Wrapable READ Wrapable WRITE SetWrapable)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TToolBar(ComponentCore* Owner = nullptr);

    int ButtonCount() const;
    // The tool buttons in the bar's order; EListError outside 0 .. ButtonCount - 1.
    TToolButton* Buttons(int Index) const;

    int BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int Value);
    int ButtonHeight() const { return m_ButtonHeight; }
    void SetButtonHeight(int Value);
    int ButtonWidth() const { return m_ButtonWidth; }
    void SetButtonWidth(int Value);
    vcl::TEdgeBorders EdgeBorders() const { return m_EdgeBorders; }
    void SetEdgeBorders(vcl::TEdgeBorders Value);
    vcl::TEdgeStyle EdgeInner() const { return m_EdgeInner; }
    void SetEdgeInner(vcl::TEdgeStyle Value);
    vcl::TEdgeStyle EdgeOuter() const { return m_EdgeOuter; }
    void SetEdgeOuter(vcl::TEdgeStyle Value);
    bool Flat() const { return m_Flat; }
    void SetFlat(bool Value);
    // Not owned; null once the list is gone.
    TCustomImageList* Images() const { return m_Images; }
    void SetImages(TCustomImageList* Value);
    int Indent() const { return m_Indent; }
    void SetIndent(int Value);
    bool List() const { return m_List; }
    void SetList(bool Value);
    bool ShowCaptions() const { return m_ShowCaptions; }
    void SetShowCaptions(bool Value);
    bool Transparent() const { return m_Transparent; }
    void SetTransparent(bool Value);
    bool Wrapable() const { return m_Wrapable; }
    void SetWrapable(bool Value);

    // Where the children go: inside border and edges.
    QRect InnerRect() const;

protected:
    void AlignControls(ControlCore* Trigger, QRect& Rect) override;
    void ChildBoundsChanged() override;
    bool PlacesChildrenItself() const override { return true; }
    QSize AutoSizeExtent() const override;
    void paintEvent(QPaintEvent* Event) override;

private:
    friend class TToolButton;
    // Places the children; answers the height the rows take.
    int arrange();
    void changed();
    // The children in the bar's order.
    std::vector<ControlCore*> orderedChildren() const;
    // A child that is new or was moved from outside since the last arrangement takes its place
    // before the first child at or right of its Left.
    void syncOrder();

    int m_BorderWidth = 0;
    int m_ButtonHeight = 22;
    int m_ButtonWidth = 23;
    vcl::TEdgeBorders m_EdgeBorders = vcl::TEdgeBorder::ebTop;
    vcl::TEdgeStyle m_EdgeInner = vcl::TEdgeStyle::esRaised;
    vcl::TEdgeStyle m_EdgeOuter = vcl::TEdgeStyle::esLowered;
    bool m_Flat = false;
    QPointer<TCustomImageList> m_Images;
    int m_Indent = 0;
    bool m_List = false;
    bool m_ShowCaptions = false;
    bool m_Transparent = false;
    bool m_Wrapable = true;
    std::vector<ControlCore*> m_Order;
    // Where the last arrangement put each child.
    std::map<ControlCore*, QPoint> m_Placed;
    bool m_Arranging = false;
    int m_RowsHeight = 0;
};

} // namespace korvanta
