// The drawing and hit tests of the five series kinds, in the chart's last layout.
#include "charts/Chart.h"
#include "charts/ChartProjection.h"
#include "charts/ChartSeries.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "drawing/StyleConvert.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta::graphics {

namespace {

// Turns series values into plot coordinates through the horizontal and vertical axes, then paints
// them through a projection that maps a point and a depth to the painter. Layout and painting are
// kept apart: BarRect, PieRect and ShapeRect give flat rectangles, and both the drawing and the
// hit tests start from those. A bar first settles where it stands (BasePosition) and which values
// it covers (BarSpan), with its peers found by companions, and DrawBars sorts the finished
// rectangles by depth before painting. No result is kept between calls, so each one follows the
// axes and the plot as they stand, and these must be laid out first.
QBrush fillOf(const TBrush& Brush, const QColor& Color) {
    return QBrush(Color, CanvasBrushStyle(Brush.Style()));
}

// The faces of the box on Front from Z0 to Z1 that the viewer sees, but the front face: the back
// in the series colour, top and bottom a little darker, the sides darker still (with Dark).
void drawBoxFaces(QPainter& Painter, const TChartProjection& View, const QRectF& Front, double Z0, double Z1,
                  const QColor& Color, bool Dark) {
    // Without depth there is nothing beside the front face, so a flat chart stops here and shows
    // just the front its caller draws.
    if (Z1 <= Z0)
        return;
    const double l = Front.left(), r = Front.right(), t = Front.top(), b = Front.bottom();
    const auto at = [&View](double X, double Y, double Z) { return View.Map(X, Y, Z); };
    // QColor::darker divides the brightness by the factor over 100: 140 leaves about 71 percent of
    // it, 115 about 87 percent.
    const QColor side = Dark ? Color.darker(140) : Color;
    const QColor lid = Dark ? Color.darker(115) : Color;
    // Each face's corners run clockwise seen from outside the box.
    const struct {
        QPolygonF Face;
        QColor Color;
    } faces[] = {
        {{at(r, t, Z1), at(l, t, Z1), at(l, b, Z1), at(r, b, Z1)}, Color},
        {{at(l, t, Z1), at(r, t, Z1), at(r, t, Z0), at(l, t, Z0)}, lid},
        {{at(l, b, Z0), at(r, b, Z0), at(r, b, Z1), at(l, b, Z1)}, lid},
        {{at(l, t, Z1), at(l, t, Z0), at(l, b, Z0), at(l, b, Z1)}, side},
        {{at(r, t, Z0), at(r, t, Z1), at(r, b, Z1), at(r, b, Z0)}, side},
    };
    // ChartFaceSeen gets nothing but the projected corners, so their turning direction has to tell
    // a near face from a far one; swapping two corners in the table would show the wrong faces.
    // The box is convex, so the faces that are seen do not overlap and their order in the table is
    // free.
    for (const auto& face : faces) {
        if (!ChartFaceSeen(face.Face))
            continue;
        // The outline keeps the caller's pen, but the brush is left changed; a caller that fills
        // the front afterwards sets its own again.
        Painter.setBrush(face.Color);
        Painter.drawPolygon(face.Face);
    }
}

// Draws on the front face: as it is, or turned with the box.
class FrontFace {
public:
    // Use it as a guard: construct it, ask Shown, draw in flat plot coordinates and let its end of
    // scope undo the turn. A view that is not turned leaves the painter untouched and counts as
    // shown.
    FrontFace(QPainter& Painter, const TChartProjection& View) : FPainter(Painter) {
        if (!View.Turned())
            return;
        QTransform plane;
        FShown = View.PlaneTransform(0, plane);
        if (!FShown)
            return;
        // The state is saved past both early returns, and FTurned records that, so save and
        // restore stay paired on each path.
        FPainter.save();
        // The true combines the plane with the transform already set, so an outer offset or scale
        // stays in force.
        FPainter.setTransform(plane, true);
        FTurned = true;
    }
    // The restore also takes back pen, brush and font changes made while the guard lived.
    ~FrontFace() {
        if (FTurned)
            FPainter.restore();
    }
    // False where the turned front face is seen edge-on.
    bool Shown() const { return FShown; }

private:
    QPainter& FPainter;
    // Starts as true because a view that is not turned never asks for a plane.
    bool FShown = true;
    bool FTurned = false;
};

} // namespace

// --- line ---

void TLineSeries::Draw(QPainter& Painter, const TChartProjection& View) const {
    const int count = Count();
    if (count == 0)
        return;
    const TChartAxis& horiz = *GetHorizAxis();
    const TChartAxis& vert = *GetVertAxis();
    const QVector<double>& xs = XValues()->Values();
    const QVector<double>& ys = YValues()->Values();
    // A point an axis cannot show breaks the line: each run of shown points is a line of its own.
    std::vector<QPolygonF> runs(1);
    for (int i = 0; i < count; ++i) {
        if (!ValueShown(i)) {
            // An empty last run is reused, so hidden points at the start or in a row add no empty
            // lines. Points shown, shown, hidden, hidden, shown give a run of two and a run of
            // one.
            if (!runs.back().isEmpty())
                runs.emplace_back();
            continue;
        }
        QPolygonF& line = runs.back();
        const QPointF point(horiz.CalcPosValue(xs[i]), vert.CalcPosValue(ys[i]));
        // A step needs a corner between two points of the same run. From (0, 0) to (10, 5) it goes
        // through (10, 0), or through (0, 5) when inverted; the first point of a run has no step
        // before it.
        if (Stairs() && !line.isEmpty()) {
            const QPointF last = line.last();
            line.append(InvertedStairs() ? QPointF(last.x(), point.y()) : QPointF(point.x(), last.y()));
        }
        line.append(point);
    }
    const QColor color = ToQColor(SeriesColor());
    const double depth = View.Depth();
    if (LinePen()->Visible() && depth > 0) {
        // A band from the front line back to the depth, one face per segment; the segments
        // farther from the viewer's side first.
        struct Segment {
            QPointF From;
            QPointF To;
            double Along;
        };
        std::vector<Segment> segments;
        // The sum of both x values is twice the segment's middle and sorts the same way. A
        // positive SideX puts the left segments first, a negative one the right segments. A run of
        // one point has no segment and shows just its pointer.
        for (const QPolygonF& line : runs)
            for (int i = 1; i < line.size(); ++i)
                segments.push_back({line[i - 1], line[i], View.SideX() * (line[i - 1].x() + line[i].x())});
        // Stable, so segments with equal keys, such as all of them when SideX is 0, keep the order
        // of the points.
        std::stable_sort(segments.begin(), segments.end(),
                         [](const Segment& A, const Segment& B) { return A.Along < B.Along; });
        Painter.setPen(LinePen()->ToQPen());
        Painter.setBrush(Dark3D() ? color.darker(120) : color);
        for (const Segment& segment : segments)
            Painter.drawPolygon(QPolygonF{View.Map(segment.From, 0), View.Map(segment.To, 0),
                                          View.Map(segment.To, depth), View.Map(segment.From, depth)});
    } else if (LinePen()->Visible()) {
        // The band above carries the series colour in its brush and leaves the pen as it is. A
        // flat line has no fill, so here the pen has to take over the series colour unless it has
        // a colour of its own.
        QPen pen = LinePen()->ToQPen();
        pen.setColor(LinePen()->Color() == clDefault ? color : ToQColor(LinePen()->Color()));
        Painter.setPen(pen);
        Painter.setBrush(Qt::NoBrush);
        for (const QPolygonF& line : runs)
            Painter.drawPolyline(line);
    }
    // Pointers come after the whole line so that no segment covers them, and they sit on the front
    // plane at depth 0. A point the axes cannot show has none.
    if (Pointer()->Visible()) {
        for (int i = 0; i < count; ++i)
            if (ValueShown(i))
                Pointer()->Draw(Painter, View.Map(horiz.CalcPosValue(xs[i]), vert.CalcPosValue(ys[i]), 0),
                                PointColor(i));
    }
}

// --- bars ---

double TCustomBarSeries::amount(int Index) const {
    // The value of a bar lies in X for horizontal bars and in Y for upright ones. An index past
    // the end counts as 0, which lets BarSpan ask a shorter series of the same stack for a point
    // it does not have.
    const TChartValueList& values = *(FHorizontal ? XValues() : YValues());
    return Index >= 0 && Index < values.Count() ? values.Value(Index) : 0;
}

// In these modes a bar starts where others end, so BarSpan has to add up what lies below and
// CalcExtent has to measure whole spans instead of single values.
bool TCustomBarSeries::stacks() const {
    return FMultiBar == TMultiBar::mbStacked || FMultiBar == TMultiBar::mbStacked100 ||
           FMultiBar == TMultiBar::mbSelfStack;
}

// The result keeps the chart's series order, which decides who lies below whom in a stack and who
// comes first side by side. This series is in its own list if it is active; without a chart the
// list is empty.
std::vector<const TCustomBarSeries*> TCustomBarSeries::companions() const {
    std::vector<const TCustomBarSeries*> found;
    if (!ParentChart())
        return found;
    for (int i = 0; i < ParentChart()->SeriesCount(); ++i) {
        const auto* bars = qobject_cast<const TCustomBarSeries*>(ParentChart()->Series(i));
        if (bars && bars->Active() && bars->FHorizontal == FHorizontal && bars->FMultiBar == FMultiBar &&
            bars->GetHorizAxis() == GetHorizAxis() && bars->GetVertAxis() == GetVertAxis())
            found.push_back(bars);
    }
    return found;
}

// The place along the base axis, in axis units. With mbSideAll, a series after one of 3 points has
// its point at 0 moved to 3. With mbSelfStack, the third series of the mode stands at 2 for each
// of its points. Other modes keep the point's own value.
double TCustomBarSeries::BasePosition(int Index) const {
    const double own = (FHorizontal ? YValues() : XValues())->Value(Index);
    if (FMultiBar != TMultiBar::mbSideAll && FMultiBar != TMultiBar::mbSelfStack)
        return own;
    // Past the points (or the one slot) of each series of the mode before this one.
    double before = 0;
    for (const TCustomBarSeries* other : companions()) {
        if (other == this)
            break;
        // A series stacked on itself takes one slot however many points it has; otherwise each
        // point takes one.
        before += FMultiBar == TMultiBar::mbSelfStack ? 1 : other->Count();
    }
    return FMultiBar == TMultiBar::mbSelfStack ? before : before + own;
}

// A series stacked on itself is a single category, so the position and the label below ignore
// Index in that mode and answer for the whole series, with its title as the label.
int TCustomBarSeries::CategoryCount() const {
    return FMultiBar == TMultiBar::mbSelfStack ? 1 : Count();
}

double TCustomBarSeries::CategoryPosition(int Index) const {
    return FMultiBar == TMultiBar::mbSelfStack ? BasePosition(0) : BasePosition(Index);
}

QString TCustomBarSeries::CategoryLabel(int Index) const {
    return FMultiBar == TMultiBar::mbSelfStack ? Title() : XLabel(Index);
}

bool TCustomBarSeries::SharesCategoryLabels(const TChartSeries& Other) const {
    if (FMultiBar != TMultiBar::mbSideAll && FMultiBar != TMultiBar::mbSelfStack)
        return false;
    // The other series is matched by address among the companions, so one with different axes,
    // direction or mode does not share. An active series also shares with itself.
    const std::vector<const TCustomBarSeries*> mode = companions();
    return Active() && std::find(mode.begin(), mode.end(), &Other) != mode.end();
}

// Gives the bar's two ends in axis values, not pixels and not yet cut to the axis. From is the
// foot and To the tip, so From is the greater one for a bar that runs downwards.
void TCustomBarSeries::BarSpan(int Index, double& From, double& To) const {
    const double value = amount(Index);
    To = value;
    if (!stacks() || !ParentChart()) {
        // Without its own origin a bar stands on the axis' lower end.
        From = FUseYOrigin ? FYOrigin : std::numeric_limits<double>::lowest();
        // The lowest double is no real position: the clamp in BarRect is what turns it into the
        // axis minimum.
        return;
    }
    From = FUseYOrigin ? FYOrigin : 0;
    // The bars of the same stack below this one, each sign on its own; a stack to 100 is scaled.
    // A series stacked on itself piles its own points before this one.
    double above = 0;
    double below = 0;
    // With origin 0 and the points 3, -2, 4, the third bar runs from 3 to 7 and the second from 0
    // to -2, since negative points pile up apart from positive ones.
    if (FMultiBar == TMultiBar::mbSelfStack) {
        for (int i = 0; i < Index; ++i)
            (amount(i) < 0 ? below : above) += amount(i);
        From += value < 0 ? below : above;
        To = From + value;
        return;
    }
    double total = 0;
    // Once this series is reached, later ones no longer count as below it, but the loop runs on
    // because the total needs the whole stack.
    bool passed = false;
    for (const TCustomBarSeries* bars : companions()) {
        const double other = bars->amount(Index);
        total += std::abs(other);
        if (bars == this)
            passed = true;
        if (passed)
            continue;
        (other < 0 ? below : above) += other;
    }
    double factor = 1;
    if (FMultiBar == TMultiBar::mbStacked100) {
        // The share is taken of the absolute values. For 1, 3 and -4 the total is 8 and the factor
        // 12.5, so the bars run 0 to 12.5, 12.5 to 50 and 0 to -50. A stack of zeros gets factor 0
        // instead of a division by zero.
        factor = total > 0 ? 100 / total : 0;
        // Percentages count from 0, so an origin set on the series is ignored here.
        From = 0;
    }
    From += (value < 0 ? below : above) * factor;
    To = From + value * factor;
}

QRectF TCustomBarSeries::BarRect(int Index) const {
    // The empty rectangle means there is no bar: DrawBars skips it, and no point passes the
    // half-open test in Clicked.
    if (Index < 0 || Index >= Count() || !ParentChart() || !ValueShown(Index))
        return {};
    const TChartAxis& base = FHorizontal ? *GetVertAxis() : *GetHorizAxis();
    const TChartAxis& value = FHorizontal ? *GetHorizAxis() : *GetVertAxis();
    const double position = BasePosition(Index);

    // The side-by-side bar series share each slot; the others take all of it.
    int sides = 1;
    int side = 0;
    // Counts the active side-by-side bar series of the same direction; side becomes this series'
    // place among them. An inactive series is not counted, so sides can stay 0, which is why it is
    // raised to 1 below.
    if (FMultiBar == TMultiBar::mbSide) {
        sides = 0;
        for (int i = 0; i < ParentChart()->SeriesCount(); ++i) {
            const auto* bars = qobject_cast<const TCustomBarSeries*>(ParentChart()->Series(i));
            if (!bars || !bars->Active() || bars->FHorizontal != FHorizontal || bars->FMultiBar != TMultiBar::mbSide)
                continue;
            if (bars == this)
                side = sides;
            ++sides;
        }
    }
    // One axis unit is one slot. With a slot of 60 pixels, a width of 70 percent and two series,
    // each bar is 21 wide; around a centre of 100 the first starts at 79 and the second at 100.
    // The offset is a percentage of the bar's own width, and no bar gets thinner than a pixel.
    const double slot = base.CalcSizeValue(1);
    const double width = std::max(1.0, slot * FBarWidthPercent / 100.0 / std::max(1, sides));
    const double centre = base.CalcPosValue(position);
    const double start =
        centre - width * std::max(1, sides) / 2 + width * side + width * FOffsetPercent / 100.0;
    const double low = value.Minimum();
    const double high = value.Maximum();
    double spanFrom = 0;
    double spanTo = 0;
    BarSpan(Index, spanFrom, spanTo);
    double from = 0;
    double to = 0;
    // On a logarithmic axis a bar from 0 stands on the axis' lower end.
    if (high > low) {
        // Clamping cuts a bar at the edges of the axis. One wholly outside ends up with both ends
        // on the same edge, so it has no length and is not drawn.
        from = value.CalcPosValue(std::clamp(spanFrom, low, high));
        to = value.CalcPosValue(std::clamp(spanTo, low, high));
    } else {
        // Equal limits leave no scale: a bar beyond them fills the plot, any other is empty.
        from = value.StartPos();
        to = spanTo > high ? value.EndPos() : from;
    }
    // Pixel positions may run against the values, as on an upright axis, so the ends are ordered
    // to keep the size from going negative.
    if (FHorizontal)
        return QRectF(QPointF(std::min(from, to), start), QPointF(std::max(from, to), start + width));
    return QRectF(QPointF(start, std::min(from, to)), QPointF(start + width, std::max(from, to)));
}

int TCustomBarSeries::Clicked(int X, int Y) const {
    // Searches from the last point because, of bars in the same place, the later one is painted on
    // top. The right and bottom edges are excluded so that two touching bars never both claim the
    // shared pixel.
    for (int i = Count() - 1; i >= 0; --i) {
        const QRectF bar = BarRect(i);
        if (X >= bar.left() && X < bar.right() && Y >= bar.top() && Y < bar.bottom())
            return i;
    }
    return -1;
}

void TCustomBarSeries::CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
    TChartSeries::CalcExtent(MinX, MaxX, MinY, MaxY);
    // These references name the sides by role, so the rest of the method serves both directions
    // without repeating itself.
    double& baseMin = FHorizontal ? MinY : MinX;
    double& baseMax = FHorizontal ? MaxY : MaxX;
    double& valueMin = FHorizontal ? MinX : MinY;
    double& valueMax = FHorizontal ? MaxX : MaxY;
    if (FMultiBar == TMultiBar::mbSideAll && Count() > 0) {
        // All points of the series move by the same amount, so the shift of the first one moves
        // both limits. After a series of 3 points it is 3.
        const double shift = BasePosition(0) - (FHorizontal ? YValues() : XValues())->Value(0);
        baseMin += shift;
        baseMax += shift;
    } else if (FMultiBar == TMultiBar::mbSelfStack && Count() > 0) {
        baseMin = baseMax = BasePosition(0);
    }
    // Half a slot beside the first and last bar.
    baseMin -= 0.5;
    // Points from 0 to 4 thus reserve -0.5 to 4.5, and the outer bars are not cut in half.
    baseMax += 0.5;
    // The limits from the base class cover single values, not sums, so they are dropped and
    // rebuilt from the spans. Starting from the opposite extremes lets the first bar replace both.
    if (stacks() && Count() > 0) {
        // A stacked bar reaches from the bars below it to its own end.
        valueMin = std::numeric_limits<double>::max();
        valueMax = std::numeric_limits<double>::lowest();
        for (int i = 0; i < Count(); ++i) {
            double from = 0;
            double to = 0;
            BarSpan(i, from, to);
            valueMin = std::min({valueMin, from, to});
            valueMax = std::max({valueMax, from, to});
        }
        return;
    }
    // The foot of the bars has to lie within the range too: values from 5 to 9 with origin 0 need
    // 0 to 9.
    if (FUseYOrigin) {
        valueMin = std::min(valueMin, FYOrigin);
        valueMax = std::max(valueMax, FYOrigin);
    }
}

// Anchors the mark to the right end of a horizontal bar, 4 pixels off, or to the middle of an
// upright bar's top edge, whichever way the bar runs from its origin.
QPointF TCustomBarSeries::MarkPosition(int Index) const {
    const QRectF bar = BarRect(Index);
    return FHorizontal ? QPointF(bar.right() + 4, bar.center().y()) : QPointF(bar.center().x(), bar.top());
}

void TCustomBarSeries::drawBar(QPainter& Painter, const QRectF& Bar, const QColor& Color,
                               const TChartProjection& View) const {
    Painter.setPen(FBarPen->ToQPen());
    const QBrush brush = fillOf(*FBarBrush, Color);
    Painter.setBrush(brush);
    const QPolygonF front = View.Map(Bar, 0);
    // Boxes show their faces in 3D; the other styles are drawn flat on the front face.
    if (FBarStyle == TBarStyle::bsRectangle || FBarStyle == TBarStyle::bsCustom ||
        FBarStyle == TBarStyle::bsRectGradient) {
        drawBoxFaces(Painter, View, Bar, 0, View.Depth(), Color, FDark3D);
        // In a turned box the front itself can face away; then the faces already drawn are all
        // there is to see.
        if (!ChartFaceSeen(front))
            return;
        if (FBarStyle != TBarStyle::bsRectGradient) {
            // The faces have left their own colour in the brush, so it is set again for the front.
            Painter.setBrush(brush);
            DrawChartFace(Painter, front);
            return;
        }
        // The shading runs across the bar, not along it: left to right when upright, top to bottom
        // when horizontal.
        QLinearGradient gradient(Bar.topLeft(), !FHorizontal ? Bar.topRight() : Bar.bottomLeft());
        gradient.setColorAt(0, Color.lighter(130));
        gradient.setColorAt(1, Color.darker(115));
        // The gradient's ends are flat plot coordinates, so the painter is turned rather than the
        // rectangle mapped, and the shading turns along with the face.
        const FrontFace onFront(Painter, View);
        if (onFront.Shown()) {
            Painter.setBrush(gradient);
            Painter.drawRect(Bar);
        }
        return;
    }
    const FrontFace onFront(Painter, View);
    if (!onFront.Shown())
        return;
    const double l = Bar.left(), r = Bar.right(), t = Bar.top(), b = Bar.bottom();
    const double cx = Bar.center().x(), cy = Bar.center().y();
    // Pointed styles point along the bar, away from its origin.
    const bool up = !FHorizontal;
    switch (FBarStyle) {
    case TBarStyle::bsRoundRectangle:
        // A quarter of the shorter side keeps the corners round at any size: a bar of 20 by 100
        // gets a radius of 5.
        Painter.drawRoundedRect(Bar, std::min(Bar.width(), Bar.height()) / 4,
                                std::min(Bar.width(), Bar.height()) / 4);
        return;
    case TBarStyle::bsPyramid:
    case TBarStyle::bsCone:
        Painter.drawPolygon(up ? QPolygonF{{l, b}, {cx, t}, {r, b}} : QPolygonF{{l, t}, {r, cy}, {l, b}});
        return;
    case TBarStyle::bsInvPyramid:
    case TBarStyle::bsInvCone:
        Painter.drawPolygon(up ? QPolygonF{{l, t}, {cx, b}, {r, t}} : QPolygonF{{r, t}, {l, cy}, {r, b}});
        return;
    case TBarStyle::bsCilinder: {
        // e is the short axis of the end ellipses. An upright bar of 40 by 100 has e = 10: the
        // body runs from 5 to 95 and the bottom ellipse from 90 to 100, so the body's edge meets
        // the ellipse at its widest. A bar shorter than e gets no body.
        const double e = (up ? Bar.width() : Bar.height()) / 4;
        QPainterPath path;
        if (up) {
            path.addRect(QRectF(l, t + e / 2, Bar.width(), std::max(0.0, Bar.height() - e)));
            path.addEllipse(QRectF(l, b - e, Bar.width(), e));
        } else {
            path.addRect(QRectF(l + e / 2, t, std::max(0.0, Bar.width() - e), Bar.height()));
            path.addEllipse(QRectF(l, t, e, Bar.height()));
        }
        // Body and ellipse overlap. Winding fill keeps the overlap filled, where the default rule
        // would leave a hole, and simplified drops the inner edges so that one outline remains.
        path.setFillRule(Qt::WindingFill);
        Painter.drawPath(path.simplified());
        // The near end is painted last and lighter, over the straight edge of the body.
        Painter.setBrush(Color.lighter(120));
        Painter.drawEllipse(up ? QRectF(l, t, Bar.width(), e) : QRectF(r - e, t, e, Bar.height()));
        return;
    }
    case TBarStyle::bsEllipse:
        Painter.drawEllipse(Bar);
        return;
    case TBarStyle::bsArrow:
    case TBarStyle::bsInvArrow: {
        const bool inverse = FBarStyle == TBarStyle::bsInvArrow;
        if (up) {
            // The head is as long as the bar is wide, but never longer than the bar, and the shaft
            // takes the middle half. A bar of 20 by 50 gets a head of 20 and a shaft of 30; one
            // only 12 high is all head.
            const double head = std::min(Bar.height(), Bar.width());
            const double q = Bar.width() / 4;
            Painter.drawPolygon(inverse ? QPolygonF{{l + q, t},
                                                    {r - q, t},
                                                    {r - q, b - head},
                                                    {r, b - head},
                                                    {cx, b},
                                                    {l, b - head},
                                                    {l + q, b - head}}
                                        : QPolygonF{{l + q, b},
                                                    {r - q, b},
                                                    {r - q, t + head},
                                                    {r, t + head},
                                                    {cx, t},
                                                    {l, t + head},
                                                    {l + q, t + head}});
        } else {
            // The same arrow along x: the head is still limited by the shorter side, but the
            // quarter is now measured over the height.
            const double head = std::min(Bar.height(), Bar.width());
            const double q = Bar.height() / 4;
            Painter.drawPolygon(inverse ? QPolygonF{{r, t + q},
                                                    {r, b - q},
                                                    {l + head, b - q},
                                                    {l + head, b},
                                                    {l, cy},
                                                    {l + head, t},
                                                    {l + head, t + q}}
                                        : QPolygonF{{l, t + q},
                                                    {l, b - q},
                                                    {r - head, b - q},
                                                    {r - head, b},
                                                    {r, cy},
                                                    {r - head, t},
                                                    {r - head, t + q}});
        }
        return;
    }
    case TBarStyle::bsBevel: {
        Painter.drawRect(Bar);
        const QRectF inner = Bar.adjusted(2, 2, -2, -2);
        // A bar of 4 pixels or less either way has no room for the inner frame and stays plain.
        // Light left and top edges against dark right and bottom ones make the bar look raised.
        if (inner.isValid()) {
            Painter.setPen(Color.lighter(150));
            Painter.drawLine(inner.bottomLeft(), inner.topLeft());
            Painter.drawLine(inner.topLeft(), inner.topRight());
            Painter.setPen(Color.darker(150));
            Painter.drawLine(inner.topRight(), inner.bottomRight());
            Painter.drawLine(inner.bottomRight(), inner.bottomLeft());
        }
        return;
    }
    case TBarStyle::bsSlantCube: {
        // The slant is a third of the bar's thickness and is taken from inside the rectangle, so
        // the figure never leaves the area that Clicked tests.
        const double s = (up ? Bar.width() : Bar.height()) / 3;
        Painter.drawPolygon(up ? QPolygonF{{l, b}, {r - s, b}, {r, t}, {l + s, t}}
                               : QPolygonF{{l, b}, {r, b - s}, {r, t}, {l, t + s}});
        return;
    }
    case TBarStyle::bsDiamond:
        Painter.drawPolygon(QPolygonF{{cx, t}, {r, cy}, {cx, b}, {l, cy}});
        return;
    // These three have already returned above the switch and do not get here.
    case TBarStyle::bsRectangle:
    case TBarStyle::bsCustom:
    case TBarStyle::bsRectGradient:
        break;
    }
}

void TCustomBarSeries::Draw(QPainter& Painter, const TChartProjection& View) const {
    DrawBars(Painter, View, {this});
}

// Takes several series at once because their bars have to be sorted together: painted one series
// after another, a far bar of a later series could cover a near bar of an earlier one.
void TCustomBarSeries::DrawBars(QPainter& Painter, const TChartProjection& View,
                                const std::vector<const TCustomBarSeries*>& Series) {
    // Bars apart along the base are drawn from the side the viewer does not see; a stack's parts
    // from the end the viewer does not see; bars in one place keep the series' order.
    struct Bar {
        const TCustomBarSeries* Series;
        int Index;
        QRectF Rect;
        // Place along the base axis, signed so that the greater value is painted later.
        double Along;
        // Place along the value axis, signed likewise; 0 outside stacks, so that it never reorders
        // bars that merely share a place.
        double Across;
    };
    std::vector<Bar> bars;
    for (const TCustomBarSeries* series : Series) {
        for (int i = 0; i < series->Count(); ++i) {
            const QRectF rect = series->BarRect(i);
            // Drops hidden points as well as bars that the axis limits have reduced to nothing.
            if (rect.width() <= 0 || rect.height() <= 0)
                continue;
            const QPointF c = rect.center();
            const double along = series->FHorizontal ? View.SideY() * c.y() : View.SideX() * c.x();
            const double across =
                !series->stacks() ? 0 : series->FHorizontal ? View.SideX() * c.x() : View.SideY() * c.y();
            bars.push_back({series, i, rect, along, across});
        }
    }
    // Stacked parts with the same base position and width come from the same arithmetic, so their
    // Along keys are exactly equal and Across decides. Where that is equal too, the stable sort
    // keeps the order in which the bars were added.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& A, const Bar& B) {
        return A.Along != B.Along ? A.Along < B.Along : A.Across < B.Across;
    });
    const bool antialiased = Painter.testRenderHint(QPainter::Antialiasing);
    // Upright and level edges stay sharp without antialiasing; turned ones need it. The previous
    // setting is put back after the last bar.
    Painter.setRenderHint(QPainter::Antialiasing, View.Turned());
    for (const Bar& bar : bars)
        bar.Series->drawBar(Painter, bar.Rect, bar.Series->PointColor(bar.Index), View);
    Painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

// --- pie ---

QRectF TPieSeries::PieRect() const {
    if (!ParentChart())
        return {};
    // Room around the pie for its marks.
    double room = 10;
    if (Marks()->Visible())
        room += Marks()->ArrowLength() + QFontMetricsF(ToQFont(*Marks()->Font())).height() + 2;
    const QRectF plot = ParentChart()->ChartRect();
    // Room is taken off both sides of the shorter dimension. A plot of 300 by 200 without marks
    // gives a circle 180 across, or an ellipse of 280 by 180 when not circled. A plot too small
    // for the room gives an empty rectangle, at which Draw and Clicked stop.
    const double size = std::max(0.0, std::min(plot.width(), plot.height()) - 2 * room);
    if (!FCircled)
        return plot.adjusted(room, room, -room, -room);
    return QRectF(plot.center().x() - size / 2, plot.center().y() - size / 2, size, size);
}

// Angles are in degrees, counted anticlockwise from the right as QPainter does. Slices go by
// absolute value: 1, -1 and 2 give spans of 90, 90 and 180. If all values are zero the spans are
// zero too, without dividing by the total.
std::vector<TPieSeries::TSlice> TPieSeries::sliceAngles() const {
    const double total = YValues()->TotalABS();
    std::vector<TSlice> slices;
    slices.reserve(Count());
    double start = 0;
    for (int i = 0; i < Count(); ++i) {
        const double span = total == 0 ? 0 : 360 * std::abs(YValues()->Value(i)) / total;
        slices.push_back({start, span});
        start += span;
    }
    return slices;
}

int TPieSeries::Clicked(int X, int Y) const {
    const QRectF pie = PieRect();
    if (pie.isEmpty())
        return -1;
    // Scaling by the half axes turns the ellipse into a circle of radius 1, so a single distance
    // test fits both shapes. The y difference is reversed because pixels count downwards and the
    // angles upwards.
    const double dx = (X - pie.center().x()) / (pie.width() / 2);
    const double dy = (pie.center().y() - Y) / (pie.height() / 2);
    if (dx * dx + dy * dy > 1)
        return -1;
    // atan2 gives -180 to 180 while the slices run from 0 to 360, so straight down, -90, becomes
    // 270.
    double angle = std::atan2(dy, dx) * 180 / M_PI;
    if (angle < 0)
        angle += 360;
    const std::vector<TSlice> slices = sliceAngles();
    // Each slice owns its start but not its end, so a shared edge belongs to one slice and a slice
    // without span is never hit.
    for (int i = 0; i < Count(); ++i)
        if (angle >= slices[i].Start && angle < slices[i].Start + slices[i].Span)
            return i;
    return -1;
}

QPointF TPieSeries::MarkPosition(int Index) const {
    // The at call throws for an index out of range, so Index must name an existing point.
    const TSlice slice = sliceAngles().at(Index);
    const QRectF pie = PieRect();
    const double middle = (slice.Start + slice.Span / 2) * M_PI / 180;
    return {pie.center().x() + std::cos(middle) * pie.width() / 2,
            pie.center().y() - std::sin(middle) * pie.height() / 2};
}

void TPieSeries::Draw(QPainter& Painter, const TChartProjection& View) const {
    QRectF pie = PieRect();
    if (pie.isEmpty())
        return;
    // The pie lies in the plot's middle; the box's depth there gives its rim.
    const QPointF middle = ParentChart()->ChartRect().center();
    // Projecting the same point at both depths and subtracting leaves just the shift that the
    // depth causes on screen.
    const QPointF Depth = View.Map(middle, View.Depth()) - View.Map(middle, 0);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setPen(FPiePen->ToQPen());
    const std::vector<TSlice> slices = sliceAngles();
    // In 3D the pie is a disc: its rim first, lowered by the depth.
    const double thickness = std::abs(Depth.y()) / 2;
    if (thickness > 0) {
        // Setting the height keeps the top edge in place, so the centre has to be set afterwards.
        // Raising it by half the thickness centres the whole disc: with a thickness of 20 the top
        // lies 10 above the middle and the lowest copy of the rim 10 below.
        pie.setHeight(pie.height() * 0.7);
        pie.moveCenter(ParentChart()->ChartRect().center() - QPointF(0, thickness / 2));
        for (int i = 0; i < Count(); ++i) {
            const QColor color = PointColor(i);
            Painter.setBrush(FDark3D ? color.darker(140) : color);
            // The rim is made of copies one pixel apart, from the lowest up, so that each covers
            // the one beneath it.
            for (double step = thickness; step > 0; step -= 1)
                Painter.drawPie(pie.translated(0, step), int(slices[i].Start * 16),
                                int(std::ceil(slices[i].Span * 16)));
        }
    }
    // The tops follow once the whole rim is done, so no rim covers them. drawPie takes sixteenths
    // of a degree in whole numbers; rounding the span up closes the gaps that truncation would
    // leave, as a span of 33.33 degrees becomes 534 rather than 533.
    for (int i = 0; i < Count(); ++i) {
        Painter.setBrush(PointColor(i));
        Painter.drawPie(pie, int(slices[i].Start * 16), int(std::ceil(slices[i].Span * 16)));
    }
}

// --- shape ---

QRectF TChartShape::ShapeRect() const {
    if (!ParentChart())
        return {};
    // Here both corners are pixel offsets from the plot's top left, and the axes are not asked. As
    // in the other styles, normalized lets the corners be given in any order.
    if (FXYStyle == TChartShapeXYStyle::xysPixels) {
        const QPointF origin = ParentChart()->ChartRect().topLeft();
        return QRectF(origin + QPointF(FX0, FY0), origin + QPointF(FX1, FY1)).normalized();
    }
    const TChartAxis& horiz = *GetHorizAxis();
    const TChartAxis& vert = *GetVertAxis();
    const QPointF first(horiz.CalcPosValue(FX0), vert.CalcPosValue(FY0));
    // The first corner is an axis position and the second pair a size in pixels, so the shape
    // keeps its size when the scale changes. A negative size reaches left or up.
    if (FXYStyle == TChartShapeXYStyle::xysAxisOrigin)
        return QRectF(first, first + QPointF(FX1, FY1)).normalized();
    return QRectF(first, QPointF(horiz.CalcPosValue(FX1), vert.CalcPosValue(FY1))).normalized();
}

// The whole shape is one item, hence index 0. The enclosing rectangle is tested, so the corners
// around a circle count as hits.
int TChartShape::Clicked(int X, int Y) const {
    return ShapeRect().contains(X, Y) ? 0 : -1;
}

void TChartShape::CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
    MinX = std::min(FX0, FX1);
    MaxX = std::max(FX0, FX1);
    MinY = std::min(FY0, FY1);
    MaxY = std::max(FY0, FY1);
    // The second pair is a pixel size in this style, so only the first corner may widen the axes.
    if (FXYStyle == TChartShapeXYStyle::xysAxisOrigin)
        MaxX = MinX = FX0, MaxY = MinY = FY0;
}

void TChartShape::Draw(QPainter& Painter, const TChartProjection& View) const {
    const QRectF r = ShapeRect();
    const QColor color = ToQColor(FBrush->Color());
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setPen(FPen->ToQPen());
    if (FStyle == TChartShapeStyle::chasCube) {
        // A box as deep as the chart's, or a fifth of its width in 2D.
        TChartProjection own;
        const TChartProjection* view = &View;
        double depth = View.Depth();
        // A flat view has no depth to show a cube with, so it gets a slanted projection of its
        // own: a shape 50 wide has its back 10 pixels to the right and 10 up.
        if (depth <= 0) {
            depth = r.width() / 5;
            own.SetOblique(View.Plot(), depth, QPointF(depth, -depth));
            view = &own;
        }
        drawBoxFaces(Painter, *view, r, 0, depth, color, true);
    }
    // This guard lives to the end of the method, so the text further down is turned with the
    // shape, and an edge-on front loses its text as well.
    const FrontFace onFront(Painter, View);
    if (!onFront.Shown())
        return;
    // An empty QBrush paints no fill. This affects the front only, since the other faces of a cube
    // are already painted.
    Painter.setBrush(FTransparent ? QBrush() : fillOf(*FBrush, color));
    const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    const double cx = r.center().x(), cy = r.center().y();
    switch (FStyle) {
    case TChartShapeStyle::chasRectangle:
        if (FRoundRectangle)
            Painter.drawRoundedRect(r, 8, 8);
        else
            Painter.drawRect(r);
        break;
    case TChartShapeStyle::chasCircle:
        Painter.drawEllipse(r);
        break;
    case TChartShapeStyle::chasVertLine:
        Painter.drawLine(QPointF(cx, t), QPointF(cx, b));
        break;
    case TChartShapeStyle::chasHorizLine:
        Painter.drawLine(QPointF(l, cy), QPointF(rr, cy));
        break;
    case TChartShapeStyle::chasTriangle:
    case TChartShapeStyle::chasPyramid:
        Painter.drawPolygon(QPolygonF{{l, b}, {cx, t}, {rr, b}});
        break;
    case TChartShapeStyle::chasInvertTriangle:
    case TChartShapeStyle::chasInvertPyramid:
        Painter.drawPolygon(QPolygonF{{l, t}, {cx, b}, {rr, t}});
        break;
    case TChartShapeStyle::chasLine:
        // The rectangle is normalized, so this line falls from left to right whatever order the
        // corners were given in.
        Painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case TChartShapeStyle::chasDiamond:
        Painter.drawPolygon(QPolygonF{{cx, t}, {rr, cy}, {cx, b}, {l, cy}});
        break;
    case TChartShapeStyle::chasCube:
        Painter.drawRect(r);
        break;
    case TChartShapeStyle::chasCross:
        Painter.drawLine(QPointF(cx, t), QPointF(cx, b));
        Painter.drawLine(QPointF(l, cy), QPointF(rr, cy));
        break;
    case TChartShapeStyle::chasDiagCross:
        Painter.drawLine(r.topLeft(), r.bottomRight());
        Painter.drawLine(r.bottomLeft(), r.topRight());
        break;
    // Ten corners 36 degrees apart, starting straight up, alternate between the full radius and
    // 0.4 of it. In a shape 100 wide the points reach 50 from the centre and the notches 20.
    case TChartShapeStyle::chasStar: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const double k = i % 2 == 0 ? 1.0 : 0.4;
            star.append(
                {cx + std::cos(angle) * r.width() / 2 * k, cy + std::sin(angle) * r.height() / 2 * k});
        }
        Painter.drawPolygon(star);
        break;
    }
    }
    if (FText.isEmpty())
        return;
    Painter.setFont(ToQFont(*FFont));
    // The pen still has the outline's colour from the drawing above, so the text needs the font's
    // colour set.
    Painter.setPen(ToQColor(FFont->Color()));
    const Qt::Alignment horizontal = FAlignment == vcl::TAlignment::taLeftJustify    ? Qt::AlignLeft
                                     : FAlignment == vcl::TAlignment::taRightJustify ? Qt::AlignRight
                                                                                     : Qt::AlignHCenter;
    // The small inset keeps the text off the outline. The alignment applies to each of the joined
    // lines, while the block as a whole is centred vertically.
    Painter.drawText(r.adjusted(3, 2, -3, -2), int(horizontal | Qt::AlignVCenter),
                     FText.join(QLatin1Char('\n')));
}

} // namespace korvanta::graphics
