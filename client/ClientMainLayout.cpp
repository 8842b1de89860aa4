#include "ClientMainLayout.h"

#include <algorithm>

namespace korvanta {

namespace {

constexpr int ClientMainMargin = 16;
constexpr int ClientMainGap = 8;
constexpr int ClientMainRightMargin = 14;
constexpr int ClientMainSearchWidth = 400;

} // namespace

TClientMainLayout ClientMainLayout(int Width, int Height, int SearchEditHeight) {
    TClientMainLayout layout;
    layout.SearchEdit = QRect(ClientMainMargin, ClientMainMargin, ClientMainSearchWidth, SearchEditHeight);
    layout.LabelCaption = QPoint(layout.SearchEdit.left() + ClientMainSearchWidth + ClientMainGap, 18);
    const int top = ClientMainMargin + SearchEditHeight + ClientMainGap;
    const int height = std::max(0, Height - top - ClientMainMargin);
    layout.Patienten = QRect(ClientMainMargin, top, ClientMainSearchWidth, height);
    const int karteLeft = ClientMainMargin + ClientMainSearchWidth + ClientMainGap;
    layout.Karte = QRect(karteLeft, top, std::max(0, Width - karteLeft - ClientMainRightMargin), height);
    layout.Dokumente =
        QRect(ClientMainMargin, top, std::max(0, Width - ClientMainMargin - ClientMainRightMargin), height);
    return layout;
}

int ClientMainFormsPanelRoom(int Width) {
    return Width - (ClientMainMargin + ClientMainSearchWidth + ClientMainGap + ClientMainKarteMinWidth +
                    ClientMainRightMargin);
}

QRect TClientMainLayout::FormsPageControl(int MainPanelWidth) const {
    // The panel's own height ends where the lists end.
    return QRect(14, Dokumente.top(), std::max(0, MainPanelWidth - 29), Dokumente.height());
}

} // namespace korvanta
