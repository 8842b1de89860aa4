#include "controls/CoolBarEx.h"

#include "widgets/ToolBar.h"

namespace korvanta {

void TCoolBarEx::UpdateBandsWidth() {
    TCoolBands& bands = *Bands();
    for (int i = 0; i < bands.Count(); ++i) {
        TCoolBand& band = *bands.Items(i);
        auto* toolBar = dynamic_cast<TToolBar*>(band.Control());
        if (!toolBar)
            continue;
        // The bar lays the tool bar out in its band again at once: the band's width comes from the
        // width given, which the layout then leaves to the tool bar.
        const int width = toolBar->ButtonCount() * toolBar->ButtonWidth() + 5;
        toolBar->SetWidth(width);
        band.SetWidth(width + 13);
    }
}

void TCoolBarEx::Sized() {
    TCoolBar::Sized();
    UpdateBandsWidth();
    update();
    DesignSized();
}

} // namespace korvanta
