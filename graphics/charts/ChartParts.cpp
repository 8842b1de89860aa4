/*
 * Builds the pens, fonts and titles that make up a chart and works out the value scale of an axis:
 * its range, tick values, label texts and the mapping between values and pixels. Constructors pass
 * sub-objects through Own, so a change to a pen or font is reported as a change of the part
 * holding it. On an axis AdjustRange has to run first: it reads the extents of the chart's series
 * and stores the ends and the category flag. CalcIncrement, the tick methods and the position
 * methods then work from those stored values, and positions also need the pixel range to be set.
 */
#include "charts/ChartParts.h"

#include "charts/Chart.h"
#include "drawing/ColorConvert.h"
#include "drawing/StyleConvert.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta::graphics {

namespace {

// Labels closer than this share of a step are one label; ranges wider than this are rounding.
constexpr double kStepEpsilon = 1e-9;

// Runs before Own attaches OnChange, so hiding the pen here does not notify the part under
// construction.
TChartPen* hiddenPen(TChartPen* Pen) {
    Pen->SetVisible(false);
    return Pen;
}

TFont* chartFont(TFont* Font) {
    Font->SetName(QStringLiteral("Arial"));
    Font->SetSize(8);
    Font->SetColor(clBlack);
    return Font;
}

} // namespace

TChartPen::TChartPen(QObject* Parent, TColor Color) : TPen(Parent) {
    SetColor(Color);
}

// A hidden pen and a psClear style both give Qt::NoPen, so callers can set the result without
// checking visibility first.
QPen TChartPen::ToQPen() const {
    if (!FVisible || Style() == vcl::TPenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(Color()), Width());
    // SmallDots takes precedence over Style, which is then ignored.
    pen.setStyle(FSmallDots ? Qt::DotLine : CanvasPenStyle(Style()));
    // Flat caps end a line at its end points instead of extending it by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void TChartGradient::Draw(QPainter& Painter, const QRectF& Rect) const {
    const QColor start = ToQColor(FStartColor);
    const QColor end = ToQColor(FEndColor);
    QGradientStops stops{{0, start}, {1, end}};
    // Opposite directions share the same stops and differ only in the order of the two points
    // passed in.
    auto linear = [&](QPointF From, QPointF To) {
        QLinearGradient gradient(From, To);
        gradient.setStops(stops);
        Painter.fillRect(Rect, gradient);
    };
    switch (FDirection) {
    case TGradientDirection::gdTopBottom:
        return linear(Rect.topLeft(), Rect.bottomLeft());
    case TGradientDirection::gdBottomTop:
        return linear(Rect.bottomLeft(), Rect.topLeft());
    case TGradientDirection::gdLeftRight:
        return linear(Rect.topLeft(), Rect.topRight());
    case TGradientDirection::gdRightLeft:
        return linear(Rect.topRight(), Rect.topLeft());
    case TGradientDirection::gdFromTopLeft:
        return linear(Rect.topLeft(), Rect.bottomRight());
    case TGradientDirection::gdFromBottomLeft:
        return linear(Rect.bottomLeft(), Rect.topRight());
    case TGradientDirection::gdDiagonalUp:
        return linear(Rect.bottomRight(), Rect.topLeft());
    case TGradientDirection::gdDiagonalDown:
        return linear(Rect.topRight(), Rect.bottomLeft());
    case TGradientDirection::gdFromCenter:
    case TGradientDirection::gdRadial: {
        // From the middle outwards: the end colour in the middle, as the rings grow to the start.
        QRadialGradient gradient(Rect.center(), std::hypot(Rect.width(), Rect.height()) / 2);
        gradient.setStops({{0, end}, {1, start}});
        Painter.fillRect(Rect, gradient);
        return;
    }
    }
    // Reached only by a direction value that none of the cases handles; it is drawn top to bottom.
    linear(Rect.topLeft(), Rect.bottomLeft());
}

TChartTitle::TChartTitle(QObject* Parent)
    : TChartPart(Parent), FBrush(Own(new TBrush(this))), FFont(Own(chartFont(new TFont(this)))),
      FFrame(Own(hiddenPen(new TChartPen(this)))) {
    // Replaces the colour and size that chartFont has just set; the font name stays.
    FFont->SetColor(clBlue);
    FFont->SetSize(10);
}

TChartLegend::TChartLegend(QObject* Parent)
    : TChartPart(Parent), FDividingLines(Own(hiddenPen(new TChartPen(this)))),
      FFont(Own(chartFont(new TFont(this)))), FFrame(Own(new TChartPen(this))) {}

TChartWall::TChartWall(QObject* Parent)
    : TChartPart(Parent), FBrush(Own(new TBrush(this))), FPen(Own(new TChartPen(this))) {}

TChartAxisTitle::TChartAxisTitle(QObject* Parent)
    : TChartPart(Parent), FFont(Own(chartFont(new TFont(this)))) {}

TChartAxis::TChartAxis(TChart* Chart, bool Horizontal, bool OtherSide)
    : TChartPart(Chart), FChart(Chart), FHorizontal(Horizontal), FOtherSide(OtherSide),
      FTitle(Own(new TChartAxisTitle(this))), FLabelsFont(Own(chartFont(new TFont(this)))),
      FGrid(Own(new TChartPen(this, clGray))), FTicks(Own(new TChartPen(this, clDkGray))),
      FMinorGrid(Own(hiddenPen(new TChartPen(this, clGray)))),
      FTicksInner(Own(new TChartPen(this, clDkGray))), FMinorTicks(Own(new TChartPen(this, clDkGray))),
      FAxis(Own(new TChartPen(this))) {
    FGrid->SetStyle(vcl::TPenStyle::psDot);
    FAxis->SetWidth(2);
    // The title of a vertical axis reads along the axis.
    if (!Horizontal)
        FTitle->SetAngle(90);
}

void TChartAxis::SetAutomatic(bool Value) {
    Change(FAutomatic, Value);
}

// Checked against the current minimum, so moving a range upwards needs the maximum first: from
// 0..10 to 20..30, setting the minimum to 20 first would throw. The automatic flags stay as they
// are, and while the maximum is automatic the next AdjustRange with series data replaces this
// value.
void TChartAxis::SetMaximum(double Value) {
    if (Value < FMinimum)
        throw EChartError(
            QStringLiteral("Axis maximum %1 lies below the minimum %2.").arg(Value).arg(FMinimum));
    Change(FMaximum, Value);
}

void TChartAxis::SetMinimum(double Value) {
    if (Value > FMaximum)
        throw EChartError(
            QStringLiteral("Axis minimum %1 lies above the maximum %2.").arg(Value).arg(FMaximum));
    Change(FMinimum, Value);
}

// Checks before it assigns, so a refused range leaves the axis untouched. Equal ends are accepted.
// The fields are written directly to raise one change for all five instead of one for each.
void TChartAxis::SetMinMax(double Minimum, double Maximum) {
    if (Minimum > Maximum)
        throw EChartError(
            QStringLiteral("Axis minimum %1 lies above the maximum %2.").arg(Minimum).arg(Maximum));
    FAutomatic = false;
    FAutomaticMinimum = false;
    FAutomaticMaximum = false;
    FMinimum = Minimum;
    FMaximum = Maximum;
    Changed();
}

void TChartAxis::SetIncrement(double Value) {
    if (Value < 0)
        throw EChartError(QStringLiteral("Axis increment %1 is negative.").arg(Value));
    Change(FIncrement, Value);
}

QString TChartAxis::LabelText(double Value) const {
    QString text;
    if (showsDateTime())
        text =
            FormatDateTime(FDateTimeFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : FDateTimeFormat, Value);
    else
        text = FormatFloat(FAxisValuesFormat, Value);
    // The handler gets no series and index -1, because this text belongs to an axis value and not
    // to a data point. It edits the text in place.
    if (FChart && FChart->OnGetAxisLabel)
        FChart->OnGetAxisLabel(const_cast<TChartAxis*>(this), nullptr, -1, text);
    return text;
}

// One active series with date-times along this axis is enough to switch all its labels to dates.
bool TChartAxis::showsDateTime() const {
    if (!FChart)
        return false;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries* series = FChart->Series(i);
        if (series->Active() && (FHorizontal ? series->GetHorizAxis() : series->GetVertAxis()) == this &&
            (FHorizontal ? series->XValues() : series->YValues())->DateTime())
            return true;
    }
    return false;
}

// Example: a span of 37 gives raw 3.7 and power 1; 1 and 2 are too small, so the step is 5. A raw
// step of 7 passes none of the factors and keeps the preset 10. FIncrement acts as a lower bound,
// and an empty span returns it, or 1 when it is 0.
double TChartAxis::CalcIncrement() const {
    const double span = FMaximum - FMinimum;
    if (span <= 0)
        return FIncrement > 0 ? FIncrement : 1;
    // About ten steps of 1, 2 or 5 times a power of ten.
    const double raw = span / 10;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double nice = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw * (1 - kStepEpsilon)) {
            nice = factor * power;
            break;
        }
    }
    return std::max(nice, FIncrement);
}

// Leaves the stored ends alone and returns usable ones. A maximum of 0 or below becomes 10. A
// minimum that is not positive, or not below the maximum, becomes the next lower power of ten: 100
// for a maximum of 500, and also 100 for 1000.
void TChartAxis::logEnds(double& Low, double& High) const {
    High = FMaximum > 0 ? FMaximum : 10;
    Low = FMinimum;
    if (!(Low > 0) || Low >= High) {
        Low = std::pow(10.0, std::ceil(std::log10(High) - kStepEpsilon) - 1);
        if (Low >= High)
            Low = High / 10;
    }
}

namespace {

// 10^Exponent without the rounding of pow for negative exponents (0.1, not 0.1000000000000001).
double chartPowerOfTen(int Exponent) {
    return Exponent >= 0 ? std::pow(10.0, Exponent) : 1 / std::pow(10.0, -Exponent);
}

} // namespace

QVector<double> TChartAxis::logTickValues() const {
    double low = 0;
    double high = 0;
    logEnds(low, high);
    // The epsilon keeps an end that is a power of ten in its own decade when log10 comes out a
    // hair off the whole number.
    const int first = int(std::floor(std::log10(low) + kStepEpsilon));
    const int last = int(std::ceil(std::log10(high) - kStepEpsilon));
    const double tolerance = 1e-9;
    const auto within = [&](double Value) {
        return Value >= low * (1 - tolerance) && Value <= high * (1 + tolerance);
    };
    // Powers alone where three of them lie in the range; else their steps 2 and 5, else 1 to 9.
    const std::vector<std::vector<int>> multiples = {{1}, {1, 2, 5}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    QVector<double> values;
    // Example: 20 to 300 holds only one power, 100, so the second list is tried and gives 20, 50,
    // 100 and 200. If no list reaches three values, the result of the last one is kept.
    for (const std::vector<int>& steps : multiples) {
        values.clear();
        for (int exponent = first; exponent <= last && values.size() < 1000; ++exponent)
            for (const int step : steps)
                if (const double value = step * chartPowerOfTen(exponent); within(value))
                    values.append(value);
        if (values.size() >= 3)
            break;
    }
    QVector<double> ticks;
    for (int index = 0; index < values.size(); ++index) {
        double value = values[index];
        // The first tick is not offered to the handler. A changed value replaces this tick only,
        // since the next one is read from the list again; on stop the current value is dropped
        // too.
        if (index > 0 && FChart && FChart->OnGetNextAxisLabel) {
            bool stop = false;
            FChart->OnGetNextAxisLabel(const_cast<TChartAxis*>(this), index, value, stop);
            if (stop)
                break;
        }
        ticks.append(value);
    }
    return ticks;
}

QVector<double> TChartAxis::TickValues() const {
    if (LogScale())
        return logTickValues();
    QVector<double> ticks;
    const double step = CalcIncrement();
    // Written as a negated comparison so that a NaN step is rejected as well.
    if (!(step > 0) || !std::isfinite(FMinimum) || !std::isfinite(FMaximum))
        return ticks;
    const double tolerance = step * kStepEpsilon;
    // Rounds up to a multiple of the step: a minimum of 3 with step 5 starts at 5. The epsilon
    // keeps a minimum already on a multiple from being pushed one step further.
    double value = FRoundFirstLabel ? std::ceil(FMinimum / step - kStepEpsilon) * step : FMinimum;
    // A long axis at a fine step would draw more labels than pixels: a bound keeps it finite.
    constexpr int kMaxTicks = 1000;
    for (int index = 0; value <= FMaximum + tolerance && ticks.size() < kMaxTicks; ++index) {
        if (index > 0 && FChart && FChart->OnGetNextAxisLabel) {
            bool stop = false;
            FChart->OnGetNextAxisLabel(const_cast<TChartAxis*>(this), index, value, stop);
            if (stop)
                break;
        }
        // Rounding can leave a tiny remainder where the tick should be zero; it is snapped so that
        // the label reads 0.
        ticks.append(std::abs(value) < tolerance ? 0.0 : value);
        // Computed afresh from the index, so rounding errors do not add up and a value changed by
        // the handler does not shift the later ticks.
        value = (FRoundFirstLabel ? std::ceil(FMinimum / step - kStepEpsilon) * step : FMinimum) +
                (index + 1) * step;
    }
    return ticks;
}

// Writes the ends directly, without Changed, so recomputing the range raises no change event.
void TChartAxis::AdjustRange() {
    if (!FChart)
        return;
    // Automatic makes both ends automatic; without it each end's own flag decides (a chart
    // definition keeps Automatic off and both ends automatic).
    const bool autoMin = FAutomatic || FAutomaticMinimum;
    const bool autoMax = FAutomatic || FAutomaticMaximum;
    // Bars stand at whole steps along their base: that axis is never drawn logarithmic.
    FCategory = false;
    // Done before the early return below, because LogScale depends on FCategory even when both
    // ends are fixed.
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries* series = FChart->Series(i);
        if (series->Active() && series->UsesAxes() &&
            (FHorizontal ? series->GetHorizAxis() : series->GetVertAxis()) == this)
            FCategory = FCategory || series->IsCategoryAxis(FHorizontal);
    }
    if (!autoMin && !autoMax)
        return;
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    // The smallest value above 0, for a logarithmic axis.
    double lowPositive = std::numeric_limits<double>::max();
    bool category = false;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries* series = FChart->Series(i);
        if (!series->Active() || !series->UsesAxes() || !series->HasExtent())
            continue;
        if ((FHorizontal ? series->GetHorizAxis() : series->GetVertAxis()) != this)
            continue;
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        series->CalcExtent(minX, maxX, minY, maxY);
        low = std::min(low, FHorizontal ? minX : minY);
        high = std::max(high, FHorizontal ? maxX : maxY);
        if (const double least = series->LeastPositiveValue(FHorizontal); least > 0)
            lowPositive = std::min(lowPositive, least);
        category = category || series->IsCategoryAxis(FHorizontal);
    }
    // No series contributed, so the previous range stays.
    if (low > high)
        return;
    if (LogScale()) {
        // The powers of ten around the values above 0; none of them: 1 to 10.
        if (high > 0 && lowPositive <= high) {
            // Values from 30 to 4500 give 10 to 10000. If all values are 100, both powers are 100
            // and the upper end moves to 1000.
            low = chartPowerOfTen(int(std::floor(std::log10(lowPositive) + kStepEpsilon)));
            high = chartPowerOfTen(int(std::ceil(std::log10(high) - kStepEpsilon)));
            if (low >= high)
                high = low * 10;
        } else {
            low = 1;
            high = 10;
        }
        // With only one automatic end, the fixed end limits it, so the minimum cannot pass the
        // maximum. The minimum is set first because the maximum is then compared with it.
        if (autoMin)
            FMinimum = autoMax ? low : std::min(low, FMaximum);
        if (autoMax)
            FMaximum = std::max(high, FMinimum);
        return;
    }
    // A single value gets a span around it: 5 becomes 4 to 6.
    if (low == high) {
        low -= 1;
        high += 1;
    }
    if (!category) {
        // Whole steps of the span the automatic ends give.
        const double keptMinimum = FMinimum;
        const double keptMaximum = FMaximum;
        // CalcIncrement reads the fields, so the candidate range is put there for the call and the
        // old ends are restored afterwards. Example: 3 to 97 gives step 10 and the range 0 to 100.
        FMinimum = autoMin ? low : keptMinimum;
        FMaximum = autoMax ? high : keptMaximum;
        const double step = CalcIncrement();
        FMinimum = keptMinimum;
        FMaximum = keptMaximum;
        low = std::floor(low / step + kStepEpsilon) * step;
        high = std::ceil(high / step - kStepEpsilon) * step;
    }
    if (autoMin)
        FMinimum = autoMax ? low : std::min(low, FMaximum);
    if (autoMax)
        FMaximum = std::max(high, FMinimum);
}

// Example: values 0 to 200 on pixels 100 to 500 put 50 at a share of 0.25, pixel 200, or 400 when
// inverted. The share is not clamped, so values outside the range land outside the pixels. An
// empty linear span returns the start pixel.
double TChartAxis::CalcPosValue(double Value) const {
    double share = 0;
    if (LogScale()) {
        double low = 0;
        double high = 0;
        logEnds(low, high);
        // A value the axis cannot show stands at its lower end.
        share = Value > 0 ? (std::log10(Value) - std::log10(low)) / (std::log10(high) - std::log10(low)) : 0;
    } else {
        const double span = FMaximum - FMinimum;
        if (span <= 0)
            return FStartPos;
        share = (Value - FMinimum) / span;
    }
    return FInverted ? FEndPos + (FStartPos - FEndPos) * share : FStartPos + (FEndPos - FStartPos) * share;
}

// Inverse of CalcPosValue: with the same axis, pixel 200 gives 50 again. On a logarithmic axis the
// share is applied to the exponents, so halfway between 1 and 100 is 10. A pixel range of zero
// length returns the minimum.
double TChartAxis::CalcPosPoint(double Position) const {
    const double pixels = FEndPos - FStartPos;
    if (pixels == 0)
        return FMinimum;
    double share = (Position - FStartPos) / pixels;
    if (FInverted)
        share = 1 - share;
    if (LogScale()) {
        double low = 0;
        double high = 0;
        logEnds(low, high);
        return std::pow(10.0, std::log10(low) + share * (std::log10(high) - std::log10(low)));
    }
    return FMinimum + share * (FMaximum - FMinimum);
}

double TChartAxis::CalcSizeValue(double Value) const {
    const double span = FMaximum - FMinimum;
    // The absolute value keeps the size positive when the end pixel is smaller than the start, as
    // on an axis running bottom to top. A value of 50 in a span of 200 over 400 pixels is 100
    // pixels.
    return span <= 0 ? 0 : std::abs(Value * (FEndPos - FStartPos) / span);
}

} // namespace korvanta::graphics
