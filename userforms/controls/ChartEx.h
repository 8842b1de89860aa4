#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "charts/Chart.h"

#include <optional>

namespace korvanta {

// The chart colours a new chart shows and the holder's series take.
inline constexpr TColor ChartPanelColor = 0xFFFFFF;
inline constexpr TColor ChartBackWallColor = 0xC0D7DE;
inline constexpr TColor ChartSideWallColor = 0xF2FDB5;
inline constexpr TColor ChartSeriesColor = 0xF7D2BF;

// The chart of user forms: the chart engine with design mode. A new chart shows a white panel
// without legend, zoom or panning, coloured walls, the title "Diagramm" (Library 299) in light grey
// and one bar series of ten random demonstration values (from the chart's generator). ActiveSerie
// is the series the holder's value operations add to; a new chart has -1.
class TChartEx : public TDesignableControl<graphics::TChart> {
    Q_OBJECT
    KORVANTA_PUBLISH_DESIGN_MODE
    KORVANTA_PUBLISH_DESIGN_GUTTER
    KORVANTA_PUBLISH_DESIGN_LINKS
    KORVANTA_PUBLISH_DESIGN_POPUP
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)
    Q_PROPERTY(bool WantDragAndDrop READ WantDragAndDrop WRITE SetWantDragAndDrop)
    Q_PROPERTY(int ActiveSerie READ ActiveSerie WRITE SetActiveSerie)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnAfterDraw OnAllowScroll OnBeforeDrawAxes OnBeforeDrawSeries OnClickAxis OnClickBackground"
                " OnClickLegend OnClickSeries OnGetAxisLabel OnGetLegendText OnGetNextAxisLabel "
                "OnMouseWheel " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    // Seed, when given, seeds the chart's generator before the demonstration values are drawn.
    explicit TChartEx(ComponentCore* Owner = nullptr, std::optional<quint32> Seed = std::nullopt);

    bool WantDragAndDrop() const { return FWantDragAndDrop; }
    void SetWantDragAndDrop(bool Value) { FWantDragAndDrop = Value; }
    int ActiveSerie() const { return FActiveSerie; }
    // Outside 0 .. SeriesCount - 1 raises InterRun 93 with Value and the highest index, keeping the
    // series it had.
    void SetActiveSerie(int Value);

private:
    bool FWantDragAndDrop = true;
    int FActiveSerie = -1;
};

} // namespace korvanta
