#pragma once

#include "charts/ChartProjection.h"
#include "charts/ChartSeries.h"
#include "widgets/Panel.h"

#include <QColor>
#include <QImage>
#include <QRandomGenerator>

#include <functional>
#include <vector>

// The chart engine: a chart control with title, legend, three walls, five axes, a gradient or back
// image, margins, the 3D view (oblique, or turned in space), zoom and panning, and its series (ChartSeries.h). Draws on
// any QPainter (Draw), so prints and the pick forms' cell charts use it without showing it.
namespace korvanta::graphics {

class TChart;

using TChartNotifyEvent = std::function<void(TChart* Sender)>;
using TChartAllowScrollEvent =
    std::function<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;
using TChartClickAxisEvent =
    std::function<void(TChart* Sender, TChartAxis* Axis, Qt::MouseButton Button, int X, int Y)>;
using TChartClickBackgroundEvent = std::function<void(TChart* Sender, Qt::MouseButton Button, int X, int Y)>;
using TChartClickSeriesEvent = std::function<void(TChart* Sender, TChartSeries* Series, int ValueIndex,
                                                  Qt::MouseButton Button, int X, int Y)>;
using TChartAxisLabelEvent =
    std::function<void(TChartAxis* Sender, TChartSeries* Series, int ValueIndex, QString& LabelText)>;
using TChartLegendTextEvent = std::function<void(TChart* Sender, int Index, QString& LegendText)>;
// Called before each label value after the first: LabelValue may be changed, Stop ends the labels.
using TChartNextAxisLabelEvent =
    std::function<void(TChartAxis* Sender, int LabelIndex, double& LabelValue, bool& Stop)>;
using TChartMouseWheelEvent =
    std::function<void(TChart* Sender, int WheelDelta, const QPoint& MousePos, bool& Handled)>;

class TChart : public TPanel {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TChartTitle* Title READ Title)
    Q_PROPERTY(korvanta::graphics::TChartLegend* Legend READ Legend)
    Q_PROPERTY(korvanta::graphics::TChartWall* LeftWall READ LeftWall)
    Q_PROPERTY(korvanta::graphics::TChartWall* BottomWall READ BottomWall)
    Q_PROPERTY(korvanta::graphics::TChartWall* BackWall READ BackWall)
    Q_PROPERTY(korvanta::graphics::TChartAxis* LeftAxis READ LeftAxis)
    Q_PROPERTY(korvanta::graphics::TChartAxis* TopAxis READ TopAxis)
    Q_PROPERTY(korvanta::graphics::TChartAxis* RightAxis READ RightAxis)
    Q_PROPERTY(korvanta::graphics::TChartAxis* BottomAxis READ BottomAxis)
    Q_PROPERTY(korvanta::graphics::TChartAxis* DepthAxis READ DepthAxis)
    Q_PROPERTY(korvanta::graphics::TView3DOptions* View3DOptions READ View3DOptions)
    Q_PROPERTY(korvanta::graphics::TChartGradient* Gradient READ Gradient)
    Q_PROPERTY(bool View3D READ View3D WRITE SetView3D)
    Q_PROPERTY(int Chart3DPercent READ Chart3DPercent WRITE SetChart3DPercent)
    Q_PROPERTY(bool View3DWalls READ View3DWalls WRITE SetView3DWalls)
    Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
    Q_PROPERTY(korvanta::graphics::TPanningMode AllowPanning READ AllowPanning WRITE SetAllowPanning)
    Q_PROPERTY(bool AllowZoom READ AllowZoom WRITE SetAllowZoom)
    Q_PROPERTY(bool AnimatedZoom READ AnimatedZoom WRITE SetAnimatedZoom)
    Q_PROPERTY(int AnimatedZoomSteps READ AnimatedZoomSteps WRITE SetAnimatedZoomSteps)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool BackImageInside READ BackImageInside WRITE SetBackImageInside)
    Q_PROPERTY(korvanta::graphics::TTeeBackImageMode BackImageMode READ BackImageMode WRITE SetBackImageMode)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int SeriesCount READ SeriesCount STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnAfterDraw OnAllowScroll OnBeforeDrawAxes OnBeforeDrawSeries OnClickAxis OnClickBackground"
                " OnClickLegend OnClickSeries OnGetAxisLabel OnGetLegendText OnGetNextAxisLabel OnMouseWheel")

public:
    explicit TChart(ComponentCore* Owner = nullptr);
    ~TChart() override;

    TChartTitle* Title() const { return FTitle; }
    TChartLegend* Legend() const { return FLegend; }
    TChartWall* LeftWall() const { return FLeftWall; }
    TChartWall* BottomWall() const { return FBottomWall; }
    TChartWall* BackWall() const { return FBackWall; }
    TChartAxis* LeftAxis() const { return FLeftAxis; }
    TChartAxis* TopAxis() const { return FTopAxis; }
    TChartAxis* RightAxis() const { return FRightAxis; }
    TChartAxis* BottomAxis() const { return FBottomAxis; }
    TChartAxis* DepthAxis() const { return FDepthAxis; }
    TView3DOptions* View3DOptions() const { return FView3DOptions; }
    TChartGradient* Gradient() const { return FGradient; }
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value) { set(FView3D, Value); }
    // The depth in percent of the plot's width.
    int Chart3DPercent() const { return FChart3DPercent; }
    void SetChart3DPercent(int Value) { set(FChart3DPercent, Value); }
    bool View3DWalls() const { return FView3DWalls; }
    void SetView3DWalls(bool Value) { set(FView3DWalls, Value); }
    bool AxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { set(FAxisVisible, Value); }
    TPanningMode AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
    bool AllowZoom() const { return FAllowZoom; }
    void SetAllowZoom(bool Value) { FAllowZoom = Value; }
    bool AnimatedZoom() const { return FAnimatedZoom; }
    void SetAnimatedZoom(bool Value) { FAnimatedZoom = Value; }
    int AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
    void SetAnimatedZoomSteps(int Value) { FAnimatedZoomSteps = Value; }
    // The plot's colour where no back wall fills it; clNone: none.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { set(FBackColor, Value); }
    // An empty image: none.
    const QImage& BackImage() const { return FBackImage; }
    void SetBackImage(const QImage& Value);
    // Inside: the back image fills the plot only, else the whole chart.
    bool BackImageInside() const { return FBackImageInside; }
    void SetBackImageInside(bool Value) { set(FBackImageInside, Value); }
    TTeeBackImageMode BackImageMode() const { return FBackImageMode; }
    void SetBackImageMode(TTeeBackImageMode Value) { set(FBackImageMode, Value); }
    int MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(int Value) { set(FMarginBottom, Value); }
    int MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(int Value) { set(FMarginLeft, Value); }
    int MarginRight() const { return FMarginRight; }
    void SetMarginRight(int Value) { set(FMarginRight, Value); }
    int MarginTop() const { return FMarginTop; }
    void SetMarginTop(int Value) { set(FMarginTop, Value); }

    // What random values the chart's fillers draw (demonstration values, colours per point) come
    // from; seeded from the system, tests seed it themselves.
    QRandomGenerator& Random() { return FRandom; }

    // --- series ---
    int SeriesCount() const { return int(FSeries.size()); }
    // Raises EListError outside 0..SeriesCount-1.
    TChartSeries* Series(int Index) const;
    // Appends Series (taken from any other chart).
    void AddSeries(TChartSeries* Series);
    // Takes Series out of the list; it stays with its owner.
    void RemoveSeries(TChartSeries* Series);
    // Takes every series out and frees it.
    void FreeAllSeries();
    int SeriesIndexOf(const TChartSeries* Series) const;

    // --- drawing ---
    // Draws the whole chart into Rect, raising OnBeforeDrawAxes, OnBeforeDrawSeries and OnAfterDraw.
    void Draw(QPainter& Painter, const QRect& Rect);
    // Lays the chart out for Rect without drawing: axis ranges and positions for the hit tests.
    void CalcLayout(const QRect& Rect);
    // The plot rectangle of the last layout (in 3D the front face, as the axes place values on it;
    // in the turned view the projection shows it turned).
    QRectF ChartRect() const { return FChartRect; }
    // The 3D offset of the back face in the last layout (at the plot's centre); (0, 0) in 2D.
    QPointF Depth() const { return FDepth; }
    // How the last layout shows the plot's box on the screen.
    const TChartProjection& Projection() const { return FProjection; }
    QRect LegendRect() const { return FLegendRect; }
    // The legend entries: series titles or, for one series by points, its labels.
    QStringList LegendItems() const;

    // Gives the axes back what they had before the first zoom (what a drag up-left does).
    void UndoZoom();
    // Zooms the horizontal and vertical axes to the values under the pixel rectangle.
    void ZoomRect(const QRect& Rect);

    // The axis whose labels or line lie near (X, Y); null for none. Points of the front face (the
    // projection's Unmap of a screen point).
    TChartAxis* AxisAt(int X, int Y) const;
    // The top series with a point under (X, Y); ValueIndex its point. Points of the front face.
    TChartSeries* SeriesAt(int X, int Y, int& ValueIndex) const;

    TChartNotifyEvent OnAfterDraw;
    TChartAllowScrollEvent OnAllowScroll;
    TChartNotifyEvent OnBeforeDrawAxes;
    TChartNotifyEvent OnBeforeDrawSeries;
    TChartClickAxisEvent OnClickAxis;
    TChartClickBackgroundEvent OnClickBackground;
    TChartClickBackgroundEvent OnClickLegend;
    TChartClickSeriesEvent OnClickSeries;
    TChartAxisLabelEvent OnGetAxisLabel;
    TChartLegendTextEvent OnGetLegendText;
    TChartNextAxisLabelEvent OnGetNextAxisLabel;
    TChartMouseWheelEvent OnMouseWheel;

    // Schedules a repaint; what every part and series change calls.
    void Invalidate();

protected:
    void Paint() override;
    bool CaptionFollowsName() const override { return false; }
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    template <class T> void set(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }
    template <class T> T* part(T* Part) {
        Part->OnChange = [this](QObject*) { Invalidate(); };
        return Part;
    }
    QRect layoutArea() const;
    void drawBackground(QPainter& Painter, const QRect& Rect) const;
    void drawTitle(QPainter& Painter) const;
    // The legend's texts with, into Colors, the colour of each one's box.
    QStringList legendEntries(std::vector<QColor>* Colors) const;
    void drawLegend(QPainter& Painter) const;
    void drawWalls(QPainter& Painter) const;
    // An axis label: its place along the axis in pixels and its text.
    struct TAxisLabel {
        double Position;
        QString Text;
    };
    // The axis' grid, line and ticks, or (Labels) its labels.
    void drawAxis(QPainter& Painter, const TChartAxis& Axis, bool Labels) const;
    void drawAxisLabels(QPainter& Painter, const TChartAxis& Axis, const std::vector<TAxisLabel>& labels,
                        double line, int direction) const;
    void drawBackImage(QPainter& Painter, const QRect& Rect) const;
    void pan(const QPoint& From, const QPoint& To);

    TChartTitle* FTitle;
    TChartLegend* FLegend;
    TChartWall* FLeftWall;
    TChartWall* FBottomWall;
    TChartWall* FBackWall;
    TChartAxis* FLeftAxis;
    TChartAxis* FTopAxis;
    TChartAxis* FRightAxis;
    TChartAxis* FBottomAxis;
    TChartAxis* FDepthAxis;
    TView3DOptions* FView3DOptions;
    TChartGradient* FGradient;
    bool FView3D = true;
    int FChart3DPercent = 15;
    bool FView3DWalls = true;
    bool FAxisVisible = true;
    TPanningMode FAllowPanning = TPanningMode::pmBoth;
    bool FAllowZoom = true;
    bool FAnimatedZoom = false;
    int FAnimatedZoomSteps = 8;
    TColor FBackColor = clNone;
    QImage FBackImage;
    bool FBackImageInside = false;
    TTeeBackImageMode FBackImageMode = TTeeBackImageMode::pbmStretch;
    int FMarginBottom = 4;
    int FMarginLeft = 3;
    int FMarginRight = 3;
    int FMarginTop = 4;
    std::vector<TChartSeries*> FSeries;
    QRandomGenerator FRandom{QRandomGenerator::system()->generate()};

    // The last layout.
    QRect FRect;
    QRectF FChartRect;
    QPointF FDepth;
    TChartProjection FProjection;
    QRect FTitleRect;
    QRect FLegendRect;
    // The legend's texts and box colours, as the layout found them.
    QStringList FLegendTexts;
    std::vector<QColor> FLegendColors;
    // A chart of pies alone shows no walls and axes.
    bool FPieOnly = false;

    // The axes as they were before the first zoom, for UndoZoom.
    struct ZoomState {
        bool Automatic;
        bool AutomaticMinimum;
        bool AutomaticMaximum;
        double Minimum;
        double Maximum;
    };
    std::vector<ZoomState> FZoomSaved;

    // The mouse drag of zoom and panning.
    QPoint FDragStart;
    QPoint FDragLast;
    Qt::MouseButton FDragButton = Qt::NoButton;
};

} // namespace korvanta::graphics
