// Reading a series line of 100 000 points (the chart editor's paste of a large series) beside
// std::from_chars over the same fields. Both sides are timed in the same iterations; the counters
// give both and their ratio (goal: within 3x). The line is written under English settings, so that
// from_chars reads the same bytes.
//
// Drawing a chart of a 100 000-point line series and of 50 bars at 800 x 600 beside a bare QPainter
// drawing the same polyline and rectangles into the same image, in the same iterations (goal:
// within 2x). Offscreen.
//
// Filling a chart from a definition of one 100 000-point line series (FillChart) beside adding the
// same points to a new line series of the engine directly, in the same iterations (goal: within
// 1.5x).
//
// A running user-form window's script adding 100 000 points with Chart1.SERIES(0).ADDXY beside
// TUserChartObjBinding::AddXYValue called as often from C++, in the same iterations: what the
// script's member route costs over the holder's own operation.
#include "charts/Chart.h"
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserFormHolderBindings.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "text/FormatSettings.h"
#include "window/MDIBerichtFrm.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

constexpr int kPoints = 100000;

using Clock = std::chrono::steady_clock;

// The counters of a run timed beside its peer: both sides per iteration and their ratio.
void SetTimes(benchmark::State& State, Clock::duration Ours, Clock::duration Peer, const char* PeerName) {
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](Clock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["ours_ms"] = milliseconds(Ours);
    State.counters[PeerName] = milliseconds(Peer);
    State.counters["ratio"] = milliseconds(Ours) / milliseconds(Peer);
}

QString LineOfManyPoints() {
    TTmpSeries series;
    TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
    for (int i = 0; i < kPoints; ++i)
        serie->FloatPoints()->AddXY(i * 0.25, (i % 997) * 1.375 - 300.5, {});
    return serie->WritePropertiesToString();
}

// Every field that reads as a number, the points among them as pairs.
std::size_t ParseWithFromChars(const std::string& Line, std::vector<std::pair<double, double>>& Points) {
    Points.clear();
    std::size_t numbers = 0;
    const char* p = Line.data();
    const char* end = p + Line.size();
    double pending = 0;
    bool havePending = false;
    while (p < end) {
        const char* fieldEnd = std::find(p, end, ';');
        double value = 0;
        if (std::from_chars(p, fieldEnd, value).ec == std::errc()) {
            ++numbers;
            if (havePending)
                Points.emplace_back(pending, value);
            pending = value;
            havePending = !havePending;
        }
        p = fieldEnd + 1;
    }
    return numbers;
}

void BM_ReadSeriesLineOf100000Points(benchmark::State& State) {
    ScopedFormatSettings english(TFormatSettings::English());
    const QString line = LineOfManyPoints();
    const std::string bytes = line.toStdString();
    Clock::duration ours{};
    Clock::duration peer{};
    int points = 0;
    std::size_t numbers = 0;
    std::vector<std::pair<double, double>> parsed;
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        {
            TTmpSeries series;
            TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
            serie->ReadPropertiesFromString(line);
            points = serie->FloatPoints()->Count();
            benchmark::DoNotOptimize(serie);
        }
        const Clock::time_point middle = Clock::now();
        numbers = ParseWithFromChars(bytes, parsed);
        benchmark::DoNotOptimize(parsed.data());
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        peer += end - middle;
    }
    State.counters["points"] = points;
    State.counters["numbers"] = double(numbers);
    State.counters["line_MB"] = double(bytes.size()) / 1e6;
    SetTimes(State, ours, peer, "from_chars_ms");
}
BENCHMARK(BM_ReadSeriesLineOf100000Points)->Unit(benchmark::kMillisecond);

// The chart and the bare painter both draw the series' own screen positions, so that the peer
// draws what the chart shows; the chart pays for its layout, axes and position mapping.
void BM_DrawChart(benchmark::State& State) {
    const bool bars = State.range(0) == 1;
    TComponent owner;
    TChart chart(&owner);
    chart.SetView3D(false);
    chart.Legend()->SetVisible(false);
    TChartSeries* series = nullptr;
    if (bars) {
        series = new TBarSeries(&owner);
        for (int i = 0; i < 50; ++i)
            series->Add((i * 37) % 100 + 5);
        series->Marks()->SetVisible(false);
    } else {
        series = new TLineSeries(&owner);
        for (int i = 0; i < kPoints; ++i)
            series->AddXY(i, std::sin(i / 500.0) * 100 + (i % 97));
    }
    chart.AddSeries(series);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        chart.Draw(painter, image.rect());
    }
    QPolygonF line;
    QVector<QRectF> rects;
    for (int i = 0; i < series->Count(); ++i) {
        if (bars)
            rects.append(static_cast<TBarSeries*>(series)->BarRect(i));
        else
            line.append(QPointF(series->CalcXPos(i), series->CalcYPos(i)));
    }
    const QColor color = QColor(Qt::red);
    Clock::duration ours{};
    Clock::duration peer{};
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        {
            QPainter painter(&image);
            chart.Draw(painter, image.rect());
        }
        const Clock::time_point middle = Clock::now();
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::white);
            painter.setPen(color);
            painter.setBrush(color);
            if (bars)
                painter.drawRects(rects);
            else
                painter.drawPolyline(line);
        }
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        peer += end - middle;
    }
    SetTimes(State, ours, peer, "qpainter_ms");
}
BENCHMARK(BM_DrawChart)->ArgName("bars")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillChartOf100000Points(benchmark::State& State) {
    TTmpChart def;
    TTmpSerie* serie = def.TmpSeries()->Add(TSerieTyp::stLineSeries);
    serie->SetTitle(QStringLiteral("Linie1"));
    struct Point {
        double X, Y;
        QString Label;
    };
    std::vector<Point> points;
    for (int i = 0; i < kPoints; ++i) {
        const double y = std::sin(i / 500.0) * 100 + (i % 97);
        serie->FloatPoints()->AddXY(i, y, {});
        points.push_back({double(i), y, {}});
    }
    TComponent owner;
    TChart chart(&owner);
    Clock::duration ours{};
    Clock::duration peer{};
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        def.FillChart(&chart);
        const Clock::time_point middle = Clock::now();
        chart.FreeAllSeries();
        auto* line = new TLineSeries(&owner);
        chart.AddSeries(line);
        line->SetSeriesColor(serie->SeriesColor());
        for (const Point& point : points)
            line->AddXY(point.X, point.Y, point.Label, serie->SeriesColor());
        benchmark::DoNotOptimize(line);
        const Clock::time_point end = Clock::now();
        chart.FreeAllSeries();
        ours += middle - start;
        peer += end - middle;
    }
    State.counters["points"] = kPoints;
    SetTimes(State, ours, peer, "engine_ms");
}
BENCHMARK(BM_FillChartOf100000Points)->Unit(benchmark::kMillisecond);

// A started window of a form with one chart "Chart1" holding one line series, and the script
// global I of the loop.
struct ChartScriptFixture {
    ChartScriptFixture() {
        RegisterUserFormHolderBindings();
        InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
        auto counter = std::make_unique<TVariable>();
        counter->Typ = vtZahl;
        ScriptRuntime().GlobalVariableList.Add(QStringLiteral("I"), std::move(counter));
        Form.SetName(AnsiString("Umsatz"));
        Form.SetEditModeEx(false);
        TUserControl* node = Form.UserControls()->Add();
        node->SetObjType(otChart);
        Holder = static_cast<TUserChartObj*>(node->O());
        Holder->SetName(AnsiString("Chart1"));
        Holder->SetWidth(400);
        Holder->SetHeight(300);
        Window = std::make_unique<TfrmMDIBericht>(nullptr, &Form);
        Window->Show();
        Window->TimerInitialisizeTimer();
        Chart = qobject_cast<TChartEx*>(Holder->GetControl());
        TUserChartObjBinding::AddSeries(*Holder, QStringLiteral("LineSeries"));
    }
    ~ChartScriptFixture() {
        Window.reset();
        ScriptRuntime().GlobalVariableList.Clear();
        ResetInterCommands();
        HolderBindings().Clear();
    }

    TUserForm Form;
    TUserChartObj* Holder = nullptr;
    std::unique_ptr<TfrmMDIBericht> Window;
    TChartEx* Chart = nullptr;
};

void BM_ScriptAddXYOf100000Points(benchmark::State& State) {
    ChartScriptFixture fixture;
    if (!fixture.Chart) {
        State.SkipWithError("the form's chart was not made");
        return;
    }
    std::unique_ptr<TInterPr> script = InterPrCreate(
        QStringLiteral("for i = 1 to %1\r\n  Chart1.SERIES(0).ADDXY(i, i * 0.5)\r\nnext").arg(kPoints), nullptr);
    fixture.Window->BindInterPr(*script, fixture.Window.get());
    TChartSeries* series = fixture.Chart->Series(0);
    Clock::duration ours{};
    Clock::duration peer{};
    int scriptPoints = 0;
    int directPoints = 0;
    for (auto _ : State) {
        series->Clear();
        ScriptRuntime().ResetRunState();
        const Clock::time_point start = Clock::now();
        InterPrRun(*script);
        const Clock::time_point middle = Clock::now();
        scriptPoints = series->Count();
        series->Clear();
        const Clock::time_point direct = Clock::now();
        for (int i = 1; i <= kPoints; ++i)
            TUserChartObjBinding::AddXYValue(*fixture.Holder, i, i * 0.5, QString(), series->SeriesColor());
        const Clock::time_point end = Clock::now();
        directPoints = series->Count();
        ours += middle - start;
        peer += end - direct;
    }
    if (scriptPoints != kPoints || directPoints != kPoints)
        State.SkipWithError("the two sides added other numbers of points");
    State.counters["points"] = kPoints;
    SetTimes(State, ours, peer, "binding_ms");
}
BENCHMARK(BM_ScriptAddXYOf100000Points)->Unit(benchmark::kMillisecond);

} // namespace
