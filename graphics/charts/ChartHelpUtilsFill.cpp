// The chart definitions' copies into the chart engine and back (ChartHelpUtils.h).
#include "ImageManagerUtils.h"
#include "charts/Chart.h"
#include "charts/ChartHelpUtils.h"
#include "drawing/Bitmap.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"

#include <QRegularExpression>

namespace korvanta::graphics {

namespace {

// Joins the lines of a shape's text when a chart is read back. ChartHelpUtilsFillLines recognises
// this break, so the joined text splits into the same lines on the next fill.
const QString ChartHelpUtilsFillLineBreak = QStringLiteral("\r\n");

// Cuts a text into lines at any of the three usual line breaks and keeps empty lines. "a\r\nb\rc"
// gives a, b and c, and "a\n" gives a and an empty second line.
QStringList ChartHelpUtilsFillLines(const QString& Text) {
    // Splitting an empty string would give a list holding one empty line. The early return gives a
    // list with no lines instead.
    if (Text.isEmpty())
        return {};
    // The two-character break must stand first in the pattern. With the single characters first,
    // "a\r\nb" would be cut twice and gain an empty line in the middle. The pattern is static, so
    // it is built on the first call and reused afterwards.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return Text.split(breaks);
}

// The chart refuses some assignments (an axis end beyond the other, a name in use): those are
// skipped, and the copy goes on.
template <class F> void ChartHelpUtilsFillTry(F&& Assign) {
    // Only exceptions derived from std::exception are swallowed; others pass on to the caller.
    // Each call should wrap a single assignment, because whatever follows a throwing statement
    // inside Assign is skipped with it.
    try {
        Assign();
    } catch (const std::exception&) {
    }
}

// Maps 0 to 4 to the chart's left, top, right, bottom and depth axis. Index must lie in that
// range. The order has to match ChartHelpUtilsFillAchse, since the fill loops pair the two results
// by index.
TChartAxis* ChartHelpUtilsFillAxis(TChart* Chart, int Index) {
    TChartAxis* axes[] = {Chart->LeftAxis(), Chart->TopAxis(), Chart->RightAxis(), Chart->BottomAxis(),
                          Chart->DepthAxis()};
    return axes[Index];
}

// The definition's counterpart of ChartHelpUtilsFillAxis, with the same order and the same range
// of 0 to 4. Changing the order in one function alone would copy, say, the top axis onto the right
// one.
TChartAchse* ChartHelpUtilsFillAchse(const TTmpChart* Def, int Index) {
    TChartAchse* axes[] = {Def->LeftAxis(), Def->TopAxis(), Def->RightAxis(), Def->BottomAxis(),
                           Def->DepthAxis()};
    return axes[Index];
}

// Writes one axis definition onto an existing chart axis. Fonts and pens are filled in place
// through their own copy methods, so the axis keeps its objects and only their settings change.
void ChartHelpUtilsFillAxisToChart(const TChartAchse& Def, TChartAxis& Axis) {
    Axis.Title()->SetCaption(Def.Titel()->TextOhneCr());
    Axis.Title()->SetAngle(Def.Titel()->Angle());
    Def.Titel()->LitleFont()->CopySelfToFont(Axis.Title()->Font());
    // The three automatic flags go before the range, because the conditions below read the flags
    // back from the chart axis to decide whether a fixed end is assigned at all.
    Axis.SetAutomatic(Def.Automatic());
    Axis.SetAutomaticMinimum(Def.AutomaticMinimum());
    Axis.SetAutomaticMaximum(Def.AutomaticMaximum());
    // Maximum first: a range moved up past the old maximum would refuse its minimum otherwise.
    if (!Def.Automatic() && !Axis.AutomaticMaximum())
        ChartHelpUtilsFillTry([&] { Axis.SetMaximum(Def.Maximum()); });
    // A fixed minimum is written only if neither the definition as a whole nor this end of the
    // chart axis is automatic. With an old range of 0 to 10 and a definition of 20 to 30, the
    // maximum has become 30 by now, so 20 fits below it.
    if (!Def.Automatic() && !Axis.AutomaticMinimum())
        ChartHelpUtilsFillTry([&] { Axis.SetMinimum(Def.Minimum()); });
    // A refused increment leaves the axis with the one it had, and the settings after it are still
    // copied.
    ChartHelpUtilsFillTry([&] { Axis.SetIncrement(Def.Increment()); });
    Axis.SetAxisValuesFormat(Def.AxisValuesFormat());
    Axis.SetDateTimeFormat(Def.DateTimeFormat());
    Axis.SetExactDateTime(Def.ExactDateTime());
    Axis.SetLogarithmic(Def.Logarithmic());
    Axis.SetInverted(Def.Inverted());
    Axis.SetTitleSize(Def.TitleSize());
    Axis.SetLabels(Def.Labels());
    Axis.SetLabelsMultiLine(Def.LabelsMultiLine());
    Axis.SetLabelsOnAxis(Def.LabelsOnAxis());
    Axis.SetRoundFirstLabel(Def.RoundFirstLabel());
    Axis.SetLabelsAngle(Def.LabelsAngle());
    Axis.SetLabelsSize(Def.LabelsSize());
    Axis.SetLabelsSeparation(Def.LabelsSeparation());
    Axis.SetLabelStyle(Def.LabelStyle());
    Def.LabelsFont()->CopySelfToFont(Axis.LabelsFont());
    Axis.SetAxisValuesFormat(Def.AxisValuesFormat());
    Def.Grid()->CopySelfToChartPen(Axis.Grid());
    Axis.SetGridCentered(Def.GridCentered());
    Def.Ticks()->CopySelfToChartPen(Axis.Ticks());
    Axis.SetTickLength(Def.TickLength());
    Def.MinorGrid()->CopySelfToChartPen(Axis.MinorGrid());
    Def.TicksInner()->CopySelfToChartPen(Axis.TicksInner());
    Axis.SetTickInnerLength(Def.TickInnerLength());
    Def.MinorTicks()->CopySelfToChartPen(Axis.MinorTicks());
    Axis.SetMinorTickLength(Def.MinorTickLength());
    Axis.SetMinorTickCount(Def.MinorTickCount());
    Def.Axis()->CopySelfToChartPen(Axis.Axis());
}

// Reads one chart axis back into its definition, the reverse of ChartHelpUtilsFillAxisToChart. A
// setting added to one of the two functions needs its line in the other, or it is lost when a
// chart is read and filled again.
void ChartHelpUtilsFillAxisToSelf(const TChartAxis& Axis, TChartAchse& Def) {
    // The chart holds the title as one caption string, while the definition takes a list of lines,
    // so the caption is split here. An empty caption gives an empty list.
    Def.Titel()->SetText(ChartHelpUtilsFillLines(Axis.Title()->Caption()));
    Def.Titel()->SetAngle(Axis.Title()->Angle());
    Def.Titel()->LitleFont()->CopyFontToSelf(Axis.Title()->Font());
    Def.SetAutomatic(Axis.Automatic());
    Def.SetAutomaticMinimum(Axis.AutomaticMinimum());
    Def.SetAutomaticMaximum(Axis.AutomaticMaximum());
    // Both ends are stored even for an automatic axis, where they are the values the chart reports
    // at this moment. ChartHelpUtilsFillAxisToChart ignores them as long as the definition is
    // automatic.
    Def.SetMaximum(Axis.Maximum());
    Def.SetMinimum(Axis.Minimum());
    Def.SetIncrement(Axis.Increment());
    Def.SetAxisValuesFormat(Axis.AxisValuesFormat());
    Def.SetDateTimeFormat(Axis.DateTimeFormat());
    Def.SetExactDateTime(Axis.ExactDateTime());
    Def.SetLogarithmic(Axis.Logarithmic());
    Def.SetInverted(Axis.Inverted());
    Def.SetTitleSize(Axis.TitleSize());
    Def.SetLabels(Axis.Labels());
    Def.SetLabelsMultiLine(Axis.LabelsMultiLine());
    Def.SetLabelsOnAxis(Axis.LabelsOnAxis());
    Def.SetRoundFirstLabel(Axis.RoundFirstLabel());
    Def.SetLabelsAngle(Axis.LabelsAngle());
    Def.SetLabelsSize(Axis.LabelsSize());
    Def.SetLabelsSeparation(Axis.LabelsSeparation());
    Def.SetLabelStyle(Axis.LabelStyle());
    Def.LabelsFont()->CopyFontToSelf(Axis.LabelsFont());
    Def.Grid()->CopyChartPenToSelf(Axis.Grid());
    Def.SetGridCentered(Axis.GridCentered());
    Def.Ticks()->CopyChartPenToSelf(Axis.Ticks());
    Def.SetTickLength(Axis.TickLength());
    Def.MinorGrid()->CopyChartPenToSelf(Axis.MinorGrid());
    Def.TicksInner()->CopyChartPenToSelf(Axis.TicksInner());
    Def.SetTickInnerLength(Axis.TickInnerLength());
    Def.MinorTicks()->CopyChartPenToSelf(Axis.MinorTicks());
    Def.SetMinorTickLength(Axis.MinorTickLength());
    Def.SetMinorTickCount(Axis.MinorTickCount());
    Def.Axis()->CopyChartPenToSelf(Axis.Axis());
}

// Serves the left, bottom and back wall alike. The brush colour and the wall's own colour are
// separate settings, and both are carried over.
void ChartHelpUtilsFillWallToChart(const TTmpChartWall& Def, TChartWall& Wall) {
    Wall.Brush()->SetColor(Def.BrushColor());
    Wall.Brush()->SetStyle(Def.BrushStyle());
    Wall.SetColor(Def.Color());
    Wall.SetDark3D(Def.Dark3D());
    Def.Pen()->CopySelfToChartPen(Wall.Pen());
    Wall.SetSize(Def.Size());
}

// Reverse of ChartHelpUtilsFillWallToChart, covering the same six settings.
void ChartHelpUtilsFillWallToSelf(const TChartWall& Wall, TTmpChartWall& Def) {
    Def.SetBrushColor(Wall.Brush()->Color());
    Def.SetBrushStyle(Wall.Brush()->Style());
    Def.SetColor(Wall.Color());
    Def.SetDark3D(Wall.Dark3D());
    Def.Pen()->CopyChartPenToSelf(Wall.Pen());
    Def.SetSize(Wall.Size());
}

// Each of red, green and blue from 0 to 254, drawn in that order.
TColor ChartHelpUtilsFillRandomColor(QRandomGenerator& Random) {
    // The upper bound of bounded is exclusive, so 255 itself is not drawn. Three separate
    // statements fix the order of the draws; within one expression the compiler could choose it,
    // and the same generator state could then give different colours.
    const quint32 red = Random.bounded(255u);
    const quint32 green = Random.bounded(255u);
    const quint32 blue = Random.bounded(255u);
    // Red takes the lowest byte, green the next and blue the third. Red 1, green 2 and blue 3 give
    // 1 + 512 + 196608 = 197121, which is 0x030201. The shifts bind tighter than the bitwise or,
    // so no parentheses are needed.
    return TColor(red | green << 8 | blue << 16);
}

// Appends the definition's points to the series without clearing it first. FillChart passes a
// newly created series, and FillSerie empties the existing one before the call.
void ChartHelpUtilsFillPoints(const TTmpSerie& Def, TChartSeries& Series, QRandomGenerator& Random) {
    const TFloatPoints& points = *Def.FloatPoints();
    const TColor color = Def.SeriesColor();
    // The flag is taken from the chart series, not from the definition. It must therefore be set
    // before this call, as ChartHelpUtilsFillSeriesToChart does; FillSerie relies on what the
    // chart series already has.
    const bool eachPoint = Series.ColorEachPoint();
    for (int i = 0, n = points.Count(); i < n; ++i) {
        const TFloatPoint* point = points.Items(i);
        // The point goes in with the series colour first. The index that AddXY returns is used for
        // recolouring, so nothing here assumes that the point landed at position i.
        const int index = Series.AddXY(point->X(), point->Y(), point->XLabel(), color);
        // Each point takes three draws from the generator, so refilling a chart generally gives
        // its points new colours. The colours are not written to the definition.
        if (eachPoint)
            Series.SetValueColor(index, ChartHelpUtilsFillRandomColor(Random));
    }
}

// Works on the common base class, so vertical and horizontal bars share this one copy.
void ChartHelpUtilsFillBarToChart(const TTmpSerie& Def, TCustomBarSeries& Bar) {
    Def.BarPen()->CopySelfToChartPen(Bar.BarPen());
    Bar.BarBrush()->SetColor(Def.BarBrushColor());
    Bar.BarBrush()->SetStyle(Def.BarBrushStyle());
    Bar.SetDark3D(Def.Dark3D());
    Bar.SetBarStyle(Def.BarStyle());
    Bar.SetMultiBar(Def.MultiBar());
    Bar.SetUseYOrigin(Def.UseYOrigin());
    Bar.SetYOrigin(Def.YOrigin());
    Bar.SetBarWidthPercent(Def.BarWidthPercent());
    Bar.SetOffsetPercent(Def.OffsetPercent());
    Bar.SetSideMargins(Def.SideMargins());
    Bar.SetAutoMarkPosition(Def.AutoMarkPosition());
}

// Reverse of ChartHelpUtilsFillBarToChart. Dark3D goes into the same field of the definition that
// lines and pies use, which works because a definition describes one kind of series at a time.
void ChartHelpUtilsFillBarToSelf(const TCustomBarSeries& Bar, TTmpSerie& Def) {
    Def.BarPen()->CopyChartPenToSelf(Bar.BarPen());
    Def.SetBarBrushColor(Bar.BarBrush()->Color());
    Def.SetBarBrushStyle(Bar.BarBrush()->Style());
    Def.SetDark3D(Bar.Dark3D());
    Def.SetBarStyle(Bar.BarStyle());
    Def.SetMultiBar(Bar.MultiBar());
    Def.SetUseYOrigin(Bar.UseYOrigin());
    Def.SetYOrigin(Bar.YOrigin());
    Def.SetBarWidthPercent(Bar.BarWidthPercent());
    Def.SetOffsetPercent(Bar.OffsetPercent());
    Def.SetSideMargins(Bar.SideMargins());
    Def.SetAutoMarkPosition(Bar.AutoMarkPosition());
}

// A new series of the definition's kind with its own settings; null for the kinds the chart does
// not draw.
TChartSeries* ChartHelpUtilsFillNewSeries(const TTmpSerie& Def, ComponentCore* Owner) {
    // Sets only what is particular to the kind. Names, axes, points and marks follow in
    // ChartHelpUtilsFillSeriesToChart, after FillChart has added the series to the chart.
    switch (Def.SerieTyp()) {
    case TSerieTyp::stLineSeries: {
        auto* line = new TLineSeries(Owner);
        Def.LinePen()->CopySelfToChartPen(line->LinePen());
        line->LineBrush()->SetStyle(Def.LineBrush());
        line->SetDark3D(Def.Dark3D());
        line->SetStairs(Def.Stairs());
        line->SetInvertedStairs(Def.InvertedStairs());
        const TTmpSeriesPointer& from = *Def.SeriesPointer();
        TSeriesPointer& to = *line->Pointer();
        to.Brush()->SetColor(from.BrushColor());
        to.Brush()->SetStyle(from.BrushStyle());
        to.SetDark3D(from.Dark3D());
        to.SetDraw3D(from.Draw3D());
        to.SetHorizSize(from.HorizSize());
        to.SetInflateMargins(from.InflateMargins());
        // The chart pointer takes its style as a plain number, so the enumeration is cast here and
        // cast back in ChartHelpUtilsFillOwnToSelf. The enumeration's values must therefore stay
        // equal to the chart's numbers.
        to.SetStyle(int(from.Style()));
        from.Pen()->CopySelfToChartPen(to.Pen());
        to.SetVertSize(from.VertSize());
        to.SetVisible(from.Visible());
        return line;
    }
    case TSerieTyp::stBarSeries:
    case TSerieTyp::stHorizBarSeries: {
        // The two branches create unrelated pointer types, and the conditional needs a common one.
        // Casting the first to the base class lets the second convert to it implicitly.
        TCustomBarSeries* bar = Def.SerieTyp() == TSerieTyp::stBarSeries
                                    ? static_cast<TCustomBarSeries*>(new TBarSeries(Owner))
                                    : new THorizBarSeries(Owner);
        ChartHelpUtilsFillBarToChart(Def, *bar);
        return bar;
    }
    case TSerieTyp::stPieSeries: {
        auto* pie = new TPieSeries(Owner);
        // A pie has no pen of its own in the definition and borrows the line pen.
        // ChartHelpUtilsFillOwnToSelf reads it back into the same place.
        Def.LinePen()->CopySelfToChartPen(pie->PiePen());
        pie->SetDark3D(Def.Dark3D());
        // Fixed for pies created here: the value does not come from the definition, and reading a
        // chart does not store it.
        pie->SetCircled(true);
        return pie;
    }
    case TSerieTyp::stChapeSeries: {
        auto* shape = new TChartShape(Owner);
        shape->SetAlignment(Def.ShapeAlignment());
        shape->Brush()->SetColor(Def.ShapeBrushColor());
        shape->Brush()->SetStyle(Def.ShapeBrushStyle());
        Def.ShapeFont()->CopySelfToFont(shape->Font());
        Def.ShapePen()->CopySelfToChartPen(shape->Pen());
        shape->SetRoundRectangle(Def.ShapeRoundRectangle());
        shape->SetStyle(Def.ShapeStyle());
        // The definition keeps the shape's text as one string and the chart as a list of lines. An
        // empty text becomes an empty list.
        shape->SetText(ChartHelpUtilsFillLines(Def.ShapeText()));
        shape->SetTransparent(Def.ShapeTransparent());
        shape->SetX0(Def.ShapeX0());
        shape->SetX1(Def.ShapeX1());
        shape->SetY0(Def.ShapeY0());
        shape->SetY1(Def.ShapeY1());
        shape->SetXYStyle(Def.ShapeXYStyle());
        return shape;
    }
    // Also reached for stNoneSerie. FillChart tests for the null and goes on with the next
    // definition.
    default:
        return nullptr;
    }
}

// Runs once for the x values and once for the y values of a series.
// ChartHelpUtilsFillSeriesToChart calls it after adding the points, so the order from the
// definition is not yet set while the points go in.
void ChartHelpUtilsFillValuesToChart(const TTmpValues& Def, TChartValueList& List) {
    List.SetName(Def.Name());
    List.SetDateTime(Def.DateTime());
    List.SetOrder(Def.Order());
}

// Takes over the description of a value list only. The values themselves are read point by point
// in ChartHelpUtilsFillSeriesToSelf.
void ChartHelpUtilsFillValuesToSelf(const TChartValueList& List, TTmpValues& Def) {
    Def.SetName(List.Name());
    Def.SetDateTime(List.DateTime());
    Def.SetOrder(List.Order());
}

// Applies the settings that all kinds share to a series already added to the chart. Random is used
// only if the points are coloured one by one.
void ChartHelpUtilsFillSeriesToChart(const TTmpSerie& Def, TChartSeries& Series, QRandomGenerator& Random) {
    // If the chart refuses the name, the series keeps the one it had and is still filled with
    // everything else.
    ChartHelpUtilsFillTry([&] { Series.SetName(Def.Name()); });
    Series.SetSeriesColor(Def.SeriesColor());
    Series.SetActive(Def.Active());
    Series.SetTitle(Def.Title());
    // Must stay ahead of ChartHelpUtilsFillPoints, which reads this flag from the series. Set
    // later, the points would already have been added in the single series colour.
    Series.SetColorEachPoint(Def.ColorEachPoint());
    Series.SetShowInLegend(Def.ShowInLegend());
    Series.SetValueFormat(Def.ValueFormat());
    Series.SetPercentFormat(Def.PercentFormat());
    Series.SetHorizAxis(Def.HorizAxis());
    Series.SetVertAxis(Def.VertAxis());
    ChartHelpUtilsFillPoints(Def, Series, Random);
    ChartHelpUtilsFillValuesToChart(*Def.XValues(), *Series.XValues());
    ChartHelpUtilsFillValuesToChart(*Def.YValues(), *Series.YValues());
    // The marks are the labels at the points. Their arrow, font and frame are filled in place, as
    // with the axes.
    const TTmpMarks& from = *Def.Marks();
    TSeriesMarks& to = *Series.Marks();
    to.SetVisible(from.Visible());
    from.Arrow()->CopySelfToChartPen(to.Arrow());
    to.SetArrowLength(from.ArrowLength());
    to.SetBackColor(from.BackColor());
    to.SetClip(from.Clip());
    from.Font()->CopySelfToFont(to.Font());
    from.Frame()->CopySelfToChartPen(to.Frame());
    to.SetStyle(from.Style());
    to.SetTransparent(from.Transparent());
}

// The kind of the definition a chart series becomes, its own settings read back; stNoneSerie for a
// series class the definition cannot hold. Shapes are tested first, then bars, horizontal bars,
// lines and pies.
TSerieTyp ChartHelpUtilsFillKindOf(const TChartSeries& Series) {
    // qobject_cast also accepts classes derived from the one named, so the first test that matches
    // decides. A new kind deriving from a class tested here has to be tested before it.
    if (qobject_cast<const TChartShape*>(&Series))
        return TSerieTyp::stChapeSeries;
    if (qobject_cast<const TBarSeries*>(&Series))
        return TSerieTyp::stBarSeries;
    if (qobject_cast<const THorizBarSeries*>(&Series))
        return TSerieTyp::stHorizBarSeries;
    if (qobject_cast<const TLineSeries*>(&Series))
        return TSerieTyp::stLineSeries;
    if (qobject_cast<const TPieSeries*>(&Series))
        return TSerieTyp::stPieSeries;
    return TSerieTyp::stNoneSerie;
}

// Reads back what ChartHelpUtilsFillNewSeries sets, testing the class again because the settings
// sit in different classes. Def should have been created with the kind that
// ChartHelpUtilsFillKindOf gave for the same series, or the settings land in fields that its kind
// does not use.
void ChartHelpUtilsFillOwnToSelf(const TChartSeries& Series, TTmpSerie& Def) {
    if (const auto* shape = qobject_cast<const TChartShape*>(&Series)) {
        Def.SetShapeAlignment(shape->Alignment());
        Def.SetShapeBrushColor(shape->Brush()->Color());
        Def.SetShapeBrushStyle(shape->Brush()->Style());
        Def.ShapeFont()->CopyFontToSelf(shape->Font());
        Def.ShapePen()->CopyChartPenToSelf(shape->Pen());
        Def.SetShapeRoundRectangle(shape->RoundRectangle());
        Def.SetShapeStyle(shape->Style());
        // Two lines "a" and "b" are stored as "a\r\nb", and a shape without lines gives an empty
        // string. Both split back to the same list on the next fill.
        Def.SetShapeText(shape->Text().join(ChartHelpUtilsFillLineBreak));
        Def.SetShapeTransparent(shape->Transparent());
        Def.SetShapeX0(shape->X0());
        Def.SetShapeX1(shape->X1());
        Def.SetShapeY0(shape->Y0());
        Def.SetShapeY1(shape->Y1());
        Def.SetShapeXYStyle(shape->XYStyle());
    } else if (const auto* bar = qobject_cast<const TCustomBarSeries*>(&Series)) {
        // One branch covers both bar kinds through their base class; the difference between them
        // is held by the kind of the definition.
        ChartHelpUtilsFillBarToSelf(*bar, Def);
    } else if (const auto* line = qobject_cast<const TLineSeries*>(&Series)) {
        Def.LinePen()->CopyChartPenToSelf(line->LinePen());
        Def.SetLineBrush(line->LineBrush()->Style());
        Def.SetDark3D(line->Dark3D());
        Def.SetStairs(line->Stairs());
        Def.SetInvertedStairs(line->InvertedStairs());
        const TSeriesPointer& from = *line->Pointer();
        TTmpSeriesPointer& to = *Def.SeriesPointer();
        to.SetBrushColor(from.Brush()->Color());
        to.SetBrushStyle(from.Brush()->Style());
        to.SetDark3D(from.Dark3D());
        to.SetDraw3D(from.Draw3D());
        to.SetHorizSize(from.HorizSize());
        to.SetInflateMargins(from.InflateMargins());
        // Undoes the cast to a number made when the line was created.
        to.SetStyle(TSeriesPointerStyle(from.Style()));
        to.Pen()->CopyChartPenToSelf(from.Pen());
        to.SetVertSize(from.VertSize());
        to.SetVisible(from.Visible());
    } else if (const auto* pie = qobject_cast<const TPieSeries*>(&Series)) {
        Def.LinePen()->CopyChartPenToSelf(pie->PiePen());
        Def.SetDark3D(pie->Dark3D());
    }
}

// Reads the settings common to all kinds, then points, value lists and marks. Points are appended,
// so Def must start without any; FillSelf passes a definition it has just added.
void ChartHelpUtilsFillSeriesToSelf(const TChartSeries& Series, TTmpSerie& Def) {
    Def.SetName(Series.Name());
    Def.SetSeriesColor(Series.SeriesColor());
    Def.SetActive(Series.Active());
    Def.SetTitle(Series.Title());
    Def.SetColorEachPoint(Series.ColorEachPoint());
    Def.SetShowInLegend(Series.ShowInLegend());
    Def.SetValueFormat(Series.ValueFormat());
    Def.SetPercentFormat(Series.PercentFormat());
    Def.SetHorizAxis(Series.HorizAxis());
    Def.SetVertAxis(Series.VertAxis());
    const TChartValueList& xs = *Series.XValues();
    const TChartValueList& ys = *Series.YValues();
    // The x value, y value and label of one point share the index i. A point's own colour is not
    // read, so colours drawn for single points do not survive the round trip.
    for (int i = 0, n = Series.Count(); i < n; ++i)
        Def.FloatPoints()->AddXY(xs.Values()[i], ys.Values()[i], Series.XLabel(i));
    ChartHelpUtilsFillValuesToSelf(xs, *Def.XValues());
    ChartHelpUtilsFillValuesToSelf(ys, *Def.YValues());
    const TSeriesMarks& from = *Series.Marks();
    TTmpMarks& to = *Def.Marks();
    to.SetVisible(from.Visible());
    to.Arrow()->CopyChartPenToSelf(from.Arrow());
    to.SetArrowLength(from.ArrowLength());
    to.SetBackColor(from.BackColor());
    to.SetClip(from.Clip());
    to.Font()->CopyFontToSelf(from.Font());
    to.Frame()->CopyChartPenToSelf(from.Frame());
    to.SetStyle(from.Style());
    to.SetTransparent(from.Transparent());
}

} // namespace

// Copies the pen's settings into an existing chart pen; a null pen is ignored. The definition is
// not changed.
void TTmpChartPen::CopySelfToChartPen(TChartPen* Pen) const {
    if (!Pen)
        return;
    Pen->SetVisible(FVisible);
    Pen->SetColor(FColor);
    Pen->SetMode(FMode);
    Pen->SetStyle(FStyle);
    Pen->SetWidth(FWidth);
    Pen->SetSmallDots(FSmallDots);
}

// A null pen leaves the definition's present values in place rather than resetting them.
void TTmpChartPen::CopyChartPenToSelf(const TChartPen* Pen) {
    if (!Pen)
        return;
    FVisible = Pen->Visible();
    FColor = Pen->Color();
    FMode = Pen->Mode();
    FStyle = Pen->Style();
    FWidth = Pen->Width();
    FSmallDots = Pen->SmallDots();
}

// Writes the four font settings into an existing font and does nothing for a null one. Axis
// titles, labels, marks, shapes, the legend and the chart title all go through here.
void TLitleFont::CopySelfToFont(TFont* Font) const {
    if (!Font)
        return;
    Font->SetName(FName);
    Font->SetColor(FColor);
    Font->SetSize(FSize);
    Font->SetStyle(FStyle);
}

void TLitleFont::CopyFontToSelf(const TFont* Font) {
    if (!Font)
        return;
    FName = Font->Name();
    FColor = Font->Color();
    FSize = Font->Size();
    FStyle = Font->Style();
    // The fields above are assigned directly, so one Change call follows once all four hold their
    // new values. With a null font nothing is altered and Change is not called.
    Change();
}

// A null gradient is ignored. The definition stays as it is.
void TTmpGradient::CopySelfToChartGradient(TChartGradient* Gradient) const {
    if (!Gradient)
        return;
    Gradient->SetDirection(FDirection);
    Gradient->SetEndColor(FEndColor);
    Gradient->SetStartColor(FStartColor);
    Gradient->SetVisible(FVisible);
}

// Goes through the definition's own setters instead of its fields. A null gradient leaves the
// earlier values.
void TTmpGradient::CopyChartGradientToSelf(const TChartGradient* Gradient) {
    if (!Gradient)
        return;
    SetDirection(Gradient->Direction());
    SetEndColor(Gradient->EndColor());
    SetStartColor(Gradient->StartColor());
    SetVisible(Gradient->Visible());
}

// Makes the chart look like this definition, replacing its series. An exception that no inner
// guard catches ends the copy and is shown as a message; what was set before it stays on the
// chart, so the chart can be left partly filled.
void TTmpChart::FillChart(TChart* aChart, const std::function<bool(const QString&)>& ShowBackImage) {
    if (!aChart)
        return;
    try {
        TChartTitle& title = *aChart->Title();
        title.SetText(FTitle->Text());
        title.SetVisible(FTitle->Visible());
        title.SetAdjustFrame(FTitle->AdjustFrame());
        title.SetAlignment(FTitle->Alignment());
        title.Brush()->SetColor(FTitle->BrushColor());
        title.Brush()->SetStyle(FTitle->BrushStyle());
        title.SetColor(FTitle->Color());
        FTitle->LitleFont()->CopySelfToFont(title.Font());
        FTitle->Frame()->CopySelfToChartPen(title.Frame());

        aChart->SetAllowPanning(FAllowPanning);
        aChart->SetAllowZoom(FAllowZoom);
        aChart->SetAnimatedZoom(FAnimatedZoom);
        aChart->SetAnimatedZoomSteps(FAnimatedZoomSteps);
        aChart->SetBackColor(FBackColor);
        aChart->SetView3DWalls(FView3DWalls);
        aChart->SetMarginBottom(FMarginBottom);
        aChart->SetMarginLeft(FMarginLeft);
        aChart->SetMarginRight(FMarginRight);
        aChart->SetMarginTop(FMarginTop);

        TChartLegend& legend = *aChart->Legend();
        legend.SetAlignment(FLegend->Alignment());
        legend.SetColor(FLegend->Color());
        legend.SetColorWidth(FLegend->ColorWidth());
        FLegend->DividingLines()->CopySelfToChartPen(legend.DividingLines());
        legend.SetFirstValue(FLegend->FirstValue());
        FLegend->Font()->CopySelfToFont(legend.Font());
        FLegend->Frame()->CopySelfToChartPen(legend.Frame());
        legend.SetHorizMargin(FLegend->HorizMargin());
        legend.SetInverted(FLegend->Inverted());
        legend.SetLegendStyle(FLegend->LegendStyle());
        legend.SetResizeChart(FLegend->ResizeChart());
        legend.SetShadowColor(FLegend->ShadowColor());
        legend.SetShadowSize(FLegend->ShadowSize());
        legend.SetTextStyle(FLegend->TextStyle());
        legend.SetTopPos(FLegend->TopPos());
        legend.SetVisible(FLegend->Visible());

        // Three cases: an empty file name removes the picture, a name that ShowBackImage rejects
        // leaves the present picture alone, and any other name is loaded. Without a callback every
        // name counts as accepted.
        if (FBackImageFileName.isEmpty()) {
            aChart->SetBackImage(QImage());
        } else if (!ShowBackImage || ShowBackImage(FBackImageFileName)) {
            // A missing or unreadable picture leaves the one shown before.
            ChartHelpUtilsFillTry([&] {
                TBitmap bitmap;
                ImageManager().LoadImageAndDrawToBitmap(FBackImageFileName, &bitmap);
                // Loading may end without an exception and still yield no image. The test keeps
                // such a result from wiping out the present picture.
                if (!bitmap.Empty())
                    aChart->SetBackImage(bitmap.Image());
            });
        }
        aChart->SetBackImageInside(FBackImageInside);
        aChart->SetBackImageMode(FBackImageMode);

        FGradient->CopySelfToChartGradient(aChart->Gradient());
        // The old series must go before the loop below adds the new ones. Otherwise each fill
        // would add another set beside the old, and the old series could still hold the names the
        // new ones need.
        aChart->FreeAllSeries();
        aChart->SetAxisVisible(FAxisVisible);
        // Runs through left, top, right, bottom and depth in the order both lookup functions
        // share; the 5 is the length of their tables.
        for (int i = 0; i < 5; ++i)
            ChartHelpUtilsFillAxisToChart(*ChartHelpUtilsFillAchse(this, i),
                                          *ChartHelpUtilsFillAxis(aChart, i));
        ChartHelpUtilsFillWallToChart(*FLeftWall, *aChart->LeftWall());
        ChartHelpUtilsFillWallToChart(*FBottomWall, *aChart->BottomWall());
        ChartHelpUtilsFillWallToChart(*FBackWall, *aChart->BackWall());

        // New series get the same owner as the chart, or the chart itself if it has none, so they
        // are never created without an owner.
        ComponentCore* owner = aChart->Owner() ? aChart->Owner() : aChart;
        for (int i = 0, n = FTmpSeries->Count(); i < n; ++i) {
            const TTmpSerie& def = *FTmpSeries->Items(i);
            // Null means a kind the chart does not draw. Such a definition is passed over without
            // a message, and the later ones are still added, so the chart can end up with fewer
            // series than the definition.
            TChartSeries* series = ChartHelpUtilsFillNewSeries(def, owner);
            if (!series)
                continue;
            aChart->AddSeries(series);
            // The chart's own generator is handed on by reference, so the random point colours of
            // several series continue one sequence.
            ChartHelpUtilsFillSeriesToChart(def, *series, aChart->Random());
        }

        aChart->SetView3D(FView3D);
        aChart->SetChart3DPercent(FChart3DPercent);
        TView3DOptions& view = *aChart->View3DOptions();
        view.SetElevation(FView3DOptions->Elevation());
        view.SetHorizOffset(FView3DOptions->HorizOffset());
        view.SetOrthogonal(FView3DOptions->Orthogonal());
        view.SetPerspective(FView3DOptions->Perspective());
        view.SetRotation(FView3DOptions->Rotation());
        view.SetTilt(FView3DOptions->Tilt());
        view.SetVertOffset(FView3DOptions->VertOffset());
        view.SetZoom(FView3DOptions->Zoom());
    } catch (const std::exception& e) {
        // The error ends here: the caller gets no exception and no return value to tell a complete
        // fill from a broken one.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Takes the chart's present state into this definition, the counterpart of FillChart. A null chart
// changes nothing. An exception is shown as a message, and whatever was read before it stays in
// the definition.
void TTmpChart::FillSelf(TChart* aChart) {
    if (!aChart)
        return;
    try {
        const TChartTitle& title = *aChart->Title();
        FTitle->SetText(title.Text());
        FTitle->SetVisible(title.Visible());
        FTitle->SetAdjustFrame(title.AdjustFrame());
        FTitle->SetAlignment(title.Alignment());
        FTitle->SetBrushColor(title.Brush()->Color());
        FTitle->SetBrushStyle(title.Brush()->Style());
        FTitle->SetColor(title.Color());
        FTitle->LitleFont()->CopyFontToSelf(title.Font());
        FTitle->Frame()->CopyChartPenToSelf(title.Frame());

        SetView3D(aChart->View3D());
        SetChart3DPercent(aChart->Chart3DPercent());
        const TView3DOptions& view = *aChart->View3DOptions();
        FView3DOptions->SetElevation(view.Elevation());
        FView3DOptions->SetHorizOffset(view.HorizOffset());
        FView3DOptions->SetOrthogonal(view.Orthogonal());
        FView3DOptions->SetPerspective(view.Perspective());
        FView3DOptions->SetRotation(view.Rotation());
        FView3DOptions->SetTilt(view.Tilt());
        FView3DOptions->SetVertOffset(view.VertOffset());
        FView3DOptions->SetZoom(view.Zoom());

        SetAllowPanning(aChart->AllowPanning());
        SetAllowZoom(aChart->AllowZoom());
        SetAnimatedZoom(aChart->AnimatedZoom());
        SetAnimatedZoomSteps(aChart->AnimatedZoomSteps());
        SetBackColor(aChart->BackColor());
        SetView3DWalls(aChart->View3DWalls());
        SetMarginBottom(aChart->MarginBottom());
        SetMarginLeft(aChart->MarginLeft());
        SetMarginRight(aChart->MarginRight());
        SetMarginTop(aChart->MarginTop());

        const TChartLegend& legend = *aChart->Legend();
        FLegend->SetAlignment(legend.Alignment());
        FLegend->SetColor(legend.Color());
        FLegend->SetColorWidth(legend.ColorWidth());
        FLegend->DividingLines()->CopyChartPenToSelf(legend.DividingLines());
        FLegend->SetFirstValue(legend.FirstValue());
        FLegend->Font()->CopyFontToSelf(legend.Font());
        FLegend->Frame()->CopyChartPenToSelf(legend.Frame());
        FLegend->SetHorizMargin(legend.HorizMargin());
        FLegend->SetInverted(legend.Inverted());
        FLegend->SetLegendStyle(legend.LegendStyle());
        FLegend->SetResizeChart(legend.ResizeChart());
        FLegend->SetShadowColor(legend.ShadowColor());
        FLegend->SetShadowSize(legend.ShadowSize());
        FLegend->SetTextStyle(legend.TextStyle());
        FLegend->SetTopPos(legend.TopPos());
        FLegend->SetVisible(legend.Visible());

        // Only the picture's placement and mode are read. The picture itself is not fetched from
        // the chart, and no file name is taken over here.
        SetBackImageInside(aChart->BackImageInside());
        SetBackImageMode(aChart->BackImageMode());
        FGradient->CopyChartGradientToSelf(aChart->Gradient());
        SetAxisVisible(aChart->AxisVisible());
        for (int i = 0; i < 5; ++i)
            ChartHelpUtilsFillAxisToSelf(*ChartHelpUtilsFillAxis(aChart, i),
                                         *ChartHelpUtilsFillAchse(this, i));
        ChartHelpUtilsFillWallToSelf(*aChart->LeftWall(), *FLeftWall);
        ChartHelpUtilsFillWallToSelf(*aChart->BottomWall(), *FBottomWall);
        ChartHelpUtilsFillWallToSelf(*aChart->BackWall(), *FBackWall);

        // Drops the earlier series definitions first, since the loop below only adds. Reading the
        // same chart twice would otherwise list each series twice.
        FTmpSeries->ClearAndChange();
        for (int i = 0, n = aChart->SeriesCount(); i < n; ++i) {
            const TChartSeries& series = *aChart->Series(i);
            const TSerieTyp kind = ChartHelpUtilsFillKindOf(series);
            // Each unsupported series brings up its own message and is left out. The remaining
            // ones are still read, so positions in the definition can differ from those in the
            // chart: if series 1 of 0 to 2 is skipped, chart series 2 becomes definition 1.
            if (kind == TSerieTyp::stNoneSerie) {
                ShellManager().ShowMessage(QStringLiteral("Serientyp wird nicht unterstützt!"));
                continue;
            }
            // The kind has to be known when the definition is added. The next two calls then fill
            // in the settings of the kind and the common ones.
            TTmpSerie& def = *FTmpSeries->Add(kind);
            ChartHelpUtilsFillOwnToSelf(series, def);
            ChartHelpUtilsFillSeriesToSelf(series, def);
        }
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Replaces just the points of one chart series with those of the definition found under the given
// name; colours, axes, marks and other settings stay as they are. Unlike FillChart it catches
// nothing, so an exception reaches the caller.
void TTmpChart::FillSerie(TChart* aChart, const QString& aSerieName) {
    if (!aChart)
        return;
    const int index = FTmpSeries->IndexOfName(aSerieName);
    // An unknown name leaves the chart untouched. The check must come before the loop, which
    // clears the series before using the index.
    if (index < 0)
        return;
    for (int i = 0, n = aChart->SeriesCount(); i < n; ++i) {
        TChartSeries& series = *aChart->Series(i);
        // The chart series is found by its title, ignoring case, so "Total" also finds "TOTAL".
        if (series.Title().compare(aSerieName, Qt::CaseInsensitive) != 0)
            continue;
        // ChartHelpUtilsFillPoints appends, so without this the old points would remain beside the
        // new ones.
        series.Clear();
        ChartHelpUtilsFillPoints(*FTmpSeries->Items(index), series, aChart->Random());
        // Stops at the first match; further series with the same title keep their points.
        return;
    }
}

} // namespace korvanta::graphics
