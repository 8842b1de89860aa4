#pragma once

#include "charts/ChartEnums.h"
#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/Pen.h"
#include "runtime/Exception.h"

#include <QStringList>

class QPainter;

// The parts of a chart (TChart.h): pens, gradient, title, legend, walls, axes and the 3D options.
// Each is a graphics object published under its chart; a change of any value raises its OnChange,
// which the chart turns into a repaint. Colours are the platform's values (0x00BBGGRR).
namespace korvanta::graphics {

// What the chart refuses: an axis range the wrong way round, a negative increment.
class EChartError : public Exception {
public:
    using Exception::Exception;
};

// A pen that can be switched off; SmallDots draws a dotted line of single pixels.
class TChartPen : public TPen {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool SmallDots READ SmallDots WRITE SetSmallDots)

public:
    explicit TChartPen(QObject* Parent = nullptr, TColor Color = clBlack);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }
    bool SmallDots() const { return FSmallDots; }
    void SetSmallDots(bool Value) { Change(FSmallDots, Value); }

    // The Qt pen it draws with; Qt::NoPen when hidden.
    QPen ToQPen() const;

private:
    bool FVisible = true;
    bool FSmallDots = false;
};

// Forwards a part's own changes and its sub-objects' to one OnChange.
class TChartPart : public TGraphicsObject {
    Q_OBJECT

public:
    using TGraphicsObject::TGraphicsObject;

protected:
    template <class T> T* Own(T* Part) {
        Part->OnChange = [this](QObject*) { Changed(); };
        return Part;
    }
};

class TChartGradient : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TGradientDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    using TChartPart::TChartPart;

    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value) { Change(FDirection, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { Change(FStartColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { Change(FEndColor, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }

    // Fills Rect from StartColor to EndColor in Direction.
    void Draw(QPainter& Painter, const QRectF& Rect) const;

private:
    TGradientDirection FDirection = TGradientDirection::gdTopBottom;
    TColor FStartColor = clWhite;
    TColor FEndColor = 0x00FFFF; // yellow
    bool FVisible = false;
};

class TChartTitle : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool AdjustFrame READ AdjustFrame WRITE SetAdjustFrame)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::TBrush* Brush READ Brush)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TChartPen* Frame READ Frame)

public:
    explicit TChartTitle(QObject* Parent = nullptr);

    QStringList Text() const { return FText; }
    void SetText(const QStringList& Value) { Change(FText, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }
    bool AdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value) { Change(FAdjustFrame, Value); }
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment Value) { Change(FAlignment, Value); }
    TBrush* Brush() const { return FBrush; }
    // clNone: no fill behind the text.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Change(FColor, Value); }
    TFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }

private:
    QStringList FText;
    bool FVisible = true;
    bool FAdjustFrame = true;
    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    TBrush* FBrush;
    TColor FColor = clNone;
    TFont* FFont;
    TChartPen* FFrame;
};

class TChartLegend : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TLegendAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int ColorWidth READ ColorWidth WRITE SetColorWidth)
    Q_PROPERTY(korvanta::graphics::TChartPen* DividingLines READ DividingLines)
    Q_PROPERTY(int FirstValue READ FirstValue WRITE SetFirstValue)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TChartPen* Frame READ Frame)
    Q_PROPERTY(int HorizMargin READ HorizMargin WRITE SetHorizMargin)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(korvanta::graphics::TLegendStyle LegendStyle READ LegendStyle WRITE SetLegendStyle)
    Q_PROPERTY(bool ResizeChart READ ResizeChart WRITE SetResizeChart)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
    Q_PROPERTY(korvanta::graphics::TLegendTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(int TopPos READ TopPos WRITE SetTopPos)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TChartLegend(QObject* Parent = nullptr);

    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value) { Change(FAlignment, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Change(FColor, Value); }
    // Percent of the legend's width for the colour boxes.
    int ColorWidth() const { return FColorWidth; }
    void SetColorWidth(int Value) { Change(FColorWidth, Value); }
    TChartPen* DividingLines() const { return FDividingLines; }
    int FirstValue() const { return FFirstValue; }
    void SetFirstValue(int Value) { Change(FFirstValue, Value); }
    TFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }
    int HorizMargin() const { return FHorizMargin; }
    void SetHorizMargin(int Value) { Change(FHorizMargin, Value); }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { Change(FInverted, Value); }
    TLegendStyle LegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value) { Change(FLegendStyle, Value); }
    bool ResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value) { Change(FResizeChart, Value); }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { Change(FShadowColor, Value); }
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int Value) { Change(FShadowSize, Value); }
    TLegendTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value) { Change(FTextStyle, Value); }
    // Percent of the chart's height where the legend starts (left and right legends).
    int TopPos() const { return FTopPos; }
    void SetTopPos(int Value) { Change(FTopPos, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }

private:
    TLegendAlignment FAlignment = TLegendAlignment::laRight;
    TColor FColor = clWhite;
    int FColorWidth = 30;
    TChartPen* FDividingLines;
    int FFirstValue = 0;
    TFont* FFont;
    TChartPen* FFrame;
    int FHorizMargin = 0;
    bool FInverted = false;
    TLegendStyle FLegendStyle = TLegendStyle::lsAuto;
    bool FResizeChart = true;
    TColor FShadowColor = clBlack;
    int FShadowSize = 3;
    TLegendTextStyle FTextStyle = TLegendTextStyle::ltsLeftValue;
    int FTopPos = 10;
    bool FVisible = true;
};

class TChartWall : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBrush* Brush READ Brush)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(korvanta::graphics::TChartPen* Pen READ Pen)
    Q_PROPERTY(int Size READ Size WRITE SetSize)

public:
    explicit TChartWall(QObject* Parent = nullptr);

    TBrush* Brush() const { return FBrush; }
    // clNone: the wall is not filled.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Change(FColor, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { Change(FDark3D, Value); }
    TChartPen* Pen() const { return FPen; }
    // Thickness in pixels (left and bottom wall in 2D).
    int Size() const { return FSize; }
    void SetSize(int Value) { Change(FSize, Value); }

private:
    TBrush* FBrush;
    TColor FColor = clNone;
    bool FDark3D = true;
    TChartPen* FPen;
    int FSize = 0;
};

class TChartAxisTitle : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(korvanta::TFont* Font READ Font)

public:
    explicit TChartAxisTitle(QObject* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { Change(FCaption, Value); }
    int Angle() const { return FAngle; }
    void SetAngle(int Value) { Change(FAngle, Value); }
    TFont* Font() const { return FFont; }

private:
    QString FCaption;
    int FAngle = 0;
    TFont* FFont;
};

class TChart;

// One of the five axes. An automatic end (Automatic, or that end's AutomaticMinimum or
// AutomaticMaximum) takes its value from the visible series of the axis; SetMinMax turns all three
// off.
class TChartAxis : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TChartAxisTitle* Title READ Title)
    Q_PROPERTY(bool Automatic READ Automatic WRITE SetAutomatic)
    Q_PROPERTY(bool AutomaticMinimum READ AutomaticMinimum WRITE SetAutomaticMinimum)
    Q_PROPERTY(bool AutomaticMaximum READ AutomaticMaximum WRITE SetAutomaticMaximum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(QString AxisValuesFormat READ AxisValuesFormat WRITE SetAxisValuesFormat)
    Q_PROPERTY(QString DateTimeFormat READ DateTimeFormat WRITE SetDateTimeFormat)
    Q_PROPERTY(bool ExactDateTime READ ExactDateTime WRITE SetExactDateTime)
    Q_PROPERTY(bool Logarithmic READ Logarithmic WRITE SetLogarithmic)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(int TitleSize READ TitleSize WRITE SetTitleSize)
    Q_PROPERTY(bool Labels READ Labels WRITE SetLabels)
    Q_PROPERTY(bool LabelsMultiLine READ LabelsMultiLine WRITE SetLabelsMultiLine)
    Q_PROPERTY(bool LabelsOnAxis READ LabelsOnAxis WRITE SetLabelsOnAxis)
    Q_PROPERTY(bool RoundFirstLabel READ RoundFirstLabel WRITE SetRoundFirstLabel)
    Q_PROPERTY(int LabelsAngle READ LabelsAngle WRITE SetLabelsAngle)
    Q_PROPERTY(int LabelsSize READ LabelsSize WRITE SetLabelsSize)
    Q_PROPERTY(int LabelsSeparation READ LabelsSeparation WRITE SetLabelsSeparation)
    Q_PROPERTY(korvanta::graphics::TAxisLabelStyle LabelStyle READ LabelStyle WRITE SetLabelStyle)
    Q_PROPERTY(korvanta::TFont* LabelsFont READ LabelsFont)
    Q_PROPERTY(korvanta::graphics::TChartPen* Grid READ Grid)
    Q_PROPERTY(bool GridCentered READ GridCentered WRITE SetGridCentered)
    Q_PROPERTY(korvanta::graphics::TChartPen* Ticks READ Ticks)
    Q_PROPERTY(int TickLength READ TickLength WRITE SetTickLength)
    Q_PROPERTY(korvanta::graphics::TChartPen* MinorGrid READ MinorGrid)
    Q_PROPERTY(korvanta::graphics::TChartPen* TicksInner READ TicksInner)
    Q_PROPERTY(int TickInnerLength READ TickInnerLength WRITE SetTickInnerLength)
    Q_PROPERTY(korvanta::graphics::TChartPen* MinorTicks READ MinorTicks)
    Q_PROPERTY(int MinorTickLength READ MinorTickLength WRITE SetMinorTickLength)
    Q_PROPERTY(int MinorTickCount READ MinorTickCount WRITE SetMinorTickCount)
    Q_PROPERTY(korvanta::graphics::TChartPen* Axis READ Axis)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int PositionPercent READ PositionPercent WRITE SetPositionPercent)

public:
    TChartAxis(TChart* Chart, bool Horizontal, bool OtherSide);

    TChart* ParentChart() const { return FChart; }
    bool Horizontal() const { return FHorizontal; }
    // Right and top axis: at the far side of the plot.
    bool OtherSide() const { return FOtherSide; }

    TChartAxisTitle* Title() const { return FTitle; }
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value) { Change(FAutomaticMinimum, Value); }
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value) { Change(FAutomaticMaximum, Value); }
    // The range as last set or computed. Setters raise EChartError and keep the axis when the new
    // end lies beyond the other.
    double Maximum() const { return FMaximum; }
    void SetMaximum(double Value);
    double Minimum() const { return FMinimum; }
    void SetMinimum(double Value);
    // Both ends at once, checked against each other only.
    void SetMinMax(double Minimum, double Maximum);
    // The smallest step between labels; 0 lets the chart choose. Negative raises EChartError.
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value);
    QString AxisValuesFormat() const { return FAxisValuesFormat; }
    void SetAxisValuesFormat(const QString& Value) { Change(FAxisValuesFormat, Value); }
    QString DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString& Value) { Change(FDateTimeFormat, Value); }
    bool ExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value) { Change(FExactDateTime, Value); }
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value) { Change(FLogarithmic, Value); }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { Change(FInverted, Value); }
    int TitleSize() const { return FTitleSize; }
    void SetTitleSize(int Value) { Change(FTitleSize, Value); }
    bool Labels() const { return FLabels; }
    void SetLabels(bool Value) { Change(FLabels, Value); }
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value) { Change(FLabelsMultiLine, Value); }
    bool LabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value) { Change(FLabelsOnAxis, Value); }
    bool RoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value) { Change(FRoundFirstLabel, Value); }
    int LabelsAngle() const { return FLabelsAngle; }
    void SetLabelsAngle(int Value) { Change(FLabelsAngle, Value); }
    int LabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(int Value) { Change(FLabelsSize, Value); }
    // Percent of a label's size kept free between labels; closer labels are left out.
    int LabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(int Value) { Change(FLabelsSeparation, Value); }
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value) { Change(FLabelStyle, Value); }
    TFont* LabelsFont() const { return FLabelsFont; }
    TChartPen* Grid() const { return FGrid; }
    bool GridCentered() const { return FGridCentered; }
    void SetGridCentered(bool Value) { Change(FGridCentered, Value); }
    TChartPen* Ticks() const { return FTicks; }
    int TickLength() const { return FTickLength; }
    void SetTickLength(int Value) { Change(FTickLength, Value); }
    TChartPen* MinorGrid() const { return FMinorGrid; }
    TChartPen* TicksInner() const { return FTicksInner; }
    int TickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(int Value) { Change(FTickInnerLength, Value); }
    TChartPen* MinorTicks() const { return FMinorTicks; }
    int MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(int Value) { Change(FMinorTickLength, Value); }
    int MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(int Value) { Change(FMinorTickCount, Value); }
    TChartPen* Axis() const { return FAxis; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }
    // Moves the axis line by a percent of the plot's size, away from the plot when negative.
    int PositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(int Value) { Change(FPositionPercent, Value); }

    // A value's label: the chart's OnGetAxisLabel may change it.
    QString LabelText(double Value) const;
    // The label values from Minimum to Maximum; the step is Increment or a nicer larger one. On a
    // logarithmic axis the powers of ten in the range, and where fewer than three are, their steps
    // 2 and 5 times (then every whole multiple) as well.
    QVector<double> TickValues() const;
    // The step CalcRange and the ticks use for a span.
    double CalcIncrement() const;
    // The value range of the axis' series, extended to whole steps where automatic; nothing while
    // no visible series uses the axis.
    void AdjustRange();

    // A logarithmic axis (Logarithmic) places values by their logarithm. It cannot show a value of
    // 0 or below: the series leave such points out (ValueShown). An end at 0 or below stands for
    // the power of ten below the other end; the automatic ends are the powers of ten around the
    // positive values.
    // An axis along the base of bars keeps its linear steps.
    bool LogScale() const { return FLogarithmic && !FCategory; }
    bool ShowsValue(double Value) const { return !LogScale() || Value > 0; }

    // Screen position of Value and back, in the chart's last layout.
    double CalcPosValue(double Value) const;
    double CalcPosPoint(double Position) const;
    // Size in pixels of a value span.
    double CalcSizeValue(double Value) const;
    // The axis' start and end pixel (left to right, bottom to top).
    void SetPixelRange(double Start, double End) { FStartPos = Start, FEndPos = End; }
    double StartPos() const { return FStartPos; }
    double EndPos() const { return FEndPos; }

private:
    // Whether a series of the axis holds date-times along it.
    bool showsDateTime() const;
    // The ends a logarithmic axis spans, both above 0.
    void logEnds(double& Low, double& High) const;
    QVector<double> logTickValues() const;

    TChart* FChart;
    bool FHorizontal;
    bool FOtherSide;
    TChartAxisTitle* FTitle;
    bool FAutomatic = true;
    bool FAutomaticMinimum = true;
    bool FAutomaticMaximum = true;
    double FMaximum = 0;
    double FMinimum = 0;
    double FIncrement = 0;
    QString FAxisValuesFormat = QStringLiteral("#,##0.###");
    QString FDateTimeFormat;
    bool FExactDateTime = true;
    bool FLogarithmic = false;
    // Bars of the last layout stand along this axis.
    bool FCategory = false;
    bool FInverted = false;
    int FTitleSize = 0;
    bool FLabels = true;
    bool FLabelsMultiLine = false;
    bool FLabelsOnAxis = true;
    bool FRoundFirstLabel = true;
    int FLabelsAngle = 0;
    int FLabelsSize = 0;
    int FLabelsSeparation = 10;
    TAxisLabelStyle FLabelStyle = TAxisLabelStyle::talAuto;
    TFont* FLabelsFont;
    TChartPen* FGrid;
    bool FGridCentered = false;
    TChartPen* FTicks;
    int FTickLength = 4;
    TChartPen* FMinorGrid;
    TChartPen* FTicksInner;
    int FTickInnerLength = 0;
    TChartPen* FMinorTicks;
    int FMinorTickLength = 2;
    int FMinorTickCount = 3;
    TChartPen* FAxis;
    bool FVisible = true;
    int FPositionPercent = 0;
    double FStartPos = 0;
    double FEndPos = 1;
};

// The 3D view. The chart draws one oblique view: the back face lies up and to the right of the
// front by the depth. Orthogonal turns it 45 degrees each way; without it Rotation and Elevation
// turn it by 360 minus their value, each held between 0 and 90 degrees (the view cannot look from
// the left or from below). HorizOffset and VertOffset move the plot with its walls, axes and
// series by pixels. Perspective and Tilt are stored only: the view has no perspective and is never
// tilted.
class TView3DOptions : public TChartPart {
    Q_OBJECT
    Q_PROPERTY(int Elevation READ Elevation WRITE SetElevation)
    Q_PROPERTY(int HorizOffset READ HorizOffset WRITE SetHorizOffset)
    Q_PROPERTY(bool Orthogonal READ Orthogonal WRITE SetOrthogonal)
    Q_PROPERTY(int Perspective READ Perspective WRITE SetPerspective)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(int Tilt READ Tilt WRITE SetTilt)
    Q_PROPERTY(int VertOffset READ VertOffset WRITE SetVertOffset)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)

public:
    using TChartPart::TChartPart;

    int Elevation() const { return FElevation; }
    void SetElevation(int Value) { Change(FElevation, Value); }
    int HorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(int Value) { Change(FHorizOffset, Value); }
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value) { Change(FOrthogonal, Value); }
    int Perspective() const { return FPerspective; }
    void SetPerspective(int Value) { Change(FPerspective, Value); }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value) { Change(FRotation, Value); }
    int Tilt() const { return FTilt; }
    void SetTilt(int Value) { Change(FTilt, Value); }
    int VertOffset() const { return FVertOffset; }
    void SetVertOffset(int Value) { Change(FVertOffset, Value); }
    // Percent; scales the depth.
    int Zoom() const { return FZoom; }
    void SetZoom(int Value) { Change(FZoom, Value); }

private:
    int FElevation = 345;
    int FHorizOffset = 0;
    bool FOrthogonal = true;
    int FPerspective = 15;
    int FRotation = 345;
    int FTilt = 0;
    int FVertOffset = 0;
    int FZoom = 100;
};

} // namespace korvanta::graphics
