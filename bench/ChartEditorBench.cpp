// The chart editor's value handling, one run each, beside a plain Qt peer on the same text: the
// peer splits the text with QStringView and reads the numbers with a German QLocale into a vector.
// - paste: a "SeriesPoints" text of 100 000 lines into a series (PasteChartPointsText);
// - fill: the value list of the editor filled from those 100 000 values (FillFloatPoints);
// - edit: one in-place edit of a value, with the refill of the chart control from the definition
//   that the opener's change handler does.
// Counters: ours_ms, peer_ms and ratio (ours / peer) per step.
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "designer/ChartEditorClipboard.h"
#include "designer/ChartEditorFrm.h"
#include "holders/UserChartObj.h"

#include "tree/VirtualStringTree.h"

#include <QElapsedTimer>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <vector>

namespace korvanta::bench {
namespace {

constexpr int ChartEditorBenchLines = 100000;

QString chartEditorBenchText() {
    QString text = QStringLiteral("SeriesPoints\r\n");
    text.reserve(ChartEditorBenchLines * 24);
    for (int i = 0; i < ChartEditorBenchLines; ++i)
        text += QString::number(i) + QStringLiteral(";") + QString::number(i % 977) + QStringLiteral(",25;Wert") +
                QString::number(i % 31) + QStringLiteral("\r\n");
    return text;
}

struct TChartEditorBenchPoint {
    double X;
    double Y;
    QString Label;
};

// The peer: the same lines split and read with Qt alone.
std::vector<TChartEditorBenchPoint> chartEditorBenchPeer(QStringView Text) {
    const QLocale german(QLocale::German, QLocale::Germany);
    std::vector<TChartEditorBenchPoint> points;
    bool header = true;
    for (QStringView line : Text.tokenize(u'\n', Qt::SkipEmptyParts)) {
        if (std::exchange(header, false))
            continue;
        if (line.endsWith(u'\r'))
            line.chop(1);
        TChartEditorBenchPoint point{0, 0, {}};
        int field = 0;
        for (QStringView part : line.tokenize(u';')) {
            if (field == 0)
                point.X = german.toDouble(part);
            else if (field == 1)
                point.Y = german.toDouble(part);
            else
                point.Label = part.toString();
            ++field;
        }
        points.push_back(std::move(point));
    }
    return points;
}

double chartEditorBenchMs(const QElapsedTimer& Timer) {
    return double(Timer.nsecsElapsed()) / 1e6;
}

void BM_ChartEditorValues(benchmark::State& State) {
    const QString text = chartEditorBenchText();
    for (auto _ : State) {
        TChartEx chart(nullptr, 1);
        TUserChartObj holder;
        graphics::TTmpChart* definition = holder.TmpChart();
        graphics::TTmpSerie* serie = definition->TmpSeries()->Add(graphics::TSerieTyp::stLineSeries);
        serie->SetTitle(QStringLiteral("Linie1"));

        QElapsedTimer timer;
        timer.start();
        bool headerOk = false;
        const auto added = userforms::PasteChartPointsText(*serie->FloatPoints(), text, headerOk);
        const double pasteMs = chartEditorBenchMs(timer);
        timer.restart();
        const std::vector<TChartEditorBenchPoint> peer = chartEditorBenchPeer(text);
        const double peerMs = chartEditorBenchMs(timer);
        if (added.size() != qsizetype(peer.size()) || added.size() != ChartEditorBenchLines)
            State.SkipWithError("the two sides read different numbers of lines");

        userforms::TfrmChartEditor editor;
        editor.Chart = &chart;
        editor.TmpChart = definition;
        editor.UserChartObj = &holder;
        editor.OnChangeTmpChart = [](TChartEx* aChart, graphics::TTmpChart* Definition, TUserChartObj*) {
            Definition->FillChart(aChart);
        };
        timer.restart();
        editor.FillFloatPoints(serie);
        const double fillMs = chartEditorBenchMs(timer);

        timer.restart();
        editor.TvNewText(editor.TvReihenWerte, editor.TvReihenWerte->GetFirst(), userforms::TfrmChartEditor::colY,
                         QStringLiteral("42,5"));
        const double editMs = chartEditorBenchMs(timer);

        State.counters["paste_ours_ms"] = pasteMs;
        State.counters["fill_ours_ms"] = fillMs;
        State.counters["edit_ours_ms"] = editMs;
        State.counters["peer_ms"] = peerMs;
        State.counters["paste_ratio"] = peerMs > 0 ? pasteMs / peerMs : 0;
        State.counters["fill_ratio"] = peerMs > 0 ? fillMs / peerMs : 0;
        State.counters["edit_ratio"] = peerMs > 0 ? editMs / peerMs : 0;
    }
}
BENCHMARK(BM_ChartEditorValues)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvanta::bench
