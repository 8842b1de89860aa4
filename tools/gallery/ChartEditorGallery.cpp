// The chart editor of the form designer on a chart of two series: the series page with the value
// list in decimal commas, the legend's pen groups and colour panels, the axis ticks.
#include "Gallery.h"

#include "ActionUtils.h"
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "designer/ChartEditorFrm.h"
#include "holders/UserChartObj.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QWidget>

namespace korvanta::gallery {

namespace {

// Page, then sub-page of PageControlAllgemein or PageControlAchsen (-1: none).
std::unique_ptr<QWidget> chartEditorGalleryOpen(int Page, const char* SubPages, int SubPage) {
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    static TChartEx chart(nullptr, 7);
    static TUserChartObj holder;
    static graphics::TTmpChart* definition = [] {
        graphics::TTmpChart* tmp = holder.TmpChart();
        graphics::TTmpSerie* line = tmp->TmpSeries()->Add(graphics::TSerieTyp::stLineSeries);
        line->SetTitle(QStringLiteral("Blutdruck systolisch"));
        const double values[] = {128.5, 131.25, 126, 140.125, 0.3333333333333};
        const char* labels[] = {"Mo", "Di", "Mi", "Do", "Fr"};
        for (int i = 0; i < 5; ++i)
            line->FloatPoints()->AddXY(i + 1, values[i], QString::fromUtf8(labels[i]));
        line->SetActive(true);
        graphics::TTmpSerie* bar = tmp->TmpSeries()->Add(graphics::TSerieTyp::stBarSeries);
        bar->SetTitle(QStringLiteral("Puls"));
        bar->SetActive(false);
        tmp->Legend()->Frame()->SetColor(0x0000C0);
        tmp->Legend()->SetShadowColor(0x808080);
        return tmp;
    }();
    auto editor = std::make_unique<userforms::TfrmChartEditor>();
    editor->Chart = &chart;
    editor->TmpChart = definition;
    editor->UserChartObj = &holder;
    editor->Show();
    // Larger than the first opening's 505 x 449, as a user would make it for the pages.
    editor->resize(780, 620);
    editor->PageControl1->SetActivePageIndex(Page);
    if (SubPage >= 0)
        editor->Control<TPageControl>(QString::fromUtf8(SubPages))->SetActivePageIndex(SubPage);
    return editor;
}

} // namespace

std::unique_ptr<QWidget> GalleryChartEditor() {
    return chartEditorGalleryOpen(2, nullptr, -1);
}

std::unique_ptr<QWidget> GalleryChartEditorLegend() {
    return chartEditorGalleryOpen(0, "PageControlAllgemein", 4);
}

std::unique_ptr<QWidget> GalleryChartEditorAxes() {
    return chartEditorGalleryOpen(1, "PageControlAchsen", 3);
}

} // namespace korvanta::gallery
