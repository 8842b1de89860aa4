/*
 * Holds the points of a chart series and answers what drawing and the legend ask about them. A
 * point is spread over four parallel columns, the X and Y value lists, the labels and the colours,
 * so adding, moving, sorting and removing go through the series, which changes all four together.
 * Positions come from the axes of the chart the series belongs to; without a chart they are 0 and
 * Repaint does nothing. The line, bar, pie and shape constructors add their own parts and defaults
 * to this base and tie the parts' OnChange to Repaint.
 */
#include "charts/ChartSeries.h"

#include "charts/Chart.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace korvanta::graphics {

namespace {

// The colours of ColorEachPoint, by point index.
constexpr std::array<TColor, 14> kPointPalette{clRed,     clGreen,  clYellow, clBlue,   clGray,
                                               clFuchsia, clTeal,   clNavy,   clMaroon, clLime,
                                               clOlive,   clPurple, clSilver, clAqua};

// Turns a bad index into an exception; the containers' own operator[] merely asserts in debug
// builds.
void checkIndex(int Index, int Count) {
    if (Index < 0 || Index >= Count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

} // namespace

// --- value list ---

TChartValueList::TChartValueList(TChartSeries* Owner, const QString& Name)
    : TChartPart(Owner), FSeries(Owner), FName(Name) {}

double TChartValueList::Value(int Index) const {
    checkIndex(Index, Count());
    return FValues[Index];
}

// Leaves the point at its index even when Order is set. insertPoint searches X by bisection, so
// after a change that breaks the order of X, Sort has to run before the next point is added.
void TChartValueList::SetValue(int Index, double Value) {
    checkIndex(Index, Count());
    FValues[Index] = Value;
    Changed();
}

double TChartValueList::Total() const {
    // The start value must be 0.0: with an integer 0, accumulate would add in int and drop the
    // fractions.
    return std::accumulate(FValues.begin(), FValues.end(), 0.0);
}

// The base of the percentages in ValueMarkText: 30, -10 and 60 give 100, where Total gives 80.
double TChartValueList::TotalABS() const {
    return std::accumulate(FValues.begin(), FValues.end(), 0.0,
                           [](double Sum, double Value) { return Sum + std::abs(Value); });
}

// An empty list yields 0, here and in MinValue, because the algorithm would return the end
// iterator, which must not be read.
double TChartValueList::MaxValue() const {
    return FValues.isEmpty() ? 0 : *std::max_element(FValues.begin(), FValues.end());
}

double TChartValueList::MinValue() const {
    return FValues.isEmpty() ? 0 : *std::min_element(FValues.begin(), FValues.end());
}

// Finds the first exact match, or -1. A stored 0.1 + 0.2 is not found by 0.3.
int TChartValueList::Locate(double Value) const {
    return int(FValues.indexOf(Value));
}

// Goes through the series, because removing the value from this list alone would shift it against
// the other columns.
void TChartValueList::Delete(int Index) {
    FSeries->Delete(Index);
}

void TChartValueList::Sort() {
    FSeries->SortByList(*this);
}

// The first point becomes the last, label and colour included: X 1, 2, 3 turns into 2, 3, 1.
void TChartValueList::Scroll() {
    if (Count() > 1)
        FSeries->movePoint(0, Count() - 1);
}

// --- marks and pointer ---

TSeriesMarks::TSeriesMarks(QObject* Parent)
    : TChartPart(Parent), FArrow(Own(new TChartPen(this, clWhite))), FFont(Own(new TFont(this))),
      FFrame(Own(new TChartPen(this))) {}

TSeriesPointer::TSeriesPointer(QObject* Parent)
    : TChartPart(Parent), FBrush(Own(new TBrush(this))), FPen(Own(new TChartPen(this))) {
    // clDefault stands for the colour that Draw receives as its argument.
    FBrush->SetColor(clDefault);
}

// FHorizSize and FVertSize are half sizes: 4 and 4 span 8 by 8 pixels around Center. The crosses
// and the star have no area to fill, so they take the fill colour as their pen in place of FPen;
// the small dot ignores both sizes and the pen.
void TSeriesPointer::Draw(QPainter& Painter, const QPointF& Center, const QColor& Color) const {
    const double w = FHorizSize;
    const double h = FVertSize;
    const QColor fill = FBrush->Color() == clDefault ? Color : ToQColor(FBrush->Color());
    Painter.setPen(FPen->ToQPen());
    Painter.setBrush(FBrush->Style() == vcl::TBrushStyle::bsClear ? QBrush() : QBrush(fill));
    const double x = Center.x();
    const double y = Center.y();
    switch (FStyle) {
    case 1: // circle
        Painter.drawEllipse(Center, w, h);
        return;
    case 2: // triangle
        Painter.drawPolygon(QPolygonF{{x - w, y + h}, {x, y - h}, {x + w, y + h}});
        return;
    case 3: // down triangle
        Painter.drawPolygon(QPolygonF{{x - w, y - h}, {x, y + h}, {x + w, y - h}});
        return;
    case 4: // cross
        Painter.setPen(QPen(fill));
        Painter.drawLine(QPointF(x - w, y), QPointF(x + w, y));
        Painter.drawLine(QPointF(x, y - h), QPointF(x, y + h));
        return;
    case 5: // diagonal cross
        Painter.setPen(QPen(fill));
        Painter.drawLine(QPointF(x - w, y - h), QPointF(x + w, y + h));
        Painter.drawLine(QPointF(x - w, y + h), QPointF(x + w, y - h));
        return;
    case 6: // star: both crosses
        Painter.setPen(QPen(fill));
        Painter.drawLine(QPointF(x - w, y), QPointF(x + w, y));
        Painter.drawLine(QPointF(x, y - h), QPointF(x, y + h));
        Painter.drawLine(QPointF(x - w, y - h), QPointF(x + w, y + h));
        Painter.drawLine(QPointF(x - w, y + h), QPointF(x + w, y - h));
        return;
    case 7: // diamond
        Painter.drawPolygon(QPolygonF{{x, y - h}, {x + w, y}, {x, y + h}, {x - w, y}});
        return;
    case 8: // small dot
        Painter.fillRect(QRectF(x, y, 1, 1), fill);
        return;
    default: // rectangle
        Painter.drawRect(QRectF(x - w, y - h, 2 * w, 2 * h));
        return;
    }
}

// --- series ---

TChartSeries::TChartSeries(ComponentCore* Owner)
    : TComponent(Owner), FXValues(new TChartValueList(this, QStringLiteral("X"))),
      FYValues(new TChartValueList(this, QStringLiteral("Y"))), FMarks(new TSeriesMarks(this)) {
    // Connects the parts once, so that their setters need to know neither the series nor its
    // chart.
    for (TGraphicsObject* part : std::initializer_list<TGraphicsObject*>{FXValues, FYValues, FMarks})
        part->OnChange = [this](QObject*) { Repaint(); };
}

// Leaves the chart while the series' members still exist; a chart that kept the pointer would
// reach a destroyed object.
TChartSeries::~TChartSeries() {
    SetParentChart(nullptr);
}

// Setting the same chart again changes nothing. Otherwise the old chart gives the series up before
// the new one takes it; null only detaches.
void TChartSeries::SetParentChart(TChart* Chart) {
    if (Chart == FChart)
        return;
    if (FChart)
        FChart->RemoveSeries(this);
    if (Chart)
        Chart->AddSeries(this);
}

void TChartSeries::Repaint() const {
    if (FChart)
        FChart->Invalidate();
}

// Overwrites colours given to single points too. PointColor reads a stored colour equal to the
// series' as not set, so changing FSeriesColor alone would make the existing points look
// individually coloured.
void TChartSeries::SetSeriesColor(TColor Value) {
    FSeriesColor = Value;
    std::fill(FColors.begin(), FColors.end(), Value);
    Repaint();
}

// Appends the point, or with an ordered X puts it in its sorted place, and returns the index. The
// bisection relies on X being sorted already. A new 2 in ascending 1, 2, 2, 3 gets index 3, and
// the points behind it move up by one, so indexes kept from before can go stale.
int TChartSeries::insertPoint(double X, double Y, const QString& Label, TColor Color) {
    int index = Count();
    const TChartListOrder order = FXValues->Order();
    if (order != TChartListOrder::loNone) {
        const QVector<double>& xs = FXValues->FValues;
        // After the equal values, so that equal X keep the order they came in.
        index = int(order == TChartListOrder::loAscending
                        ? std::upper_bound(xs.begin(), xs.end(), X) - xs.begin()
                        : std::upper_bound(xs.begin(), xs.end(), X, std::greater<>()) - xs.begin());
    }
    FXValues->FValues.insert(index, X);
    FYValues->FValues.insert(index, Y);
    FLabels.insert(index, Label);
    // clDefault is resolved here, so the column holds the series' colour for points without one of
    // their own, as PointColor expects.
    FColors.insert(index, Color == clDefault ? FSeriesColor : Color);
    Repaint();
    return index;
}

int TChartSeries::AddXY(double X, double Y, const QString& Label, TColor Color) {
    return insertPoint(X, Y, Label, Color);
}

// X is the count before the insertion, so a series filled by AddY alone gets 0, 1, 2.
int TChartSeries::AddY(double Y, const QString& Label, TColor Color) {
    return insertPoint(Count(), Y, Label, Color);
}

int TChartSeries::AddX(double X, const QString& Label, TColor Color) {
    return insertPoint(X, Count(), Label, Color);
}

void TChartSeries::Clear() {
    // New data may hold hidden values of its own, so ReportHiddenValues may warn again.
    FHiddenValuesReported = false;
    FXValues->FValues.clear();
    FYValues->FValues.clear();
    FLabels.clear();
    FColors.clear();
    Repaint();
}

void TChartSeries::Delete(int Index) {
    checkIndex(Index, Count());
    removePoint(Index);
    Repaint();
}

// Expects a checked index and does not repaint; Delete does both. The columns must lose the same
// index, or labels and colours slip to neighbouring points.
void TChartSeries::removePoint(int Index) {
    FXValues->FValues.remove(Index);
    FYValues->FValues.remove(Index);
    FLabels.remove(Index);
    FColors.remove(Index);
}

// The point lands at To and those in between shift by one. The indexes are not checked here.
void TChartSeries::movePoint(int From, int To) {
    FXValues->FValues.move(From, To);
    FYValues->FValues.move(From, To);
    FLabels.move(From, To);
    FColors.move(From, To);
    Repaint();
}

// Sorts indexes rather than values, then applies the result to the four columns. Ascending keys
// 30, 10, 20 give the order 1, 2, 0. List must belong to this series, as its values are read with
// this series' indexes. Equal keys keep their order.
void TChartSeries::SortByList(const TChartValueList& List) {
    if (List.Order() == TChartListOrder::loNone)
        return;
    QVector<int> order(Count());
    std::iota(order.begin(), order.end(), 0);
    const QVector<double>& keys = List.FValues;
    const bool ascending = List.Order() == TChartListOrder::loAscending;
    std::stable_sort(order.begin(), order.end(),
                     [&](int A, int B) { return ascending ? keys[A] < keys[B] : keys[A] > keys[B]; });
    // Reads from a copy, because writing in place would overwrite values still to be fetched. The
    // sort is finished by now, so changing the list behind keys does no harm.
    auto permute = [&order](auto& Values) {
        auto copy = Values;
        for (int i = 0; i < order.size(); ++i)
            Values[i] = copy[order[i]];
    };
    permute(FXValues->FValues);
    permute(FYValues->FValues);
    permute(FLabels);
    permute(FColors);
    Repaint();
}

QString TChartSeries::XLabel(int Index) const {
    checkIndex(Index, Count());
    return FLabels[Index];
}

void TChartSeries::SetXLabel(int Index, const QString& Value) {
    checkIndex(Index, Count());
    FLabels[Index] = Value;
    Repaint();
}

TColor TChartSeries::ValueColor(int Index) const {
    checkIndex(Index, Count());
    return FColors[Index];
}

void TChartSeries::SetValueColor(int Index, TColor Value) {
    checkIndex(Index, Count());
    FColors[Index] = Value;
    Repaint();
}

// Callers check the index, as LegendItemColor does. The palette repeats after 14 colours, so index
// 14 looks like index 0. A colour set explicitly to the series' own counts as not given.
QColor TChartSeries::PointColor(int Index) const {
    // Each point in its own colour unless it was given one apart from the series'.
    if (FColorEachPoint && FColors[Index] == FSeriesColor)
        return ToQColor(kPointPalette[std::size_t(Index) % kPointPalette.size()]);
    return ToQColor(FColors[Index]);
}

QString TChartSeries::ValueToText(double Value) const {
    return FormatFloat(FValueFormat, Value);
}

// A percentage is the share of Y in the sum of absolute Y values: 30, -10 and 60 give 30, -10 and
// 60 percent. A sum of 0 gives 0 instead of a division by zero. Styles that combine a label with
// numbers drop an empty label together with its blank.
QString TChartSeries::ValueMarkText(int Index) const {
    checkIndex(Index, Count());
    const double y = FYValues->FValues[Index];
    const QString& label = FLabels[Index];
    const double total = FYValues->TotalABS();
    const QString percent = FormatFloat(FPercentFormat, total == 0 ? 0 : 100 * y / total);
    const QString value = ValueToText(y);
    switch (FMarks->Style()) {
    case TSeriesMarksStyle::smsValue:
        return value;
    case TSeriesMarksStyle::smsPercent:
    case TSeriesMarksStyle::smsPercentRelative:
        return percent;
    case TSeriesMarksStyle::smsLabelPercent:
        return label.isEmpty() ? percent : label + QLatin1Char(' ') + percent;
    case TSeriesMarksStyle::smsLabelValue:
        return label.isEmpty() ? value : label + QLatin1Char(' ') + value;
    case TSeriesMarksStyle::smsPercentTotal:
        return percent + QStringLiteral(" von ") + ValueToText(total);
    case TSeriesMarksStyle::smsLabelPercentTotal:
        return (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + percent + QStringLiteral(" von ") +
               ValueToText(total);
    case TSeriesMarksStyle::smsXValue:
        return ValueToText(FXValues->FValues[Index]);
    case TSeriesMarksStyle::smsXY:
        return ValueToText(FXValues->FValues[Index]) + QLatin1Char(' ') + value;
    case TSeriesMarksStyle::smsSeriesTitle:
        return FTitle;
    case TSeriesMarksStyle::smsPointIndex:
        return QString::number(Index);
    case TSeriesMarksStyle::smsLabelPercentValue:
        return (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + percent + QLatin1Char(' ') + value;
    case TSeriesMarksStyle::smsLabel:
    case TSeriesMarksStyle::smsLegend:
        break;
    }
    // The label and legend styles fall back to the value, so a point without a label still gets a
    // text.
    return label.isEmpty() ? value : label;
}

// Null without a chart, which is why the callers test FChart before they use the axis.
TChartAxis* TChartSeries::GetHorizAxis() const {
    if (!FChart)
        return nullptr;
    return FHorizAxis == THorizAxis::aTopAxis ? FChart->TopAxis() : FChart->BottomAxis();
}

TChartAxis* TChartSeries::GetVertAxis() const {
    if (!FChart)
        return nullptr;
    return FVertAxis == TVertAxis::aRightAxis ? FChart->RightAxis() : FChart->LeftAxis();
}

double TChartSeries::CalcXPos(int Index) const {
    checkIndex(Index, Count());
    return FChart ? GetHorizAxis()->CalcPosValue(FXValues->FValues[Index]) : 0;
}

double TChartSeries::CalcYPos(int Index) const {
    checkIndex(Index, Count());
    return FChart ? GetVertAxis()->CalcPosValue(FYValues->FValues[Index]) : 0;
}

double TChartSeries::CalcXPosValue(double Value) const {
    return FChart ? GetHorizAxis()->CalcPosValue(Value) : 0;
}

double TChartSeries::CalcYPosValue(double Value) const {
    return FChart ? GetVertAxis()->CalcPosValue(Value) : 0;
}

// Horizontal bars measure their values along X, so for them the value axis is the horizontal one.
double TChartSeries::CalcPosValue(double Value) const {
    const auto* bars = qobject_cast<const TCustomBarSeries*>(this);
    return bars && bars->Horizontal() ? CalcXPosValue(Value) : CalcYPosValue(Value);
}

double TChartSeries::CalcXSizeValue(double Value) const {
    return FChart ? GetHorizAxis()->CalcSizeValue(Value) : 0;
}

double TChartSeries::CalcYSizeValue(double Value) const {
    return FChart ? GetVertAxis()->CalcSizeValue(Value) : 0;
}

double TChartSeries::XScreenToValue(double Position) const {
    return FChart ? GetHorizAxis()->CalcPosPoint(Position) : 0;
}

double TChartSeries::YScreenToValue(double Position) const {
    return FChart ? GetVertAxis()->CalcPosPoint(Position) : 0;
}

// No column marks a point as empty, so a valid index gives false; a bad one throws.
bool TChartSeries::IsNull(int Index) const {
    checkIndex(Index, Count());
    return false;
}

bool TChartSeries::DrawValuesForward() const {
    return !FChart || !GetHorizAxis()->Inverted();
}

bool TChartSeries::DrawSeriesForward(int ValueIndex) const {
    Q_UNUSED(ValueIndex);
    return DrawValuesForward();
}

TColor TChartSeries::LegendItemColor(int LegendIndex) const {
    checkIndex(LegendIndex, Count());
    return FromQColor(PointColor(LegendIndex));
}

// XLabel also checks the index, which keeps the direct access to FYValues in range.
QString TChartSeries::LegendString(int LegendIndex) const {
    const QString label = XLabel(LegendIndex);
    return label.isEmpty() ? ValueToText(FYValues->FValues[LegendIndex]) : label;
}

// Counts from the first to the last index in range, both included: 2 to 5 gives 4. The test for -1
// is needed, since -1 - -1 + 1 would report one point.
int TChartSeries::VisibleCount() const {
    const int first = FirstValueIndex();
    return first < 0 ? 0 : LastValueIndex() - first + 1;
}

// Judges by X alone, with both axis limits included. Without a chart, or in a series that uses no
// axes, the first point already qualifies; -1 means that no point does. LastValueIndex applies the
// same test from the end.
int TChartSeries::FirstValueIndex() const {
    for (int i = 0; i < Count(); ++i) {
        if (!FChart || !UsesAxes() ||
            (FXValues->FValues[i] >= GetHorizAxis()->Minimum() &&
             FXValues->FValues[i] <= GetHorizAxis()->Maximum()))
            return i;
    }
    return -1;
}

int TChartSeries::LastValueIndex() const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (!FChart || !UsesAxes() ||
            (FXValues->FValues[i] >= GetHorizAxis()->Minimum() &&
             FXValues->FValues[i] <= GetHorizAxis()->Maximum()))
            return i;
    }
    return -1;
}

// Measures the bare text in pixels, 0 without points; DrawMarks adds 6 for its box.
int TChartSeries::MaxMarkWidth() const {
    const QFontMetrics metrics(ToQFont(*FMarks->Font()));
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(ValueMarkText(i)));
    return widest;
}

QString TChartSeries::XValueToText(double Value) const {
    return FXValues->DateTime() ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), Value) : ValueToText(Value);
}

QString TChartSeries::YValueToText(double Value) const {
    return FYValues->DateTime() ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), Value) : ValueToText(Value);
}

void TChartSeries::DrawLegendShape(QPainter& Painter, int Index, const QRect& Rect) const {
    Painter.fillRect(Rect, PointColor(Index));
}

void TChartSeries::DrawLegend(QPainter& Painter, int Index, const QRect& Rect) const {
    // The square is at most 12 pixels and centred in the row: a height of 20 puts it 4 below the
    // top, and the text starts 16 from the left.
    const int box = std::min(Rect.height(), 12);
    DrawLegendShape(Painter, Index, QRect(Rect.left(), Rect.top() + (Rect.height() - box) / 2, box, box));
    Painter.drawText(Rect.adjusted(box + 4, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                     LegendString(Index));
}

int TChartSeries::Clicked(int X, int Y) const {
    // A point whose marker (or, without one, a 3-pixel square) holds the position.
    constexpr double kTolerance = 3;
    // Runs from the last point down, so the highest index wins where points overlap.
    for (int i = Count() - 1; i >= 0; --i) {
        if (std::abs(CalcXPos(i) - X) <= kTolerance && std::abs(CalcYPos(i) - Y) <= kTolerance)
            return i;
    }
    return -1;
}

// A series without points reports 0 for the four limits.
void TChartSeries::CalcExtent(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
    MinX = FXValues->MinValue();
    MaxX = FXValues->MaxValue();
    MinY = FYValues->MinValue();
    MaxY = FYValues->MaxValue();
}

// 0 means that no value is positive. Inside the loop it also stands for none found yet, which is
// unambiguous because only values above 0 are taken: -5, 0, 3, 0.2 give 0.2.
double TChartSeries::LeastPositiveValue(bool Horizontal) const {
    double least = 0;
    for (const double value : (Horizontal ? FXValues : FYValues)->Values())
        if (value > 0 && (least == 0 || value < least))
            least = value;
    return least;
}

// A bad index gives false here, not an exception. Both axes must be able to show the point.
bool TChartSeries::ValueShown(int Index) const {
    if (!FChart || Index < 0 || Index >= Count())
        return false;
    return GetHorizAxis()->ShowsValue(FXValues->Value(Index)) &&
           GetVertAxis()->ShowsValue(FYValues->Value(Index));
}

// Sends one warning for the series, at its first hidden value, and stays silent until Clear lowers
// the flag. A series without a title is called by its Name().
void TChartSeries::ReportHiddenValues() const {
    if (FHiddenValuesReported || !FChart || !UsesAxes())
        return;
    for (int i = 0; i < Count(); ++i) {
        if (!ValueShown(i)) {
            FHiddenValuesReported = true;
            ProtocolManager().SendToMainThread(
                ptWarning, QStringLiteral("Diagramm: Die Reihe \"%1\" hat Werte von 0 oder kleiner, die eine "
                                          "logarithmische Achse nicht zeigen kann; sie werden ausgelassen.")
                               .arg(FTitle.isEmpty() ? Name() : FTitle));
            return;
        }
    }
}

double TChartSeries::CategoryPosition(int Index) const {
    return FXValues->Value(Index);
}

QPointF TChartSeries::MarkPosition(int Index) const {
    return {CalcXPos(Index), CalcYPos(Index)};
}

void TChartSeries::DrawMarks(QPainter& Painter) const {
    if (!FMarks->Visible() || !FChart)
        return;
    const QFont font = ToQFont(*FMarks->Font());
    const QFontMetricsF metrics(font);
    Painter.setFont(font);
    for (int i = 0; i < Count(); ++i) {
        // ValueShown asks the axes, which have no say in a series that does not use them, so such
        // a series skips the test.
        if (UsesAxes() && !ValueShown(i))
            continue;
        const QString text = ValueMarkText(i);
        if (text.isEmpty())
            continue;
        // Marks hang at the front of the box, upright whichever way the box is turned.
        const QPointF anchor = FChart->Projection().Map(MarkPosition(i), 0);
        const QPointF top(anchor.x(), anchor.y() - FMarks->ArrowLength());
        Painter.setPen(FMarks->Arrow()->ToQPen());
        Painter.drawLine(anchor, top);
        // Leaves 3 pixels free at each side and 1 above and below: a text 30 wide and 14 high gets
        // a box of 36 by 16, which sits on the arrow's upper end.
        const QSizeF size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
        const QRectF box(top.x() - size.width() / 2, top.y() - size.height(), size.width(), size.height());
        Painter.setPen(FMarks->Frame()->ToQPen());
        Painter.setBrush(FMarks->Transparent() ? QBrush() : QBrush(ToQColor(FMarks->BackColor())));
        Painter.drawRect(box);
        // drawText takes its colour from the pen, so the frame's pen has to be replaced first.
        Painter.setPen(ToQColor(FMarks->Font()->Color()));
        Painter.drawText(box, Qt::AlignCenter, text);
    }
}

// --- kinds ---

TLineSeries::TLineSeries(ComponentCore* Owner)
    : TChartSeries(Owner), FLinePen(new TChartPen(this, clDefault)), FLineBrush(new TBrush(this)),
      FPointer(new TSeriesPointer(this)) {
    // The base constructor connected only the value lists and the marks, so the parts added here
    // need their own link to Repaint.
    for (TGraphicsObject* part : std::initializer_list<TGraphicsObject*>{FLinePen, FLineBrush, FPointer})
        part->OnChange = [this](QObject*) { Repaint(); };
}

TCustomBarSeries::TCustomBarSeries(ComponentCore* Owner, bool Horizontal)
    : TChartSeries(Owner), FHorizontal(Horizontal), FBarPen(new TChartPen(this)),
      FBarBrush(new TBrush(this)) {
    for (TGraphicsObject* part : std::initializer_list<TGraphicsObject*>{FBarPen, FBarBrush})
        part->OnChange = [this](QObject*) { Repaint(); };
    Marks()->SetVisible(true);
}

TPieSeries::TPieSeries(ComponentCore* Owner) : TChartSeries(Owner), FPiePen(new TChartPen(this)) {
    FPiePen->OnChange = [this](QObject*) { Repaint(); };
    // Without this, slices with no colour of their own would share the series' colour and differ
    // only by their outline.
    SetColorEachPoint(true);
    Marks()->SetVisible(true);
}

TChartShape::TChartShape(ComponentCore* Owner)
    : TChartSeries(Owner), FBrush(new TBrush(this)), FFont(new TFont(this)), FPen(new TChartPen(this)) {
    for (TGraphicsObject* part : std::initializer_list<TGraphicsObject*>{FBrush, FFont, FPen})
        part->OnChange = [this](QObject*) { Repaint(); };
    SetShowInLegend(false);
}

} // namespace korvanta::graphics
