/*
 * Gives a new chart its look and one bar series of random demonstration values, and checks the
 * choice of the active series. The constructor depends on its order: the generator is seeded
 * before any value is drawn, and the active index is taken before the series is added.
 * SetActiveSerie later accepts only the index of a series the chart has.
 */
#include "controls/ChartEx.h"

#include "WordLists.h"
#include "interpreter/EInterRun.h"

namespace korvanta {

using graphics::TChartPen;
using graphics::TBarSeries;
using graphics::TBarStyle;
using graphics::TChartAxis;
using graphics::TChartListOrder;
using graphics::TChartWall;
using graphics::TPanningMode;
using graphics::TSeriesMarksStyle;


namespace {

// Hides the axis line, grid and all ticks, and moves the axis to the given percentage.
void ChartExHideAxis(TChartAxis& Axis, int PositionPercent) {
    for (TChartPen* pen : {Axis.Axis(), Axis.Grid(), Axis.MinorTicks(), Axis.Ticks(), Axis.TicksInner()})
        pen->SetVisible(false);
    Axis.SetPositionPercent(PositionPercent);
}

} // namespace

TChartEx::TChartEx(ComponentCore* Owner, std::optional<quint32> Seed)
    : TDesignableControl(QStringLiteral("TChartEx"), Owner) {
    // Has to come before the values are drawn at the end; the same seed then gives the same ten
    // bars.
    if (Seed)
        Random().seed(*Seed);
    SetColor(ChartPanelColor);
    SetBevelOuter(vcl::TBevelCut::bvNone);
    Legend()->SetVisible(false);
    SetAllowZoom(false);
    SetAllowPanning(TPanningMode::pmNone);
    BackWall()->Brush()->SetColor(clWhite);
    BackWall()->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    BackWall()->SetColor(ChartBackWallColor);
    BackWall()->Pen()->SetVisible(false);
    for (TChartWall* wall : {BottomWall(), LeftWall()}) {
        wall->SetColor(ChartSideWallColor);
        wall->Pen()->SetVisible(false);
        wall->SetSize(7);
    }
    SetMarginTop(5);
    Title()->Font()->SetColor(0xC0C0C0);
    Title()->Font()->SetHeight(-19);
    Title()->Font()->SetName(QStringLiteral("Verdana"));
    Title()->Font()->SetStyle({});
    Title()->SetText({Gw(LibraryLanguages(), 299)});
    SetBackColor(ChartBackWallColor);
    ChartExHideAxis(*BottomAxis(), -3);
    ChartExHideAxis(*LeftAxis(), -1);
    // Only the axis line is hidden on these three; their grid and ticks are left as they are.
    for (TChartAxis* axis : {DepthAxis(), RightAxis(), TopAxis()})
        axis->Axis()->SetVisible(false);
    View3DOptions()->SetElevation(324);
    View3DOptions()->SetPerspective(18);
    View3DOptions()->SetRotation(335);
    View3DOptions()->SetZoom(96);

    // Taken before AddSeries: with no series yet it is 0 - 1 = -1, so the demonstration series
    // does not become the active one.
    FActiveSerie = SeriesCount() - 1;
    // The series belongs to the chart's owner, or to the chart itself when it has none. The
    // parameter Owner hides the method, hence this->.
    auto* bars = new TBarSeries(this->Owner() ? this->Owner() : this);
    bars->Marks()->SetArrowLength(20);
    bars->Marks()->SetBackColor(0xCCFFFF);
    bars->Marks()->Frame()->SetVisible(false);
    bars->Marks()->SetStyle(TSeriesMarksStyle::smsValue);
    bars->Marks()->SetVisible(false);
    bars->SetSeriesColor(ChartSeriesColor);
    bars->SetShowInLegend(false);
    bars->BarPen()->SetVisible(false);
    bars->SetBarStyle(TBarStyle::bsRectGradient);
    bars->XValues()->SetName(QStringLiteral("X"));
    bars->XValues()->SetOrder(TChartListOrder::loAscending);
    bars->XValues()->SetDateTime(false);
    bars->YValues()->SetName(QStringLiteral("Balken"));
    bars->YValues()->SetOrder(TChartListOrder::loNone);
    bars->YValues()->SetDateTime(false);
    AddSeries(bars);
    // bounded(100) leaves out the upper limit, so the values run from 0 to 99.
    for (int i = 0; i < 10; ++i)
        bars->Add(Random().bounded(100));
}

void TChartEx::SetActiveSerie(int Value) {
    // With one series only 0 passes, and 1 raises the error with "1" and "0". With no series every
    // value raises it, and -1 can never be set here.
    if (Value < 0 || Value >= SeriesCount())
        throw EInterRun(93, {QString::number(Value), QString::number(SeriesCount() - 1)});
    FActiveSerie = Value;
}

} // namespace korvanta
