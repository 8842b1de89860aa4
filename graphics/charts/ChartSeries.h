#pragma once

#include "charts/ChartParts.h"
#include "core/Component.h"

#include <QRectF>
#include <QVector>

#include <vector>

// The series of the chart engine: the common part (values, labels and colours per point, the two
// value lists, marks) and the five kinds a chart draws. A series is a component of the chart's
// owner and draws in the chart it is added to (TChart::AddSeries).
namespace korvanta::graphics {

class TChart;
class TChartProjection;
class TChartSeries;

// One list of values of a series (its X or its Y values). Order loAscending or loDescending keeps
// the points sorted by this list as they are added.
class TChartValueList : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(korvanta::graphics::TChartListOrder Order READ Order WRITE SetOrder)
    Q_PROPERTY(QString ValueSource READ ValueSource WRITE SetValueSource)
    Q_PROPERTY(double Multiplier READ Multiplier WRITE SetMultiplier)
    Q_PROPERTY(double TempValue READ TempValue WRITE SetTempValue)
    Q_PROPERTY(int Count READ Count STORED false)
    Q_PROPERTY(double Total READ Total STORED false)
    Q_PROPERTY(double TotalABS READ TotalABS STORED false)
    Q_PROPERTY(double MaxValue READ MaxValue STORED false)
    Q_PROPERTY(double MinValue READ MinValue STORED false)

public:
    TChartValueList(TChartSeries* Owner, const QString& Name);

    QString Name() const { return FName; }
    void SetName(const QString& Value) { Change(FName, Value); }
    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool Value) { Change(FDateTime, Value); }
    TChartListOrder Order() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { Change(FOrder, Value); }
    QString ValueSource() const { return FValueSource; }
    void SetValueSource(const QString& Value) { Change(FValueSource, Value); }
    double Multiplier() const { return FMultiplier; }
    void SetMultiplier(double Value) { Change(FMultiplier, Value); }
    double TempValue() const { return FTempValue; }
    void SetTempValue(double Value) { FTempValue = Value; }

    int Count() const { return int(FValues.size()); }
    // Raises EListError outside 0..Count-1.
    double Value(int Index) const;
    void SetValue(int Index, double Value);
    double First() const { return Value(0); }
    double Last() const { return Value(Count() - 1); }
    double Total() const;
    double TotalABS() const;
    // 0 for an empty list.
    double MaxValue() const;
    double MinValue() const;
    // The first index holding Value; -1 when none does.
    int Locate(double Value) const;
    // Removes the point Index of the whole series.
    void Delete(int Index);
    // Sorts the series' points by this list in its Order (nothing for loNone).
    void Sort();
    // Moves the first value to the end (the series' points with it).
    void Scroll();

    const QVector<double>& Values() const { return FValues; }

private:
    friend class TChartSeries;
    TChartSeries* FSeries;
    QString FName;
    bool FDateTime = false;
    TChartListOrder FOrder = TChartListOrder::loNone;
    QString FValueSource;
    double FMultiplier = 1;
    double FTempValue = 0;
    QVector<double> FValues;
};

class TSeriesMarks : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::graphics::TChartPen* Arrow READ Arrow)
    Q_PROPERTY(int ArrowLength READ ArrowLength WRITE SetArrowLength)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool Clip READ Clip WRITE SetClip)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TChartPen* Frame READ Frame)
    Q_PROPERTY(korvanta::graphics::TSeriesMarksStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TSeriesMarks(QObject* Parent = nullptr);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }
    TChartPen* Arrow() const { return FArrow; }
    int ArrowLength() const { return FArrowLength; }
    void SetArrowLength(int Value) { Change(FArrowLength, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { Change(FBackColor, Value); }
    bool Clip() const { return FClip; }
    void SetClip(bool Value) { Change(FClip, Value); }
    TFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value) { Change(FStyle, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { Change(FTransparent, Value); }

private:
    bool FVisible = false;
    TChartPen* FArrow;
    int FArrowLength = 8;
    TColor FBackColor = 0xCCFFFF;
    bool FClip = false;
    TFont* FFont;
    TChartPen* FFrame;
    TSeriesMarksStyle FStyle = TSeriesMarksStyle::smsLabel;
    bool FTransparent = false;
};

// The point marker of a line series. Style holds the engine's ordinal: 0 rectangle, 1 circle,
// 2 triangle, 3 down triangle, 4 cross, 5 diagonal cross, 6 star, 7 diamond, 8 small dot.
class TSeriesPointer : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBrush* Brush READ Brush)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(bool InflateMargins READ InflateMargins WRITE SetInflateMargins)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(korvanta::graphics::TChartPen* Pen READ Pen)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TSeriesPointer(QObject* Parent = nullptr);

    // clDefault: the point's colour.
    TBrush* Brush() const { return FBrush; }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { Change(FDark3D, Value); }
    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value) { Change(FDraw3D, Value); }
    int HorizSize() const { return FHorizSize; }
    void SetHorizSize(int Value) { Change(FHorizSize, Value); }
    bool InflateMargins() const { return FInflateMargins; }
    void SetInflateMargins(bool Value) { Change(FInflateMargins, Value); }
    int Style() const { return FStyle; }
    void SetStyle(int Value) { Change(FStyle, Value); }
    TChartPen* Pen() const { return FPen; }
    int VertSize() const { return FVertSize; }
    void SetVertSize(int Value) { Change(FVertSize, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }

    // The marker centred on Center, filled with Color.
    void Draw(QPainter& Painter, const QPointF& Center, const QColor& Color) const;

private:
    TBrush* FBrush;
    bool FDark3D = true;
    bool FDraw3D = true;
    int FHorizSize = 4;
    bool FInflateMargins = true;
    int FStyle = 0;
    TChartPen* FPen;
    int FVertSize = 4;
    bool FVisible = false;
};

// What every series shares: title, colour, axes, the points (X and Y value, label, colour), marks.
class TChartSeries : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int SeriesColor READ SeriesColor WRITE SetSeriesColor)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool ColorEachPoint READ ColorEachPoint WRITE SetColorEachPoint)
    Q_PROPERTY(bool ShowInLegend READ ShowInLegend WRITE SetShowInLegend)
    Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(QString PercentFormat READ PercentFormat WRITE SetPercentFormat)
    Q_PROPERTY(korvanta::graphics::THorizAxis HorizAxis READ HorizAxis WRITE SetHorizAxis)
    Q_PROPERTY(korvanta::graphics::TVertAxis VertAxis READ VertAxis WRITE SetVertAxis)
    Q_PROPERTY(korvanta::graphics::TChartValueList* XValues READ XValues)
    Q_PROPERTY(korvanta::graphics::TChartValueList* YValues READ YValues)
    Q_PROPERTY(korvanta::graphics::TSeriesMarks* Marks READ Marks)
    Q_PROPERTY(bool CalcVisiblePoints READ CalcVisiblePoints WRITE SetCalcVisiblePoints)
    Q_PROPERTY(bool DrawBetweenPoints READ DrawBetweenPoints WRITE SetDrawBetweenPoints)
    Q_PROPERTY(bool AllowSinglePoint READ AllowSinglePoint WRITE SetAllowSinglePoint)
    Q_PROPERTY(bool HasZValues READ HasZValues WRITE SetHasZValues)
    Q_PROPERTY(int ZOrder READ ZOrder WRITE SetZOrder)
    Q_PROPERTY(int StartZ READ StartZ WRITE SetStartZ STORED false)
    Q_PROPERTY(int MiddleZ READ MiddleZ WRITE SetMiddleZ STORED false)
    Q_PROPERTY(int EndZ READ EndZ WRITE SetEndZ STORED false)
    Q_PROPERTY(int Count READ Count STORED false)

public:
    explicit TChartSeries(ComponentCore* Owner = nullptr);
    ~TChartSeries() override;

    TChart* ParentChart() const { return FChart; }
    // Moves the series to Chart's list (null: out of any).
    void SetParentChart(TChart* Chart);

    TColor SeriesColor() const { return FSeriesColor; }
    // Every point takes the new colour too.
    void SetSeriesColor(TColor Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value) { set(FActive, Value); }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { set(FTitle, Value); }
    bool ColorEachPoint() const { return FColorEachPoint; }
    void SetColorEachPoint(bool Value) { set(FColorEachPoint, Value); }
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value) { set(FShowInLegend, Value); }
    QString ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString& Value) { set(FValueFormat, Value); }
    QString PercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const QString& Value) { set(FPercentFormat, Value); }
    THorizAxis HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value) { set(FHorizAxis, Value); }
    TVertAxis VertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value) { set(FVertAxis, Value); }
    TChartValueList* XValues() const { return FXValues; }
    TChartValueList* YValues() const { return FYValues; }
    TSeriesMarks* Marks() const { return FMarks; }
    bool CalcVisiblePoints() const { return FCalcVisiblePoints; }
    void SetCalcVisiblePoints(bool Value) { set(FCalcVisiblePoints, Value); }
    bool DrawBetweenPoints() const { return FDrawBetweenPoints; }
    void SetDrawBetweenPoints(bool Value) { set(FDrawBetweenPoints, Value); }
    bool AllowSinglePoint() const { return FAllowSinglePoint; }
    void SetAllowSinglePoint(bool Value) { set(FAllowSinglePoint, Value); }
    bool HasZValues() const { return FHasZValues; }
    void SetHasZValues(bool Value) { set(FHasZValues, Value); }
    int ZOrder() const { return FZOrder; }
    void SetZOrder(int Value) { set(FZOrder, Value); }
    // The series' place in the depth, in pixels from the front; the chart draws every series at
    // the whole depth, so these are kept only.
    int StartZ() const { return FStartZ; }
    void SetStartZ(int Value) { FStartZ = Value; }
    int MiddleZ() const { return FMiddleZ; }
    void SetMiddleZ(int Value) { FMiddleZ = Value; }
    int EndZ() const { return FEndZ; }
    void SetEndZ(int Value) { FEndZ = Value; }
    bool HasParent() const { return FChart != nullptr; }

    // --- points ---
    int Count() const { return FXValues->Count(); }
    // Adds a point and returns its index, which an ordered value list decides; clDefault takes the
    // series colour. AddX puts the value on X and the next index on Y; AddY the reverse.
    int AddXY(double X, double Y, const QString& Label = {}, TColor Color = clDefault);
    int AddY(double Y, const QString& Label = {}, TColor Color = clDefault);
    int AddX(double X, const QString& Label = {}, TColor Color = clDefault);
    int Add(double Y, const QString& Label = {}, TColor Color = clDefault) { return AddY(Y, Label, Color); }
    void Clear();
    // Raises EListError outside 0..Count-1.
    void Delete(int Index);
    QString XLabel(int Index) const;
    void SetXLabel(int Index, const QString& Value);
    TColor ValueColor(int Index) const;
    void SetValueColor(int Index, TColor Value);
    // The colour a point is drawn in.
    QColor PointColor(int Index) const;
    // The text of point Index's mark in the marks' style.
    QString ValueMarkText(int Index) const;
    QString ValueToText(double Value) const;

    double MaxXValue() const { return FXValues->MaxValue(); }
    double MinXValue() const { return FXValues->MinValue(); }
    double MaxYValue() const { return FYValues->MaxValue(); }
    double MinYValue() const { return FYValues->MinValue(); }
    // No series holds Z values.
    double MaxZValue() const { return 0; }
    double MinZValue() const { return 0; }
    // Points are never null here; raises EListError outside the list.
    bool IsNull(int Index) const;
    // Left to right unless the horizontal axis is inverted.
    bool DrawValuesForward() const;
    bool DrawSeriesForward(int ValueIndex) const;
    // The legend entries of the series are its points.
    int CountLegendItems() const { return Count(); }
    int LegendToValueIndex(int LegendIndex) const { return LegendIndex; }
    TColor LegendItemColor(int LegendIndex) const;
    QString LegendString(int LegendIndex) const;
    // The points whose X lies in the horizontal axis' range, and the first and last of them (-1
    // for none).
    int VisibleCount() const;
    int FirstValueIndex() const;
    int LastValueIndex() const;
    // The widest mark text in pixels of the marks' font.
    int MaxMarkWidth() const;
    double GetOriginValue(int Index) const { return FYValues->Value(Index); }
    double GetMarkValue(int Index) const { return FYValues->Value(Index); }
    QString XValueToText(double Value) const;
    QString YValueToText(double Value) const;
    // Legend item Index drawn into Rect: its colour box, and with DrawLegend its text beside it.
    void DrawLegendShape(QPainter& Painter, int Index, const QRect& Rect) const;
    void DrawLegend(QPainter& Painter, int Index, const QRect& Rect) const;

    // The axes the series is drawn against.
    TChartAxis* GetHorizAxis() const;
    TChartAxis* GetVertAxis() const;
    // Screen positions in the chart's last layout.
    double CalcXPos(int Index) const;
    double CalcYPos(int Index) const;
    double CalcXPosValue(double Value) const;
    double CalcYPosValue(double Value) const;
    // Along the axis of the values (the vertical one but for horizontal bars).
    double CalcPosValue(double Value) const;
    double CalcXSizeValue(double Value) const;
    double CalcYSizeValue(double Value) const;
    double XScreenToValue(double Position) const;
    double YScreenToValue(double Position) const;
    // The point under (X, Y) in the chart's last layout; -1 for none.
    virtual int Clicked(int X, int Y) const;
    // Whether the series places its points at whole steps along that axis (bars along their base),
    // so the axis takes the exact range and no rounding.
    virtual bool IsCategoryAxis(bool Horizontal) const {
        Q_UNUSED(Horizontal);
        return false;
    }
    // The texts such an axis shows for the series: how many, each one's place along the axis (a
    // value) and its text; by default one per point, the point's X and label.
    virtual int CategoryCount() const { return Count(); }
    virtual double CategoryPosition(int Index) const;
    virtual QString CategoryLabel(int Index) const { return XLabel(Index); }
    // Whether the axis shows Other's texts beside this series' own (bars that take places of
    // their own along the axis).
    virtual bool SharesCategoryLabels(const TChartSeries& Other) const {
        Q_UNUSED(Other);
        return false;
    }
    // Whether the series spans a range on its axes (a series without points does not).
    virtual bool HasExtent() const { return Count() > 0; }
    // Whether this kind uses the axes (the pie does not).
    virtual bool UsesAxes() const { return true; }
    // The axis ranges the series needs: X along the horizontal axis, Y along the vertical one.
    virtual void CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const;
    // Draws the series into the chart's plot, its box seen as View shows it.
    virtual void Draw(QPainter& Painter, const TChartProjection& View) const = 0;
    // The smallest value above 0 along that axis (X along the horizontal one); 0 for none.
    virtual double LeastPositiveValue(bool Horizontal) const;
    // Whether point Index can be shown: a logarithmic axis shows no value of 0 or below, and the
    // series leaves such a point out (a line breaks there).
    bool ValueShown(int Index) const;
    // Reports once in the series' life, as a warning, that it has points a logarithmic axis cannot
    // show (the chart asks at every drawing); Clear lets it report again.
    void ReportHiddenValues() const;
    // Draws the marks of the visible points.
    void DrawMarks(QPainter& Painter) const;
    // Where point Index's mark hangs: its top centre.
    virtual QPointF MarkPosition(int Index) const;

    // Sorts the points by X or Y value (the list's order); one per call.
    void SortByList(const TChartValueList& List);

protected:
    template <class T> void set(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Repaint();
    }
    void Repaint() const;
    // How the chart keeps its series list; only the chart calls it.
    friend class TChart;
    TChart* FChart = nullptr;

private:
    friend class TChartValueList;
    int insertPoint(double X, double Y, const QString& Label, TColor Color);
    void removePoint(int Index);
    void movePoint(int From, int To);

    TColor FSeriesColor = clRed;
    bool FActive = true;
    QString FTitle;
    bool FColorEachPoint = false;
    bool FShowInLegend = true;
    QString FValueFormat = QStringLiteral("#,##0.###");
    QString FPercentFormat = QStringLiteral("##0.## %");
    THorizAxis FHorizAxis = THorizAxis::aBottomAxis;
    TVertAxis FVertAxis = TVertAxis::aLeftAxis;
    TChartValueList* FXValues;
    TChartValueList* FYValues;
    TSeriesMarks* FMarks;
    bool FCalcVisiblePoints = true;
    bool FDrawBetweenPoints = true;
    bool FAllowSinglePoint = true;
    bool FHasZValues = false;
    int FZOrder = -1;
    int FStartZ = 0;
    int FMiddleZ = 0;
    int FEndZ = 0;
    QStringList FLabels;
    QVector<TColor> FColors;
    mutable bool FHiddenValuesReported = false;
};

class TLineSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TChartPen* LinePen READ LinePen)
    Q_PROPERTY(korvanta::TBrush* LineBrush READ LineBrush)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs)
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs)
    Q_PROPERTY(korvanta::graphics::TSeriesPointer* Pointer READ Pointer)

public:
    explicit TLineSeries(ComponentCore* Owner = nullptr);

    // Its colour clDefault: the series colour.
    TChartPen* LinePen() const { return FLinePen; }
    TBrush* LineBrush() const { return FLineBrush; }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { set(FDark3D, Value); }
    bool Stairs() const { return FStairs; }
    void SetStairs(bool Value) { set(FStairs, Value); }
    bool InvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { set(FInvertedStairs, Value); }
    TSeriesPointer* Pointer() const { return FPointer; }

    void Draw(QPainter& Painter, const TChartProjection& View) const override;

private:
    TChartPen* FLinePen;
    TBrush* FLineBrush;
    bool FDark3D = true;
    bool FStairs = false;
    bool FInvertedStairs = false;
    TSeriesPointer* FPointer;
};

// Vertical bars; THorizBarSeries lays the same bars along the vertical axis.
class TCustomBarSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TChartPen* BarPen READ BarPen)
    Q_PROPERTY(korvanta::TBrush* BarBrush READ BarBrush)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(korvanta::graphics::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(korvanta::graphics::TMultiBar MultiBar READ MultiBar WRITE SetMultiBar)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
    Q_PROPERTY(int BarWidthPercent READ BarWidthPercent WRITE SetBarWidthPercent)
    Q_PROPERTY(int OffsetPercent READ OffsetPercent WRITE SetOffsetPercent)
    Q_PROPERTY(bool SideMargins READ SideMargins WRITE SetSideMargins)
    Q_PROPERTY(bool AutoMarkPosition READ AutoMarkPosition WRITE SetAutoMarkPosition)

public:
    TCustomBarSeries(ComponentCore* Owner, bool Horizontal);

    bool Horizontal() const { return FHorizontal; }
    TChartPen* BarPen() const { return FBarPen; }
    // Its style bsClear leaves the bars unfilled.
    TBrush* BarBrush() const { return FBarBrush; }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { set(FDark3D, Value); }
    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value) { set(FBarStyle, Value); }
    TMultiBar MultiBar() const { return FMultiBar; }
    void SetMultiBar(TMultiBar Value) { set(FMultiBar, Value); }
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { set(FUseYOrigin, Value); }
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { set(FYOrigin, Value); }
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int Value) { set(FBarWidthPercent, Value); }
    int OffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(int Value) { set(FOffsetPercent, Value); }
    bool SideMargins() const { return FSideMargins; }
    void SetSideMargins(bool Value) { set(FSideMargins, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { set(FAutoMarkPosition, Value); }

    // Where bar Index lies in the chart's last layout (on the box's front face), cut at the plot;
    // empty outside the list and for a value its axis cannot show. By MultiBar: mbSide shares each
    // slot with the other side-by-side bar series; mbNone takes the whole slot, over the bars of the
    // series before it; mbStacked stands on the bars of the series before it with the same mode,
    // axes and direction at the same index (values below 0 hang below the origin, each sign on its
    // own); mbStacked100 does the same with each stack scaled to 100. mbSideAll gives every bar a
    // slot of its own: the series after one another along the base, each after the points of the
    // mbSideAll series before it. mbSelfStack stacks the series' own points into one bar (each sign
    // on its own), in a slot of its own after the mbSelfStack series before it; the axis names the
    // slot by the series' title.
    QRectF BarRect(int Index) const;
    // Bar Index's start and end along the value axis, in values (stacked bars from the ones below).
    void BarSpan(int Index, double& From, double& To) const;
    // Bar Index's place along the base axis, in values: its X (Y for horizontal bars), moved past
    // the series before it in mbSideAll, the series' slot in mbSelfStack.
    double BasePosition(int Index) const;
    bool IsCategoryAxis(bool AlongHorizontal) const override { return AlongHorizontal != FHorizontal; }
    int CategoryCount() const override;
    double CategoryPosition(int Index) const override;
    QString CategoryLabel(int Index) const override;
    bool SharesCategoryLabels(const TChartSeries& Other) const override;
    int Clicked(int X, int Y) const override;
    void CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const override;
    void Draw(QPainter& Painter, const TChartProjection& View) const override;
    QPointF MarkPosition(int Index) const override;
    // Draws the bars of these series together, farthest from the viewer first.
    static void DrawBars(QPainter& Painter, const TChartProjection& View,
                         const std::vector<const TCustomBarSeries*>& Series);

private:
    void drawBar(QPainter& Painter, const QRectF& Bar, const QColor& Color, const TChartProjection& View) const;
    // The active bar series of the chart that lie along the same axes in the same direction with
    // the same mode, in the chart's order.
    std::vector<const TCustomBarSeries*> companions() const;
    // The value of bar Index along the value axis (0 past the series' end).
    double amount(int Index) const;
    bool stacks() const;

    bool FHorizontal;
    TChartPen* FBarPen;
    TBrush* FBarBrush;
    bool FDark3D = true;
    TBarStyle FBarStyle = TBarStyle::bsRectangle;
    TMultiBar FMultiBar = TMultiBar::mbSide;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
    int FBarWidthPercent = 70;
    int FOffsetPercent = 0;
    bool FSideMargins = true;
    bool FAutoMarkPosition = true;
};

class TBarSeries : public TCustomBarSeries {
    Q_OBJECT

public:
    explicit TBarSeries(ComponentCore* Owner = nullptr) : TCustomBarSeries(Owner, false) {}
};

class THorizBarSeries : public TCustomBarSeries {
    Q_OBJECT

public:
    explicit THorizBarSeries(ComponentCore* Owner = nullptr) : TCustomBarSeries(Owner, true) {}
};

// A pie of the Y values in the plot's middle, always circled.
class TPieSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TChartPen* PiePen READ PiePen)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)

public:
    explicit TPieSeries(ComponentCore* Owner = nullptr);

    TChartPen* PiePen() const { return FPiePen; }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { set(FDark3D, Value); }
    bool Circled() const { return FCircled; }
    void SetCircled(bool Value) { set(FCircled, Value); }

    bool UsesAxes() const override { return false; }
    // The pie's bounding square in the chart's last layout.
    QRectF PieRect() const;
    // The slice under (X, Y).
    int Clicked(int X, int Y) const override;
    void Draw(QPainter& Painter, const TChartProjection& View) const override;
    QPointF MarkPosition(int Index) const override;

private:
    // Start angle and span of a slice in degrees, counter-clockwise from three o'clock.
    struct TSlice {
        double Start;
        double Span;
    };
    // Every slice's start and span in degrees, in one pass over the values.
    std::vector<TSlice> sliceAngles() const;

    TChartPen* FPiePen;
    bool FDark3D = true;
    bool FCircled = true;
};

// A shape with text between two corners (X0, Y0) and (X1, Y1): axis values, or pixels of the
// chart with XYStyle xysPixels.
class TChartShape : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::TBrush* Brush READ Brush)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TChartPen* Pen READ Pen)
    Q_PROPERTY(bool RoundRectangle READ RoundRectangle WRITE SetRoundRectangle)
    Q_PROPERTY(korvanta::graphics::TChartShapeStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(double X0 READ X0 WRITE SetX0)
    Q_PROPERTY(double X1 READ X1 WRITE SetX1)
    Q_PROPERTY(double Y0 READ Y0 WRITE SetY0)
    Q_PROPERTY(double Y1 READ Y1 WRITE SetY1)
    Q_PROPERTY(korvanta::graphics::TChartShapeXYStyle XYStyle READ XYStyle WRITE SetXYStyle)

public:
    explicit TChartShape(ComponentCore* Owner = nullptr);

    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment Value) { set(FAlignment, Value); }
    TBrush* Brush() const { return FBrush; }
    TFont* Font() const { return FFont; }
    TChartPen* Pen() const { return FPen; }
    bool RoundRectangle() const { return FRoundRectangle; }
    void SetRoundRectangle(bool Value) { set(FRoundRectangle, Value); }
    TChartShapeStyle Style() const { return FStyle; }
    void SetStyle(TChartShapeStyle Value) { set(FStyle, Value); }
    QStringList Text() const { return FText; }
    void SetText(const QStringList& Value) { set(FText, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { set(FTransparent, Value); }
    double X0() const { return FX0; }
    void SetX0(double Value) { set(FX0, Value); }
    double X1() const { return FX1; }
    void SetX1(double Value) { set(FX1, Value); }
    double Y0() const { return FY0; }
    void SetY0(double Value) { set(FY0, Value); }
    double Y1() const { return FY1; }
    void SetY1(double Value) { set(FY1, Value); }
    TChartShapeXYStyle XYStyle() const { return FXYStyle; }
    void SetXYStyle(TChartShapeXYStyle Value) { set(FXYStyle, Value); }

    // The shape's rectangle in the chart's last layout.
    QRectF ShapeRect() const;
    bool HasExtent() const override { return true; }
    int Clicked(int X, int Y) const override;
    void CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const override;
    void Draw(QPainter& Painter, const TChartProjection& View) const override;

private:
    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    TBrush* FBrush;
    TFont* FFont;
    TChartPen* FPen;
    bool FRoundRectangle = false;
    TChartShapeStyle FStyle = TChartShapeStyle::chasRectangle;
    QStringList FText;
    bool FTransparent = false;
    TChartShapeXYStyle FXYStyle = TChartShapeXYStyle::xysAxis;
    double FX0 = 0;
    double FX1 = 0;
    double FY0 = 0;
    double FY1 = 0;
};

} // namespace korvanta::graphics
