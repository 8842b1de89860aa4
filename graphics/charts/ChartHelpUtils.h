#pragma once

#include "charts/ChartEnums.h"
#include "core/Color.h"
#include "core/VclEnums.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Chart definitions: a tree of streamable objects that holds everything a chart shows (title,
// walls, 3D view, zoom and panning, margins, back image, five axes, legend, background gradient and
// the series with their values) apart from the chart that draws it. The chart holder of a user
// form owns one; the chart engine is filled from it and read back into it.
//
// Stored in the streamable object format, every class's fields after its base's in the order
// declared here. Each object creates its parts with itself and frees them with itself. A setter
// stores a changed value and raises the change notification; every part routes it to its owner, up
// to the TTmpChart, whose OnChange the chart holder or the chart editor listens to. Two kinds of
// parts do not report: the lines of titles, and the points of a series (they stop at their list).
//
// The series text (ChartSeriesText.cpp) is one line of fields, each followed by ";": the kind's
// name, then the series' fields and its groups (pens, fonts, pointer, value lists, marks, points) in
// fixed places. Integers and colours are signed decimal, Booleans and enumerations their ordinals,
// font styles the set's bit image, doubles ten decimals stripped with the program's decimal
// separator (read back with comma or point), texts unchanged, the shape text in the ANSI code page
// with LF as 0x01 and CR as 0x02. Texts are not quoted: a ";" in a text shifts every later field,
// which is the form peers and clipboards hold.
namespace korvanta {

class TFont;
class TTokenizer;

namespace graphics {

// The chart engine's parts (korvanta_graphics_gui); the copies to and from them
// (ChartHelpUtilsFill.cpp) are linked only where a chart is shown.
class TChart;
class TChartGradient;
class TChartPen;

// A pen of frames, grids, ticks, arrows and lines.
class TTmpChartPen : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::vcl::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(korvanta::vcl::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool SmallDots READ SmallDots WRITE SetSmallDots)

public:
    using TStreamableClass::TStreamableClass;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    vcl::TPenMode Mode() const { return FMode; }
    void SetMode(vcl::TPenMode Value) { SetField(FMode, Value); }
    vcl::TPenStyle Style() const { return FStyle; }
    void SetStyle(vcl::TPenStyle Value) { SetField(FStyle, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    bool SmallDots() const { return FSmallDots; }
    void SetSmallDots(bool Value) { SetField(FSmallDots, Value); }

    // Visible, colour, mode, style, width and small dots into Pen, in that order; nothing without a
    // pen. The way back reads the six straight into the fields, without change notification.
    void CopySelfToChartPen(TChartPen* Pen) const;
    void CopyChartPenToSelf(const TChartPen* Pen);

    // Its group of fields in the series text, each followed by ";".
    QString WritePropertiesToString() const;
    // Reads the group from Tokens standing at its first field, straight into the fields (no change
    // notification); missing fields read as 0 and empty text.
    void ReadPropertiesFromString(TTokenizer& Tokens);

private:
    TColor FColor = 0;
    vcl::TPenMode FMode = vcl::TPenMode::pmCopy;
    vcl::TPenStyle FStyle = vcl::TPenStyle::psSolid;
    bool FVisible = true;
    int FWidth = 1;
    bool FSmallDots = false;
};

// A font. Weight and Escapement are stored, not carried to or from a drawing font.
class TLitleFont : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Weight READ Weight WRITE SetWeight)
    Q_PROPERTY(int Escapement READ Escapement WRITE SetEscapement)
    Q_PROPERTY(korvanta::vcl::TFontStyles Style READ Style WRITE SetStyle)

public:
    using TStreamableClass::TStreamableClass;

    QString Name() const { return FName; }
    void SetName(const QString& Value) { SetField(FName, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, Value); }
    int Weight() const { return FWeight; }
    void SetWeight(int Value) { SetField(FWeight, Value); }
    int Escapement() const { return FEscapement; }
    void SetEscapement(int Value) { SetField(FEscapement, Value); }
    vcl::TFontStyles Style() const { return FStyle; }
    void SetStyle(vcl::TFontStyles Value) { SetField(FStyle, Value); }

    // Name, colour, size and style into Font; nothing without a font. The way back reads the four
    // and then raises one change notification.
    void CopySelfToFont(TFont* Font) const;
    void CopyFontToSelf(const TFont* Font);

    // Its group of fields in the series text, each followed by ";".
    QString WritePropertiesToString() const;
    // Reads the group from Tokens standing at its first field, straight into the fields (no change
    // notification); missing fields read as 0 and empty text.
    void ReadPropertiesFromString(TTokenizer& Tokens);

private:
    QString FName = QStringLiteral("Ms Sans Serif");
    TColor FColor = 0;
    int FSize = 10;
    int FWeight = 0;
    int FEscapement = 0;
    vcl::TFontStyles FStyle;
};

// The chart title: its lines (one line "Diagramm" in a new chart), font, frame and fill.
class TTmpTitle : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::graphics::TLitleFont* LitleFont READ LitleFont)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Frame READ Frame)
    Q_PROPERTY(bool AdjustFrame READ AdjustFrame WRITE SetAdjustFrame)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)

public:
    explicit TTmpTitle(QObject* parent = nullptr);
    ~TTmpTitle() override;

    QStringList Text() const { return FText; }
    // The lines report to nobody, as plain string lists did: setting them raises no change.
    void SetText(const QStringList& Value) { FText = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TLitleFont* LitleFont() const { return FLitleFont.get(); }
    TTmpChartPen* Frame() const { return FFrame.get(); }
    bool AdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value) { SetField(FAdjustFrame, Value); }
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment Value) { SetField(FAlignment, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor Value) { SetField(FBrushColor, Value); }
    vcl::TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(vcl::TBrushStyle Value) { SetField(FBrushStyle, Value); }

private:
    QStringList FText;
    bool FVisible = true;
    std::unique_ptr<TLitleFont> FLitleFont;
    std::unique_ptr<TTmpChartPen> FFrame;
    bool FAdjustFrame = true;
    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    TColor FColor = TColor(0xFF000000);
    TColor FBrushColor = TColor(0xFF000000);
    vcl::TBrushStyle FBrushStyle = vcl::TBrushStyle::bsSolid;
};

// One value of a series; XLabel is its label on the X axis.
class TFloatPoint : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double X READ X WRITE SetX)
    Q_PROPERTY(double Y READ Y WRITE SetY)
    Q_PROPERTY(QString XLabel READ XLabel WRITE SetXLabel)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    double X() const { return FX; }
    void SetX(double Value) { SetField(FX, Value); }
    double Y() const { return FY; }
    void SetY(double Value) { SetField(FY, Value); }
    QString XLabel() const { return FXLabel; }
    void SetXLabel(const QString& Value) { SetField(FXLabel, Value); }

private:
    double FX = 0;
    double FY = 0;
    QString FXLabel;
};

// The values of one series, in order. Its points report their changes to the list, and the list
// to nobody: filling values does not mark the definition as changed.
class TFloatPoints : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TFloatPoints(QObject* parent = nullptr);

    TFloatPoint* Items(int Index) const {
        return static_cast<TFloatPoint*>(TStreamableCollection::Items(Index));
    }
    // A point (0, 0) without a label at the end.
    TFloatPoint* Add() override;
    TFloatPoint* AddXY(double X, double Y, const QString& Label);

    // The number of points, then X and Y of each (labels are not written).
    QString WritePropertiesToString() const;
    // Appends the points of the group, without labels, as AddXY would. A count that is not a
    // number, or 0 or less, reads none; reading stops where the text ends, however many points the
    // count names. The points' objects are made when one is first asked for.
    void ReadPropertiesFromString(TTokenizer& Tokens);

protected:
    void MakeDeferredItems() override;
    void DropDeferredItems() override;

private:
    struct TPointValue {
        double X;
        double Y;
    };
    std::vector<TPointValue> FDeferredPoints;
};

// The point marker of a line series.
class TTmpSeriesPointer : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool AllowChangeSize READ AllowChangeSize WRITE SetAllowChangeSize)
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(bool InflateMargins READ InflateMargins WRITE SetInflateMargins)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Pen READ Pen)
    Q_PROPERTY(korvanta::graphics::TSeriesPointerStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TTmpSeriesPointer(QObject* parent = nullptr);
    ~TTmpSeriesPointer() override;

    bool AllowChangeSize() const { return FAllowChangeSize; }
    void SetAllowChangeSize(bool Value) { SetField(FAllowChangeSize, Value); }
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor Value) { SetField(FBrushColor, Value); }
    vcl::TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(vcl::TBrushStyle Value) { SetField(FBrushStyle, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetField(FDark3D, Value); }
    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value) { SetField(FDraw3D, Value); }
    int HorizSize() const { return FHorizSize; }
    void SetHorizSize(int Value) { SetField(FHorizSize, Value); }
    bool InflateMargins() const { return FInflateMargins; }
    void SetInflateMargins(bool Value) { SetField(FInflateMargins, Value); }
    TTmpChartPen* Pen() const { return FPen.get(); }
    TSeriesPointerStyle Style() const { return FStyle; }
    void SetStyle(TSeriesPointerStyle Value) { SetField(FStyle, Value); }
    int VertSize() const { return FVertSize; }
    void SetVertSize(int Value) { SetField(FVertSize, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    // Its group of fields in the series text, each followed by ";".
    QString WritePropertiesToString() const;
    // Reads the group from Tokens standing at its first field, straight into the fields (no change
    // notification); missing fields read as 0 and empty text.
    void ReadPropertiesFromString(TTokenizer& Tokens);
    // The pick list of the chart editor, one name per style ordinal, joined by CR LF.
    static QString StyleText();
    // The name of the current style; empty for a style outside the list.
    QString StyleItem() const;

private:
    bool FAllowChangeSize = true;
    TColor FBrushColor = 0;
    vcl::TBrushStyle FBrushStyle = vcl::TBrushStyle::bsSolid;
    bool FDark3D = true;
    bool FDraw3D = true;
    int FHorizSize = 4;
    bool FInflateMargins = true;
    std::unique_ptr<TTmpChartPen> FPen;
    TSeriesPointerStyle FStyle = TSeriesPointerStyle::spsRand;
    int FVertSize = 4;
    bool FVisible = false;
};

// The settings of a series' X or Y values. Multiplier is stored, not carried to the chart.
class TTmpValues : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Multiplier READ Multiplier WRITE SetMultiplier)
    Q_PROPERTY(korvanta::graphics::TChartListOrder Order READ Order WRITE SetOrder)

public:
    using TStreamableClass::TStreamableClass;

    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool Value) { SetField(FDateTime, Value); }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { SetField(FName, Value); }
    double Multiplier() const { return FMultiplier; }
    void SetMultiplier(double Value) { SetField(FMultiplier, Value); }
    TChartListOrder Order() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { SetField(FOrder, Value); }

    // Its group of fields in the series text, each followed by ";".
    QString WritePropertiesToString() const;
    // Reads the group from Tokens standing at its first field, straight into the fields (no change
    // notification); missing fields read as 0 and empty text.
    void ReadPropertiesFromString(TTokenizer& Tokens);

private:
    bool FDateTime = false;
    QString FName;
    double FMultiplier = 1;
    TChartListOrder FOrder = TChartListOrder::loNone;
};

// The value marks of a series; a series sets its own defaults over these.
class TTmpMarks : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Arrow READ Arrow)
    Q_PROPERTY(int ArrowLength READ ArrowLength WRITE SetArrowLength)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool Clip READ Clip WRITE SetClip)
    Q_PROPERTY(korvanta::graphics::TLitleFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Frame READ Frame)
    Q_PROPERTY(korvanta::graphics::TSeriesMarksStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TTmpMarks(QObject* parent = nullptr);
    ~TTmpMarks() override;

    TTmpChartPen* Arrow() const { return FArrow.get(); }
    int ArrowLength() const { return FArrowLength; }
    void SetArrowLength(int Value) { SetField(FArrowLength, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { SetField(FBackColor, Value); }
    bool Clip() const { return FClip; }
    void SetClip(bool Value) { SetField(FClip, Value); }
    TLitleFont* Font() const { return FFont.get(); }
    TTmpChartPen* Frame() const { return FFrame.get(); }
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value) { SetField(FStyle, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetField(FTransparent, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    // Its group of fields in the series text, each followed by ";".
    QString WritePropertiesToString() const;
    // Reads the group from Tokens standing at its first field, straight into the fields (no change
    // notification); missing fields read as 0 and empty text.
    void ReadPropertiesFromString(TTokenizer& Tokens);
    // The pick list of the chart editor: the first nine marks styles, joined by CR LF.
    static QString StyleText();
    // The name of the current style; "Fehler" for a style outside the list.
    QString StyleItem() const;

private:
    std::unique_ptr<TTmpChartPen> FArrow;
    int FArrowLength = 8;
    TColor FBackColor = 0xFFFF;
    bool FClip = false;
    std::unique_ptr<TLitleFont> FFont;
    std::unique_ptr<TTmpChartPen> FFrame;
    TSeriesMarksStyle FStyle = TSeriesMarksStyle::smsValue;
    bool FTransparent = false;
    bool FVisible = false;
};

// One series definition. It holds the fields of every kind side by side (the bar fields, the shape
// fields ...) and the chart uses those of its kind. Title is the key a series is found by, Name the
// component name of the drawn series.
class TTmpSerie : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TSerieTyp SerieTyp READ SerieTyp WRITE SetSerieTyp)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::graphics::TFloatPoints* FloatPoints READ FloatPoints)
    Q_PROPERTY(int SeriesColor READ SeriesColor WRITE SetSeriesColor)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* LinePen READ LinePen)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* BarPen READ BarPen)
    Q_PROPERTY(bool ColorEachPoint READ ColorEachPoint WRITE SetColorEachPoint)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs)
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs)
    Q_PROPERTY(korvanta::graphics::TTmpSeriesPointer* SeriesPointer READ SeriesPointer)
    Q_PROPERTY(bool ShowInLegend READ ShowInLegend WRITE SetShowInLegend)
    Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(QString PercentFormat READ PercentFormat WRITE SetPercentFormat)
    Q_PROPERTY(korvanta::graphics::THorizAxis HorizAxis READ HorizAxis WRITE SetHorizAxis)
    Q_PROPERTY(korvanta::graphics::TVertAxis VertAxis READ VertAxis WRITE SetVertAxis)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(korvanta::graphics::TTmpValues* XValues READ XValues)
    Q_PROPERTY(korvanta::graphics::TTmpValues* YValues READ YValues)
    Q_PROPERTY(korvanta::graphics::TTmpMarks* Marks READ Marks)
    Q_PROPERTY(korvanta::graphics::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(korvanta::graphics::TMultiBar MultiBar READ MultiBar WRITE SetMultiBar)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
    Q_PROPERTY(int BarWidthPercent READ BarWidthPercent WRITE SetBarWidthPercent)
    Q_PROPERTY(int OffsetPercent READ OffsetPercent WRITE SetOffsetPercent)
    Q_PROPERTY(bool SideMargins READ SideMargins WRITE SetSideMargins)
    Q_PROPERTY(bool AutoMarkPosition READ AutoMarkPosition WRITE SetAutoMarkPosition)
    Q_PROPERTY(korvanta::vcl::TBrushStyle LineBrush READ LineBrush WRITE SetLineBrush)
    Q_PROPERTY(int BarBrushColor READ BarBrushColor WRITE SetBarBrushColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle BarBrushStyle READ BarBrushStyle WRITE SetBarBrushStyle)
    Q_PROPERTY(korvanta::vcl::TAlignment ShapeAlignment READ ShapeAlignment WRITE SetShapeAlignment)
    Q_PROPERTY(int ShapeBrushColor READ ShapeBrushColor WRITE SetShapeBrushColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle ShapeBrushStyle READ ShapeBrushStyle WRITE SetShapeBrushStyle)
    Q_PROPERTY(korvanta::graphics::TLitleFont* ShapeFont READ ShapeFont)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* ShapePen READ ShapePen)
    Q_PROPERTY(bool ShapeRoundRectangle READ ShapeRoundRectangle WRITE SetShapeRoundRectangle)
    Q_PROPERTY(korvanta::graphics::TChartShapeStyle ShapeStyle READ ShapeStyle WRITE SetShapeStyle)
    Q_PROPERTY(QString ShapeText READ ShapeText WRITE SetShapeText)
    Q_PROPERTY(bool ShapeTransparent READ ShapeTransparent WRITE SetShapeTransparent)
    Q_PROPERTY(double ShapeX0 READ ShapeX0 WRITE SetShapeX0)
    Q_PROPERTY(double ShapeX1 READ ShapeX1 WRITE SetShapeX1)
    Q_PROPERTY(double ShapeY0 READ ShapeY0 WRITE SetShapeY0)
    Q_PROPERTY(double ShapeY1 READ ShapeY1 WRITE SetShapeY1)
    Q_PROPERTY(korvanta::graphics::TChartShapeXYStyle ShapeXYStyle READ ShapeXYStyle WRITE SetShapeXYStyle)
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    explicit TTmpSerie(TSortableCollection* Collection = nullptr);
    ~TTmpSerie() override;

    TSerieTyp SerieTyp() const { return FSerieTyp; }
    void SetSerieTyp(TSerieTyp Value) { SetField(FSerieTyp, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    TFloatPoints* FloatPoints() const { return FFloatPoints.get(); }
    TColor SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(TColor Value) { SetField(FSeriesColor, Value); }
    TTmpChartPen* LinePen() const { return FLinePen.get(); }
    TTmpChartPen* BarPen() const { return FBarPen.get(); }
    bool ColorEachPoint() const { return FColorEachPoint; }
    void SetColorEachPoint(bool Value) { SetField(FColorEachPoint, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetField(FDark3D, Value); }
    bool Stairs() const { return FStairs; }
    void SetStairs(bool Value) { SetField(FStairs, Value); }
    bool InvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { SetField(FInvertedStairs, Value); }
    TTmpSeriesPointer* SeriesPointer() const { return FSeriesPointer.get(); }
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value) { SetField(FShowInLegend, Value); }
    QString ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString& Value) { SetField(FValueFormat, Value); }
    QString PercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const QString& Value) { SetField(FPercentFormat, Value); }
    THorizAxis HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value) { SetField(FHorizAxis, Value); }
    TVertAxis VertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value) { SetField(FVertAxis, Value); }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { SetField(FTitle, Value); }
    TTmpValues* XValues() const { return FXValues.get(); }
    TTmpValues* YValues() const { return FYValues.get(); }
    TTmpMarks* Marks() const { return FMarks.get(); }
    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value) { SetField(FBarStyle, Value); }
    TMultiBar MultiBar() const { return FMultiBar; }
    void SetMultiBar(TMultiBar Value) { SetField(FMultiBar, Value); }
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { SetField(FUseYOrigin, Value); }
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { SetField(FYOrigin, Value); }
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int Value) { SetField(FBarWidthPercent, Value); }
    int OffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(int Value) { SetField(FOffsetPercent, Value); }
    bool SideMargins() const { return FSideMargins; }
    void SetSideMargins(bool Value) { SetField(FSideMargins, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetField(FAutoMarkPosition, Value); }
    vcl::TBrushStyle LineBrush() const { return FLineBrush; }
    void SetLineBrush(vcl::TBrushStyle Value) { SetField(FLineBrush, Value); }
    TColor BarBrushColor() const { return FBarBrushColor; }
    void SetBarBrushColor(TColor Value) { SetField(FBarBrushColor, Value); }
    vcl::TBrushStyle BarBrushStyle() const { return FBarBrushStyle; }
    void SetBarBrushStyle(vcl::TBrushStyle Value) { SetField(FBarBrushStyle, Value); }
    vcl::TAlignment ShapeAlignment() const { return FShapeAlignment; }
    void SetShapeAlignment(vcl::TAlignment Value) { SetField(FShapeAlignment, Value); }
    TColor ShapeBrushColor() const { return FShapeBrushColor; }
    void SetShapeBrushColor(TColor Value) { SetField(FShapeBrushColor, Value); }
    vcl::TBrushStyle ShapeBrushStyle() const { return FShapeBrushStyle; }
    void SetShapeBrushStyle(vcl::TBrushStyle Value) { SetField(FShapeBrushStyle, Value); }
    TLitleFont* ShapeFont() const { return FShapeFont.get(); }
    TTmpChartPen* ShapePen() const { return FShapePen.get(); }
    bool ShapeRoundRectangle() const { return FShapeRoundRectangle; }
    void SetShapeRoundRectangle(bool Value) { SetField(FShapeRoundRectangle, Value); }
    TChartShapeStyle ShapeStyle() const { return FShapeStyle; }
    void SetShapeStyle(TChartShapeStyle Value) { SetField(FShapeStyle, Value); }
    QString ShapeText() const { return FShapeText; }
    void SetShapeText(const QString& Value) { SetField(FShapeText, Value); }
    bool ShapeTransparent() const { return FShapeTransparent; }
    void SetShapeTransparent(bool Value) { SetField(FShapeTransparent, Value); }
    double ShapeX0() const { return FShapeX0; }
    void SetShapeX0(double Value) { SetField(FShapeX0, Value); }
    double ShapeX1() const { return FShapeX1; }
    void SetShapeX1(double Value) { SetField(FShapeX1, Value); }
    double ShapeY0() const { return FShapeY0; }
    void SetShapeY0(double Value) { SetField(FShapeY0, Value); }
    double ShapeY1() const { return FShapeY1; }
    void SetShapeY1(double Value) { SetField(FShapeY1, Value); }
    TChartShapeXYStyle ShapeXYStyle() const { return FShapeXYStyle; }
    void SetShapeXYStyle(TChartShapeXYStyle Value) { SetField(FShapeXYStyle, Value); }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { SetField(FName, Value); }

    // Empties FloatPoints.
    void ClearValues();
    // The series as one line of ";"-terminated fields; see the file's head.
    QString WritePropertiesToString() const;
    // Fills the series from such a line, leaving its kind as it is; nothing for an empty text.
    void ReadPropertiesFromString(const QString& S);
    // "Pixel", "Achsen", "Achsen-Ursprung"; empty for another value.
    static QString GetShapeXYStyleName(TChartShapeXYStyle Style);
    // The three names joined by CR LF.
    static QString GetShapeXYStyleText();

private:
    TSerieTyp FSerieTyp = TSerieTyp::stNoneSerie;
    bool FActive = true;
    std::unique_ptr<TFloatPoints> FFloatPoints;
    TColor FSeriesColor = 0xF7D2BF;
    std::unique_ptr<TTmpChartPen> FLinePen;
    std::unique_ptr<TTmpChartPen> FBarPen;
    bool FColorEachPoint = false;
    bool FDark3D = true;
    bool FStairs = false;
    bool FInvertedStairs = false;
    std::unique_ptr<TTmpSeriesPointer> FSeriesPointer;
    bool FShowInLegend = true;
    QString FValueFormat = QStringLiteral("#,###0.###");
    QString FPercentFormat = QStringLiteral("##0.## %");
    THorizAxis FHorizAxis = THorizAxis::aBottomAxis;
    TVertAxis FVertAxis = TVertAxis::aLeftAxis;
    QString FTitle;
    std::unique_ptr<TTmpValues> FXValues;
    std::unique_ptr<TTmpValues> FYValues;
    std::unique_ptr<TTmpMarks> FMarks;
    TBarStyle FBarStyle = TBarStyle::bsRectangle;
    TMultiBar FMultiBar = TMultiBar::mbSide;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
    int FBarWidthPercent = 70;
    int FOffsetPercent = 0;
    bool FSideMargins = true;
    bool FAutoMarkPosition = true;
    vcl::TBrushStyle FLineBrush = vcl::TBrushStyle::bsSolid;
    TColor FBarBrushColor = 0;
    vcl::TBrushStyle FBarBrushStyle = vcl::TBrushStyle::bsSolid;
    vcl::TAlignment FShapeAlignment = vcl::TAlignment::taCenter;
    TColor FShapeBrushColor = 0xFFFFFF;
    vcl::TBrushStyle FShapeBrushStyle = vcl::TBrushStyle::bsSolid;
    std::unique_ptr<TLitleFont> FShapeFont;
    std::unique_ptr<TTmpChartPen> FShapePen;
    bool FShapeRoundRectangle = false;
    TChartShapeStyle FShapeStyle = TChartShapeStyle::chasRectangle;
    QString FShapeText = QStringLiteral("Beschriftung");
    bool FShapeTransparent = false;
    double FShapeX0 = 1;
    double FShapeX1 = 10;
    double FShapeY0 = 1;
    double FShapeY1 = 10;
    TChartShapeXYStyle FShapeXYStyle = TChartShapeXYStyle::xysPixels;
    QString FName;
};

// The series definitions of a chart. Series are found by their Title, never by Name.
class TTmpSeries : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TTmpSeries(QObject* parent = nullptr);

    TTmpSerie* Items(int Index) const { return static_cast<TTmpSerie*>(TStreamableCollection::Items(Index)); }
    using TStreamableCollection::Add;
    // A series with every default, its kind set through the setter.
    TTmpSerie* Add(TSerieTyp Kind);
    // The first series whose Title equals Title without regard to case; -1 when none does.
    int IndexOfName(const QString& Title) const;
    // The kind's name followed by the first number from 1 on that gives a title no series has.
    QString CreateAutoName(TSerieTyp Kind) const;
    // The German name of a kind: "Linie", "Balken" ...; "Fehler in GetSeriesName" for the shape
    // and any unknown kind, empty for stNoneSerie.
    static QString GetSeriesName(TSerieTyp Kind);
    // The kind whose name equals S without regard to case; stNoneSerie for any other text (no text
    // gives the shape).
    static TSerieTyp GetSeriesTypOverString(const QString& S);
};

// The title of an axis.
class TAchseTitel : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(korvanta::graphics::TLitleFont* LitleFont READ LitleFont)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)

public:
    explicit TAchseTitel(QObject* parent = nullptr);
    ~TAchseTitel() override;

    QStringList Text() const { return FText; }
    // The lines report to nobody, as plain string lists did: setting them raises no change.
    void SetText(const QStringList& Value) { FText = Value; }
    TLitleFont* LitleFont() const { return FLitleFont.get(); }
    int Angle() const { return FAngle; }
    void SetAngle(int Value) { SetField(FAngle, Value); }

    // The lines as one text joined by CR LF, without a line break at the end.
    QString TextOhneCr() const;

private:
    QStringList FText;
    std::unique_ptr<TLitleFont> FLitleFont;
    int FAngle = 90;
};

// One of the five axes.
class TChartAchse : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TAchseTitel* Titel READ Titel)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(bool Automatic READ Automatic WRITE SetAutomatic)
    Q_PROPERTY(bool AutomaticMaximum READ AutomaticMaximum WRITE SetAutomaticMaximum)
    Q_PROPERTY(bool AutomaticMinimum READ AutomaticMinimum WRITE SetAutomaticMinimum)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(QString AxisValuesFormat READ AxisValuesFormat WRITE SetAxisValuesFormat)
    Q_PROPERTY(QString DateTimeFormat READ DateTimeFormat WRITE SetDateTimeFormat)
    Q_PROPERTY(bool ExactDateTime READ ExactDateTime WRITE SetExactDateTime)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Grid READ Grid)
    Q_PROPERTY(bool GridCentered READ GridCentered WRITE SetGridCentered)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Ticks READ Ticks)
    Q_PROPERTY(int TickLength READ TickLength WRITE SetTickLength)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* TicksInner READ TicksInner)
    Q_PROPERTY(int TickInnerLength READ TickInnerLength WRITE SetTickInnerLength)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* MinorGrid READ MinorGrid)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* MinorTicks READ MinorTicks)
    Q_PROPERTY(int MinorTickLength READ MinorTickLength WRITE SetMinorTickLength)
    Q_PROPERTY(int MinorTickCount READ MinorTickCount WRITE SetMinorTickCount)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Axis READ Axis)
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
    Q_PROPERTY(korvanta::graphics::TLitleFont* LabelsFont READ LabelsFont)

public:
    explicit TChartAchse(QObject* parent = nullptr);
    ~TChartAchse() override;

    TAchseTitel* Titel() const { return FTitel.get(); }
    double Minimum() const { return FMinimum; }
    void SetMinimum(double Value) { SetField(FMinimum, Value); }
    double Maximum() const { return FMaximum; }
    void SetMaximum(double Value) { SetField(FMaximum, Value); }
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value) { SetField(FAutomatic, Value); }
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value) { SetField(FAutomaticMaximum, Value); }
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value) { SetField(FAutomaticMinimum, Value); }
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value) { SetField(FIncrement, Value); }
    QString AxisValuesFormat() const { return FAxisValuesFormat; }
    void SetAxisValuesFormat(const QString& Value) { SetField(FAxisValuesFormat, Value); }
    QString DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString& Value) { SetField(FDateTimeFormat, Value); }
    bool ExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value) { SetField(FExactDateTime, Value); }
    TTmpChartPen* Grid() const { return FGrid.get(); }
    bool GridCentered() const { return FGridCentered; }
    void SetGridCentered(bool Value) { SetField(FGridCentered, Value); }
    TTmpChartPen* Ticks() const { return FTicks.get(); }
    int TickLength() const { return FTickLength; }
    void SetTickLength(int Value) { SetField(FTickLength, Value); }
    TTmpChartPen* TicksInner() const { return FTicksInner.get(); }
    int TickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(int Value) { SetField(FTickInnerLength, Value); }
    TTmpChartPen* MinorGrid() const { return FMinorGrid.get(); }
    TTmpChartPen* MinorTicks() const { return FMinorTicks.get(); }
    int MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(int Value) { SetField(FMinorTickLength, Value); }
    int MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(int Value) { SetField(FMinorTickCount, Value); }
    TTmpChartPen* Axis() const { return FAxis.get(); }
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value) { SetField(FLogarithmic, Value); }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { SetField(FInverted, Value); }
    int TitleSize() const { return FTitleSize; }
    void SetTitleSize(int Value) { SetField(FTitleSize, Value); }
    bool Labels() const { return FLabels; }
    void SetLabels(bool Value) { SetField(FLabels, Value); }
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value) { SetField(FLabelsMultiLine, Value); }
    bool LabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value) { SetField(FLabelsOnAxis, Value); }
    bool RoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value) { SetField(FRoundFirstLabel, Value); }
    int LabelsAngle() const { return FLabelsAngle; }
    void SetLabelsAngle(int Value) { SetField(FLabelsAngle, Value); }
    int LabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(int Value) { SetField(FLabelsSize, Value); }
    int LabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(int Value) { SetField(FLabelsSeparation, Value); }
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value) { SetField(FLabelStyle, Value); }
    TLitleFont* LabelsFont() const { return FLabelsFont.get(); }

private:
    std::unique_ptr<TAchseTitel> FTitel;
    double FMinimum = 0;
    double FMaximum = 0;
    bool FAutomatic = false;
    bool FAutomaticMaximum = true;
    bool FAutomaticMinimum = true;
    double FIncrement = 0;
    QString FAxisValuesFormat = QStringLiteral("#,##0.###");
    QString FDateTimeFormat;
    bool FExactDateTime = true;
    std::unique_ptr<TTmpChartPen> FGrid;
    bool FGridCentered = false;
    std::unique_ptr<TTmpChartPen> FTicks;
    int FTickLength = 18;
    std::unique_ptr<TTmpChartPen> FTicksInner;
    int FTickInnerLength = 0;
    std::unique_ptr<TTmpChartPen> FMinorGrid;
    std::unique_ptr<TTmpChartPen> FMinorTicks;
    int FMinorTickLength = 2;
    int FMinorTickCount = 3;
    std::unique_ptr<TTmpChartPen> FAxis;
    bool FLogarithmic = false;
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
    std::unique_ptr<TLitleFont> FLabelsFont;
};

// One of the three walls.
class TTmpChartWall : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Pen READ Pen)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)

public:
    explicit TTmpChartWall(QObject* parent = nullptr);
    ~TTmpChartWall() override;

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor Value) { SetField(FBrushColor, Value); }
    vcl::TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(vcl::TBrushStyle Value) { SetField(FBrushStyle, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, Value); }
    TTmpChartPen* Pen() const { return FPen.get(); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetField(FDark3D, Value); }

private:
    TColor FBrushColor = 0xFFFFFF;
    vcl::TBrushStyle FBrushStyle = vcl::TBrushStyle::bsClear;
    TColor FColor = clDefault;
    int FSize = 0;
    std::unique_ptr<TTmpChartPen> FPen;
    bool FDark3D = true;
};

// Rotation, elevation, perspective and zoom. ZoomText is stored, not carried to the chart.
class TTmpView3DOptions : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Elevation READ Elevation WRITE SetElevation)
    Q_PROPERTY(int HorizOffset READ HorizOffset WRITE SetHorizOffset)
    Q_PROPERTY(bool Orthogonal READ Orthogonal WRITE SetOrthogonal)
    Q_PROPERTY(int Perspective READ Perspective WRITE SetPerspective)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(int Tilt READ Tilt WRITE SetTilt)
    Q_PROPERTY(int VertOffset READ VertOffset WRITE SetVertOffset)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(bool ZoomText READ ZoomText WRITE SetZoomText)

public:
    using TStreamableClass::TStreamableClass;

    int Elevation() const { return FElevation; }
    void SetElevation(int Value) { SetField(FElevation, Value); }
    int HorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(int Value) { SetField(FHorizOffset, Value); }
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value) { SetField(FOrthogonal, Value); }
    int Perspective() const { return FPerspective; }
    void SetPerspective(int Value) { SetField(FPerspective, Value); }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value) { SetField(FRotation, Value); }
    int Tilt() const { return FTilt; }
    void SetTilt(int Value) { SetField(FTilt, Value); }
    int VertOffset() const { return FVertOffset; }
    void SetVertOffset(int Value) { SetField(FVertOffset, Value); }
    int Zoom() const { return FZoom; }
    void SetZoom(int Value) { SetField(FZoom, Value); }
    bool ZoomText() const { return FZoomText; }
    void SetZoomText(bool Value) { SetField(FZoomText, Value); }

private:
    int FElevation = 345;
    int FHorizOffset = 0;
    bool FOrthogonal = true;
    int FPerspective = 15;
    int FRotation = 345;
    int FTilt = 0;
    int FVertOffset = 0;
    int FZoom = 100;
    bool FZoomText = true;
};

// The legend.
class TTmpLegend : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TLegendAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int ColorWidth READ ColorWidth WRITE SetColorWidth)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* DividingLines READ DividingLines)
    Q_PROPERTY(int FirstValue READ FirstValue WRITE SetFirstValue)
    Q_PROPERTY(korvanta::graphics::TLitleFont* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TTmpChartPen* Frame READ Frame)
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
    explicit TTmpLegend(QObject* parent = nullptr);
    ~TTmpLegend() override;

    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value) { SetField(FAlignment, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    int ColorWidth() const { return FColorWidth; }
    void SetColorWidth(int Value) { SetField(FColorWidth, Value); }
    TTmpChartPen* DividingLines() const { return FDividingLines.get(); }
    int FirstValue() const { return FFirstValue; }
    void SetFirstValue(int Value) { SetField(FFirstValue, Value); }
    TLitleFont* Font() const { return FFont.get(); }
    TTmpChartPen* Frame() const { return FFrame.get(); }
    int HorizMargin() const { return FHorizMargin; }
    void SetHorizMargin(int Value) { SetField(FHorizMargin, Value); }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { SetField(FInverted, Value); }
    TLegendStyle LegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value) { SetField(FLegendStyle, Value); }
    bool ResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value) { SetField(FResizeChart, Value); }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { SetField(FShadowColor, Value); }
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int Value) { SetField(FShadowSize, Value); }
    TLegendTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value) { SetField(FTextStyle, Value); }
    int TopPos() const { return FTopPos; }
    void SetTopPos(int Value) { SetField(FTopPos, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    // The pick lists of the chart editor: the first four legend styles and the first six text
    // styles, joined by CR LF.
    static QString LegendStyleText();
    static QString TextStyleText();

private:
    TLegendAlignment FAlignment = TLegendAlignment::laRight;
    TColor FColor = 0xFFFFFF;
    int FColorWidth = 12;
    std::unique_ptr<TTmpChartPen> FDividingLines;
    int FFirstValue = 0;
    std::unique_ptr<TLitleFont> FFont;
    std::unique_ptr<TTmpChartPen> FFrame;
    int FHorizMargin = 0;
    bool FInverted = false;
    TLegendStyle FLegendStyle = TLegendStyle::lsAuto;
    bool FResizeChart = true;
    TColor FShadowColor = 0;
    int FShadowSize = 3;
    TLegendTextStyle FTextStyle = TLegendTextStyle::ltsLeftValue;
    int FTopPos = 10;
    bool FVisible = true;
};

// The background gradient.
class TTmpGradient : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TGradientDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    using TStreamableClass::TStreamableClass;

    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value) { SetField(FDirection, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { SetField(FEndColor, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { SetField(FStartColor, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    // Direction, end colour, start colour and visible into the chart's gradient and back (through
    // the setters); nothing without a gradient.
    void CopySelfToChartGradient(TChartGradient* Gradient) const;
    void CopyChartGradientToSelf(const TChartGradient* Gradient);

private:
    TGradientDirection FDirection = TGradientDirection::gdTopBottom;
    TColor FEndColor = 0xFFFF;
    TColor FStartColor = 0xFFFFFF;
    bool FVisible = false;
};

// The definition root, complete with defaults and no series. Its OnChange hears every change below
// it (but points and title lines).
class TTmpChart : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TTmpTitle* Title READ Title)
    Q_PROPERTY(korvanta::graphics::TTmpSeries* TmpSeries READ TmpSeries)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool View3D READ View3D WRITE SetView3D)
    Q_PROPERTY(korvanta::graphics::TPanningMode AllowPanning READ AllowPanning WRITE SetAllowPanning)
    Q_PROPERTY(bool AllowZoom READ AllowZoom WRITE SetAllowZoom)
    Q_PROPERTY(bool AnimatedZoom READ AnimatedZoom WRITE SetAnimatedZoom)
    Q_PROPERTY(int AnimatedZoomSteps READ AnimatedZoomSteps WRITE SetAnimatedZoomSteps)
    Q_PROPERTY(korvanta::graphics::TChartAchse* LeftAxis READ LeftAxis)
    Q_PROPERTY(korvanta::graphics::TChartAchse* TopAxis READ TopAxis)
    Q_PROPERTY(korvanta::graphics::TChartAchse* RightAxis READ RightAxis)
    Q_PROPERTY(korvanta::graphics::TChartAchse* BottomAxis READ BottomAxis)
    Q_PROPERTY(korvanta::graphics::TChartAchse* DepthAxis READ DepthAxis)
    Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool View3DWalls READ View3DWalls WRITE SetView3DWalls)
    Q_PROPERTY(korvanta::graphics::TTmpChartWall* LeftWall READ LeftWall)
    Q_PROPERTY(korvanta::graphics::TTmpChartWall* BottomWall READ BottomWall)
    Q_PROPERTY(korvanta::graphics::TTmpChartWall* BackWall READ BackWall)
    Q_PROPERTY(int Chart3DPercent READ Chart3DPercent WRITE SetChart3DPercent)
    Q_PROPERTY(korvanta::graphics::TTmpView3DOptions* View3DOptions READ View3DOptions)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(korvanta::graphics::TTmpLegend* Legend READ Legend)
    Q_PROPERTY(korvanta::graphics::TTmpGradient* Gradient READ Gradient)
    Q_PROPERTY(QString BackImageFileName READ BackImageFileName WRITE SetBackImageFileName)
    Q_PROPERTY(bool BackImageInside READ BackImageInside WRITE SetBackImageInside)
    Q_PROPERTY(korvanta::graphics::TTeeBackImageMode BackImageMode READ BackImageMode WRITE SetBackImageMode)

public:
    explicit TTmpChart(QObject* parent = nullptr);
    ~TTmpChart() override;

    TTmpTitle* Title() const { return FTitle.get(); }
    TTmpSeries* TmpSeries() const { return FTmpSeries.get(); }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { SetField(FFileName, Value); }
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value) { SetField(FView3D, Value); }
    TPanningMode AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { SetField(FAllowPanning, Value); }
    bool AllowZoom() const { return FAllowZoom; }
    void SetAllowZoom(bool Value) { SetField(FAllowZoom, Value); }
    bool AnimatedZoom() const { return FAnimatedZoom; }
    void SetAnimatedZoom(bool Value) { SetField(FAnimatedZoom, Value); }
    int AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
    void SetAnimatedZoomSteps(int Value) { SetField(FAnimatedZoomSteps, Value); }
    TChartAchse* LeftAxis() const { return FLeftAxis.get(); }
    TChartAchse* TopAxis() const { return FTopAxis.get(); }
    TChartAchse* RightAxis() const { return FRightAxis.get(); }
    TChartAchse* BottomAxis() const { return FBottomAxis.get(); }
    TChartAchse* DepthAxis() const { return FDepthAxis.get(); }
    bool AxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { SetField(FAxisVisible, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { SetField(FBackColor, Value); }
    bool View3DWalls() const { return FView3DWalls; }
    void SetView3DWalls(bool Value) { SetField(FView3DWalls, Value); }
    TTmpChartWall* LeftWall() const { return FLeftWall.get(); }
    TTmpChartWall* BottomWall() const { return FBottomWall.get(); }
    TTmpChartWall* BackWall() const { return FBackWall.get(); }
    int Chart3DPercent() const { return FChart3DPercent; }
    void SetChart3DPercent(int Value) { SetField(FChart3DPercent, Value); }
    TTmpView3DOptions* View3DOptions() const { return FView3DOptions.get(); }
    int MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(int Value) { SetField(FMarginBottom, Value); }
    int MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(int Value) { SetField(FMarginLeft, Value); }
    int MarginRight() const { return FMarginRight; }
    void SetMarginRight(int Value) { SetField(FMarginRight, Value); }
    int MarginTop() const { return FMarginTop; }
    void SetMarginTop(int Value) { SetField(FMarginTop, Value); }
    TTmpLegend* Legend() const { return FLegend.get(); }
    TTmpGradient* Gradient() const { return FGradient.get(); }
    QString BackImageFileName() const { return FBackImageFileName; }
    void SetBackImageFileName(const QString& Value) { SetField(FBackImageFileName, Value); }
    bool BackImageInside() const { return FBackImageInside; }
    void SetBackImageInside(bool Value) { SetField(FBackImageInside, Value); }
    TTeeBackImageMode BackImageMode() const { return FBackImageMode; }
    void SetBackImageMode(TTeeBackImageMode Value) { SetField(FBackImageMode, Value); }

    // Empties the values of the series titled Title (IndexOfName); nothing when none is.
    void ClearSeries(const QString& Title);

    // The whole definition into the chart: title, chart, legend, back image, gradient, axes, walls,
    // one new series per series definition of the five kinds the chart draws, the 3D view. The
    // chart's series before are freed; the new ones belong to the chart's owner. An error stops the
    // copy and is shown through the shell's message; what was copied stays. An axis range or
    // increment the chart refuses, a series name it refuses and a picture that does not load are
    // skipped silently. ShowBackImage, when set, decides whether the named picture may be read.
    void FillChart(TChart* aChart, const std::function<bool(const QString&)>& ShowBackImage = {});
    // The chart into the definition (a mirror of FillChart): the series list is rebuilt from the
    // chart's series, their points without colours; a series of a kind the definition cannot hold
    // is left out with the message "Serientyp wird nicht unterstützt!". The back picture and its
    // file name are not read back.
    void FillSelf(TChart* aChart);
    // Reloads the points of the chart's series titled aSerieName (case-blind) from the definition's
    // series of that title; nothing when either is missing.
    void FillSerie(TChart* aChart, const QString& aSerieName);

private:
    std::unique_ptr<TTmpTitle> FTitle;
    std::unique_ptr<TTmpSeries> FTmpSeries;
    QString FFileName;
    bool FView3D = true;
    TPanningMode FAllowPanning = TPanningMode::pmBoth;
    bool FAllowZoom = true;
    bool FAnimatedZoom = false;
    int FAnimatedZoomSteps = 8;
    std::unique_ptr<TChartAchse> FLeftAxis;
    std::unique_ptr<TChartAchse> FTopAxis;
    std::unique_ptr<TChartAchse> FRightAxis;
    std::unique_ptr<TChartAchse> FBottomAxis;
    std::unique_ptr<TChartAchse> FDepthAxis;
    bool FAxisVisible = true;
    TColor FBackColor = clDefault;
    bool FView3DWalls = true;
    std::unique_ptr<TTmpChartWall> FLeftWall;
    std::unique_ptr<TTmpChartWall> FBottomWall;
    std::unique_ptr<TTmpChartWall> FBackWall;
    int FChart3DPercent = 15;
    std::unique_ptr<TTmpView3DOptions> FView3DOptions;
    int FMarginBottom = 4;
    int FMarginLeft = 3;
    int FMarginRight = 3;
    int FMarginTop = 4;
    std::unique_ptr<TTmpLegend> FLegend;
    std::unique_ptr<TTmpGradient> FGradient;
    QString FBackImageFileName;
    bool FBackImageInside = false;
    TTeeBackImageMode FBackImageMode = TTeeBackImageMode::pbmStretch;
};

} // namespace graphics
} // namespace korvanta
